/*
 * Builds and runs the instrument parameters page and turns the same settings into the text of a
 * method. rowsOf() describes the controls of a page variant as a table, build() makes widgets from
 * it once, and later code finds them again by control id. Settings travel from the driver into the
 * page's members in OpenPage(), between members and controls in DoDataExchange(), and back to the
 * driver in OnOK(). The two driver ends hold the driver's gate while they copy. textRows()
 * bypasses the page's members and reads the driver directly under that gate.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"

#include "Common/TevUtil/Validation.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/NumComboBox.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace UVCom {

using TevUtil::CDataExchange;

namespace {

constexpr UINT TitleId = IDS_PAGE_INSTRUMENT; // "Instrument Properties"
// Room for three digits, the point and three decimals, such as 340.125; the value kept is then
// rounded to one decimal.
constexpr int WavelengthChars = 7;

// Inclusive ranges of the wavelength boxes, nm.
constexpr double FixedSlitLampLow = 295, FixedSlitLampHigh = 364;
// Shared by the selectable slit and detector variants. The captions in rowsOf() repeat these
// limits as plain text, so a change here needs the same change there.
constexpr double LampLow = 282, LampHigh = 393;
constexpr double DetectorLow = 750, DetectorHigh = 895;

// A Combo gets its fixed items while the page is built; the NumCombo stays empty until OpenPage()
// fills it from the model's slits; a Static shows a value and is not part of the data exchange.
enum class Kind { Combo, NumCombo, Edit, Static };

// One labelled control of the page. The order of rows is the order of creation and so the tab
// order.
struct Row {
    int labelId;
    const char* label;
    int controlId;
    Kind kind;
    QStringList items;
    bool energy = false; // inside the energy group
};

// The position in these lists is the value stored in the driver, so items must not be reordered.
// Index 2, Energy, is also tested by number in updateEnergyGroup() and textRows().
const QStringList Modes = {"Transmittance", "Absorbance", "Energy", "Reflectance"};
const QStringList Lamps = {"OFF", "D2", "WI"};
const QStringList Gain4 = {"0 (Min)", "1", "2", "3 (Max)"};
const QStringList Gain8 = {"0 (Min)", "1", "2", "3", "4", "5", "6", "7 (Max)"};
const QStringList Exchange = {"Normal", "Inverse"};

// Ids are unique within one variant but not across them: 1014 is the fixed slit's readout in one
// and the detector lock in another, and 1011 labels the slit in two variants and the detector in
// the third. The lists in helpPairs(), energyControls() and lockedControls() must follow any
// change made here. A mode row is required in each variant because the page uses m_mode without a
// null test.
QList<Row> rowsOf(InstrumentPageVariant variant)
{
    using enum Kind;
    switch (variant) {
    case InstrumentPageVariant::FixedSlit:
        return {{1010, "&Measuring Mode:", 1000, Combo, Modes},
                {1011, "Slit Width(nm):", 1014, Static, {}},
                {1008, "Source &Lamp:", 1005, Combo, Lamps, true},
                {1009, "&SiPD Gain:", 1001, Combo, Gain4, true},
                {1012, "Li&ght Source Change Wavelength (364-295 nm):", 1003, Edit, {}},
                {1013, "S/R &Exchange:", 1002, Combo, Exchange}};
    case InstrumentPageVariant::SelectableSlit:
        return {{1010, "&Measuring Mode:", 1000, Combo, Modes},
                {1011, "Sli&t Width(nm):", 1004, NumCombo, {}},
                {1008, "Source &Lamp:", 1005, Combo, Lamps, true},
                {1009, "&PM Gain:", 1001, Combo, Gain8, true},
                {1012, "Li&ght Source Change Wavelength (393-282 nm):", 1003, Edit, {}},
                {1013, "S/R &Exchange:", 1002, Combo, Exchange}};
    case InstrumentPageVariant::Detector:
        return {{1016, "&Measuring Mode:", 1000, Combo, Modes},
                {1017, "Sli&t Width(nm):", 1004, NumCombo, {}},
                {1008, "Source &Lamp:", 1005, Combo, Lamps, true},
                {1011, "&Detector:", 1012, Combo, {"PM", "PbS"}, true},
                {1009, "&PM Gain:", 1001, Combo, {"0 (min)", "1", "2", "3", "4", "5", "6", "7 (Max)"}, true},
                {1010, "P&bS Gain:", 1006, Combo, Gain4, true},
                {1018, "Li&ght Source Change Wavelength (393-282 nm):", 1003, Edit, {}},
                {1019, "Detector &Change Wavelength (895-750 nm):", 1013, Edit, {}},
                {1020, "S/R &Exchange:", 1002, Combo, Exchange},
                {1021, "Detector L&ock:", 1014, Combo, {"Auto", "PM", "PbS"}},
                {1022, "Slit P&rogram:", 1015, Combo, {"Normal", "Fixed"}}};
    }
    return {};
}

// Help ids from the family's base: each entry a label and its control (the group alone).
QList<QList<int>> helpPairs(InstrumentPageVariant variant)
{
    if (variant == InstrumentPageVariant::Detector)
        return {{1016, 1000}, {1017, 1004}, {1007},      {1008, 1005}, {1011, 1012}, {1009, 1001},
                {1010, 1006}, {1018, 1003}, {1019, 1013}, {1020, 1002}, {1021, 1014}, {1022, 1015}};
    const int slit = variant == InstrumentPageVariant::FixedSlit ? 1014 : 1004;
    return {{1010, 1000}, {1011, slit}, {1007}, {1008, 1005}, {1009, 1001}, {1012, 1003}, {1013, 1002}};
}

// Shortens the string lookups below; ids come from the driver's string resources.
QString text(int id)
{
    return driverString(id);
}

} // namespace

// The lookup's result is used without a null test, so the model table has to keep an entry for
// this family number. The same holds for the two functions below.
InstrumentPageData rx23xPageData()
{
    return findFamilyModel(9)->page;
}

InstrumentPageData selectableSlitPageData()
{
    return findFamilyModel(3)->page;
}

InstrumentPageData detectorPageData()
{
    return findFamilyModel(0)->page;
}

// The widgets are built here, but their values arrive with OpenPage().
CInstrumentPPage::CInstrumentPPage(CUVControl* driver, const InstrumentPageData& data)
    : CDriverPage(driver, IDD), m_data(data)
{
    setWindowTitle(QStringLiteral("Instrument Parameters"));
    build();
}

// Meant to run once. m_energy outlives the call while energyForm is local, so a second run would
// skip creating the group and add the energy rows through a null form.
void CInstrumentPPage::build()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QFormLayout* energyForm = nullptr;
    // Created in tab order; each label is its control's buddy, so its mnemonic reaches it.
    for (const Row& row : rowsOf(m_data.variant)) {
        // The first energy row creates the group, which fixes its place in the outer form: after
        // the slit and before the wavelength rows. Later energy rows reuse it.
        if (row.energy && !m_energy) {
            m_energy = new QGroupBox(QStringLiteral("Energy"), this);
            TevUtil::SetControlId(m_energy, IDC_ENERGY);
            energyForm = new QFormLayout(m_energy);
            form->addRow(m_energy);
        }
        QWidget* owner = row.energy ? static_cast<QWidget*>(m_energy) : this;
        auto* label = new QLabel(QString::fromUtf8(row.label), owner);
        QWidget* control = nullptr;
        switch (row.kind) {
        case Kind::Combo: {
            auto* combo = new QComboBox(owner);
            combo->addItems(row.items);
            control = combo;
            break;
        }
        case Kind::NumCombo:
            // m_slitList and m_fixedSlit stay null in variants without such a row, and the other
            // methods test them to learn whether the control exists.
            control = m_slitList = new CNumComboBox(owner);
            break;
        case Kind::Edit:
            control = new QLineEdit(owner);
            control->setContextMenuPolicy(Qt::NoContextMenu); // a right click asks for its help
            break;
        case Kind::Static:
            control = m_fixedSlit = new QLabel(owner);
            break;
        }
        label->setBuddy(control);
        TevUtil::SetControlId(label, row.labelId);
        TevUtil::SetControlId(control, row.controlId);
        label->setObjectName(QString::number(row.labelId));
        control->setObjectName(QString::number(row.controlId));
        (row.energy ? energyForm : form)->addRow(label, control);
        if (row.controlId == IDC_MODE)
            m_mode = static_cast<QComboBox*>(control);
    }
    layout->addStretch(1);
    // Connected after the loop because m_mode is set inside it. The signal comes just when the
    // index changes, so OpenPage() also calls updateEnergyGroup() itself.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { updateEnergyGroup(); });
}

// The order matters: load the members, enable everything, fill the controls, apply the energy
// rule, then lock. The gate is held for the copying alone and is released before any widget is
// touched.
void CInstrumentPPage::OpenPage()
{
    {
        const DriverGate::Hold hold(m_driver->m_gate);
        m_photometricMode = m_driver->m_photometricMode;
        m_slitIndex = m_driver->m_slitIndex;
        m_counterDirection = m_driver->m_counterDirection;
        m_pmtGain = m_driver->m_pmtGain;
        m_pbsGain = m_driver->m_pbsGain;
        m_lightSourceMode = m_driver->m_lightSourceMode;
        m_detector = m_driver->m_detector;
        m_detectorMode = m_driver->m_detectorMode;
        m_slitProgram = m_driver->m_slitProgram;
        // The driver keeps wavelengths as whole tenths of a nanometre, the page as nanometres:
        // 3403 becomes 340.3.
        m_lampWavelength = m_driver->m_lampChangeWavelength / 10.0;
        m_detectorWavelength = m_driver->m_detectorChangeWavelength / 10.0;
    }
    if (m_fixedSlit)
        m_fixedSlit->setText(QString::asprintf("%.1f Fixed", m_data.fixedSlit));
    // Undoes the lock a previous opening may have left, since the page's widgets are reused.
    enable(lockedControls(), true);
    UpdateData(FALSE);
    if (m_slitList) {
        // Clearing prevents duplicates when the page opens again, but also drops the selection
        // made by UpdateData(), so the index is set once more after the list is full.
        m_slitList->clear();
        for (int i = 0; i < m_data.slits.size(); ++i) {
            // Entries from bracketedFrom on are shown in brackets without decimals; a negative
            // bracketedFrom means none are. With bracketedFrom 4, item 3 of width 1 reads 1.0 and
            // item 4 of width 2 reads (2).
            const bool bracketed = m_data.bracketedFrom >= 0 && i >= m_data.bracketedFrom;
            m_slitList->SetDecimals(bracketed ? 0 : 1);
            m_slitList->AddNumber(float(m_data.slits[i]), bracketed ? "(" : nullptr, bracketed ? ")" : nullptr);
        }
        // An index outside the model's list selects nothing instead of a wrong width.
        m_slitList->setCurrentIndex(m_slitIndex >= 0 && m_slitIndex < m_slitList->count() ? m_slitIndex : -1);
    }
    updateEnergyGroup();
    for (int id : {int(IDC_LAMP_WAVELENGTH), int(IDC_DETECTOR_WAVELENGTH)})
        if (auto* edit = qobject_cast<QLineEdit*>(TevUtil::FindControl(this, id)))
            edit->setMaxLength(WavelengthChars);
    // Must come after updateEnergyGroup(), which would otherwise enable the energy controls again
    // in energy mode.
    if (!editable())
        enable(lockedControls(), false);
    attachHelpIds();
}

// Lists the group box together with its contents, because Qt keeps a child that was disabled by
// itself disabled when its parent is enabled again.
QList<int> CInstrumentPPage::energyControls() const
{
    if (m_data.variant == InstrumentPageVariant::Detector)
        return {1007, 1008, 1011, 1009, 1010, 1005, 1012, 1001, 1006};
    return {1007, 1008, 1009, 1005, 1001};
}

// The controls OpenPage() enables first and disables again when the page is not editable.
QList<int> CInstrumentPPage::lockedControls() const
{
    switch (m_data.variant) {
    case InstrumentPageVariant::FixedSlit: // the slit's value stays readable
        return {1010, 1000, 1011, 1007, 1008, 1009, 1005, 1001, 1012, 1003, 1013, 1002};
    case InstrumentPageVariant::SelectableSlit:
        return {1010, 1000, 1011, 1004, 1007, 1008, 1009, 1005, 1001, 1012, 1003, 1013, 1002};
    case InstrumentPageVariant::Detector:
        break;
    }
    // In the detector variant the rows and the energy group together use the ids 1000 to 1022
    // without a gap, so the whole range is taken.
    QList<int> all;
    for (int id = 1000; id <= 1022; ++id)
        all << id;
    return all;
}

// Ids without a widget on the page are skipped.
void CInstrumentPPage::enable(const QList<int>& ids, bool on)
{
    for (int id : ids)
        if (QWidget* w = TevUtil::FindControl(this, id))
            w->setEnabled(on);
}

// Lamp, detector and gain can be set in energy mode alone, which is index 2 of the mode list.
void CInstrumentPPage::updateEnergyGroup()
{
    enable(energyControls(), m_mode->currentIndex() == 2);
}

// Help ids run upward from helpBase, one per entry of helpPairs(), and a label shares the id of
// its control. The slit gets helpBase + 1 and the energy group helpBase + 2, so inserting an entry
// shifts the ids of all those after it.
void CInstrumentPPage::attachHelpIds()
{
    UINT helpId = m_data.helpBase;
    for (const QList<int>& ids : helpPairs(m_data.variant)) {
        for (int id : ids)
            SetDlgItemHelpID(this, UINT(id), helpId);
        ++helpId;
    }
}

// Runs in both directions: controls are filled on UpdateData(FALSE) and read when
// m_bSaveAndValidate is set. It touches the page's members alone; the driver's change in OnOK().
void CInstrumentPPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace TevUtil;
    CDriverPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MODE, m_photometricMode);
    if (m_slitList)
        DDX_CBIndex(pDX, IDC_SLIT_LIST, m_slitIndex);
    DDX_CBIndex(pDX, IDC_LAMP, m_lightSourceMode);
    if (m_data.variant == InstrumentPageVariant::Detector) {
        DDX_CBIndex(pDX, IDC_DETECTOR, m_detector);
        DDX_CBIndex(pDX, IDC_GAIN, m_pmtGain);
        DDX_CBIndex(pDX, IDC_PBS_GAIN, m_pbsGain);
        DDX_CBIndex(pDX, IDC_DETECTOR_LOCK, m_detectorMode);
        DDX_CBIndex(pDX, IDC_SLIT_PROGRAM, m_slitProgram);
    } else {
        // The single gain box of these variants stands for different settings: the fixed slit page
        // edits m_pbsGain under its SiPD label, the selectable slit page m_pmtGain. textRows()
        // makes the same choice.
        DDX_CBIndex(pDX, IDC_GAIN, m_data.variant == InstrumentPageVariant::FixedSlit ? m_pbsGain : m_pmtGain);
    }
    DDX_CBIndex(pDX, IDC_SR, m_counterDirection);
    // Each box is read and checked before the next; nothing is kept unless all pass.
    double lamp = m_lampWavelength, detector = m_detectorWavelength;
    DDX_Text(pDX, IDC_LAMP_WAVELENGTH, lamp);
    if (m_data.variant == InstrumentPageVariant::FixedSlit)
        DDV_MinMaxDouble(pDX, lamp, FixedSlitLampLow, FixedSlitLampHigh);
    else
        DDV_MinMaxDouble(pDX, lamp, LampLow, LampHigh);
    if (m_data.variant == InstrumentPageVariant::Detector) {
        DDX_Text(pDX, IDC_DETECTOR_WAVELENGTH, detector);
        DDV_MinMaxDouble(pDX, detector, DetectorLow, DetectorHigh);
    }
    if (pDX->m_bSaveAndValidate) {
        // One decimal matches the driver's tenths: an entry of 340.26 is kept as 340.3.
        m_lampWavelength = RoundToDecimals(lamp, 1);
        m_detectorWavelength = RoundToDecimals(detector, 1);
    }
}

// The base class handles OK first, and nothing reaches the driver unless openedHere() holds. Gains
// without a box in this variant go back as OpenPage() read them, while the slit index and the
// detector settings are written just where the page has them.
void CInstrumentPPage::OnOK()
{
    CDriverPage::OnOK();
    if (!openedHere())
        return;
    const DriverGate::Hold hold(m_driver->m_gate);
    m_driver->m_photometricMode = m_photometricMode;
    if (m_slitList)
        m_driver->m_slitIndex = m_slitIndex;
    m_driver->m_counterDirection = m_counterDirection;
    m_driver->m_pmtGain = m_pmtGain;
    m_driver->m_pbsGain = m_pbsGain;
    m_driver->m_lightSourceMode = m_lightSourceMode;
    if (m_data.variant == InstrumentPageVariant::Detector) {
        m_driver->m_detector = m_detector;
        m_driver->m_detectorMode = m_detectorMode;
        m_driver->m_slitProgram = m_slitProgram;
        // Rounded, not truncated, because a product such as 340.3 * 10 may fall just below the
        // whole number and lose a tenth.
        m_driver->m_detectorChangeWavelength = int(std::lround(m_detectorWavelength * 10));
    }
    m_driver->m_lampChangeWavelength = int(std::lround(m_lampWavelength * 10));
    // Marked last and under the same hold, when all the new values are in place.
    m_driver->markSettingsChanged();
}

// ---- Method text ----------------------------------------------------------------------------------

QString CInstrumentPPage::title() const
{
    return text(TitleId);
}

// The fixed slit variant ignores the index and prints its one width. Otherwise an index outside
// the list gives an empty text, and bracketed widths appear as in the page's list, in brackets and
// without the unit.
QString CInstrumentPPage::slitText(int index) const
{
    if (m_data.variant == InstrumentPageVariant::FixedSlit)
        return QString::asprintf("%.1f nm", m_data.fixedSlit);
    if (index < 0 || index >= m_data.slits.size())
        return {};
    if (m_data.bracketedFrom >= 0 && index >= m_data.bracketedFrom)
        return QString::asprintf("(%g)", m_data.slits[index]);
    return QString::asprintf("%.1f nm", m_data.slits[index]);
}

// The rows depend on variant and mode: lamp, detector and gains appear in energy mode alone, the
// detector wavelength, lock and slit program in the detector variant alone.
MethodText::Rows CInstrumentPPage::textRows() const
{
    // Read from the driver's members, not from the controls.
    char name[128] = {};
    m_driver->GetName(name, int(sizeof name));
    const DriverGate::Hold hold(m_driver->m_gate);
    const CUVControl& d = *m_driver;
    const bool detectorVariant = m_data.variant == InstrumentPageVariant::Detector;
    // Maps a stored index to its string id and yields an empty text for an index out of range, so
    // an unexpected setting leaves its row in place with no value. The id order must match the
    // lists at the top.
    const auto pick = [](int value, std::initializer_list<int> ids) {
        return value >= 0 && value < int(ids.size()) ? text(ids.begin()[value]) : QString();
    };
    MethodText::Rows rows;
    rows.append({text(IDS_METHOD_INSTRUMENT_TYPE), QString::fromLocal8Bit(name)});
    rows.append({text(IDS_METHOD_MEASURING_MODE), pick(d.m_photometricMode, {IDS_TRANSMITTANCE, IDS_ABSORBANCE, IDS_ENERGY, IDS_REFLECTANCE})});
    rows.append({text(IDS_METHOD_SLIT_WIDTH), slitText(d.m_slitIndex)});
    if (d.m_photometricMode == 2) {
        rows.append({text(IDS_METHOD_SOURCE_LAMP), pick(d.m_lightSourceMode, {IDS_METHOD_OFF, IDS_LAMP_D2, IDS_LAMP_WI})});
        if (detectorVariant)
            rows.append({text(IDS_METHOD_DETECTOR), text(d.m_detector ? IDS_METHOD_PBS : IDS_METHOD_PM)});
        if (m_data.variant == InstrumentPageVariant::FixedSlit)
            rows.append({text(IDS_METHOD_SIPD_GAIN), QString::asprintf("%i", d.m_pbsGain)});
        else
            rows.append({text(IDS_METHOD_PM_GAIN), QString::asprintf("%i", d.m_pmtGain)});
        if (detectorVariant)
            rows.append({text(IDS_METHOD_PBS_GAIN), QString::asprintf("%i", d.m_pbsGain)});
    }
    // Back from tenths to nanometres: 3403 prints as 340.3 nm.
    rows.append({text(IDS_METHOD_LAMP_CHANGE_WAVELENGTH), QString::asprintf("%4.1f nm", d.m_lampChangeWavelength / 10.0)});
    if (detectorVariant)
        rows.append({text(IDS_METHOD_DETECTOR_CHANGE_WAVELENGTH), QString::asprintf("%4.1f nm", d.m_detectorChangeWavelength / 10.0)});
    rows.append({text(IDS_METHOD_SR_EXCHANGE), text(d.m_counterDirection == 0 ? IDS_METHOD_NORMAL : IDS_METHOD_INVERSE)});
    if (detectorVariant) {
        rows.append({text(IDS_METHOD_DETECTOR_LOCK), pick(d.m_detectorMode, {IDS_METHOD_AUTO, IDS_METHOD_PM, IDS_METHOD_PBS})});
        rows.append({text(IDS_METHOD_SLIT_PROGRAM), text(d.m_slitProgram ? IDS_METHOD_FIXED : IDS_METHOD_NORMAL)});
    }
    return rows;
}

} // namespace UVCom
