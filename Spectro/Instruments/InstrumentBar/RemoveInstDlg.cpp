/*
 * Lets the user pick one name from a list and leaves it in m_chosen; the removal itself is the
 * caller's work. The caller fills m_names before the dialog is initialised, since OnInitDialog
 * copies them into the list, and reads m_chosen after OK.
 */
#include "Spectro/Instruments/InstrumentBar/RemoveInstDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace InstrumentBar {

CRemoveInstDlg::CRemoveInstDlg(QWidget* parent) : CCSHelpDialog(IDD, parent), m_list(new QListWidget(this))
{
    setWindowTitle(barString(IDS_REMOVE_TITLE));
    auto* prompt = new QLabel(barString(IDS_REMOVE_PROMPT), this);
    prompt->setBuddy(m_list);
    // Sorting makes row numbers differ from positions in m_names, which is why OnOK takes the
    // item's text and not its row.
    m_list->setSortingEnabled(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    TevUtil::SetControlId(prompt, IDC_PROMPT);
    TevUtil::SetControlId(m_list, IDC_NAMES);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a name, such as by a double click, accepts the dialog as the OK button does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    SetDlgItemHelpID(this, IDOK, 10010);
    SetDlgItemHelpID(this, IDCANCEL, 10011);
    SetDlgItemHelpIDs(this, IDC_PROMPT, IDC_NAMES, 10012);
}

BOOL CRemoveInstDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // Without this a second initialisation would list the names twice.
    m_list->clear();
    m_list->addItems(m_names);
    m_list->setFocus();
    return FALSE; // the focus is set
}

void CRemoveInstDlg::OnOK()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Assigned in both cases, so a choice from an earlier run cannot survive an OK without a
    // selection.
    m_chosen = selected.isEmpty() ? QString() : selected.front()->text();
    CCSHelpDialog::OnOK();
}

} // namespace InstrumentBar
