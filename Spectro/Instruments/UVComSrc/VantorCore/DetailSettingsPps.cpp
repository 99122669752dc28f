/*
 * Builds a sheet of three pages that edit the measurement options, the table of detector units and
 * the reference unit. The pages work on copies received at construction, and leaving a page takes
 * what its controls hold into its members. The detector page shows one panel at a time, and a
 * number stored in each tree item tells which unit and detector that panel edits. The measurement
 * page keeps a pointer to the reference page, because a separate reference unit excludes
 * single-beam measurement. The code here writes nothing beyond the pages' own members.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/DetailSettingsPps.h"

#include "Common/TevUtil/Validation.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/DetectorParamDlgs.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace UVCom {

using namespace VantorIds;

using TevUtil::CDataExchange;

namespace {

// Returns the control with its own type, so it can be created, numbered and passed on in one
// expression. The number is what the data exchange, the help and enable() use to find it.
template <class W> W* withId(W* control, int id)
{
    TevUtil::SetControlId(control, id);
    return control;
}

void enable(QWidget* dialog, std::initializer_list<int> ids, bool on)
{
    // An id without a control in the dialog is skipped.
    for (int id : ids)
        if (QWidget* w = TevUtil::FindControl(dialog, id))
            w->setEnabled(on);
}

} // namespace

// ---- Measurement ---------------------------------------------------------------------------------

CInstMeasPpg::CInstMeasPpg(const MeasurementOptions& values, bool editable,
                           const CInstReferencePpg* reference)
    : CCSHelpPPG(IDD), m_values(values), m_editable(editable), m_reference(reference)
{
    setWindowTitle(QStringLiteral("Measurement"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const struct {
        const char* text;
        int labelId, controlId;
    } rows[] = {
        {"&Grating change wavelength (1000-700 nm) :", IDC_GRATING_LABEL, IDC_GRATING},
        {"&Light source change wavelength (393-282 nm) :", IDC_LAMP_LABEL, IDC_LAMP},
        {"&S/R exchange :", IDC_SR_LABEL, IDC_SR},
        {"Slit &program :", IDC_SLIT_LABEL, IDC_SLIT},
    };
    for (const auto& row : rows) {
        auto* label = withId(new QLabel(QString::fromUtf8(row.text), this), row.labelId);
        QWidget* control = nullptr;
        if (row.controlId == IDC_SR || row.controlId == IDC_SLIT) {
            auto* combo = withId(new QComboBox(this), row.controlId);
            // The order of the entries is the stored value, since the exchange works with the
            // index: srExchange 0 is Normal and 1 Inverse, slitProgram 0 is Auto and 1 Fixed. New
            // entries belong at the end.
            combo->addItems(row.controlId == IDC_SR
                                ? QStringList{QStringLiteral("Normal"), QStringLiteral("Inverse")}
                                : QStringList{QStringLiteral("Auto"), QStringLiteral("Fixed")});
            control = combo;
        } else {
            control = makeWavelengthEdit(this, row.controlId);
        }
        label->setBuddy(control);
        form->addRow(label, control);
    }
    auto* options = withId(new QGroupBox(QStringLiteral("Options"), this), IDC_OPTIONS);
    auto* box = new QVBoxLayout(options);
    box->addWidget(
        withId(new QCheckBox(QStringLiteral("Single &beam measurement"), options), IDC_SINGLE_BEAM));
    box->addWidget(withId(new QCheckBox(QStringLiteral("Stair &Correction"), options), IDC_STAIR));
    layout->addWidget(options);
    layout->addStretch(1);
    SetDlgItemHelpIDs(this, IDC_GRATING_LABEL, IDC_GRATING, 17710);
    SetDlgItemHelpIDs(this, IDC_LAMP_LABEL, IDC_LAMP, 17711);
    SetDlgItemHelpIDs(this, IDC_SR_LABEL, IDC_SR, 17712);
    SetDlgItemHelpIDs(this, IDC_SLIT_LABEL, IDC_SLIT, 17713);
    SetDlgItemHelpID(this, IDC_SINGLE_BEAM, 17714);
    SetDlgItemHelpID(this, IDC_STAIR, 17716);
}

BOOL CInstMeasPpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    // The labels are disabled with their controls, so the whole page looks read-only.
    if (!m_editable)
        enable(this,
               {IDC_GRATING_LABEL, IDC_GRATING, IDC_LAMP_LABEL, IDC_LAMP, IDC_SR_LABEL, IDC_SR,
                IDC_SLIT_LABEL, IDC_SLIT, IDC_OPTIONS, IDC_SINGLE_BEAM, IDC_STAIR},
               false);
    return TRUE;
}

BOOL CInstMeasPpg::OnSetActive()
{
    // The controls hold the members here: the page was filled at its opening and checked when it
    // was left. A reference unit of its own rules out single-beam measurement.
    const bool different = m_reference && m_reference->m_different;
    // Cleared before UpdateData(FALSE) below, so the box appears without its tick. The earlier
    // choice is not remembered: it stays off when the reference page returns to a common unit.
    if (different)
        m_values.singleBeam = 0;
    // Skipped on a read-only page, where enabling the box would undo what OnInitDialog disabled.
    if (m_editable)
        enable(this, {IDC_SINGLE_BEAM}, !different);
    UpdateData(FALSE);
    return CCSHelpPPG::OnSetActive();
}

void CInstMeasPpg::DoDataExchange(CDataExchange* pDX)
{
    using namespace TevUtil;
    CCSHelpPPG::DoDataExchange(pDX);
    DDX_Number(pDX, IDC_GRATING, m_values.gratingChangeWavelength);
    // The range check directly follows the exchange of its field, so it tests the value just read
    // from the control.
    DDV_MinMaxDouble(pDX, m_values.gratingChangeWavelength, GratingChangeLow, GratingChangeHigh);
    DDX_Number(pDX, IDC_LAMP, m_values.lampChangeWavelength);
    DDV_MinMaxDouble(pDX, m_values.lampChangeWavelength, LampChangeLow, LampChangeHigh);
    DDX_CBIndex(pDX, IDC_SR, m_values.srExchange);
    DDX_CBIndex(pDX, IDC_SLIT, m_values.slitProgram);
    DDX_Check(pDX, IDC_SINGLE_BEAM, m_values.singleBeam);
    DDX_Check(pDX, IDC_STAIR, m_values.stairCorrection);
}

// ---- Detector units ------------------------------------------------------------------------------

CInstDetectorPpg::CInstDetectorPpg(QList<DetectorUnitEntry> units, const DetectorUnitTable& values,
                                   bool editable)
    : CCSHelpPPG(IDD), m_units(values), m_list(std::move(units)), m_editable(editable)
{
    setWindowTitle(QStringLiteral("Detector Unit"));
    auto* layout = new QHBoxLayout(this);
    m_tree = withId(new QTreeWidget(this), IDC_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMinimumWidth(170);
    m_frame = withId(new QFrame(this), IDC_FRAME);
    m_frame->setMinimumWidth(260);
    // Constructed with the frame as parent, the layout becomes the frame's own. showPanel adds to
    // m_frame->layout() and would meet null without it.
    new QVBoxLayout(m_frame);
    layout->addWidget(m_tree);
    layout->addWidget(m_frame, 1);
    SetDlgItemHelpID(this, IDC_TREE, 17717);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { itemChanged(current, previous); });
}

CInstDetectorPpg::~CInstDetectorPpg()
{
    // The QPointer does not own the panel. Deleting it here takes it out of the frame, its parent,
    // which then has nothing left of it to delete.
    delete m_panel.data();
}

CDetectorPanel* CInstDetectorPpg::panel() const
{
    return m_panel.data();
}

BOOL CInstDetectorPpg::OnInitDialog()
{
    // Building the tree must not run itemChanged, which would create panels for items that only
    // became current during filling.
    const QSignalBlocker block(m_tree);
    static const int detectorNames[3] = {IDS_PM, IDS_INGAAS, IDS_PBS}; // PM, InGaAs, PbS
    for (const DetectorUnitEntry& unit : std::as_const(m_list)) {
        // The code is used as an index into m_units, so a unit outside the table gets no item.
        if (unit.code < 0 || unit.code >= DetectorUnitCount)
            continue;
        auto* item = new QTreeWidgetItem(m_tree, {unit.name});
        item->setData(0, Qt::UserRole, unit.code);
        for (int detector = 0; detector < DetectorTypeCount; ++detector) {
            // A gain of -1 means that the unit has no such detector, so no child is offered for
            // it.
            if (m_units[size_t(unit.code)].gains[detector] == -1)
                continue;
            auto* child = new QTreeWidgetItem(item, {vantorString(UINT(detectorNames[detector]))});
            // The low byte holds DetectorItem plus the detector and the bits above hold the unit.
            // Detector 1 of unit 2 becomes DetectorItem + 1 + 512, from which & 0xFF gives
            // DetectorItem + 1 and >> 8 gives 2. This needs DetectorItem to lie above the unit
            // codes and the sum to stay below 256.
            child->setData(0, Qt::UserRole, DetectorItem + detector + unit.code * 256);
        }
        item->setExpanded(true);
    }
    // No item is current at first, so the frame stays empty until the user moves to one.
    m_tree->setCurrentItem(nullptr);
    return TRUE;
}

// Moves the shown panel's values into m_units. True means the panel may go, which includes having
// no panel; false means a value was refused and m_units is unchanged.
bool CInstDetectorPpg::takePanel()
{
    if (!m_panel)
        return true;
    if (!m_panel->UpdateData(true))
        return false;
    // For a unit's panel the low byte is the unit itself. For a detector's panel it is
    // DetectorItem plus the detector, and the owning unit comes from the higher bits.
    const int unit = m_panelData & 0xFF;
    if (auto* u = qobject_cast<CDetectorUnitParamDlg*>(m_panel.data())) {
        DetectorUnitValues& v = m_units[size_t(unit)];
        v.lock = u->m_lock;
        v.applyToAll = u->m_applyToAll;
        v.changeWavelengths[0] = u->m_wavelength[0];
        // For UnitExternal2 the second wavelength is not taken from the panel, so the table keeps
        // its value.
        if (unit != UnitExternal2)
            v.changeWavelengths[1] = u->m_wavelength[1];
    } else if (auto* d = qobject_cast<CDetectorParamDlg*>(m_panel.data())) {
        const int owner = m_panelData >> 8;
        m_units[size_t(owner)].gains[unit - DetectorItem] = d->m_gain;
    }
    return true;
}

void CInstDetectorPpg::itemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The values must reach m_units before the panel is deleted, because the next panel is built
    // from that table.
    if (!takePanel()) {
        // The move is refused: the panel stays with the values as typed.
        const QSignalBlocker block(m_tree);
        // Signals are blocked for this step back, as it would otherwise call itemChanged again and
        // repeat the refused check.
        m_tree->setCurrentItem(previous);
        return;
    }
    // Deleting the panel also nulls m_panel. If showPanel then returns early, takePanel finds no
    // panel and m_panelData of -1 is never decoded.
    delete m_panel.data();
    m_panelData = -1;
    showPanel(current);
}

void CInstDetectorPpg::showPanel(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int data = item->data(0, Qt::UserRole).toInt();
    const int low = data & 0xFF;
    // Undoes the packing of OnInitDialog: a unit's item carries its code in the low byte, a
    // detector's item carries it above.
    const int unit = low >= DetectorItem ? data >> 8 : low;
    if (unit < 0 || unit >= DetectorUnitCount)
        return;
    const DetectorUnitValues& v = m_units[size_t(unit)];
    if (low < DetectorUnitCount)
        m_panel = new CDetectorUnitParamDlg(unit, v.lock, v.applyToAll, v.changeWavelengths[0],
                                            v.changeWavelengths[1], m_editable, m_frame);
    else if (low - DetectorItem < DetectorTypeCount)
        m_panel =
            new CDetectorParamDlg(unit, low - DetectorItem, v.gains[low - DetectorItem], m_editable, m_frame);
    else
        return;
    // Set only once a panel exists, because takePanel uses it to find where the panel's values
    // belong.
    m_panelData = data;
    m_frame->layout()->addWidget(m_panel);
    m_panel->show();
}

BOOL CInstDetectorPpg::OnKillActive()
{
    // The panel is taken first, so a refused value keeps the page active and the base class is not
    // asked.
    return takePanel() && CCSHelpPPG::OnKillActive();
}

// ---- Reference -----------------------------------------------------------------------------------

CInstReferencePpg::CInstReferencePpg(QList<DetectorUnitEntry> units, int sampleIndex, bool different,
                                     int referenceUnit, bool externalUnits, bool editable)
    : CCSHelpPPG(IDD), m_different(different ? 1 : 0), m_referenceUnit(referenceUnit),
      m_units(std::move(units)), m_sampleIndex(sampleIndex), m_external(externalUnits), m_editable(editable)
{
    setWindowTitle(QStringLiteral("Reference"));
    auto* layout = new QVBoxLayout(this);
    m_check = withId(
        new QCheckBox(QStringLiteral("&Use different Detector Unit between Sample and Reference."), this),
        IDC_DIFFERENT);
    layout->addWidget(m_check);
    auto* form = new QFormLayout;
    m_label = withId(new QLabel(QStringLiteral("&Reference Unit :"), this), IDC_UNIT_LABEL);
    m_combo = withId(new QComboBox(this), IDC_UNIT);
    m_label->setBuddy(m_combo);
    form->addRow(m_label, m_combo);
    layout->addLayout(form);
    layout->addStretch(1);
    SetDlgItemHelpID(this, IDC_DIFFERENT, 17722);
    SetDlgItemHelpIDs(this, IDC_UNIT_LABEL, IDC_UNIT, 17723);
    // clicked comes only from the user, not from a tick set by the data exchange. That is why
    // OnInitDialog calls enableUnit itself.
    connect(m_check, &QCheckBox::clicked, this, [this] { enableUnit(); });
}

BOOL CInstReferencePpg::OnInitDialog()
{
    // The sample unit arrives as a position in the list and is turned into its code, since the
    // comparisons below use codes. A position outside the list gives -1.
    const int sample =
        m_sampleIndex >= 0 && m_sampleIndex < m_units.size() ? m_units[m_sampleIndex].code : -1;
    for (const DetectorUnitEntry& unit : std::as_const(m_units)) {
        if (unit.code == sample)
            continue;
        // The two external units never pair with each other.
        if (m_external && ((sample == UnitExternal2 && unit.code == UnitExternal3) ||
                           (sample == UnitExternal3 && unit.code == UnitExternal2)))
            continue;
        // Skipped units shift the rows, so the code travels as item data. With codes 0, 1, 2 and
        // sample unit 1, row 1 of the box is code 2.
        m_combo->addItem(unit.name, unit.code);
    }
    const int chosen = m_combo->findData(m_referenceUnit);
    // A stored unit that is not on offer, such as one equal to the sample unit, falls back to the
    // first entry; an empty box gets no selection.
    m_combo->setCurrentIndex(chosen >= 0 ? chosen : (m_combo->count() ? 0 : -1));
    if (!m_external) {
        // Hiding does not clear the selection, so OnKillActive still takes the unit from the
        // hidden box.
        m_label->hide();
        m_combo->hide();
    }
    CCSHelpPPG::OnInitDialog();
    // Reads the tick, so it has to follow the base class's opening of the page.
    enableUnit();
    if (!m_editable)
        for (QWidget* w :
             {static_cast<QWidget*>(m_check), static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_combo)})
            w->setEnabled(false);
    return TRUE;
}

void CInstReferencePpg::enableUnit()
{
    if (!m_editable)
        return;
    const bool on = m_check->isChecked();
    m_label->setEnabled(on);
    m_combo->setEnabled(on);
}

void CInstReferencePpg::DoDataExchange(CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // Only the tick goes through the exchange. The unit is read in OnKillActive, because the row
    // number alone would not identify it.
    TevUtil::DDX_Check(pDX, IDC_DIFFERENT, m_different);
}

BOOL CInstReferencePpg::OnKillActive()
{
    if (!CCSHelpPPG::OnKillActive())
        return FALSE;
    // Reached only when the base class let the page go. With no row selected, the unit given at
    // construction is kept.
    if (m_combo->currentIndex() >= 0)
        m_referenceUnit = m_combo->currentData().toInt();
    return TRUE;
}

// ---- Sheet ---------------------------------------------------------------------------------------

CDetailSettingsPps::CDetailSettingsPps(const Values& values)
    : CCSHelpPSheet(vantorString(IDS_DETAIL_SETTINGS), nullptr, 0),
      m_reference(values.unitList, values.sampleIndex, values.differentReference, values.referenceUnit,
                  values.externalUnits, values.editable),
      m_measurement(values.options, values.editable, &m_reference),
      m_detector(values.unitList, values.units, values.editable)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order of these calls is the order of the tabs. Only one page is active at a time, so the
    // reference page has been left before the measurement page reads its m_different.
    AddPage(&m_measurement);
    AddPage(&m_detector);
    AddPage(&m_reference);
}

CDetailSettingsPps::~CDetailSettingsPps()
{
    // The active page goes last, so that no other page is opened on the way.
    CPropertyPage* active = GetActivePage();
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(&m_measurement), static_cast<CPropertyPage*>(&m_detector),
          static_cast<CPropertyPage*>(&m_reference)})
        if (page != active)
            RemovePage(page);
    RemovePage(active);
}

} // namespace UVCom
