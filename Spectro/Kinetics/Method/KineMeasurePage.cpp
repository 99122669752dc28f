/*
 * Builds the measurement page, moves its values between the controls and m_settings, and refits
 * the timing to the instrument on edits, activation and leaving. User actions go through
 * readActShow: the controls are read, the action changes m_settings, and the result is shown. The
 * recalculations hand the timing, the instrument's answers and a target unit to the shared timing
 * functions, then convert the activity region to that unit. m_settings is the working copy and
 * m_saved the snapshot that SaveRestoreSettings writes or restores. Leaving the page refreshes the
 * instrument figures, recalculates and only then validates, because the limits depend on the
 * recalculated total time.
 */
#include "Spectro/Kinetics/Method/KineMeasurePage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Kinetics/Method/KineMethodStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/MethodVersion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Kinetics {

namespace {

// DoDataExchange applies the total time limits in Auto and the cycle time and readings limits in
// Manual. The numbers are compared as typed, in the current time unit, without conversion.
constexpr double kMaxTotalTime = 100000.0;
constexpr double kMinTotalTime = 1.0;
constexpr double kMaxCycleTime = 1000.0;
constexpr int kMinReadings = 11;
constexpr int kMaxReadings = 12001;

// A number edit, its label and its help id.
struct NumberField {
    int control;
    int label; // 0: none
    DWORD helpId;
};
// The constructor creates one edit per row and OnInitDialog registers the help ids from the same
// rows. A number field without a row here has no control for edit() to find.
const NumberField kNumberFields[] = {
    {CKineMeasurePPG::IDC_TOTAL_TIME, 1177, 14014},   {CKineMeasurePPG::IDC_CYCLE_TIME, 1178, 14015},
    {CKineMeasurePPG::IDC_READINGS, 1179, 14016},     {CKineMeasurePPG::IDC_ACTIVITY_START, 1180, 14017},
    {CKineMeasurePPG::IDC_ACTIVITY_END, 1181, 14018}, {CKineMeasurePPG::IDC_WL1, 1183, 14020},
    {CKineMeasurePPG::IDC_WL2, 1184, 14021},          {CKineMeasurePPG::IDC_Y_UPPER, 1185, 14022},
    {CKineMeasurePPG::IDC_Y_LOWER, 1186, 14023},      {CKineMeasurePPG::IDC_FACTOR, 1187, 14026},
    {CKineMeasurePPG::IDC_CORRECTION, 1188, 14027},
};

QString measureText(int control)
{
    return KineticsDialogText(IDD_KINE_MEASURE, control);
}

// The buddy must exist before its label, since a shortcut key in the label's text moves the focus
// to it. The label also gets its own control id, which OnInitDialog pairs with the field for help.
QLabel* measureLabel(QWidget* page, int id, QWidget* buddy)
{
    auto* l = new QLabel(measureText(id), page);
    TevUtil::SetControlId(l, id);
    l->setBuddy(buddy);
    return l;
}

// Wavelengths are kept to 0.1 nm: 500.25 becomes 5002.5, rounds to 5003 and gives 500.3.
double roundTenth(double value)
{
    return std::round(value * 10.0) / 10.0; // halves away from zero
}

} // namespace

