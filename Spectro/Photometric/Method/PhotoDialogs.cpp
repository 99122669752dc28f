/*
 * Builds two small dialogs in code and carries the user's choice back through plain members. The
 * caller sets the selection or the samples before opening, since OnInitDialog copies them into the
 * controls, and reads them after closing. The graph choice follows each click at once, while the
 * sample ticks are taken over only on OK.
 */
#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Photometric {

namespace {

// OK and Cancel below the dialog's controls, with their control ids.
QDialogButtonBox* addButtons(CDialog* dialog, QBoxLayout* layout)
{
    // accept and reject are public and virtual in QDialog, so calling them through this pointer
    // reaches a dialog's own overrides.
    QDialog* box = dialog;
    return Spectrum::addOkCancelButtons(
        dialog, layout, [box] { box->accept(); }, [box] { box->reject(); }, false);
}

} // namespace

CSelectGraphDialog::CSelectGraphDialog(QWidget* parent) : CPhotoBaseDialog(IDD, parent)
{
    setWindowTitle(methodString(IDS_SELECT_GRAPH_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_curve = new QRadioButton(methodString(IDS_SELECT_GRAPH_CURVE), this);
    m_graph = new QRadioButton(methodString(IDS_SELECT_GRAPH_SAMPLES), this);
    TevUtil::SetControlId(m_curve, IDC_STANDARD_CURVE);
    TevUtil::SetControlId(m_graph, IDC_SAMPLE_GRAPH);
    // clicked is emitted for the user's action but not for setChecked, so showing the initial
    // choice in OnInitDialog does not write to m_selection.
    connect(m_curve, &QRadioButton::clicked, this, [this] { m_selection = 0; });
    connect(m_graph, &QRadioButton::clicked, this, [this] { m_selection = 1; });
    layout->addWidget(m_curve);
    layout->addWidget(m_graph);
    addButtons(this, layout);
}

BOOL CSelectGraphDialog::OnInitDialog()
{
    CPhotoBaseDialog::OnInitDialog();
    (m_selection == 1 ? m_graph : m_curve)->setChecked(true);
    SetDlgItemHelpID(this, IDC_STANDARD_CURVE, 13190);
    SetDlgItemHelpID(this, IDC_SAMPLE_GRAPH, 13191);
    SetDlgItemHelpID(this, IDOK, 13192);
    SetDlgItemHelpID(this, IDCANCEL, 13193);
    return TRUE;
}

CSelectSamplesDlg::CSelectSamplesDlg(QWidget* parent) : CPhotoBaseDialog(IDD, parent)
{
    setWindowTitle(methodString(IDS_SELECT_SAMPLES_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_list = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_list, IDC_SAMPLES);
    layout->addWidget(m_list);
    addButtons(this, layout);
}

BOOL CSelectSamplesDlg::OnInitDialog()
{
    CPhotoBaseDialog::OnInitDialog();
    // The list is rebuilt from m_samples, so initialising again does not double the items.
    m_list->clear();
    for (const SampleData& sample : m_samples) {
        auto* item = new QListWidgetItem(sample.name);
        // The flags leave out Qt::ItemIsUserCheckable, so ticking is left to the list class and
        // its SetCheck and GetCheck.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
        m_list->addItem(item);
        // The item was appended just before, so its index is the count less one.
        m_list->SetCheck(m_list->count() - 1, sample.ticked ? 1 : 0);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    SetDlgItemHelpID(this, IDC_SAMPLES, 13015);
    SetDlgItemHelpID(this, IDOK, 13016);
    SetDlgItemHelpID(this, IDCANCEL, 13017);
    return TRUE;
}

void CSelectSamplesDlg::OnOK()
{
    // The samples are read back in list order, before the base class closes the dialog. Cancel
    // does not come through here, so the ticks given to SetSamples then stay as they were.
    m_samples.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_samples.push_back({m_list->item(i)->text(), BYTE(m_list->GetCheck(i) != 0)});
    CPhotoBaseDialog::OnOK();
}

void CSelectSamplesDlg::GetSelectedNames(QStringList& names) const
{
    names.clear();
    for (const SampleData& sample : m_samples)
        if (sample.ticked)
            names << sample.name;
}

} // namespace Photometric
