/*
 * Builds the page on which the user sets how a method's standards or samples are measured, and
 * carries its values between the controls and the measurement record. One class serves both sides:
 * m_nSide picks the texts, the exchange order and the grid, and a small subclass changes what the
 * sample side needs. Opening copies the record into members and then the members into the
 * controls; leaving runs the other way, through ValidateAndApply, which also takes in the child
 * dialog of the chosen repeat mode. The acquisition mode takes another path: it lives in the
 * sheet's method and the wavelength data and is written as soon as the user picks it. Controls are
 * enabled last, from the lock, the acquisition mode and the repeat mode together.
 */
#include "Spectro/Photometric/Method/AcqParamsPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Method/AcqChildDlg.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace Photometric {

namespace {

// Upper limit of the repetitions and the delay time; it matches the three digits their edit fields
// accept.
constexpr int kMaxCount = 999;
// The position in this list is the value kept in DelayUnit: 0 seconds, 1 minutes, 2 hours.
// kShortUnits must keep the same order, since unitName indexes both with the same number.
constexpr UINT kDelayUnits[] = {IDS_UNIT_SECONDS, IDS_UNIT_MINUTES, IDS_UNIT_HOURS};
constexpr UINT kShortUnits[] = {IDS_UNIT_SEC, IDS_UNIT_MIN, IDS_UNIT_HR};
// The unknown-sample type that a lone measured sample may have without locking the sample page.
constexpr SHORT kUnlockingSampleType = 4;

// What the data exchange moves, in each side's order.
enum class Step { Delay, DelayUnit, DelayTime, RepeatMode, Repetitions, Prompt, Acquisition };
// The outer index is m_nSide. Each row has to name all seven steps, because a step left out would
// be neither shown nor read back. The order also decides which bad value is met first when saving:
// on both sides the delay time is checked before the repetitions.
constexpr Step kExchangeOrder[2][7] = {
    {Step::Delay, Step::DelayUnit, Step::DelayTime, Step::RepeatMode, Step::Repetitions, Step::Prompt,
     Step::Acquisition},
    {Step::Acquisition, Step::Delay, Step::DelayUnit, Step::DelayTime, Step::Repetitions, Step::Prompt,
     Step::RepeatMode},
};

// Each side's template, picture (its control and image), caption, method-text title and history
// table name.
struct SideTexts {
    UINT templateId;
    int picture;
    const char* pictureFile;
    UINT caption, title, table;
};
// Indexed by m_nSide, so the standards entry must stay first and the sample entry second.
constexpr SideTexts kSides[2] = {
    {IDD_STANDARD_ACQUISITION, IDC_ACQ_STANDARD_PICTURE, ":/photometric/method/standards-picture.svg",
     IDS_PAGE_STANDARDS_PARAMS, IDS_ACQ_TITLE_STANDARD, IDS_STANDARD_TABLE},
    {IDD_SAMPLE_ACQUISITION, IDC_ACQ_SAMPLE_PICTURE, ":/photometric/method/samples-picture.svg",
     IDS_PAGE_SAMPLES_PARAMS, IDS_ACQ_TITLE_SAMPLE, IDS_SAMPLE_TABLE},
};

// A field and its label may share one help topic, as the repetitions and the delay time do with
// theirs.
constexpr std::pair<int, DWORD> kHelpIds[] = {
    {IDC_ACQ_BY_LABEL, 13102},    {IDC_ACQ_USER_ENTRY, 13103},
    {IDC_ACQ_INSTRUMENT, 13104},  {IDC_ACQ_REPETITIONS_LABEL, 13050},
    {IDC_ACQ_REPETITIONS, 13050}, {IDC_ACQ_PROMPT, 13051},
    {IDC_ACQ_DELAY, 13052},       {IDC_ACQ_DELAY_LABEL, 13053},
    {IDC_ACQ_DELAY_TIME, 13053},  {IDC_ACQ_DELAY_UNIT, 13054},
    {IDC_ACQ_AUTO_SCAN, 13055},   {IDC_ACQ_TIMED_REPEAT, 13056},
    {IDC_ACQ_NO_REPEAT, 13057},
};

// A unit outside 0 to 2, which a record could hold, gives an empty text instead of an index past
// the arrays.
QString unitName(int unit, bool longForm)
{
    if (unit < 0 || unit > 2)
        return {};
    return sheetString(longForm ? kDelayUnits[unit] : kShortUnits[unit]);
}

// Two decimals, padded on the left to at least five characters: 400 becomes "400.00".
QString scanWavelength(double nm)
{
    return QString::asprintf("%5.2f", nm);
}

} // namespace