CKineMeasurePPG::CKineMeasurePPG()
    : CModuleBasePropPage(IDD_KINE_MEASURE, {"AcquisitionStream", IDS_MEASURE_TITLE})
{
    // Without this flag the property sheet offers no Help button for the page; help is attached to
    // the single controls in OnInitDialog.
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(measureText(0));
    // The edits are created before any layout because the code below fetches them by id through
    // edit(). Their place on the page and in the keyboard order is set later.
    for (const NumberField& f : kNumberFields) {
        auto* e = new CIntlEdit(this);
        TevUtil::SetControlId(e, f.control);
    }
    auto* grid = new QGridLayout(this);

    auto* timing = new QGroupBox(measureText(1170), this);
    auto* timingGrid = new QGridLayout(timing);
    m_radioAuto = new QRadioButton(measureText(IDC_AUTO), this);
    m_radioManual = new QRadioButton(measureText(IDC_MANUAL), this);
    TevUtil::SetControlId(m_radioAuto, IDC_AUTO);
    TevUtil::SetControlId(m_radioManual, IDC_MANUAL);
    // The group ids 0 and 1 equal the timingMode values for Auto and Manual, although the exchange
    // looks at the buttons themselves.
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_radioAuto, 0);
    modes->addButton(m_radioManual, 1);
    timingGrid->addWidget(m_radioAuto, 0, 0);
    timingGrid->addWidget(m_radioManual, 0, 1);
    m_cbUnit = new QComboBox(this);
    TevUtil::SetControlId(m_cbUnit, IDC_TIME_UNIT);
    // The item index is the stored timeUnit: 0 seconds, 1 minutes, 2 hours. The order must match
    // the units array in GetTextTable and the range that Serialize accepts.
    for (UINT id : {UINT(IDS_UNIT_SECOND), UINT(IDS_UNIT_MINUTE), UINT(IDS_UNIT_HOUR)})
        m_cbUnit->addItem(KineticsMethodText(id));
    timingGrid->addWidget(measureLabel(this, 1176, m_cbUnit), 1, 0);
    timingGrid->addWidget(m_cbUnit, 1, 1);
    int row = 2;
    for (const auto& [id, labelId] :
         {std::pair{IDC_TOTAL_TIME, 1177}, std::pair{IDC_CYCLE_TIME, 1178}, std::pair{IDC_READINGS, 1179}}) {
        timingGrid->addWidget(measureLabel(this, labelId, edit(id)), row, 0);
        timingGrid->addWidget(edit(id), row++, 1);
    }
    // The timing group spans rows 0 and 1 of the left column, beside the wavelength and graph
    // groups on the right.
    grid->addWidget(timing, 0, 0, 2, 1);

    auto* wavelength = new QGroupBox(measureText(1171), this);
    auto* wlGrid = new QGridLayout(wavelength);
    m_cbType = new QComboBox(this);
    TevUtil::SetControlId(m_cbType, IDC_WL_TYPE);
    // One resource text holds the choices, separated by line breaks. The line's position becomes
    // wavelengthType, so a translated text must keep the order single, difference, ratio.
    m_cbType->addItems(measureText(IDC_WL_TYPE).split(u'\n'));
    wlGrid->addWidget(measureLabel(this, 1182, m_cbType), 0, 0);
    wlGrid->addWidget(m_cbType, 0, 1);
    wlGrid->addWidget(measureLabel(this, 1183, edit(IDC_WL1)), 1, 0);
    wlGrid->addWidget(edit(IDC_WL1), 1, 1);
    wlGrid->addWidget(measureLabel(this, 1184, edit(IDC_WL2)), 2, 0);
    wlGrid->addWidget(edit(IDC_WL2), 2, 1);
    grid->addWidget(wavelength, 0, 1);

    auto* graph = new QGroupBox(measureText(1172), this);
    auto* graphGrid = new QGridLayout(graph);
    graphGrid->addWidget(measureLabel(this, 1185, edit(IDC_Y_UPPER)), 0, 0);
    graphGrid->addWidget(edit(IDC_Y_UPPER), 0, 1);
    graphGrid->addWidget(measureLabel(this, 1186, edit(IDC_Y_LOWER)), 1, 0);
    graphGrid->addWidget(edit(IDC_Y_LOWER), 1, 1);
    grid->addWidget(graph, 1, 1);

    auto* utilities = new QGroupBox(measureText(1173), this);
    auto* utilityBox = new QVBoxLayout(utilities);
    m_btnDelay = new QCheckBox(measureText(IDC_ENABLE_DELAY), this);
    m_btnEvents = new QCheckBox(measureText(IDC_RECORD_EVENTS), this);
    TevUtil::SetControlId(m_btnDelay, IDC_ENABLE_DELAY);
    TevUtil::SetControlId(m_btnEvents, IDC_RECORD_EVENTS);
    utilityBox->addWidget(m_btnDelay);
    utilityBox->addWidget(m_btnEvents);
    grid->addWidget(utilities, 2, 0);

    auto* activity = new QGroupBox(measureText(1174), this);
    auto* activityGrid = new QGridLayout(activity);
    activityGrid->addWidget(measureLabel(this, 1180, edit(IDC_ACTIVITY_START)), 0, 0);
    activityGrid->addWidget(edit(IDC_ACTIVITY_START), 0, 1);
    activityGrid->addWidget(measureLabel(this, 1181, edit(IDC_ACTIVITY_END)), 1, 0);
    activityGrid->addWidget(edit(IDC_ACTIVITY_END), 1, 1);
    grid->addWidget(activity, 2, 1);

    auto* factors = new QGroupBox(measureText(1175), this);
    auto* factorGrid = new QGridLayout(factors);
    factorGrid->addWidget(measureLabel(this, 1187, edit(IDC_FACTOR)), 0, 0);
    factorGrid->addWidget(edit(IDC_FACTOR), 0, 1);
    factorGrid->addWidget(measureLabel(this, 1188, edit(IDC_CORRECTION)), 0, 2);
    factorGrid->addWidget(edit(IDC_CORRECTION), 0, 3);
    grid->addWidget(factors, 3, 0, 1, 2);
    // The empty row 4 takes the spare height, so the groups stay together at the top.
    grid->setRowStretch(4, 1);

    // The keyboard order follows the groups.
    QWidget* order[] = {m_radioAuto,
                        m_radioManual,
                        m_cbUnit,
                        edit(IDC_TOTAL_TIME),
                        edit(IDC_CYCLE_TIME),
                        edit(IDC_READINGS),
                        m_cbType,
                        edit(IDC_WL1),
                        edit(IDC_WL2),
                        edit(IDC_Y_UPPER),
                        edit(IDC_Y_LOWER),
                        m_btnDelay,
                        m_btnEvents,
                        edit(IDC_ACTIVITY_START),
                        edit(IDC_ACTIVITY_END),
                        edit(IDC_FACTOR),
                        edit(IDC_CORRECTION)};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The clicked and activated signals come from user actions and not from setChecked or
    // setCurrentIndex, so showing values in DoDataExchange does not start another recalculation.
    connect(m_radioAuto, &QRadioButton::clicked, this, &CKineMeasurePPG::onAuto);
    // No explicit mode change is needed here: the button is already checked when clicked arrives,
    // so the read in readActShow stores timingMode 1 before the action runs.
    connect(m_radioManual, &QRadioButton::clicked, this, [this] {
        readActShow([this] {
            EnableTimingControls(TRUE);
            RecalculateManual(m_settings.timing.timeUnit);
        });
    });
    // The numbers are read while m_settings still holds the old unit, and setUnit then converts
    // them. The exchange itself never takes the unit from the combo box, as the old one would be
    // lost before the conversion.
    connect(m_cbUnit, &QComboBox::activated, this,
            [this](int index) { readActShow([this, index] { setUnit(index); }); });
    // The total time can be edited in Auto only, the cycle time and readings in Manual only, so
    // these handlers call the matching recalculation without testing the mode.
    connect(edit(IDC_TOTAL_TIME), &QLineEdit::editingFinished, this,
            [this] { readActShow([this] { RecalculateAuto(m_settings.timing.timeUnit); }); });
    for (int id : {IDC_CYCLE_TIME, IDC_READINGS})
        connect(edit(id), &QLineEdit::editingFinished, this,
                [this] { readActShow([this] { RecalculateManual(m_settings.timing.timeUnit); }); });
    connect(m_cbType, &QComboBox::activated, this, &CKineMeasurePPG::onWavelengthType);
    // In Auto a changed delay or event option recalculates the timing at once. In Manual the boxes
    // are simply picked up by the next read of the controls.
    for (QCheckBox* box : {m_btnDelay, m_btnEvents})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (m_radioAuto->isChecked())
                onAuto();
        });
}

