/*
 * Runs the small dialogs embedded in the acquisition page, one for a scan range and one for a
 * repeat time. LoadFromPage copies the page's values into a dialog's members and then its
 * controls; StoreToPage goes the other way through DoDataExchange and touches the page only when
 * validation succeeds. The repeat dialog can also have the shortest time measured. It posts a
 * request to the timing frame, keeps the sheet disabled behind a wait dialog and finishes when a
 * result event comes back.
 */
#include "Spectro/Photometric/Method/AcqChildDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Method/AcqParamsPage.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/SampleTimeWaitDlg.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Photometric {

namespace {

// Matches the three digits that the time field accepts.
constexpr int kMaxRepeatTime = 999;
// The position in this array is the combo index kept in m_nUnit, so the order matters: OnResult
// selects seconds by setting 0.
constexpr UINT kRepeatUnits[] = {IDS_REPEAT_SECONDS, IDS_REPEAT_MINUTES, IDS_REPEAT_HOURS};

} // namespace

// ---- CAcqChildDlg ----------------------------------------------------------------------------

CAcqChildDlg::CAcqChildDlg(UINT templateId, CAcqParamsPPG* page)
    : CPhotoBaseDialog(templateId, page), m_pPage(page)
{
    // Qt::Widget takes away the window type, so the dialog can sit inside the page instead of
    // opening as a window of its own.
    setWindowFlags(Qt::Widget);
}

BOOL CAcqChildDlg::CreateInPage(QWidget* parent)
{
    // Qt hides a widget when its parent changes, so the caller still has to show it.
    setParent(parent, Qt::Widget);
    return InitDialog() ? TRUE : FALSE;
}

// Does nothing here; CAcqAutoScan has its own version that keeps the list.
void CAcqChildDlg::SetScanSpeeds(const QStringList&, int) {}

void CAcqChildDlg::keyPressEvent(QKeyEvent* event)
{
    // These keys skip the base handler, which could otherwise use them up for this embedded dialog
    // alone.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore(); // on to the page and the sheet
        return;
    default:
        CPhotoBaseDialog::keyPressEvent(event);
    }
}

// The control id set here is what lets enable() and the help table reach the label later. A null
// buddy is allowed, as for the range heading, which belongs to no single field.
QLabel* CAcqChildDlg::label(UINT textId, int controlId, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(sheetString(textId), parent);
    TevUtil::SetControlId(l, controlId);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void CAcqChildDlg::enable(std::initializer_list<int> controls, bool on)
{
    for (int id : controls)
        if (QWidget* control = TevUtil::FindControl(this, id)) {
            // Focus moves on before the control is disabled, so that typing is not left at a
            // control that cannot take it. Ids without a control are skipped.
            if (!on && control->hasFocus())
                focusNextChild();
            control->setEnabled(on);
        }
}

// ---- CAcqAutoScan ----------------------------------------------------------------------------

CAcqAutoScan::CAcqAutoScan(CAcqParamsPPG* page) : CAcqChildDlg(IDD_ACQ_AUTO_SCAN, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (Spectrum::CInstrument* instrument = page->instrument()) {
        double minimum = 0.0, maximum = 0.0;
        // The limits are read into locals and copied only on success. With no instrument, or after
        // a failed call, m_dMinimum and m_dMaximum keep the values they had.
        if (SUCCEEDED(instrument->GetWavelengthRange(&minimum, &maximum))) {
            m_dMinimum = minimum;
            m_dMaximum = maximum;
        }
    }
    auto* group = new QGroupBox(sheetString(IDS_SCAN_GROUP), this);
    TevUtil::SetControlId(group, IDC_SCAN_GROUP);
    m_start = new CIntlEdit(group);
    TevUtil::SetControlId(m_start, IDC_SCAN_START);
    m_end = new CIntlEdit(group);
    TevUtil::SetControlId(m_end, IDC_SCAN_END);
    m_speed = new QComboBox(group);
    TevUtil::SetControlId(m_speed, IDC_SCAN_SPEED);
    m_speed->setEnabled(false); // the instrument's current speed, shown only
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(IDS_SCAN_RANGE_LABEL, IDC_SCAN_RANGE_LABEL, nullptr, group), 0, 0, 1, 4);
    grid->addWidget(label(IDS_SCAN_START_LABEL, IDC_SCAN_START_LABEL, m_start, group), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(label(IDS_SCAN_END_LABEL, IDC_SCAN_END_LABEL, m_end, group), 1, 2);
    grid->addWidget(m_end, 1, 3);
    grid->addWidget(label(IDS_SCAN_SPEED_LABEL, IDC_SCAN_SPEED_LABEL, m_speed, group), 2, 0);
    grid->addWidget(m_speed, 2, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();
    setTabOrder(m_start, m_end);
    for (CIntlEdit* edit : {m_start, m_end}) {
        // textEdited comes only from the user's typing, so filling the fields by program does not
        // mark the page modified.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_pPage->SetModifiedFlag(); });
        // Leaving either field validates both, since UpdateData exchanges the whole dialog. The
        // guard skips this while the fields are being filled, hidden or disabled.
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (!m_bFilling && isVisible() && m_start->isEnabled())
                UpdateData(TRUE);
        });
    }
    const std::pair<int, DWORD> help[] = {{IDC_SCAN_RANGE_LABEL, 13060}, {IDC_SCAN_START_LABEL, 13061},
                                          {IDC_SCAN_START, 13061},       {IDC_SCAN_END_LABEL, 13062},
                                          {IDC_SCAN_END, 13062},         {IDC_SCAN_SPEED_LABEL, 13063},
                                          {IDC_SCAN_SPEED, 13063}};
    for (const auto& [control, id] : help)
        SetDlgItemHelpID(this, UINT(control), id);
}