CAcqParamsPPG::CAcqParamsPPG() : CAcqParamsPPG(IDD_STANDARD_ACQUISITION, 0) {}

// side must be 0 or 1, as it indexes kSides and kExchangeOrder without a check. It is set before
// Build runs, which already needs it; the child dialogs are not made here but in OnInitDialog.
CAcqParamsPPG::CAcqParamsPPG(UINT templateId, int side) : CMethodPropPage(templateId), m_nSide(side)
{
    Build();
}

CAcqParamsPPG::~CAcqParamsPPG() = default;

// Creates the controls in code and gives them the control ids by which the data exchange,
// EnableDlgItem and the help table address them. A control added here without its id is out of
// reach for those calls.
void CAcqParamsPPG::Build()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const SideTexts& texts = kSides[m_nSide];
    setWindowTitle(sheetString(texts.caption));
    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(sheetString(text), this);
        TevUtil::SetControlId(l, id);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    // The mode value doubles as the button's id in its group, so checkedId and button(id)
    // translate between radio buttons and modes without a table.
    auto radio = [this](UINT text, int id, QButtonGroup* group, int value) {
        auto* button = new QRadioButton(sheetString(text), this);
        TevUtil::SetControlId(button, id);
        group->addButton(button, value);
        return button;
    };
    m_acquisition = new QButtonGroup(this);
    QRadioButton* user = radio(IDS_ACQ_USER_ENTRY, IDC_ACQ_USER_ENTRY, m_acquisition, UserEntry);
    QRadioButton* instrument = radio(IDS_ACQ_INSTRUMENT, IDC_ACQ_INSTRUMENT, m_acquisition, Instrument);
    QLabel* acquiredBy = label(IDS_ACQ_BY_LABEL, IDC_ACQ_BY_LABEL, user);

    // The pattern also accepts an empty field, and a 0 can be typed for the repetitions, so the
    // lower limits are left to the data exchange.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_editRepetitions = new QLineEdit(this);
    m_editRepetitions->setValidator(digits);
    m_editRepetitions->setMaxLength(3);
    TevUtil::SetControlId(m_editRepetitions, IDC_ACQ_REPETITIONS);
    QLabel* repetitions = label(IDS_ACQ_REPETITIONS_LABEL, IDC_ACQ_REPETITIONS_LABEL, m_editRepetitions);
    m_chkPrompt = new QCheckBox(sheetString(IDS_ACQ_PROMPT), this);
    TevUtil::SetControlId(m_chkPrompt, IDC_ACQ_PROMPT);
    m_chkDelay = new QCheckBox(sheetString(IDS_ACQ_DELAY), this);
    TevUtil::SetControlId(m_chkDelay, IDC_ACQ_DELAY);
    m_editDelay = new QLineEdit(this);
    m_editDelay->setValidator(digits);
    m_editDelay->setMaxLength(3);
    TevUtil::SetControlId(m_editDelay, IDC_ACQ_DELAY_TIME);
    QLabel* delay = label(IDS_ACQ_DELAY_LABEL, IDC_ACQ_DELAY_LABEL, m_editDelay);
    m_cbDelayUnit = new QComboBox(this);
    // The item index is the stored unit, hence the items follow kDelayUnits.
    for (UINT unit : kDelayUnits)
        m_cbDelayUnit->addItem(sheetString(unit));
    TevUtil::SetControlId(m_cbDelayUnit, IDC_ACQ_DELAY_UNIT);
    m_repeatModes = new QButtonGroup(this);
    QRadioButton* autoScan = radio(IDS_ACQ_AUTO_SCAN, IDC_ACQ_AUTO_SCAN, m_repeatModes, AutoScan);
    QRadioButton* timed = radio(IDS_ACQ_TIMED_REPEAT, IDC_ACQ_TIMED_REPEAT, m_repeatModes, TimedRepeat);
    QRadioButton* none = radio(IDS_ACQ_NO_REPEAT, IDC_ACQ_NO_REPEAT, m_repeatModes, NoRepeat);
    m_picture = new QLabel(this);
    TevUtil::SetControlId(m_picture, texts.picture);
    m_picture->setPixmap(QPixmap(QString::fromLatin1(texts.pictureFile)));
    m_frame = new QFrame(this);
    TevUtil::SetControlId(m_frame, IDC_ACQ_CHILD_FRAME);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    auto* grid = new QGridLayout;
    grid->addWidget(acquiredBy, 0, 0);
    grid->addWidget(user, 0, 1);
    grid->addWidget(instrument, 0, 2);
    grid->addWidget(repetitions, 1, 0);
    grid->addWidget(m_editRepetitions, 1, 1);
    grid->addWidget(m_chkPrompt, 1, 2, 1, 2);
    grid->addWidget(m_chkDelay, 2, 0);
    grid->addWidget(delay, 2, 1, Qt::AlignRight);
    grid->addWidget(m_editDelay, 2, 2);
    grid->addWidget(m_cbDelayUnit, 2, 3);
    auto* modes = new QHBoxLayout;
    modes->addWidget(autoScan);
    modes->addWidget(timed);
    modes->addWidget(none);
    modes->addStretch();
    grid->addLayout(modes, 3, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->addWidget(m_picture, 0, 5, 4, 1, Qt::AlignTop | Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The frame takes the remaining height; the two child dialogs are put into it later.
    layout->addWidget(m_frame, 1);

    setTabOrder(user, instrument);
    setTabOrder(instrument, m_editRepetitions);
    setTabOrder(m_editRepetitions, m_chkPrompt);
    setTabOrder(m_chkPrompt, m_chkDelay);
    setTabOrder(m_chkDelay, m_editDelay);
    setTabOrder(m_editDelay, m_cbDelayUnit);
    setTabOrder(m_cbDelayUnit, autoScan);
    setTabOrder(autoScan, timed);
    setTabOrder(timed, none);

    // The signals connected here (idClicked, clicked, textEdited, activated) come from the user's
    // actions and not from setting a control in code. Filling the page therefore neither marks it
    // as modified nor runs these handlers.
    connect(m_acquisition, &QButtonGroup::idClicked, this, [this](int mode) { OnAcquisitionClicked(mode); });
    connect(m_repeatModes, &QButtonGroup::idClicked, this, [this](int mode) { OnRepeatModeClicked(mode); });
    // UpdateData reads the whole page, so a bad number in another field makes it fail, and the
    // delay fields then keep their present state. On success m_bDelay already holds the new tick.
    connect(m_chkDelay, &QCheckBox::clicked, this, [this] {
        m_bModified = true;
        if (UpdateData(TRUE))
            EnableDelayControls(m_bDelay);
    });
    connect(m_chkPrompt, &QCheckBox::clicked, this, [this] { m_bModified = true; });
    for (QLineEdit* edit : {m_editRepetitions, m_editDelay})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    connect(m_cbDelayUnit, &QComboBox::activated, this, [this] { m_bModified = true; });
    // Leaving the repetitions shows a value out of range at once.
    connect(m_editRepetitions, &QLineEdit::editingFinished, this, [this] {
        // m_bFilling is up only while the exchange writes into the controls, when the values are
        // not the user's. The visibility test keeps a hidden page from raising a range message.
        if (!m_bFilling && isVisible())
            UpdateData(TRUE);
    });
    for (const auto& [control, help] : kHelpIds)
        SetDlgItemHelpID(this, UINT(control), help);
}

// ---- Sheet wiring ----------------------------------------------------------------------------

void CAcqParamsPPG::SetRecords(CMeasurementData* record, CWLData* wavelengths, CMethodParams* third)
{
    // The record may be null: loading, storing and the method text then return early and the
    // members keep their values.
    m_pRecord = record;
    m_pWLData = wavelengths;
    m_pThird = third;
}

void CAcqParamsPPG::SetLocked(int locked, int side)
{
    // A call meant for the other side is ignored, so a caller may pass the same notice to both
    // pages.
    if (side == m_nSide)
        m_bLocked = locked != 0;
}

void CAcqParamsPPG::SetInstrument(Spectrum::CInstrument* instrument)
{
    m_pInstrument = instrument;
}

// The sheet's method holds the valid mode; the member m_nAcquisition counts only while there is no
// sheet.
int CAcqParamsPPG::SideAcquisition() const
{
    if (!m_pSheet)
        return m_nAcquisition;
    return m_nSide == 0 ? m_pSheet->Method().StandardsAcquiredBy : m_pSheet->Method().SamplesAcquiredBy;
}

// Keeps the wavelength data, the sheet's method and the grid on the same mode. It leaves
// m_nAcquisition alone, so callers set that themselves; without a sheet it is the value
// SideAcquisition returns.
void CAcqParamsPPG::SetSideAcquisition(int mode)
{
    if (m_pWLData)
        (m_nSide == 0 ? m_pWLData->StdAcquireMode : m_pWLData->SampleAcquireMode) = mode;
    if (m_pSheet)
        (m_nSide == 0 ? m_pSheet->Method().StandardsAcquiredBy : m_pSheet->Method().SamplesAcquiredBy) = mode;
    SetDataAcquireMode(mode == Instrument);
}

void CAcqParamsPPG::SetDataAcquireMode(BOOL fromInstrument)
{
    if (m_nSide == 0 && m_pStandardGrid)
        m_pStandardGrid->SetDataAcquireMode(fromInstrument);
    else if (m_nSide == 1 && m_pSampleGrid)
        m_pSampleGrid->SetDataAcquireMode(fromInstrument);
}

// ---- Opening ---------------------------------------------------------------------------------

BOOL CAcqParamsPPG::OnInitDialog()
{
    // The scan speeds are fetched first because the auto-scan child gets them right after it is
    // created. Without an instrument, or when its call fails, the list stays empty or the index
    // stays -1, and StoreToRecord would write that -1 as the scan speed.
    m_nRepeatUnit = 0;
    m_scanSpeeds.clear();
    m_nScanSpeed = -1;
    if (m_pInstrument) {
        Platform::Com::Variant names;
        if (SUCCEEDED(m_pInstrument->GetScanSpeedList(&names)))
            m_scanSpeeds = Platform::Com::ReadBstrVector(&names);
        int index = -1;
        if (SUCCEEDED(m_pInstrument->GetScanSpeed(&index)))
            m_nScanSpeed = index;
    }
    m_nRepeatMode = NoRepeat;
    CMethodPropPage::OnInitDialog();
    m_autoScan = new CAcqAutoScan(this);
    m_autoScan->SetScanSpeeds(m_scanSpeeds, m_nScanSpeed);
    m_repeat = new CAcqRepeat(this);
    // Both children stay in the frame's layout for the life of the page; switching the repeat mode
    // only changes which of them is visible.
    for (CAcqChildDlg* child : std::initializer_list<CAcqChildDlg*>{m_autoScan, m_repeat}) {
        child->CreateInPage(m_frame);
        m_frame->layout()->addWidget(child);
        child->LoadFromPage();
    }
    ShowRepeatChild();
    m_nAcquisition = SideAcquisition();
    return TRUE;
}

// Queued, so the buttons are set from the event loop after the current activation has returned.
// The QPointer becomes null if the sheet is destroyed in the meantime.
void CAcqParamsPPG::PostWizardButtons()
{
    if (CPropertySheet* owner = sheet()) {
        QPointer<CPropertySheet> target(owner);
        QMetaObject::invokeMethod(
            owner,
            [target] {
                if (target && target->IsWizardMode())
                    target->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
            },
            Qt::QueuedConnection);
    }
}

// Loading must come before RefreshControls, which shows the members and enables by them. For
// K-factor and raw-data calibration the page returns early with everything disabled and the record
// unread.
BOOL CAcqParamsPPG::OnSetActive()
{
    PostWizardButtons();
    InitPage();
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : CCalibrationData::MultiPoint;
    if (type == CCalibrationData::KFactor || type == CCalibrationData::RawData) {
        // No standards are measured: nothing here applies.
        EnableAllControls(FALSE);
        return CMethodPropPage::OnSetActive();
    }
    // Only the acquisition choice is handled here; RefreshControls sees to the remaining controls,
    // since EnableRepeatControls does not touch these three.
    for (int id : {IDC_ACQ_USER_ENTRY, IDC_ACQ_INSTRUMENT, IDC_ACQ_BY_LABEL})
        EnableDlgItem(id, !m_bLocked);
    LoadFromRecord();
    m_nAcquisition = SideAcquisition();
    RefreshControls();
    if (m_pSheet && m_pSheet->document())
        m_pSheet->document()->SetActiveTable(CPhotoMethodHost::StandardsSide);
    return CMethodPropPage::OnSetActive();
}

// Bad input or a declined coverage question gives FALSE, which refuses the change of page.
BOOL CAcqParamsPPG::OnKillActive()
{
    return ValidateAndApply();
}

// ---- Values ----------------------------------------------------------------------------------

void CAcqParamsPPG::LoadFromRecord()
{
    if (!m_pRecord)
        return;
    const CMeasurementData& r = *m_pRecord;
    // A count of 0 is taken as 1, the smallest value the data exchange accepts.
    m_nRepetitions = r.Repetitions == 0 ? 1 : r.Repetitions;
    m_bDelay = r.DelayEnabled;
    m_nDelayTime = r.DelayTime;
    m_nDelayUnit = r.DelayUnit;
    m_bPrompt = r.PromptBeforeRepeat;
    // Two flags in the record become one mode. Exactly one flag set selects its mode; none or both
    // set count as no repeat.
    m_nRepeatMode = (r.AutoScanEnabled && !r.RepeatEnabled)   ? AutoScan
                    : (r.RepeatEnabled && !r.AutoScanEnabled) ? TimedRepeat
                                                              : NoRepeat;
    // The record's scan speed is deliberately absent from this list of copies: m_nScanSpeed comes
    // from the instrument in OnInitDialog and is only written to the record.
    m_dScanStart = r.ScanStart;
    m_dScanEnd = r.ScanEnd;
    m_nRepeatTime = r.RepeatTime;
    m_nRepeatUnit = r.RepeatTimeUnit;
}

void CAcqParamsPPG::StoreToRecord()
{
    if (!m_pRecord)
        return;
    CMeasurementData& r = *m_pRecord;
    if (m_nRepetitions == 0)
        m_nRepetitions = 1;
    r.Repetitions = m_nRepetitions;
    r.DelayEnabled = m_bDelay;
    r.DelayUnit = m_nDelayUnit;
    r.DelayTime = m_nDelayTime;
    r.PromptBeforeRepeat = m_bPrompt;
    // Written from a single mode, the two flags cannot both be 1 after a store.
    r.AutoScanEnabled = m_nRepeatMode == AutoScan ? 1 : 0;
    r.RepeatEnabled = m_nRepeatMode == TimedRepeat ? 1 : 0;
    r.ScanStart = m_dScanStart;
    r.ScanEnd = m_dScanEnd;
    r.ScanSpeed = m_nScanSpeed;
    r.RepeatTime = m_nRepeatTime;
    r.RepeatTimeUnit = m_nRepeatUnit;
    // The grid of this side has to follow the new number of repetitions. The cast to SHORT loses
    // nothing for values that passed the exchange, which stops at 999.
    if (m_nRepetitions > 0) {
        if (m_nSide == 0 && m_pStandardGrid)
            m_pStandardGrid->SetSampleRepetitionsCnt(SHORT(m_nRepetitions));
        else if (m_nSide == 1 && m_pSampleGrid)
            m_pSampleGrid->SetSampleRepetitionsCnt(SHORT(m_nRepetitions));
    }
}

// One routine for both directions: with m_bSaveAndValidate the controls are read and checked,
// otherwise they are filled from the members.
void CAcqParamsPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CMethodPropPage::DoDataExchange(pDX);
    m_bFilling = !pDX->m_bSaveAndValidate;
    for (Step step : kExchangeOrder[m_nSide]) {
        switch (step) {
        case Step::Delay:
            TevUtil::DDX_Check(pDX, IDC_ACQ_DELAY, m_bDelay);
            break;
        case Step::DelayUnit:
            TevUtil::DDX_CBIndex(pDX, IDC_ACQ_DELAY_UNIT, m_nDelayUnit);
            break;
        case Step::DelayTime:
            TevUtil::DDX_Text(pDX, IDC_ACQ_DELAY_TIME, m_nDelayTime);
            // The range is checked even while the delay is switched off, so the hidden meaning of
            // a disabled field does not exempt it.
            TevUtil::DDV_MinMaxInt(pDX, m_nDelayTime, 0, kMaxCount);
            break;
        case Step::Repetitions:
            TevUtil::DDX_Text(pDX, IDC_ACQ_REPETITIONS, m_nRepetitions);
            TevUtil::DDV_MinMaxInt(pDX, m_nRepetitions, 1, kMaxCount);
            break;
        case Step::Prompt:
            TevUtil::DDX_Check(pDX, IDC_ACQ_PROMPT, m_bPrompt);
            break;
        case Step::RepeatMode:
            if (pDX->m_bSaveAndValidate) {
                // checkedId is -1 while no button is checked; std::max turns that into mode 0.
                m_nRepeatMode = std::max(0, m_repeatModes->checkedId());
            } else if (QAbstractButton* button = m_repeatModes->button(m_nRepeatMode)) {
                // An id without a button yields null and leaves the selection as it was.
                button->setChecked(true);
            }
            break;
        case Step::Acquisition:
            if (pDX->m_bSaveAndValidate) {
                m_nAcquisition = std::max(0, m_acquisition->checkedId());
            } else if (QAbstractButton* button = m_acquisition->button(m_nAcquisition)) {
                button->setChecked(true);
            }
            break;
        }
    }
    m_bFilling = false;
}