CKineMeasurePPG::~CKineMeasurePPG() = default;

// The cast is unchecked, so id must be one of the controls in kNumberFields; the id of a combo box
// or button would yield a pointer of the wrong type.
CIntlEdit* CKineMeasurePPG::edit(int id) const
{
    return static_cast<CIntlEdit*>(TevUtil::FindControl(const_cast<CKineMeasurePPG*>(this), id));
}

// ---- Timing ------------------------------------------------------------------------------------

KineInstrumentAnswers CKineMeasurePPG::AskInstrument() const
{
    // Without an instrument the defaults go back with attached unset. Otherwise an answer is
    // written only when its call succeeds, so one failing query does not spoil the others.
    KineInstrumentAnswers a;
    if (!m_pInstrument)
        return a;
    a.attached = true;
    BOOL flag = FALSE;
    long count = 0, ms = 0;
    double value = 0.0;
    if (SUCCEEDED(m_pInstrument->IsCellChangerAttached(&flag)))
        a.cellChanger = flag != FALSE;
    if (SUCCEEDED(m_pInstrument->IsSipperAttached(&flag)))
        a.sipper = flag != FALSE;
    // The cell figures are asked for only after a changer has been confirmed; a failed query
    // counts as no changer here.
    if (a.cellChanger.value_or(false)) {
        if (SUCCEEDED(m_pInstrument->GetCellCount(&count)))
            a.cellCount = count;
        if (SUCCEEDED(m_pInstrument->GetUsedCellCount(&count)))
            a.usedCells = count;
        if (SUCCEEDED(m_pInstrument->GetCellMoveTime(&ms)))
            a.cellMoveMs = ms;
        // The travel time depends on the number of used cells, so a failed count or a count of 0
        // skips the question.
        if (a.usedCells.value_or(0) >= 1 && SUCCEEDED(m_pInstrument->GetCellTravelTime(*a.usedCells, &ms)))
            a.cellTravelMs = ms;
    }
    const double wl1 = m_settings.wavelength1;
    // Equal start and target ask for the time of a move that stays at the first wavelength. The
    // move between two different wavelengths is asked for below only when the mode uses a second
    // one.
    if (SUCCEEDED(m_pInstrument->GetWavelengthMoveTime(wl1, wl1, &value)))
        a.moveSameMs = value;
    if (m_settings.timing.wavelengthType != 0 &&
        SUCCEEDED(m_pInstrument->GetWavelengthMoveTime(wl1, m_settings.wavelength2, &value)))
        a.moveSwitchMs = value;
    value = 360.0; // a driver that leaves it unset
    if (SUCCEEDED(m_pInstrument->GetLampChangeWavelength(&value)))
        a.lampChangeNm = value;
    return a;
}