// Only stores the values. The combo takes the names in OnInitDialog, so this has to be called
// before then; a later call leaves the listed names as they are.
void CAcqAutoScan::SetScanSpeeds(const QStringList& names, int index)
{
    m_speeds = names;
    m_nSpeed = index;
}

BOOL CAcqAutoScan::OnInitDialog()
{
    m_speed->clear();
    // The names must be in the combo before an exchange selects m_nSpeed, because an index without
    // an item selects nothing.
    m_speed->addItems(m_speeds);
    return CAcqChildDlg::OnInitDialog();
}

void CAcqAutoScan::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        m_bFilling = true;
        m_end->SetFloat(m_dEnd);
        m_start->SetFloat(m_dStart);
        m_speed->setCurrentIndex(m_nSpeed);
        m_bFilling = false;
        return;
    }
    // PrepareEditCtrl comes before the check so that a failure is tied to this field.
    auto take = [&](CIntlEdit* edit, int id, double& value) {
        pDX->PrepareEditCtrl(id);
        TevUtil::DDV_bool(pDX, edit->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    };
    take(m_end, IDC_SCAN_END, m_dEnd);
    take(m_start, IDC_SCAN_START, m_dStart);
    m_nSpeed = m_speed->currentIndex();
    // The start field was prepared last, so the end field is prepared again before its own check.
    // Each value is compared with the instrument's limits alone, not with the other: 700 to 400
    // passes as well as 400 to 700 if both lie within them.
    pDX->PrepareEditCtrl(IDC_SCAN_END);
    TevUtil::DDV_MinMaxDouble(pDX, m_dEnd, m_dMinimum, m_dMaximum);
    pDX->PrepareEditCtrl(IDC_SCAN_START);
    TevUtil::DDV_MinMaxDouble(pDX, m_dStart, m_dMinimum, m_dMaximum);
}

BOOL CAcqAutoScan::StoreToPage()
{
    // A failed check returns before any assignment, so the page never holds a new end with an old
    // start.
    if (!UpdateData(TRUE))
        return FALSE;
    m_pPage->m_dScanEnd = m_dEnd;
    m_pPage->m_dScanStart = m_dStart;
    m_pPage->m_nScanSpeed = m_nSpeed;
    return TRUE;
}

void CAcqAutoScan::LoadFromPage()
{
    m_dEnd = m_pPage->m_dScanEnd;
    m_dStart = m_pPage->m_dScanStart;
    m_nSpeed = m_pPage->m_nScanSpeed;
    UpdateData(FALSE);
}