void CAcqParamsPPG::ShowValues()
{
    UpdateData(FALSE);
}

// ---- Enabling --------------------------------------------------------------------------------

void CAcqParamsPPG::ShowRepeatChild()
{
    // With NoRepeat both children are hidden and the frame is empty.
    if (m_autoScan)
        m_autoScan->setVisible(m_nRepeatMode == AutoScan);
    if (m_repeat)
        m_repeat->setVisible(m_nRepeatMode == TimedRepeat);
}

void CAcqParamsPPG::EnableDelayControls(BOOL on)
{
    for (int id : {IDC_ACQ_DELAY_LABEL, IDC_ACQ_DELAY_TIME, IDC_ACQ_DELAY_UNIT})
        EnableDlgItem(id, on != FALSE);
}

// Switches the whole group at once, including the prompt and the delay fields. Callers that pass
// TRUE must narrow it afterwards, as RefreshControls does for the prompt and the delay.
void CAcqParamsPPG::EnableRepeatControls(BOOL on)
{
    for (int id :
         {IDC_ACQ_REPETITIONS_LABEL, IDC_ACQ_REPETITIONS, IDC_ACQ_PROMPT, IDC_ACQ_DELAY, IDC_ACQ_DELAY_LABEL,
          IDC_ACQ_DELAY_TIME, IDC_ACQ_DELAY_UNIT, IDC_ACQ_AUTO_SCAN, IDC_ACQ_TIMED_REPEAT, IDC_ACQ_NO_REPEAT})
        EnableDlgItem(id, on != FALSE);
    if (m_autoScan)
        m_autoScan->EnableControls(on);
    if (m_repeat)
        m_repeat->EnableControls(on);
}