// The old unit is noted before the call, since the activity limits are still numbers in that unit.
// Changing from minutes (1) to seconds (0) turns an activity start of 2 into 120, the same moment
// in the run.
void CKineMeasurePPG::RecalculateAuto(int unit)
{
    const int from = m_settings.timing.timeUnit;
    Kinetics::RecalculateAuto(m_settings.timing, AskInstrument(), unit);
    m_settings.activityStart = ConvertTimeUnit(m_settings.activityStart, from, unit);
    m_settings.activityEnd = ConvertTimeUnit(m_settings.activityEnd, from, unit);
}

// Works like RecalculateAuto but with the Manual calculation; the activity limits need the same
// conversion from the old unit.
void CKineMeasurePPG::RecalculateManual(int unit)
{
    const int from = m_settings.timing.timeUnit;
    Kinetics::RecalculateManual(m_settings.timing, AskInstrument(), unit);
    m_settings.activityStart = ConvertTimeUnit(m_settings.activityStart, from, unit);
    m_settings.activityEnd = ConvertTimeUnit(m_settings.activityEnd, from, unit);
}

// Passing the current unit as the target means that the activity limits stay in their unit while
// the timing is fitted again.
void CKineMeasurePPG::Recalculate()
{
    if (m_settings.timing.timingMode == 0)
        RecalculateAuto(m_settings.timing.timeUnit);
    else
        RecalculateManual(m_settings.timing.timeUnit);
}

void CKineMeasurePPG::RefreshInstrumentTiming()
{
    Kinetics::RefreshInstrumentTiming(m_settings.timing, AskInstrument());
}

// The instrument figures are refreshed before the calculation, and the snapshot is taken after it,
// so that m_saved holds the fitted values and not the earlier ones.
void CKineMeasurePPG::ShowRecalculatedTiming()
{
    RefreshInstrumentTiming();
    Recalculate();
    SaveRestoreSettings(TRUE);
    // The settings and snapshot change even while the page has no initialized controls; then there
    // is nothing to show yet.
    if (isInitialized())
        UpdateData(FALSE);
}

// Called with the new unit while timing.timeUnit still holds the old one, which both
// recalculations need for converting the activity limits.
void CKineMeasurePPG::setUnit(int unit)
{
    if (m_settings.timing.timingMode == 0)
        RecalculateAuto(unit);
    else
        RecalculateManual(unit);
}

