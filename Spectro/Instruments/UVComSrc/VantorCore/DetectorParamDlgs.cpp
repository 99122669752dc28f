/*
 * Builds the two panels that edit one detector unit or one detector, and moves their values
 * between controls and public fields. Each constructor creates its controls, gives them control
 * ids and loads them with UpdateData(false); the owner later calls UpdateData(true) and reads the
 * fields when that returns true. Both directions run through the same DoDataExchange, which finds
 * the controls by id, so a control must exist with its id before the first exchange.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/DetectorParamDlgs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace UVCom {

using TevUtil::CDataExchange;

// Loading formats the value into the box, saving parses the text and checks it before the field is
// assigned. A control of another type than CVantorNumberEdit is skipped and the value stays as it
// was.
void DDX_Number(CDataExchange* pDX, int nIDC, double& value)
{
    auto* edit = qobject_cast<CVantorNumberEdit*>(pDX->PrepareEditCtrl(nIDC));
    if (!edit)
        return;
    if (!pDX->m_bSaveAndValidate) {
        edit->SetFloat(value);
        return;
    }
    double typed = 0;
    TevUtil::DDV_bool(pDX, edit->GetFloat(typed) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    value = typed;
}

// The box limits only the length of the text: 1000.00 just fits into seven characters. The range
// is checked in DoDataExchange.
CVantorNumberEdit* makeWavelengthEdit(QWidget* parent, int controlId)
{
    auto* edit = new CVantorNumberEdit(parent);
    edit->setMaxLength(WavelengthChars);
    edit->setContextMenuPolicy(Qt::NoContextMenu); // a right click asks for its help
    TevUtil::SetControlId(edit, controlId);
    return edit;
}

// Runs the derived panel's DoDataExchange. A constructor may call this only for its own class's
// exchange, because a virtual call made during construction does not reach a further derived
// class.
bool CDetectorPanel::UpdateData(bool save)
{
    return TevUtil::RunDataExchange(this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

namespace {

QLabel* label(const char* text, int id, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    TevUtil::SetControlId(l, id);
    return l;
}

} // namespace

// ---- Detector unit ------------------------------------------------------------------------------

CDetectorUnitParamDlg::CDetectorUnitParamDlg(int unit, int lock, int applyToAll, double wavelength1,
                                             double wavelength2, bool editable, QWidget* parent)
    : CDetectorPanel(parent), m_lock(lock), m_applyToAll(applyToAll), m_wavelength{wavelength1, wavelength2},
      m_unit(unit), m_editable(editable)
{
    setObjectName(QStringLiteral("DetectorUnit%1").arg(IDD));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QFormLayout;
    QLabel* lockLabel = label("&Detector Lock :", IDC_LOCK_LABEL, this);
    m_lockBox = new QComboBox(this);
    TevUtil::SetControlId(m_lockBox, IDC_LOCK);
    // Auto must stay at index 0, which enableWavelengths tests. The other indexes are not type
    // codes (Auto itself is -1 at index 0), so the type travels as item data.
    lockLabel->setBuddy(m_lockBox);
    // Auto first; unit 2 has no InGaAs detector.
    m_lockBox->addItem(detectorTypeName(DetectorAuto), int(DetectorAuto));
    m_lockBox->addItem(detectorTypeName(DetectorPM), int(DetectorPM));
    m_lockBox->addItem(detectorTypeName(DetectorPbS), int(DetectorPbS));
    if (unit != UnitExternal2)
        m_lockBox->addItem(detectorTypeName(DetectorInGaAs), int(DetectorInGaAs));
    top->addRow(lockLabel, m_lockBox);
    layout->addLayout(top);
    auto* all = new QCheckBox(QStringLiteral("&Apply to all measurement mode."), this);
    TevUtil::SetControlId(all, IDC_APPLY_ALL);
    layout->addWidget(all);

    auto* group = new QGroupBox(QStringLiteral("Change Wavelength"), this);
    TevUtil::SetControlId(group, IDC_GROUP);
    auto* form = new QFormLayout(group);
    const struct {
        const char* text;
        int labelId, editId;
    } rows[2] = {{"Wavelength &1(nm) :", IDC_WL1_LABEL, IDC_WL1},
                 {"Wavelength &2(nm) :", IDC_WL2_LABEL, IDC_WL2}};
    for (const auto& row : rows) {
        QLabel* l = label(row.text, row.labelId, group);
        CVantorNumberEdit* edit = makeWavelengthEdit(group, row.editId);
        l->setBuddy(edit);
        form->addRow(l, edit);
        // Unit 2 has a single change wavelength. The second row is hidden rather than left out,
        // because the enabling loops look up its ids and use the result without a null check.
        if (unit == UnitExternal2 && row.editId == IDC_WL2) {
            form->setRowVisible(edit, false);
        }
    }
    layout->addWidget(group);
    layout->addStretch(1);

    SetDlgItemHelpIDs(this, IDC_LOCK_LABEL, IDC_LOCK, 17718);
    SetDlgItemHelpID(this, IDC_APPLY_ALL, 17719);
    for (int id : {int(IDC_GROUP), int(IDC_WL1_LABEL), int(IDC_WL1), int(IDC_WL2_LABEL), int(IDC_WL2)})
        SetDlgItemHelpID(this, UINT(id), 17720);

    // Loads before the signal is connected, so selecting the stored lock does not call
    // enableWavelengths; it is called by hand below for the initial state.
    UpdateData(false);
    connect(m_lockBox, &QComboBox::currentIndexChanged, this, [this] { enableWavelengths(); });
    enableWavelengths();
    // Nothing reverses this later, because enableWavelengths returns at once on a panel that is
    // not editable.
    if (!m_editable)
        for (int id : {int(IDC_LOCK_LABEL), int(IDC_LOCK), int(IDC_APPLY_ALL), int(IDC_GROUP),
                       int(IDC_WL1_LABEL), int(IDC_WL1), int(IDC_WL2_LABEL), int(IDC_WL2)})
            TevUtil::FindControl(this, id)->setEnabled(false);
}

void CDetectorUnitParamDlg::enableWavelengths()
{
    if (!m_editable)
        return;
    // Change wavelengths matter only while the detector is chosen automatically. An empty lock box
    // has index -1 and so counts as locked here.
    const bool automatic = m_lockBox->currentIndex() == 0;
    for (int id : {int(IDC_GROUP), int(IDC_WL1_LABEL), int(IDC_WL1), int(IDC_WL2_LABEL), int(IDC_WL2)})
        TevUtil::FindControl(this, id)->setEnabled(automatic);
}

// Fields are filled in order: when the second wavelength is refused, the check box and the first
// wavelength have already been taken over. Use the fields only after UpdateData has returned true.
void CDetectorUnitParamDlg::DoDataExchange(CDataExchange* pDX)
{
    using namespace TevUtil;
    DDX_Check(pDX, IDC_APPLY_ALL, m_applyToAll);
    // Disabled boxes are still read and checked: a locked detector keeps valid change wavelengths.
    DDX_Number(pDX, IDC_WL1, m_wavelength[0]);
    DDV_MinMaxDouble(pDX, m_wavelength[0], FirstDetectorChangeLow, FirstDetectorChangeHigh);
    // For unit 2 the second wavelength is neither shown nor read, so m_wavelength[1] keeps the
    // value given to the constructor.
    if (m_unit != UnitExternal2) {
        DDX_Number(pDX, IDC_WL2, m_wavelength[1]);
        DDV_MinMaxDouble(pDX, m_wavelength[1], SecondDetectorChangeLow, SecondDetectorChangeHigh);
    }
    // Written out by hand because the list index is not the type. A stored InGaAs lock on unit 2
    // has no entry: findText gives -1, the box shows nothing, and saving it unchanged makes the
    // lock Auto.
    pDX->PrepareCtrl(IDC_LOCK);
    if (pDX->m_bSaveAndValidate)
        // No entry chosen reads as Auto, the lock the instrument always accepts.
        m_lock = m_lockBox->currentIndex() < 0 ? int(DetectorAuto) : m_lockBox->currentData().toInt();
    else
        m_lockBox->setCurrentIndex(m_lockBox->findText(detectorTypeName(m_lock)));
}

// ---- Detector -----------------------------------------------------------------------------------

int CDetectorParamDlg::gainSteps(int unit, int detector)
{
    // Steps count from 0, so a PM detector takes gains 0 to 7. An unknown type has none and gets
    // an empty list.
    switch (detector) {
    case DetectorPM:
        return 8;
    case DetectorInGaAs:
        return 6;
    case DetectorPbS:
        return unit == UnitExternal2 ? 4 : 5;
    default:
        return 0;
    }
}

CDetectorParamDlg::CDetectorParamDlg(int unit, int detector, int gain, bool editable, QWidget* parent)
    : CDetectorPanel(parent), m_gain(gain)
{
    setObjectName(QStringLiteral("Detector%1").arg(IDD));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    QLabel* l = label("&Detector Gain :", IDC_GAIN_LABEL, this);
    auto* box = new QComboBox(this);
    TevUtil::SetControlId(box, IDC_GAIN);
    l->setBuddy(box);
    const int steps = gainSteps(unit, detector);
    for (int i = 0; i < steps; ++i)
        box->addItem(QString::asprintf("%d", i));
    form->addRow(l, box);
    layout->addLayout(form);
    layout->addStretch(1);
    SetDlgItemHelpIDs(this, IDC_GAIN_LABEL, IDC_GAIN, 17721);
    // A gain beyond the list moves to the last step: 4 on the PbS detector of unit 2, with 4
    // steps, becomes 3. A gain of -1 passes unchanged. This must come before the load, which
    // selects the entry by m_gain.
    if (steps > 0)
        m_gain = std::min(m_gain, steps - 1);
    UpdateData(false);
    l->setEnabled(editable);
    box->setEnabled(editable);
}

void CDetectorParamDlg::DoDataExchange(CDataExchange* pDX)
{
    // The entries are the numbers from 0 upwards, so the index is the gain itself.
    TevUtil::DDX_CBIndex(pDX, IDC_GAIN, m_gain);
}

} // namespace UVCom