void CAcqParamsPPG::EnableAllControls(BOOL on)
{
    EnableRepeatControls(on);
    // The casts give the list one element type, as the picture's id is a plain int.
    for (int id :
         {int(IDC_ACQ_BY_LABEL), int(IDC_ACQ_USER_ENTRY), int(IDC_ACQ_INSTRUMENT), kSides[m_nSide].picture})
        EnableDlgItem(id, on != FALSE);
}

// Brings the page in line with the current state. The mode is read first, because user entry rules
// out repeat modes and must reset m_nRepeatMode before the values and the child are shown. The
// record keeps its own flags until the next store.
void CAcqParamsPPG::RefreshControls()
{
    m_nAcquisition = SideAcquisition();
    if (m_nAcquisition == UserEntry)
        m_nRepeatMode = NoRepeat;
    ShowValues();
    ShowRepeatChild();
    if (m_nRepeatMode == AutoScan && m_autoScan)
        m_autoScan->LoadFromPage();
    else if (m_nRepeatMode == TimedRepeat && m_repeat)
        m_repeat->LoadFromPage();
    if (m_bLocked) {
        // The sample page opens again while its only measured sample is one of the type that
        // does not lock it.
        bool unlock = false;
        if (m_nSide == 1 && m_pSampleGrid) {
            CTableLink link(m_pSampleGrid);
            QStringList measured;
            link.GetSamplesWithReadings(measured);
            unlock = measured.size() == 1 && link.GetSampleType(measured.first()) == kUnlockingSampleType;
        }
        if (!unlock) {
            EnableRepeatControls(FALSE);
            return;
        }
        // Dropping the lock also lets ValidateAndApply store changes again. The code then goes on
        // below, where the acquisition mode still narrows what was just enabled.
        m_bLocked = false;
        EnableRepeatControls(TRUE);
    }
    if (m_nAcquisition == Instrument) {
        EnableRepeatControls(TRUE);
        // Prompting before each repeat is not offered with timed repeats.
        EnableDlgItem(IDC_ACQ_PROMPT, m_nRepeatMode != TimedRepeat);
        EnableDelayControls(m_bDelay);
    } else {
        // With user entry only the number of repetitions still matters, so everything is disabled
        // first and that field is opened again.
        EnableRepeatControls(FALSE);
        EnableDlgItem(IDC_ACQ_REPETITIONS, true);
        EnableDlgItem(IDC_ACQ_REPETITIONS_LABEL, true);
    }
}