int CKineMeasurePPG::ValidateTiming()
{
    KineMeasureSettings& s = m_settings;
    // A reversed region is put in order rather than refused: 90 to 10 becomes 10 to 90. This comes
    // before the range checks so that they see the true start and end.
    if (s.activityEnd < s.activityStart) {
        std::swap(s.activityStart, s.activityEnd);
        if (isInitialized())
            UpdateData(FALSE);
    }
    const double total = s.timing.totalTime;
    int focus = 0;
    UINT message = 0;
    // The limits themselves are allowed. With a total time of 100, a region from 0 to 100 passes,
    // while an end of 120 brings the message and the focus to the end field.
    if (s.activityStart < 0.0 || s.activityStart > total) {
        message = IDS_ACTIVITY_OUTSIDE;
        focus = IDC_ACTIVITY_START;
    } else if (s.activityEnd < 0.0 || s.activityEnd > total) {
        message = IDS_ACTIVITY_OUTSIDE;
        focus = IDC_ACTIVITY_END;
    } else if (std::fabs(s.activityEnd - s.activityStart) < kTimingEpsilon) {
        message = IDS_ACTIVITY_EMPTY;
        focus = IDC_ACTIVITY_END;
    } else if (std::fabs(s.yUpper - s.yLower) < kTimingEpsilon) {
        message = IDS_Y_RANGE_EMPTY;
        focus = IDC_Y_UPPER;
    }
    // Only the first failed check is reported. Control ids are nonzero, which leaves 0 free to
    // mean that the values are accepted.
    if (message) {
        KineticsMethodMessage(message, MB_OK | MB_ICONEXCLAMATION, this);
        return focus;
    }
    // Reached only when the two limits differ: an upper limit of 0 with a lower one of 4 is stored
    // as 4 and 0.
    if (s.yUpper < s.yLower)
        std::swap(s.yUpper, s.yLower);
    return 0;
}

// ---- Controls ----------------------------------------------------------------------------------

void CKineMeasurePPG::EnableTimingControls(BOOL manual)
{
    // Auto works in seconds. The combo box is set first, then a differing unit is converted
    // through setUnit, which chooses the calculation by timingMode; a caller that changes the mode
    // must therefore store it beforehand.
    if (!manual) {
        m_cbUnit->setCurrentIndex(0);
        if (m_settings.timing.timeUnit != 0)
            setUnit(0); // the durations stay; their numbers become seconds
    }
    edit(IDC_TOTAL_TIME)->setEnabled(!manual);
    m_cbUnit->setEnabled(manual != FALSE);
    edit(IDC_CYCLE_TIME)->setEnabled(manual != FALSE);
    edit(IDC_READINGS)->setEnabled(manual != FALSE);
}

// Runs one exchange at a time. A refused read skips both the action and the display, so the user's
// typed text stays in the controls to be corrected and m_settings is not recalculated.
template <class Action> void CKineMeasurePPG::readActShow(Action action)
{
    if (m_bExchanging)
        return; // a message of the exchange moved the focus
    // A message box takes the focus from an edit, which makes it emit editingFinished; the flag
    // stops that signal from starting a nested read.
    m_bExchanging = true;
    const bool read = UpdateData(TRUE) != FALSE;
    if (read) {
        action();
        UpdateData(FALSE);
    }
    m_bExchanging = false;
}

// The mode is stored before EnableTimingControls, because a change to seconds there goes through
// setUnit and must use the Auto calculation. The final call then recalculates in seconds even when
// no unit change was needed.
void CKineMeasurePPG::onAuto()
{
    readActShow([this] {
        m_settings.timing.timingMode = 0;
        EnableTimingControls(FALSE);
        RecalculateAuto(0);
    });
}

void CKineMeasurePPG::onWavelengthType()
{
    // The index is -1 when nothing is selected, which counts as the single wavelength mode, 0.
    m_settings.timing.wavelengthType = std::max(0, m_cbType->currentIndex());
    edit(IDC_WL2)->setEnabled(m_settings.timing.wavelengthType != 0);
    // Auto is refitted at once because the instrument is asked for the switching time only in
    // two-wavelength modes. Manual takes the new type into its next recalculation.
    if (m_radioAuto->isChecked())
        onAuto();
}

// Selecting the text lets the user type over a refused number directly. An id without a control is
// ignored.
void CKineMeasurePPG::focusControl(int id)
{
    if (QWidget* control = TevUtil::FindControl(this, id)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
    }
}

