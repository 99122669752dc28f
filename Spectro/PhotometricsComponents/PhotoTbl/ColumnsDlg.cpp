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

namespace {

struct ColumnButton {
    int id;
    UINT text;
    const char* help;
};
const ColumnButton kColumnButtons[] = {
    {CColumnsDlg::idHide, IDS_BUTTON_HIDE, "Hides the columns selected in the list."},
    {CColumnsDlg::idShow, IDS_BUTTON_SHOW, "Shows the columns selected in the list."},
    {CColumnsDlg::idShowAll, IDS_BUTTON_SHOW_ALL, "Shows every column of the table."},
};
const char kListHelp[] = "The table's columns and whether each is shown. Double-click an entry, or press "
                         "Enter on it, to show or hide its column.";

} // namespace

CColumnsDlg::CColumnsDlg() : CCSHelpPPG(kTemplate)
{
    setWindowTitle(tableString(IDS_COLUMNS));
    auto* layout = new QGridLayout(this);
    m_pPlaceHolder = new QLabel(this);
    TevUtil::SetControlId(m_pPlaceHolder, idList);
    m_pPlaceHolder->setMinimumSize(265, 150);
    layout->addWidget(m_pPlaceHolder, 0, 0, 4, 1);
    auto* buttons = new QVBoxLayout;
    for (const ColumnButton& b : kColumnButtons) {
        auto* button = new QPushButton(tableString(b.text), this);
        TevUtil::SetControlId(button, b.id);
        TevUI::SetWindowContextHelpId(button, HelpId(b.id));
        button->setWhatsThis(QString::fromUtf8(b.help));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] {
            if (id == idHide)
                OnHide();
            else if (id == idShow)
                OnShow();
            else
                OnShowAll();
        });
    }
    buttons->addStretch();
    auto* hidden = new QCheckBox(this);
    TevUtil::SetControlId(hidden, idHidden);
    hidden->hide();
    layout->addLayout(buttons, 0, 1, 4, 1);
}

CColumnsDlg::~CColumnsDlg() = default;

QPushButton* CColumnsDlg::Button(int id) const
{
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
    if (m_table) {
        FillColumnEntries(*m_pList, *m_table, statusText);
        m_pList->resizeColumnToContents(0);
    }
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
    m_pList->ApplyToSelection(
        [this, show](const QString& name) {
            return show ? m_table->ShowColumnByName(name) : m_table->HideColumnByName(name);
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
    if (m_pList && m_table)
        ToggleColumnEntry(*m_pList, *m_table, column, entry, statusText);
}

} // namespace PhotoTbl