void CAcqAutoScan::EnableControls(BOOL on)
{
    enable({IDC_SCAN_START, IDC_SCAN_END, IDC_SCAN_GROUP, IDC_SCAN_RANGE_LABEL, IDC_SCAN_SPEED_LABEL,
            IDC_SCAN_START_LABEL, IDC_SCAN_END_LABEL},
           on != FALSE);
    // Stays disabled even when the group around it is enabled.
    m_speed->setEnabled(false);
}

// ---- CAcqRepeat ------------------------------------------------------------------------------

CAcqRepeat::CAcqRepeat(CAcqParamsPPG* page) : CAcqChildDlg(IDD_ACQ_REPEAT, page)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    auto* group = new QGroupBox(sheetString(IDS_REPEAT_GROUP), this);
    TevUtil::SetControlId(group, IDC_REPEAT_GROUP);
    m_time = new QLineEdit(group);
    // The pattern also accepts empty text, so the field can be cleared and editingFinished still
    // fires. A 0 passes here too and is left to the range check in DoDataExchange.
    m_time->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_time));
    m_time->setMaxLength(3);
    TevUtil::SetControlId(m_time, IDC_REPEAT_TIME);
    m_unit = new QComboBox(group);
    for (UINT unit : kRepeatUnits)
        m_unit->addItem(sheetString(unit));
    TevUtil::SetControlId(m_unit, IDC_REPEAT_UNIT);
    m_find = new QPushButton(sheetString(IDS_REPEAT_FIND), group);
    // An auto-default button would take Enter as a click while it has the focus and start a
    // search.
    m_find->setAutoDefault(false);
    TevUtil::SetControlId(m_find, IDC_REPEAT_FIND);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(IDS_REPEAT_TIME_LABEL, IDC_REPEAT_TIME_LABEL, m_time, group), 0, 0);
    grid->addWidget(m_time, 0, 1);
    grid->addWidget(m_unit, 0, 2);
    grid->addWidget(m_find, 1, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();
    setTabOrder(m_time, m_unit);
    setTabOrder(m_unit, m_find);
    connect(m_time, &QLineEdit::textEdited, this, [this] { m_pPage->SetModifiedFlag(); });
    connect(m_unit, &QComboBox::activated, this, [this] { m_pPage->SetModifiedFlag(); });
    connect(m_time, &QLineEdit::editingFinished, this, [this] {
        if (!m_bFilling && isVisible() && m_time->isEnabled())
            UpdateData(TRUE);
    });
    connect(m_find, &QPushButton::clicked, this, [this] { OnFindMinimumTime(); });
    const std::pair<int, DWORD> help[] = {{IDC_REPEAT_TIME_LABEL, 13065},
                                          {IDC_REPEAT_TIME, 13065},
                                          {IDC_REPEAT_UNIT, 13066},
                                          {IDC_REPEAT_FIND, 13067}};
    for (const auto& [control, id] : help)
        SetDlgItemHelpID(this, UINT(control), id);
}

CAcqRepeat::~CAcqRepeat()
{
    // None of the deletes of m_wait in this class clears it by hand, so it needs to be a pointer
    // that becomes null with its dialog.
    delete m_wait;
}

BOOL CAcqRepeat::OnInitDialog()
{
    m_nUnit = 0;
    // The search needs an instrument the document is connected to: one that answers.
    BOOL busy = FALSE;
    Spectrum::CInstrument* instrument = m_pPage->instrument();
    // Only the success of the call counts; the busy value is not looked at, so an instrument that
    // answers "busy" still allows the search. EnableControls uses the stored flag later.
    m_bSearchAllowed = instrument && SUCCEEDED(instrument->IsBusy(&busy));
    m_find->setEnabled(m_bSearchAllowed);
    return CAcqChildDlg::OnInitDialog();
}

void CAcqRepeat::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // Set only while values go to the controls, to keep editingFinished from starting an exchange
    // inside this one. When reading it is false from the start, so a failed check cannot leave it
    // set.
    m_bFilling = !pDX->m_bSaveAndValidate;
    TevUtil::DDX_Text(pDX, IDC_REPEAT_TIME, m_nTime);
    // The limits apply to the number whatever the unit: 999 is accepted for hours as for seconds.
    TevUtil::DDV_MinMaxInt(pDX, m_nTime, 1, kMaxRepeatTime);
    TevUtil::DDX_CBIndex(pDX, IDC_REPEAT_UNIT, m_nUnit);
    m_bFilling = false;
}