BOOL CKineMeasurePPG::OnInitDialog()
{
    CModuleBasePropPage::OnInitDialog();
    EnableTimingControls(m_settings.timing.timingMode != 0);
    edit(IDC_WL1)->setMaxLength(7);
    edit(IDC_WL2)->setMaxLength(7);
    // This reads the type back from the combo box, which must already show the stored type;
    // otherwise the stored one would be overwritten.
    onWavelengthType(); // an Auto page is recalculated at once
    const std::pair<int, DWORD> single[] = {
        {IDC_AUTO, 14011}, {IDC_MANUAL, 14012}, {IDC_ENABLE_DELAY, 14024}, {IDC_RECORD_EVENTS, 14025}};
    for (const auto& [id, help] : single)
        SetDlgItemHelpIDs(this, id, id, help);
    SetDlgItemHelpIDs(this, IDC_TIME_UNIT, 1176, 14013);
    SetDlgItemHelpIDs(this, IDC_WL_TYPE, 1182, 14019);
    for (const NumberField& f : kNumberFields)
        SetDlgItemHelpIDs(this, f.control, f.label, f.helpId);
    return TRUE;
}

// The instrument may have changed since the page was last shown, so its figures are refreshed
// before the recalculation. Without an instrument or initialized controls the settings stay as
// they are.
BOOL CKineMeasurePPG::OnSetActive()
{
    if (m_pInstrument && isInitialized()) {
        RefreshInstrumentTiming();
        Recalculate();
        UpdateData(FALSE);
        // In Manual the snapshot follows the refitted timing, so restoring it later does not bring
        // back the values from before this activation.
        if (m_settings.timing.timingMode != 0)
            SaveRestoreSettings(TRUE);
    }
    return CModuleBasePropPage::OnSetActive();
}

