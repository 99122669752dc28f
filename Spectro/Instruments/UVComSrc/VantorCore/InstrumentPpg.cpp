/*
 * Edits the driver's instrument settings on a method page and prints them as method text. OpenPage
 * copies the stored settings into members and fills the lists, the exchange and the detail sheet
 * change those copies, and OnOK writes them back in one step. The one value that bypasses the
 * copies is the reference unit chosen on the detail sheet, which goes straight to the driver. Two
 * numberings meet here: m_unitIndex is a place in the driver's list of units, while m_units and
 * the per-unit arrays of the settings are indexed by unit code. The method text reads the driver
 * and ignores edits still pending on the page.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/InstrumentPpg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Instruments/UVComSrc/Shared/NumComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace UVCom {

using namespace VantorIds;

using TevUtil::CDataExchange;

namespace {

constexpr UINT TitleId = IDS_PAGE_INSTRUMENT; // "Instrument Properties"
// The place of Energy in the list of measuring modes; the stored mode is that list index.
constexpr int EnergyMode = 2;
constexpr int LightSourceAuto = 0;

QString text(UINT id)
{
    return vantorString(id);
}

// A change wavelength as the page holds it: nm, a negative stored value (none) kept as it is.
double changeWavelengthNm(int stored)
{
    // Stored values are hundredths of a nanometre: 85000 becomes 850.0. Without the test a stored
    // -1 would turn into -0.01 and no longer be recognised as none on the way back.
    return stored < 0 ? double(stored) : stored / 100.0;
}

int storedChangeWavelength(double nm)
{
    return nm < 0 ? int(nm) : hundredths(nm);
}

// The number put into a text of the string table in place of its one format token (a language
// library's text is never used as a format itself).
QString withNumber(UINT id, const char* token, double value)
{
    // A text without the token gives the bare number, so the value still appears. The token must
    // match the text's format character by character, and only its first occurrence is replaced.
    QString pattern = text(id);
    const QString number = QString::asprintf(token, value);
    const qsizetype at = pattern.indexOf(QLatin1String(token));
    return at < 0 ? number : pattern.replace(at, qsizetype(std::strlen(token)), number);
}

QString nmText(int stored)
{
    return withNumber(IDS_WAVELENGTH_FORMAT, "%.2f", stored / 100.0);
}

// The unit's change wavelengths that are set, joined by two spaces.
QString changeWavelengthsText(const int (&stored)[2])
{
    // For {85000, -1} only the first wavelength is printed; with both at -1 the result is empty.
    QStringList parts;
    for (int wl : stored)
        if (wl != -1)
            parts << nmText(wl);
    return parts.join(QStringLiteral("  "));
}

// Guards the arrays indexed by unit code, also against the -1 that chosenUnit returns for an empty
// choice.
bool validUnit(int unit)
{
    return unit >= 0 && unit < DetectorUnitCount;
}

} // namespace

// Only the controls are made here; lists that depend on the driver and the values come with
// OpenPage. The driver is used again by later calls and must outlive the page.
CInstrumentPpg::CInstrumentPpg(CVantorControl* driver) : CMethodPage(IDD), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Instrument Parameters"));
    build();
}

void CInstrumentPpg::build()
{
    // The control id is what the exchange, the help and the enabling in OpenPage go by, so a row
    // added without it would be left out of all three.
    const auto labelled = [this](QFormLayout* form, QWidget* owner, const char* caption, int labelId,
                                 QWidget* control, int controlId) {
        auto* label = new QLabel(QString::fromUtf8(caption), owner);
        TevUtil::SetControlId(label, labelId);
        TevUtil::SetControlId(control, controlId);
        if (control->focusPolicy() != Qt::NoFocus) // the shown values are plain texts
            label->setBuddy(control);
        form->addRow(label, control);
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_modeBox = new QComboBox(this);
    // The index is stored as the photometric mode, so the order must stay the same as in textRows.
    m_modeBox->addItems({text(IDS_TRANSMITTANCE), text(IDS_ABSORBANCE), text(IDS_ENERGY), text(IDS_REFLECTANCE)});
    labelled(form, this, "&Measuring Mode :", IDC_MODE_LABEL, m_modeBox, IDC_MODE);
    m_slitBox = new CNumComboBox(this);
    labelled(form, this, "&Slit Width(nm) :", IDC_SLIT_LABEL, m_slitBox, IDC_SLIT);
    m_unitBox = new QComboBox(this);
    labelled(form, this, "&Detector Unit :", IDC_UNIT_LABEL, m_unitBox, IDC_UNIT);

    auto* energy = new QGroupBox(QStringLiteral("Energy Parameters"), this);
    TevUtil::SetControlId(energy, IDC_ENERGY);
    auto* energyForm = new QFormLayout(energy);
    m_detector = new QLabel(energy);
    labelled(energyForm, energy, "Detector :", IDC_DETECTOR_LABEL, m_detector, IDC_DETECTOR);
    // In the order of the gains arrays, since showUnit fills m_gains[d] from gains[d].
    const struct {
        const char* caption;
        int labelId, controlId;
    } gains[3] = {{"PM Gain :", IDC_PM_LABEL, IDC_PM_GAIN},
                  {"InGaAs Gain :", IDC_INGAAS_LABEL, IDC_INGAAS_GAIN},
                  {"PbS Gain :", IDC_PBS_LABEL, IDC_PBS_GAIN}};
    for (int i = 0; i < 3; ++i) {
        m_gains[i] = new QLabel(energy);
        labelled(energyForm, energy, gains[i].caption, gains[i].labelId, m_gains[i], gains[i].controlId);
    }
    form->addRow(energy);

    auto* lampForm = new QFormLayout;
    m_lampBox = new QComboBox(this);
    // The index is stored as the light source; textRows lists the names in the same order.
    m_lampBox->addItems(
        {QStringLiteral("AUTO"), QStringLiteral("OFF"), QStringLiteral("D2"), QStringLiteral("WI")});
    labelled(lampForm, this, "Source &Lamp :", IDC_LAMP_LABEL, m_lampBox, IDC_LAMP);
    form->addRow(lampForm);

    auto* kinetics = new QGroupBox(QStringLiteral("Kinetics Prameters"), this);
    TevUtil::SetControlId(kinetics, IDC_KINETICS);
    auto* kineticsForm = new QFormLayout(kinetics);
    m_tcBox = new CNumComboBox(kinetics);
    labelled(kineticsForm, kinetics, "Time &Constant(sec) :", IDC_TC_LABEL, m_tcBox, IDC_TC);
    form->addRow(kinetics);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_detail = new QPushButton(QStringLiteral("De&tail..."), this);
    // Keeps Enter in the surrounding dialog from pressing this button.
    m_detail->setAutoDefault(false);
    TevUtil::SetControlId(m_detail, IDC_DETAIL);
    buttons->addWidget(m_detail);
    layout->addLayout(buttons);
    layout->addStretch(1);

    const struct {
        int first, second;
        UINT help;
    } helpIds[] = {{IDC_MODE_LABEL, IDC_MODE, 17700},          {IDC_SLIT_LABEL, IDC_SLIT, 17701},
                   {IDC_UNIT_LABEL, IDC_UNIT, 17702},          {IDC_ENERGY, IDC_ENERGY, 17703},
                   {IDC_DETECTOR_LABEL, IDC_DETECTOR, 17704},  {IDC_PM_LABEL, IDC_PM_GAIN, 17705},
                   {IDC_INGAAS_LABEL, IDC_INGAAS_GAIN, 17706}, {IDC_PBS_LABEL, IDC_PBS_GAIN, 17707},
                   {IDC_LAMP_LABEL, IDC_LAMP, 17708},          {IDC_TC_LABEL, IDC_TC, 17709}};
    // The energy group has no label of its own and stands in both places of its pair.
    for (const auto& h : helpIds)
        SetDlgItemHelpIDs(this, UINT(h.first), UINT(h.second), h.help);

    connect(m_unitBox, &QComboBox::currentIndexChanged, this, [this] { unitChanged(); });
    connect(m_detail, &QPushButton::clicked, this, [this] { OnDetail(); });
}

// Can run again on the same page: the lists are cleared and refilled each time. An index that
// cannot be matched becomes -1, which shows no choice and makes OnOK keep the stored value.
void CInstrumentPpg::OpenPage()
{
    const CVantorDevice::Settings s = m_driver->settingsCopy();
    m_mode = s.photometricMode;
    m_slit = s.slitWidth;
    m_lamp = s.lightSource;
    // The settings hold a code, the list an index; one table translates on opening and its
    // counterpart in OnOK. A code outside the table gives -1.
    m_timeConstant = s.timeConstant >= 0 && s.timeConstant < int(std::size(TimeConstantIndexOfCode))
                         ? TimeConstantIndexOfCode[s.timeConstant]
                         : -1;
    const std::vector<int>& unitList = m_driver->detectorUnits();
    {
        // Clearing and refilling changes the current index. Unblocked, that would call unitChanged
        // in the middle of the refill and could show its message without any action by the user.
        const QSignalBlocker block(m_unitBox);
        m_unitBox->clear();
        m_unitIndex = -1;
        for (size_t i = 0; i < unitList.size(); ++i) {
            m_unitBox->addItem(m_driver->detectorUnitName(unitList[i]), unitList[i]);
            if (unitList[i] == s.sampleDetectorUnit)
                m_unitIndex = int(i);
        }
    }
    // Only the fact that the units differ is kept; the reference unit itself stays in the driver.
    m_differentReference = s.referenceDetectorUnit != s.sampleDetectorUnit;
    // Copies every unit code, also those that the driver's list does not offer, so OnOK can write
    // all of them back.
    for (int unit = 0; unit < DetectorUnitCount; ++unit) {
        DetectorUnitValues& v = m_units[size_t(unit)];
        v.lock = s.detectorModes[unit];
        v.applyToAll = s.fixedDetector[unit];
        for (int d = 0; d < DetectorTypeCount; ++d)
            v.gains[d] = s.gains[unit][d];
        for (int i = 0; i < 2; ++i)
            v.changeWavelengths[i] = changeWavelengthNm(s.detectorChangeWL[unit][i]);
    }
    m_options.gratingChangeWavelength = s.gratingChangeWL / 100.0;
    m_options.lampChangeWavelength = s.lampChangeWL / 100.0;
    m_options.srExchange = m_driver->srInverse() ? 1 : 0;
    m_options.singleBeam = m_driver->singleBeam() ? 1 : 0;
    m_options.slitProgram = s.slitProgramOff;
    m_options.stairCorrection = s.stairCorrection;

    // The entries must keep the driver's order, because the stored slit width is an index into
    // that list.
    m_slitBox->clear();
    for (float width : m_driver->slitWidths()) {
        // A special slit is its width in parentheses.
        m_slitBox->SetDecimals(width < 0 ? 0 : 1);
        m_slitBox->AddNumber(std::fabs(width), width < 0 ? "(" : nullptr, width < 0 ? ")" : nullptr);
    }
    m_tcBox->clear();
    m_tcBox->SetDecimals(1);
    for (float seconds : TimeConstants) {
        // A time constant of zero is shown as a word, but still takes its place so that the
        // indexes agree with TimeConstants.
        if (seconds < FLT_MIN)
            m_tcBox->addItem(text(IDS_MINIMUM));
        else
            m_tcBox->AddNumber(seconds);
    }
    {
        // Selecting the stored unit is not a change by the user, so unitChanged is kept out again
        // and showUnit is called directly below.
        const QSignalBlocker block(m_unitBox);
        UpdateData(FALSE);
    }
    showUnit();
    const bool on = editable();
    // The detail button stays usable on a read-only page, since the sheet is told through its
    // editable flag and can still be looked at. Widgets without a control id, such as the inner
    // parts of a control, are left alone.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_detail && TevUtil::ControlId(w) != 0)
            w->setEnabled(on);
}

void CInstrumentPpg::DoDataExchange(CDataExchange* pDX)
{
    using namespace TevUtil;
    CMethodPage::DoDataExchange(pDX);
    // The exchange moves list indexes only; -1 stands for no choice. Translating them to unit and
    // time constant codes is left to OnOK.
    DDX_CBIndex(pDX, IDC_MODE, m_mode);
    DDX_CBIndex(pDX, IDC_SLIT, m_slit);
    DDX_CBIndex(pDX, IDC_UNIT, m_unitIndex);
    DDX_CBIndex(pDX, IDC_LAMP, m_lamp);
    DDX_CBIndex(pDX, IDC_TC, m_timeConstant);
}

int CInstrumentPpg::chosenUnit() const
{
    // The item data is the unit's code, which can differ from its place in the list.
    return m_unitBox->currentIndex() < 0 ? -1 : m_unitBox->currentData().toInt();
}

void CInstrumentPpg::showUnit()
{
    // Asks the box and not m_unitIndex, which still holds the earlier choice until the next
    // exchange.
    const int unit = chosenUnit();
    if (!validUnit(unit))
        return;
    const DetectorUnitValues& v = m_units[size_t(unit)];
    m_detector->setText(detectorTypeName(v.lock));
    // A negative gain means that the unit has no such detector.
    for (int d = 0; d < DetectorTypeCount; ++d)
        m_gains[d]->setText(v.gains[d] < 0 ? text(IDS_NOT_APPLICABLE) : QString::asprintf("%d", v.gains[d]));
}

void CInstrumentPpg::unitChanged()
{
    showUnit();
    // Three units: the reference chosen on the detail sheet may not suit the new sample unit.
    if (m_differentReference && m_unitBox->currentIndex() != m_unitIndex &&
        m_driver->detectorUnits().size() > 2) {
        // m_unitIndex is still the unit taken at the last exchange: with 0 there and the user
        // choosing entry 2 of three, the message appears. With two units none is needed, as OnOK
        // simply takes the other one as reference.
        TevUtil::Message message;
        message.text = text(IDS_SAMPLE_UNIT_CHANGED);
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        message.id = IDS_SAMPLE_UNIT_CHANGED;
        TevUtil::messageService().show(message);
        // From here on the reference follows the sample unit in OnOK, and further changes of the
        // unit bring no message until a separate reference is chosen again.
        m_differentReference = false;
    }
}

void CInstrumentPpg::OnDetail()
{
    // Brings m_unitIndex up to date with the box, as the sheet gets it as the sample unit's place.
    if (!UpdateData(TRUE))
        return;
    CDetailSettingsPps::Values in;
    in.options = m_options;
    in.units = m_units;
    for (int code : m_driver->detectorUnits())
        in.unitList.append({code, m_driver->detectorUnitName(code)});
    in.sampleIndex = m_unitIndex;
    in.differentReference = m_differentReference;
    // The page has no copy of the reference unit, so the current one comes from the driver,
    // including one set by an earlier OK of this sheet.
    in.referenceUnit = m_driver->settingsCopy().referenceDetectorUnit;
    in.externalUnits = m_driver->HasExternalDetectorUnits() != FALSE;
    in.editable = editable();
    CDetailSettingsPps sheet(in);
    // A runner, when set, takes the place of the modal loop; the outcome is then read from the
    // sheet's result.
    const int result = detailSheetRunner ? (detailSheetRunner(sheet), sheet.result()) : sheet.DoModal();
    // Anything but OK leaves the page's copies unchanged, since the sheet worked on its own.
    if (result != IDOK)
        return;
    m_options = sheet.m_measurement.m_values;
    m_units = sheet.m_detector.m_units;
    m_differentReference = sheet.m_reference.m_different != 0;
    // Lock and gains of the shown unit may have changed on the sheet.
    showUnit();
    // Set in the driver at once, ahead of the page's own OK. With more than two units OnOK relies
    // on this and does not touch the reference.
    if (m_differentReference)
        m_driver->setReferenceDetectorUnit(sheet.m_reference.m_referenceUnit);
}

void CInstrumentPpg::OnOK()
{
    CMethodPage::OnOK();
    // The members hold settings only after OpenPage; writing them back from a page that was not
    // opened would overwrite the driver's values with meaningless ones.
    if (!openedHere())
        return;
    // A copy, so the function below does not depend on the driver's list while the driver is
    // taking the settings.
    const std::vector<int> unitList = m_driver->detectorUnits();
    const int timeConstantCode =
        m_timeConstant >= 0 && m_timeConstant < int(std::size(TimeConstantCodeOfIndex))
            ? TimeConstantCodeOfIndex[m_timeConstant]
            : -1;
    // From the place in the list back to the unit's code; -1 when nothing is chosen.
    const int sampleUnit =
        m_unitIndex >= 0 && m_unitIndex < int(unitList.size()) ? unitList[size_t(m_unitIndex)] : -1;
    // All fields change within one call. The function captures locals by reference and may be used
    // only while this call runs. Single beam and sample/reference exchange are passed beside it as
    // flags, as OpenPage also asks the driver for them separately.
    m_driver->takeInstrumentSettings(
        [&](CVantorDevice::Settings& s) {
            // A list without a choice (a stored index beyond it) leaves the stored value.
            if (m_mode >= 0)
                s.photometricMode = m_mode;
            if (m_slit >= 0)
                s.slitWidth = m_slit;
            if (m_lamp >= 0)
                s.lightSource = m_lamp;
            if (timeConstantCode >= 0)
                s.timeConstant = timeConstantCode;
            if (sampleUnit >= 0)
                s.sampleDetectorUnit = sampleUnit;
            // Must follow the assignment of the sample unit, because each branch compares with or
            // copies the new one.
            if (!m_differentReference) {
                s.referenceDetectorUnit = s.sampleDetectorUnit;
            } else if (unitList.size() == 2) {
                // Two units: the reference is the other one.
                for (int code : unitList)
                    if (code != s.sampleDetectorUnit) {
                        // With units 0 and 1 and the sample just set to 1, the reference becomes
                        // 0.
                        s.referenceDetectorUnit = code;
                        break;
                    }
            } // else the detail sheet has set it
            s.gratingChangeWL = hundredths(m_options.gratingChangeWavelength);
            s.lampChangeWL = hundredths(m_options.lampChangeWavelength);
            s.slitProgramOff = m_options.slitProgram;
            s.stairCorrection = m_options.stairCorrection;
            // Units not offered in the list go back as OpenPage read them.
            for (int unit = 0; unit < DetectorUnitCount; ++unit) {
                const DetectorUnitValues& v = m_units[size_t(unit)];
                s.detectorModes[unit] = v.lock;
                s.fixedDetector[unit] = v.applyToAll;
                for (int i = 0; i < 2; ++i)
                    s.detectorChangeWL[unit][i] = storedChangeWavelength(v.changeWavelengths[i]);
                for (int d = 0; d < DetectorTypeCount; ++d)
                    s.gains[unit][d] = v.gains[d];
            }
        },
        m_options.singleBeam != 0, m_options.srExchange != 0);
}

// ---- Method text ----------------------------------------------------------------------------------

QString CInstrumentPpg::title() const
{
    return text(TitleId);
}

MethodText::Rows CInstrumentPpg::textRows() const
{
    // From the driver's stored settings, not from the page's copies.
    const CVantorDevice::Settings s = m_driver->settingsCopy();
    // The position in the list is the stored value: mode 2 gives the text for energy. A value
    // outside it gives an empty text, and the row still appears.
    const auto pick = [](int value, std::initializer_list<UINT> ids) {
        return value >= 0 && value < int(ids.size()) ? text(ids.begin()[value]) : QString();
    };
    // Only for a separate reference unit. The sample unit's lock and wavelengths are written out
    // below, as other rows stand between them.
    const auto unitRows = [&](MethodText::Rows& rows, int unit) {
        if (!validUnit(unit))
            return;
        rows.append({text(IDS_DETECTOR_LOCK), detectorTypeName(s.detectorModes[unit])});
        // Change wavelengths have no effect under a fixed lock and are left out then.
        if (s.detectorModes[unit] == DetectorAuto)
            rows.append({text(IDS_DETECTOR_CHANGE_WAVELENGTH), changeWavelengthsText(s.detectorChangeWL[unit])});
    };
    const auto gainRows = [&](MethodText::Rows& rows, int unit) {
        // Gains are listed only for energy measurements, as they apply to that mode's parameters.
        if (s.photometricMode != EnergyMode || !validUnit(unit))
            return;
        static const UINT labels[3] = {IDS_PM_GAIN, IDS_INGAAS_GAIN, IDS_PBS_GAIN}; // PM, InGaAs, PbS
        // A detector the unit does not have is stored as -1 and gets no row.
        for (int d = 0; d < DetectorTypeCount; ++d)
            if (s.gains[unit][d] != -1)
                rows.append({text(labels[d]), QString::asprintf("%d", s.gains[unit][d])});
    };

    MethodText::Rows rows;
    rows.append({text(IDS_INSTRUMENT_TYPE), text(1)});
    rows.append({text(IDS_MEASURING_MODE), pick(s.photometricMode, {IDS_TRANSMITTANCE, IDS_ABSORBANCE, IDS_ENERGY, IDS_REFLECTANCE})});
    QString slit;
    const std::vector<float>& slits = m_driver->slitWidths();
    if (s.slitWidth >= 0 && s.slitWidth < int(slits.size())) {
        const double width = slits[size_t(s.slitWidth)];
        // Formats as in the list on the page: -2 gives (2), 1.5 gives 1.5 nm.
        slit = width < 0 ? QString::asprintf("(%g)", -width) : QString::asprintf("%.1f nm", width);
    }
    rows.append({text(IDS_SLIT_WIDTH), slit});
    QString timeConstant;
    // Two steps: the stored code gives the list index, and the index gives the seconds. A code
    // outside the table leaves the text empty.
    if (s.timeConstant >= 0 && s.timeConstant < int(std::size(TimeConstantIndexOfCode))) {
        const float seconds = TimeConstants[TimeConstantIndexOfCode[s.timeConstant]];
        timeConstant = seconds < FLT_MIN ? text(IDS_MINIMUM) : withNumber(IDS_SECONDS_FORMAT, "%.1f", double(seconds));
    }
    rows.append({text(IDS_TIME_CONSTANT), timeConstant});
    rows.append({text(IDS_SOURCE_LAMP), pick(s.lightSource, {IDS_AUTO, IDS_OFF, IDS_LAMP_D2, IDS_LAMP_WI})});
    // The lamp change wavelength matters only while the lamp is chosen automatically.
    if (s.lightSource == LightSourceAuto)
        rows.append({text(IDS_LIGHT_SOURCE_CHANGE_WAVELENGTH), nmText(s.lampChangeWL)});
    const int sample = s.sampleDetectorUnit;
    rows.append({text(IDS_DETECTOR_UNIT), m_driver->detectorUnitName(sample)});
    // The unit is tested first, since its code is the array index; an unknown code drops this row
    // but leaves the lock row below with an empty text.
    if (validUnit(sample) && s.detectorModes[sample] == DetectorAuto)
        rows.append({text(IDS_DETECTOR_CHANGE_WAVELENGTH), changeWavelengthsText(s.detectorChangeWL[sample])});
    rows.append({text(IDS_GRATING_CHANGE_WAVELENGTH), nmText(s.gratingChangeWL)});
    rows.append({text(IDS_SR_EXCHANGE), text(s.sampleReferenceData == 0 ? IDS_NORMAL : IDS_INVERSE)});
    rows.append({text(IDS_DETECTOR_LOCK), validUnit(sample) ? detectorTypeName(s.detectorModes[sample]) : QString()});
    rows.append({text(IDS_SLIT_PROGRAM), text(s.slitProgramOff == 0 ? IDS_NORMAL : IDS_FIXED)});
    rows.append({text(IDS_BEAM_MODE), text(s.beamMode == 0 ? IDS_DOUBLE : IDS_SINGLE)});
    rows.append({text(IDS_STAIR_CORRECTION), text(s.stairCorrection == 0 ? IDS_DISABLE : IDS_ENABLE)});
    gainRows(rows, sample);
    // With one unit on both sides these rows would only repeat the sample unit's.
    if (s.referenceDetectorUnit != sample) {
        rows.append({text(IDS_REFERENCE_DETECTOR_UNIT), m_driver->detectorUnitName(s.referenceDetectorUnit)});
        unitRows(rows, s.referenceDetectorUnit);
        gainRows(rows, s.referenceDetectorUnit);
    }
    return rows;
}

} // namespace UVCom