// ---- Commands --------------------------------------------------------------------------------

void CAcqParamsPPG::OnRepeatModeClicked(int mode)
{
    m_bModified = true;
    // The mode is taken from the click and not through UpdateData, so a bad number elsewhere on
    // the page does not block the switch.
    m_nRepeatMode = mode;
    ShowRepeatChild();
    if (mode == TimedRepeat) {
        m_chkPrompt->setChecked(false);
        // Box and member are cleared together; otherwise the next ShowValues would bring the tick
        // back.
        m_bPrompt = 0;
        EnableDlgItem(IDC_ACQ_PROMPT, false);
    } else {
        EnableDlgItem(IDC_ACQ_PROMPT, true);
    }
    if (mode == AutoScan && m_autoScan)
        m_autoScan->LoadFromPage();
    else if (mode == TimedRepeat && m_repeat)
        m_repeat->LoadFromPage();
}

void CAcqParamsPPG::OnAcquisitionClicked(int mode)
{
    m_bModified = true;
    // The fields are read before the mode changes, because RefreshControls rewrites them from the
    // members and would discard what was typed. If reading fails, for example with 0 repetitions,
    // the mode is not stored and RefreshControls selects the sheet's old mode again.
    if (!m_bLocked && UpdateData(TRUE)) {
        m_nAcquisition = mode;
        SetSideAcquisition(mode);
    }
    RefreshControls();
}