BOOL CKineMeasurePPG::OnKillActive()
{
    // FALSE keeps the page active, here as well as after a failed validation or an unconfirmed
    // unit change.
    if (!UpdateData(TRUE))
        return FALSE;
    RefreshInstrumentTiming();
    Recalculate();
    // The recalculated numbers are shown before validation, so a message about the activity region
    // refers to the total time visible on the page.
    UpdateData(FALSE);
    if (const int focus = ValidateTiming()) {
        focusControl(focus);
        return FALSE;
    }
    // The question appears only if the unit differs from the one in the snapshot. Any answer but
    // Yes leaves the page open with the new unit still selected.
    if (m_bTimeUnitWarning && m_settings.timing.timeUnit != m_saved.timing.timeUnit &&
        KineticsMethodMessage(IDS_TIME_UNIT_WARNING, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return FALSE;
    return TRUE;
}

void CKineMeasurePPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CModuleBasePropPage::DoDataExchange(pDX);
    KineMeasureSettings& s = m_settings;
    KineTiming& t = s.timing;
    // Showing and reading are separate branches. Showing also sets the enabled state of the second
    // wavelength, so that it fits the type after a restore.
    if (!pDX->m_bSaveAndValidate) {
        (t.timingMode == 0 ? m_radioAuto : m_radioManual)->setChecked(true);
        m_cbUnit->setCurrentIndex(t.timeUnit);
        m_cbType->setCurrentIndex(t.wavelengthType);
        edit(IDC_WL2)->setEnabled(t.wavelengthType != 0);
        m_btnDelay->setChecked(t.enableDelay);
        m_btnEvents->setChecked(t.recordEvents);
        const std::pair<int, double> values[] = {{IDC_TOTAL_TIME, t.totalTime},
                                                 {IDC_CYCLE_TIME, t.cycleTime},
                                                 {IDC_READINGS, t.readings},
                                                 {IDC_ACTIVITY_START, s.activityStart},
                                                 {IDC_ACTIVITY_END, s.activityEnd},
                                                 {IDC_WL1, s.wavelength1},
                                                 {IDC_WL2, s.wavelength2},
                                                 {IDC_Y_UPPER, s.yUpper},
                                                 {IDC_Y_LOWER, s.yLower},
                                                 {IDC_FACTOR, s.factor},
                                                 {IDC_CORRECTION, s.correctionFactor}};
        for (const auto& [id, value] : values)
            edit(id)->SetFloat(value);
        return;
    }
    // Marks the edit as the current control before parsing it. Each range check below directly
    // follows the read of its field, so that a failure belongs to the right control.
    auto read = [&](int id) {
        pDX->PrepareEditCtrl(id);
        double value = 0.0;
        TevUtil::DDV_bool(pDX, edit(id)->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
        return value;
    };
    const int mode = m_radioManual->isChecked() ? 1 : 0;
    double minimum = 200.0, maximum = 900.0;
    // A failed call may have changed one of the limits, so both are set back to 200 and 900, which
    // also serve when no instrument is present.
    if (m_pInstrument && FAILED(m_pInstrument->GetWavelengthRange(&minimum, &maximum))) {
        minimum = 200.0;
        maximum = 900.0;
    }
    const int type = std::max(0, m_cbType->currentIndex());
    // Rounding precedes the range check: with a maximum of 900, an input of 900.04 becomes 900.0
    // and is accepted.
    const double wl1 = roundTenth(read(IDC_WL1));
    TevUtil::DDV_MinMaxDouble(pDX, wl1, minimum, maximum);
    // In single wavelength mode the second field is not parsed and the stored value is kept for a
    // later change of type.
    double wl2 = s.wavelength2;
    if (type != 0) {
        wl2 = roundTenth(read(IDC_WL2));
        TevUtil::DDV_MinMaxDouble(pDX, wl2, minimum, maximum);
    }
    const double total = read(IDC_TOTAL_TIME);
    if (mode == 0)
        TevUtil::DDV_MinMaxDouble(pDX, total, kMinTotalTime, kMaxTotalTime);
    const double cycle = read(IDC_CYCLE_TIME);
    if (mode == 1)
        TevUtil::DDV_MinMaxDouble(pDX, cycle, 0.0, kMaxCycleTime);
    const double readings = read(IDC_READINGS);
    // The fraction is cut off, not rounded: 11.9 counts as 11 and passes, 10.9 counts as 10 and is
    // refused.
    if (mode == 1)
        TevUtil::DDV_MinMaxInt(pDX, int(readings), kMinReadings, kMaxReadings);
    const double start = read(IDC_ACTIVITY_START), end = read(IDC_ACTIVITY_END);
    const double upper = read(IDC_Y_UPPER), lower = read(IDC_Y_LOWER);
    const double factor = read(IDC_FACTOR), correction = read(IDC_CORRECTION);
    // The settings are assigned only after the reads and checks above, so a failure that ends the
    // exchange early leaves m_settings without a mixture of old and new values.
    t.timingMode = mode;
    t.wavelengthType = type;
    t.totalTime = total;
    t.cycleTime = cycle;
    t.readings = int(readings);
    t.enableDelay = m_btnDelay->isChecked();
    t.recordEvents = m_btnEvents->isChecked();
    s.wavelength1 = wl1;
    s.wavelength2 = wl2;
    s.activityStart = start;
    s.activityEnd = end;
    s.yUpper = upper;
    s.yLower = lower;
    s.factor = factor;
    s.correctionFactor = correction;
}

// ---- Method ------------------------------------------------------------------------------------

void CKineMeasurePPG::GetTextTable(QStringList& labels, QStringList& values)
{
    const KineMeasureSettings& s = m_settings;
    const KineTiming& t = s.timing;
    TevUtil::CIntlNumber number;
    auto onOff = [](bool on) { return KineticsMethodText(on ? IDS_MEASURE_ON : IDS_MEASURE_OFF); };
    // Both arrays are indexed by the stored choice and must keep the order of the combo box items.
    // The clamps below keep the index inside: a unit of 5 would print as hours.
    const UINT units[] = {IDS_UNIT_SECOND, IDS_UNIT_MINUTE, IDS_UNIT_HOUR};
    const UINT types[] = {IDS_WL_SINGLE, IDS_WL_DIFFERENCE, IDS_WL_RATIO};
    const std::pair<UINT, QString> rows[] = {
        {IDS_TEXT_ACQUISITION, KineticsMethodText(t.timingMode ? IDS_TIMING_MANUAL : IDS_TIMING_AUTO)},
        {IDS_TEXT_TOTAL_TIME, number.Format(t.totalTime, 3)},
        {IDS_TEXT_TIME_UNIT, KineticsMethodText(units[std::clamp(t.timeUnit, 0, 2)])},
        {IDS_TEXT_CYCLE_TIME, number.Format(t.cycleTime, 1)},
        {IDS_TEXT_READINGS, QString::number(t.readings)},
        {IDS_TEXT_ENABLE_DELAY, onOff(t.enableDelay)},
        {IDS_TEXT_ACTIVITY_START, number.Format(s.activityStart, 3)},
        {IDS_TEXT_ACTIVITY_END, number.Format(s.activityEnd, 3)},
        {IDS_TEXT_RECORD_EVENTS, onOff(t.recordEvents)},
        {IDS_TEXT_WL_MODE, KineticsMethodText(types[std::clamp(t.wavelengthType, 0, 2)])},
        {IDS_TEXT_WL1, number.Format(s.wavelength1, 1) + QStringLiteral("nm")},
        {IDS_TEXT_WL2, number.Format(s.wavelength2, 1) + QStringLiteral("nm")},
        {IDS_TEXT_FACTOR, number.Format(s.factor, 3)},
        {IDS_TEXT_CORRECTION, number.Format(s.correctionFactor, 3)},
    };
    for (const auto& [label, value] : rows) {
        // The second wavelength has no meaning in single wavelength mode, so its row is left out
        // of the printed table.
        if (label == IDS_TEXT_WL2 && t.wavelengthType == 0)
            continue;
        labels << KineticsMethodText(label);
        values << value;
    }
}

// Puts the defaults into the working copy only; the snapshot changes when SaveRestoreSettings is
// next called to save.
HRESULT CKineMeasurePPG::InitNewSettings()
{
    m_settings = KineMeasureSettings();
    return S_OK;
}

// Copies the whole structure in either direction. Restoring does not touch the controls, which
// show the values after the next UpdateData(FALSE).
void CKineMeasurePPG::SaveRestoreSettings(BOOL save)
{
    if (save)
        m_saved = m_settings;
    else
        m_settings = m_saved;
}

void CKineMeasurePPG::Serialize(CArchive& ar)
{
    KineMeasureSettings& s = m_settings;
    KineTiming& t = s.timing;
    if (ar.IsStoring()) {
        // The order and widths are the stream format: the activity end precedes the start and the
        // lower Y limit the upper. Flags and counts are written as 32-bit integers, and the
        // reading below must mirror any change.
        ar << qint32(t.timeUnit) << qint32(t.timingMode) << t.totalTime << t.cycleTime << qint32(t.readings)
           << qint32(t.recordEvents) << qint32(t.enableDelay) << s.activityEnd << s.activityStart << s.yLower
           << s.yUpper << qint32(t.wavelengthType) << s.wavelength1 << s.wavelength2 << s.factor
           << s.correctionFactor << quint32(t.minCycleMs) << qint32(t.usedCells) << qint32(t.cellChanger)
           << qint32(t.sipper) << quint32(t.cellMoveMs) << quint32(t.cellTravelMs) << t.lampChangeNm;
        return;
    }
    // Reading fills a copy that replaces m_settings at the very end, so an exception on the way
    // leaves the page's settings untouched.
    KineMeasureSettings read = s;
    KineTiming& r = read.timing;
    qint32 unit = 0, mode = 0, readings = 0, events = 0, delay = 0, type = 0, cells = 0, changer = 0,
           sipper = 0;
    quint32 minimum = 0, move = 0, travel = 0;
    ar >> unit >> mode >> r.totalTime >> r.cycleTime >> readings >> events >> delay >> read.activityEnd >>
        read.activityStart >> read.yLower >> read.yUpper >> type >> read.wavelength1 >> read.wavelength2 >>
        read.factor >> read.correctionFactor >> minimum >> cells >> changer >> sipper >> move >> travel;
    // The light source change wavelength came with method version 1.1.
    r.lampChangeNm = 360.0;
    // A version 1.0 stream ends with the travel time, so nothing more is read and 360.0 stays. New
    // fields need such a version test too, and a place after the existing ones.
    if (Spectrum::MethodVersionNumber(fileVersion()) >= 1.1)
        ar >> r.lampChangeNm;
    // The choices index lists: a value outside them is a damaged method.
    if (unit < 0 || unit > 2 || mode < 0 || mode > 1 || type < 0 || type > 2)
        throw std::runtime_error("AcquisitionStream: a choice outside its list");
    r.timeUnit = unit;
    r.timingMode = mode;
    r.readings = readings;
    r.recordEvents = events != 0;
    r.enableDelay = delay != 0;
    r.wavelengthType = type;
    r.minCycleMs = minimum;
    r.usedCells = cells;
    r.cellChanger = changer != 0;
    r.sipper = sipper != 0;
    r.cellMoveMs = move;
    r.cellTravelMs = travel;
    s = read;
}

} // namespace Kinetics