BOOL CAcqRepeat::StoreToPage()
{
    if (!UpdateData(TRUE))
        return FALSE;
    m_pPage->m_nRepeatUnit = m_nUnit;
    m_pPage->m_nRepeatTime = m_nTime;
    return TRUE;
}

void CAcqRepeat::LoadFromPage()
{
    m_nUnit = m_pPage->m_nRepeatUnit;
    m_nTime = m_pPage->m_nRepeatTime;
    UpdateData(FALSE);
}

void CAcqRepeat::EnableControls(BOOL on)
{
    enable({IDC_REPEAT_TIME, IDC_REPEAT_UNIT, IDC_REPEAT_GROUP, IDC_REPEAT_TIME_LABEL}, on != FALSE);
    // Find needs more than an enabled page: without an answering instrument it stays disabled even
    // when on is TRUE.
    enable({IDC_REPEAT_FIND}, on != FALSE && m_bSearchAllowed);
}

void CAcqRepeat::OnFindMinimumTime()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The page is applied first, so the search starts from what is on screen; invalid input ends
    // it here.
    if (!m_pPage->ValidateAndApply())
        return;
    CPhotoMethodSht* sheet = m_pPage->GetSheet();
    CPhotoMethodHost* host = sheet ? sheet->document() : nullptr;
    const int side = host ? host->GetActiveSide() : CPhotoMethodHost::SamplesSide;
    // The calibration is looked for in the table of the active side, with samples as the fallback
    // when there is no host.
    CTableLink link = side == CPhotoMethodHost::StandardsSide ? CTableLink(m_pPage->standardGrid())
                                                              : CTableLink(m_pPage->sampleGrid());
    if (!link.GetCalcCurveParams()) {
        m_pPage->ShowMessageAndFocus(IDS_NO_CALIBRATION, IDC_REPEAT_FIND);
        return;
    }
    QObject* frame = host ? host->TimingFrame() : nullptr;
    if (!frame)
        return;
    // From here on the sheet stays disabled until OnResult, so every early return has to stand
    // above this line and the timing frame has to answer each request, a cancelled one included.
    if (sheet)
        sheet->setEnabled(false);
    delete m_wait;
    m_wait = new CCalculateSampleTimeWaitDlg(this);
    m_wait->Create();
    // Posted, not sent: the click handler returns before the frame starts work. The queue owns the
    // event, hence the new.
    QApplication::postEvent(frame, new CTimingRequestEvent(this, true));
}

bool CAcqRepeat::event(QEvent* event)
{
    if (event->type() == CWaitCancelEvent::kType) {
        CPhotoMethodSht* sheet = m_pPage->GetSheet();
        if (QObject* frame = sheet && sheet->document() ? sheet->document()->TimingFrame() : nullptr) {
            // Sent at once, so an event on the stack will do. Cancelling neither closes the wait
            // dialog nor enables the sheet; both are left to the result that follows.
            CTimingRequestEvent stop(this, false);
            QApplication::sendEvent(frame, &stop);
        }
        return true;
    }
    if (event->type() == CTimingResultEvent::kType) {
        OnResult(static_cast<CTimingResultEvent*>(event)->seconds);
        return true;
    }
    return CAcqChildDlg::event(event);
}

void CAcqRepeat::OnResult(long seconds)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (CPhotoMethodSht* sheet = m_pPage->GetSheet())
        sheet->setEnabled(true);
    // Read before the delete, since the dialog holds the answer. A cancelled search drops its
    // result, even a valid time.
    const bool cancelled = m_wait && m_wait->IsCancelled();
    delete m_wait;
    if (cancelled)
        return;
    if (seconds > 0) {
        // The result is in seconds, so the unit goes back to index 0: 45 shows as 45 seconds even
        // if minutes were selected. The page itself gets the value only through StoreToPage.
        m_nTime = int(seconds);
        m_nUnit = 0;
        // Needed explicitly, because a time filled in by program does not raise textEdited.
        m_pPage->SetModifiedFlag();
        UpdateData(FALSE);
    } else {
        // Zero or a negative number means that no time was found; the old time and unit stay.
        m_pPage->ShowMessageAndFocus(IDS_REPEAT_TIME_FAILED, IDC_REPEAT_FIND);
    }
}

} // namespace Photometric