// ---- Leaving ---------------------------------------------------------------------------------

BOOL CAcqParamsPPG::ValidateAndApply()
{
    // Everything is checked before anything is written, so a refusal at any step leaves the record
    // as it was.
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_nAcquisition == Instrument) {
        // The child must store first: the coverage check works on the page's m_dScanStart and
        // m_dScanEnd. With user entry no child is consulted.
        if (m_nRepeatMode == AutoScan &&
            (!m_autoScan || !m_autoScan->StoreToPage() || !CheckAutoScanCoverage()))
            return FALSE;
        if (m_nRepeatMode == TimedRepeat && (!m_repeat || !m_repeat->StoreToPage()))
            return FALSE;
    }
    // An unchanged or locked page may be left without touching the record or the history.
    if (m_bModified && !m_bLocked) {
        StoreToRecord();
        if (m_pRecord)
            m_pRecord->Modified = 1;
        // The flag falls after the first store, so later stores are entered as modified and not as
        // created.
        AddHistoryEntry(m_pSheet, m_bFirstApply ? TRUE : FALSE);
        m_bFirstApply = false;
    }
    m_bModified = false;
    return TRUE;
}

BOOL CAcqParamsPPG::CheckAutoScanCoverage()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_dScanStart == m_dScanEnd) {
        ShowMessageAndFocus(IDS_SCAN_SAME_ENDS, IDC_SCAN_START);
        return FALSE;
    }
    // Entering 400 to 800 gives start 800 and end 400; the child is loaded again so that it shows
    // the swapped values.
    if (m_dScanStart < m_dScanEnd) {
        std::swap(m_dScanStart, m_dScanEnd); // the scan runs from the larger to the smaller value
        if (m_autoScan)
            m_autoScan->LoadFromPage();
    }
    QStringList outside;
    if (m_pWLData)
        for (const auto& entry : m_pWLData->Entries) {
            if (entry->Marked || entry->Deleted || entry->Name.startsWith(kDeletedPrefix))
                continue;
            // Kind 0 is tested as a single wavelength, kind 1 as a range from Wavelength down to
            // WavelengthEnd; other kinds are not tested. The limits themselves count as covered.
            // For a scan from 800 to 400, a single wavelength of 350 is outside, and so is a range
            // from 810 to 500.
            const bool out =
                entry->Kind == 0   ? entry->Wavelength > m_dScanStart || entry->Wavelength < m_dScanEnd
                : entry->Kind == 1 ? entry->Wavelength > m_dScanStart || entry->WavelengthEnd < m_dScanEnd
                                   : false;
            if (out)
                outside.append(entry->Name);
        }
    if (outside.isEmpty())
        return TRUE;
    QString text = sheetString(IDS_SCAN_NOT_COVERED) + u'\n';
    for (const QString& name : outside)
        text += u'\n' + name;
    text += QStringLiteral("\n\n") + sheetString(IDS_SCAN_CONTINUE);
    TevUtil::Message question;
    question.text = text;
    question.id = IDS_SCAN_NOT_COVERED;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    // Any answer other than Yes returns FALSE, and the user stays on the page to change the range.
    return TevUtil::messageService().show(question) == IDYES ? TRUE : FALSE;
}

