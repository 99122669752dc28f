/*
 * Runs a page whose list and buttons show or hide table columns directly, with no separate apply
 * step. The constructor lays out the buttons and a placeholder; OnInitDialog puts the real list in
 * its place and fills it, so SetTable has to come first for the list to have entries. The handlers
 * do nothing until both list and table exist, and the QPointer to the table turns null if the
 * table is destroyed while the page is open.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnsDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnEntries.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace PhotoTbl {

// The ids of the buttons MakeColumnButtons makes.
static_assert(CColumnsDlg::idHide == 1226 && CColumnsDlg::idShow == 1227 && CColumnsDlg::idShowAll == 1228);

namespace {

// The what's-this texts of the Hide, Show and Show all buttons.
const std::pair<int, const char*> kColumnButtonHelp[] = {
    {CColumnsDlg::idHide, "Hides the columns selected in the list."},
    {CColumnsDlg::idShow, "Shows the columns selected in the list."},
    {CColumnsDlg::idShowAll, "Shows every column of the table."},
};
const char kListHelp[] = "The table's columns and whether each is shown. Double-click an entry, or press "
                         "Enter on it, to show or hide its column.";

} // namespace

CColumnsDlg::CColumnsDlg() : CCSHelpPPG(kTemplate)
{
    setWindowTitle(tableString(IDS_COLUMNS));
    auto* layout = new QGridLayout(this);
    // Holds the list's place in the layout, at least 265 by 150 pixels, until OnInitDialog creates
    // the list.
    m_pPlaceHolder = new QLabel(this);
    TevUtil::SetControlId(m_pPlaceHolder, idList);
    m_pPlaceHolder->setMinimumSize(265, 150);
    layout->addWidget(m_pPlaceHolder, 0, 0, 4, 1);
    auto* buttons = MakeColumnButtons(*this, tableString,
                                      {[this] { OnHide(); }, [this] { OnShow(); }, [this] { OnShowAll(); }},
                                      [this](QPushButton& button, int id) {
                                          TevUI::SetWindowContextHelpId(&button, HelpId(id));
                                          for (const auto& [helpId, help] : kColumnButtonHelp)
                                              if (helpId == id)
                                                  button.setWhatsThis(QString::fromUtf8(help));
                                      });
    // Hidden and kept out of the layout, so it takes no room on the page.
    auto* hidden = new QCheckBox(this);
    TevUtil::SetControlId(hidden, idHidden);
    hidden->hide();
    layout->addLayout(buttons, 0, 1, 4, 1);
}

CColumnsDlg::~CColumnsDlg() = default;

QPushButton* CColumnsDlg::Button(int id) const
{
    // The cast gives null for a control that is not a push button, such as the list or the hidden
    // check box.
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

BOOL CColumnsDlg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    m_pPlaceHolder->hide();
    m_pList = new CEntriesListCtrl(this, this);
    m_pList->SetEntryCount(2);
    m_pList->SetColumnCaption(0, tableString(IDS_COLUMNS));
    m_pList->SetColumnCaption(1, tableString(IDS_STATUS));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TevUtil::SetControlId(m_pList, idList);
    TevUI::SetWindowContextHelpId(m_pList, HelpId(idList));
    m_pList->setWhatsThis(QString::fromUtf8(kListHelp));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pList, 0, 0, 4, 1);
    // Without a table the list stays empty. The entries go in before the resize, because the width
    // of column 0 is taken from its contents.
    if (m_table) {
        FillColumnEntries(*m_pList, *m_table, statusText);
        m_pList->resizeColumnToContents(0);
    }
    // NoUpdate makes the first entry current for the keyboard without selecting it, so Hide or
    // Show cannot act on an entry the user has not chosen.
    if (m_pList->topLevelItemCount() > 0)
        m_pList->selectionModel()->setCurrentIndex(m_pList->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
    m_pList->show();
    m_pList->setFocus();
    return TRUE;
}

QString CColumnsDlg::statusText(bool shown)
{
    return tableString(shown ? IDS_SHOW : IDS_HIDE);
}

void CColumnsDlg::showOrHideSelected(bool show)
{
    if (!m_pList || !m_table)
        return;
    // The lambda changes one table column, found by its name; the status text passed along is the
    // same for the whole selection.
    m_pList->ApplyToSelection(
        [this, show](const QString& name) {
            return show ? m_table->Placement().ShowColumnByName(name)
                        : m_table->Placement().HideColumnByName(name);
        },
        statusText(show));
}

void CColumnsDlg::OnHide()
{
    showOrHideSelected(false);
}

void CColumnsDlg::OnShow()
{
    showOrHideSelected(true);
}

void CColumnsDlg::OnShowAll()
{
    if (m_pList && m_table)
        ShowAllColumnEntries(*m_pList, *m_table, statusText);
}

void CColumnsDlg::OnEntryDoubleClick(const QString& column, int entry)
{
    // The statusText function is passed, not a finished text, because the new state depends on
    // whether the column is shown at the moment of the toggle.
    if (m_pList && m_table)
        ToggleColumnEntry(*m_pList, *m_table, column, entry, statusText);
}

} // namespace PhotoTbl