void CAcqParamsPPG::AddHistoryEntry(CPropertySheet* sheet, BOOL created)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The format puts no space between the last two texts, so any space there has to come from the
    // strings.
    const QString text = TevUtil::FormatTextOf(
        QStringLiteral("%s %s%s"), sheetString(kSides[m_nSide].table), sheetString(IDS_ACQ_HISTORY),
        sheetString(created ? UINT(IDS_ENTRY_CREATED) : UINT(IDS_ENTRY_MODIFIED)));
    if (m_pRecord) {
        m_pRecord->Changed = 1;
        m_pRecord->Pending = 0;
    }
    // The cast gives null for no sheet or one of another type; the record's flags are set all the
    // same, only the entry is dropped.
    if (auto* methodSheet = qobject_cast<CPhotoMethodSht*>(sheet))
        methodSheet->Method().AddHistoryEntry(text);
}

// ---- Method text -----------------------------------------------------------------------------

BOOL CAcqParamsPPG::GetMethodTitle(QString& title)
{
    title = sheetString(kSides[m_nSide].title);
    return TRUE;
}

// For other calibration types the table is left untouched, and the result is still TRUE.
BOOL CAcqParamsPPG::GetMethodText(CPropPageSafeArray& table)
{
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : CCalibrationData::MultiPoint;
    if (type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint)
        FillRows(table);
    return TRUE;
}

// Apart from the acquisition mode, the rows come from the record and not from the members, so
// edits not yet stored do not appear.
void CAcqParamsPPG::FillRows(CPropPageSafeArray& table)
{
    if (!m_pRecord)
        return;
    const CMeasurementData& r = *m_pRecord;
    LONG row = 0;
    // The row number advances with each row written, so optional rows leave no gaps.
    auto put = [&](const QString& label, const QString& value) { SetTextRow(table, row++, label, value); };
    const QString enabled = sheetString(IDS_ENABLED), disabled = sheetString(IDS_DISABLED);
    put(sheetString(IDS_ROW_ACQUIRED_BY),
        sheetString(SideAcquisition() == Instrument ? UINT(IDS_INSTRUMENT) : UINT(IDS_USER_ENTRY)));
    put(sheetString(IDS_ROW_DELAY), r.DelayEnabled ? enabled : disabled);
    if (r.DelayEnabled)
        put(QStringLiteral("    ") + sheetString(IDS_ROW_DELAY_TIME),
            QString::asprintf("%d", r.DelayTime) + u' ' + unitName(r.DelayUnit, false));
    // One measurement is no repetition: a count of 1 is listed as disabled, and the repeat time
    // appears only from 2 upward.
    if (r.Repetitions < 2) {
        put(sheetString(IDS_ROW_REPEAT), disabled);
    } else {
        put(sheetString(IDS_ROW_REPEAT), enabled);
        put(sheetString(IDS_ROW_REPETITIONS), QString::asprintf("%d", r.Repetitions));
        if (r.RepeatEnabled)
            put(sheetString(IDS_ROW_REPEAT_TIME),
                QString::asprintf("%d", r.RepeatTime) + u' ' + unitName(r.RepeatTimeUnit, false));
    }
    // Independent of the repetitions above. A stored range of 800 to 400 is written as "800.00 nm
    // - 400.00 nm".
    if (r.AutoScanEnabled) {
        put(sheetString(IDS_ROW_AUTO_SCAN), enabled);
        put(sheetString(IDS_WL_RANGE_ROW),
            TevUtil::FormatTextOf(QStringLiteral("%s nm - %s nm"), scanWavelength(r.ScanStart),
                                  scanWavelength(r.ScanEnd)));
    }
}

// ---- The sample page -------------------------------------------------------------------------

CAcqParamsPpgUnk::CAcqParamsPpgUnk() : CAcqParamsPPG(IDD_SAMPLE_ACQUISITION, 1) {}

// Unlike the standards page, this one does not stop for K-factor or raw-data calibration.
BOOL CAcqParamsPpgUnk::OnSetActive()
{
    PostWizardButtons();
    InitPage();
    const bool glp = m_pSheet && m_pSheet->m_nGLP;
    for (int id : {IDC_ACQ_USER_ENTRY, IDC_ACQ_INSTRUMENT, IDC_ACQ_BY_LABEL})
        EnableDlgItem(id, !m_bLocked && !glp);
    // Has to precede RefreshControls, which reads the mode back from the sheet. A locked page
    // keeps the mode it has.
    if (glp && !m_bLocked) {
        // Under GLP the samples are read by the instrument.
        m_nAcquisition = Instrument;
        SetSideAcquisition(Instrument);
    }
    LoadFromRecord();
    m_nAcquisition = SideAcquisition();
    RefreshControls();
    if (m_pSheet && m_pSheet->document())
        m_pSheet->document()->SetActiveTable(CPhotoMethodHost::SamplesSide);
    return CMethodPropPage::OnSetActive();
}

int CAcqParamsPpgUnk::OnWizardBack()
{
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : CCalibrationData::MultiPoint;
    // The standards page is passed over here, as it has nothing to set for these two types.
    if (m_pSheet && (type == CCalibrationData::KFactor || type == CCalibrationData::RawData))
        return int(m_pSheet->CalibrationPage().templateId()); // no standards: back to the calibration
    return CAcqParamsPPG::OnWizardBack();
}

void CAcqParamsPpgUnk::RefreshControls()
{
    CAcqParamsPPG::RefreshControls();
}

BOOL CAcqParamsPpgUnk::GetMethodTitle(QString& title)
{
    return CAcqParamsPPG::GetMethodTitle(title);
}

BOOL CAcqParamsPpgUnk::GetMethodText(CPropPageSafeArray& table)
{
    // No test of the calibration type here, so the sample rows are listed for each type.
    FillRows(table);
    return TRUE;
}

} // namespace Photometric
