/*
 * Lets the user edit the settings of a scan, checks them, stores them and sends part of them to
 * the instrument. SetDocument supplies the host and instrument and loads the driver's lists, which
 * OnInitDialog then puts into the controls. The public members hold the settings; DoDataExchange
 * copies between them and the controls, while m_nCurrentMode and the automatic options also follow
 * clicks at once. OnKillActive does the full check when the page is left, and OnOK orders the
 * range and passes it on. Serialize, InitNewSettings and SaveRestoreSettings work on the members
 * alone, so the controls show their result after the next load.
 */
#include "Spectro/Spectrum/Method/MeasurePage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/NewControl.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Spectrum/Method/AnalystCommentDlg.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace Spectrum {

namespace {

// The highest index a stored scan-speed or sampling-interval choice may have: the drivers' lists
// hold a few entries.
constexpr qint32 kMaxListIndex = 255;

QLabel* label(QWidget* parent, UINT text, QWidget* buddy)
{
    auto* l = new QLabel(spectrumString(text), parent);
    l->setBuddy(buddy);
    return l;
}

// Saving: the number typed in the user's format (a text that is not one fails the exchange).
double readNumber(TevUtil::CDataExchange* pDX, CIntlEdit* edit, int id)
{
    // Names the edit being read, so that a failed check is reported against this control.
    pDX->PrepareEditCtrl(id);
    double value = 0.0;
    TevUtil::DDV_bool(pDX, edit->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    return value;
}

} // namespace

CMeasurePPG::CMeasurePPG() : CModuleBasePropPage(21456, {"AcquisitionStream", IDS_MEASURE_TITLE})
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // Clearing this flag tells the property sheet that the page offers no Help button.
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(spectrumString(IDS_MEASURE_CAPTION));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QGroupBox(spectrumString(IDS_MEASURE_RANGE), this);
    auto* rangeForm = new QFormLayout(range);
    m_editStartWL = TevUtil::NewControl<CIntlEdit>(this, IDC_START);
    m_editEndWL = TevUtil::NewControl<CIntlEdit>(this, IDC_END);
    rangeForm->addRow(label(this, IDS_MEASURE_START, m_editStartWL), m_editStartWL);
    rangeForm->addRow(label(this, IDS_MEASURE_END, m_editEndWL), m_editEndWL);
    m_cbScanSpeed = new QComboBox(this);
    TevUtil::SetControlId(m_cbScanSpeed, IDC_SCAN_SPEED);
    rangeForm->addRow(label(this, IDS_MEASURE_SPEED, m_cbScanSpeed), m_cbScanSpeed);
    m_cbSamplingInterval = new QComboBox(this);
    TevUtil::SetControlId(m_cbSamplingInterval, IDC_SAMPLING_INTERVAL);
    rangeForm->addRow(label(this, IDS_MEASURE_INTERVAL, m_cbSamplingInterval), m_cbSamplingInterval);
    m_btnAutoInterval = new QCheckBox(spectrumString(IDS_MEASURE_AUTO_INTERVAL), this);
    TevUtil::SetControlId(m_btnAutoInterval, IDC_AUTO_INTERVAL);
    rangeForm->addRow(m_btnAutoInterval);
    layout->addWidget(range);

    auto* mode = new QGroupBox(spectrumString(IDS_MEASURE_MODE), this);
    auto* modeGrid = new QGridLayout(mode);
    auto* group = new QButtonGroup(this);
    // The position in this array is the scan mode itself: 0 single, 1 automatic, 2 repeat. It
    // serves as index into m_radio, as button group id and as argument of applyMode, so the order
    // must stay as it is.
    const std::pair<int, UINT> radios[3] = {{IDC_MODE_SINGLE, IDS_MEASURE_SINGLE},
                                            {IDC_MODE_AUTO, IDS_MEASURE_AUTO},
                                            {IDC_MODE_REPEAT, IDS_MEASURE_REPEAT}};
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(spectrumString(radios[i].second), this);
        TevUtil::SetControlId(m_radio[i], radios[i].first);
        group->addButton(m_radio[i], i);
        modeGrid->addWidget(m_radio[i], 0, i);
        // Qt emits clicked for the user's clicks but not for setChecked, which is why OnInitDialog
        // calls applyMode itself.
        connect(m_radio[i], &QRadioButton::clicked, this, [this, i] { applyMode(i); });
    }
    m_editRepeat = TevUtil::NewControl<CIntlEdit>(this, IDC_REPEAT);
    m_editTimeInterval = TevUtil::NewControl<CIntlEdit>(this, IDC_TIME_INTERVAL);
    modeGrid->addWidget(label(this, IDS_MEASURE_REPEAT_COUNT, m_editRepeat), 1, 0);
    modeGrid->addWidget(m_editRepeat, 1, 1);
    modeGrid->addWidget(label(this, IDS_MEASURE_TIME_INTERVAL, m_editTimeInterval), 2, 0);
    modeGrid->addWidget(m_editTimeInterval, 2, 1);
    modeGrid->addWidget(new QLabel(spectrumString(IDS_MEASURE_SECONDS), this), 2, 2);
    m_editFileName = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_editFileName, IDC_FILE_NAME);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_editFileName);
    modeGrid->addWidget(label(this, IDS_MEASURE_FILE, m_editFileName), 3, 0);
    modeGrid->addLayout(fileRow, 3, 1, 1, 2);
    m_btnAnalyst = new QPushButton(QStringLiteral(">>"), this);
    TevUtil::SetControlId(m_btnAnalyst, IDC_ANALYST_BUTTON);
    m_btnAnalyst->setAccessibleName(spectrumString(IDS_ANALYST_COMMENT_TITLE));
    modeGrid->addWidget(m_btnAnalyst, 4, 2);
    layout->addWidget(mode);

    auto* report = new QHBoxLayout;
    m_btnAutoPrint = new QCheckBox(spectrumString(IDS_MEASURE_AUTO_PRINT), this);
    TevUtil::SetControlId(m_btnAutoPrint, IDC_AUTO_PRINT);
    layout->addWidget(m_btnAutoPrint);
    m_editReportFile = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_editReportFile, IDC_REPORT_FILE);
    report->addWidget(label(this, IDS_MEASURE_REPORT_FILE, m_editReportFile));
    report->addWidget(m_editReportFile);
    layout->addLayout(report);
    layout->addStretch(1);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. Code that
    // moves the selection must therefore call onSelChangeSamplingInterval afterwards to keep
    // m_dSamplingInterval in step.
    connect(m_cbSamplingInterval, &QComboBox::activated, this, [this] { onSelChangeSamplingInterval(); });
    connect(m_btnAutoInterval, &QCheckBox::clicked, this, [this] { onAutoInterval(); });
    connect(m_btnAutoPrint, &QCheckBox::clicked, this, [this] {
        // The flag is flipped rather than read from the box, so the two must agree beforehand;
        // OnInitDialog sets the box from the flag.
        m_bAutoPrint = m_bAutoPrint ? FALSE : TRUE;
        m_editReportFile->setEnabled(m_bAutoPrint != FALSE);
    });
    connect(m_btnAnalyst, &QPushButton::clicked, this, &CMeasurePPG::OnAnalystComment);
}

CMeasurePPG::~CMeasurePPG() = default;

// With a null host the instrument is cleared as well, but lists loaded earlier remain. Call this
// before the page is shown, since OnInitDialog fills the combo boxes from those lists.
void CMeasurePPG::SetDocument(CMeasurePageHost* host)
{
    m_pDoc = host;
    SetInstrument(host ? host->GetInstrument() : nullptr);
    if (m_pInstrument)
        LoadInstrumentLists();
}

// Each list is replaced only when the driver returns it and it converts to strings; after a
// failure the earlier list stays. The two lists are handled independently, so one can be refreshed
// without the other.
void CMeasurePPG::LoadInstrumentLists()
{
    if (!m_pInstrument)
        return;
    Platform::Com::Variant speeds, intervals;
    QStringList texts;
    if (SUCCEEDED(m_pInstrument->GetScanSpeedList(&speeds)) &&
        TevUtil::CVariant::CreateCStringArray(speeds, texts))
        m_arrScanSpeeds = texts;
    // Emptied so that no scan speeds can remain in the buffer that is about to receive the
    // intervals.
    texts.clear();
    if (SUCCEEDED(m_pInstrument->GetSamplingIntervalList(&intervals)) &&
        TevUtil::CVariant::CreateCStringArray(intervals, texts)) {
        m_arrSamplingIntervals = texts;
        // An index of -1, or one past the end of the new list, leaves m_dSamplingInterval as it
        // was. For example, index 3 needs a list of at least four entries.
        if (m_nSamplingInterval >= 0 && m_nSamplingInterval < texts.size())
            m_dSamplingInterval = texts[m_nSamplingInterval].toDouble();
    }
}

// Asks the instrument for the interval that suits the width of the range. Nothing happens when the
// automatic choice is off or there is no instrument, and index and value keep their old state when
// the call reports failure. The combo box is not touched, so callers select the new index
// themselves.
void CMeasurePPG::UpdateAutoSamplingInterval()
{
    if (!m_bAutoSamplingInterval || !m_pInstrument)
        return;
    double value = 0.0;
    int index = -1;
    // The width is taken without sign, so 800 to 400 and 400 to 800 both ask for 400.
    if (m_pInstrument->GetSamplingIntervalValue(&value, &index, qAbs(m_dStartWL - m_dEndWL))) {
        m_dSamplingInterval = value;
        m_nSamplingInterval = index;
    }
}

void CMeasurePPG::GetScanRange(double* start, double* end) const
{
    *start = m_dStartWL;
    *end = m_dEndWL;
}

void CMeasurePPG::SetScanRange(double start, double end)
{
    m_dStartWL = start;
    m_dEndWL = end;
}

// These defaults differ from the member initialisers in the header: the range here is 800 to 400
// instead of 1100 to 190, and the automatic interval is on instead of off. The driver's lists,
// m_dSamplingInterval and m_nCurrentMode are left alone.
HRESULT CMeasurePPG::InitNewSettings()
{
    m_dEndWL = 400.0;
    m_dStartWL = 800.0;
    m_nScanSpeed = 0;
    m_nSamplingInterval = 0;
    m_nRepeatCount = 2;
    m_nScanMode = 0;
    m_nTimeInterval = 0;
    m_bAutoSamplingInterval = TRUE;
    m_bAutoPrint = FALSE;
    m_strFileName.clear();
    m_strReportFile.clear();
    m_strAnalyst.clear();
    m_strComment.clear();
    return S_OK;
}

// Keeps one copy of the settings in m_saved, and each save overwrites the last. Restoring needs an
// earlier save, because an unused snapshot holds zeros and empty strings. Controls,
// m_dSamplingInterval and m_nCurrentMode are not part of it.
void CMeasurePPG::SaveRestoreSettings(BOOL save)
{
    if (save) {
        // The values are matched to the Snapshot fields by position alone. Swapping two of the
        // same type would still compile and restore them into the wrong members.
        m_saved = {m_nScanSpeed, m_nSamplingInterval, m_nRepeatCount,          m_nTimeInterval,
                   m_dEndWL,     m_dStartWL,          m_bAutoSamplingInterval, m_nScanMode,
                   m_bAutoPrint, m_strFileName,       m_strReportFile,         m_strAnalyst,
                   m_strComment};
        return;
    }
    m_nScanSpeed = m_saved.scanSpeed;
    m_nSamplingInterval = m_saved.samplingInterval;
    m_nRepeatCount = m_saved.repeatCount;
    m_nTimeInterval = m_saved.timeInterval;
    m_dEndWL = m_saved.endWL;
    m_dStartWL = m_saved.startWL;
    m_bAutoSamplingInterval = m_saved.autoInterval;
    m_nScanMode = m_saved.scanMode;
    m_bAutoPrint = m_saved.autoPrint;
    m_strFileName = m_saved.fileName;
    m_strReportFile = m_saved.reportFile;
    m_strAnalyst = m_saved.analyst;
    m_strComment = m_saved.comment;
}

// Writes and reads the same thirteen values in the same order, with the end wavelength before the
// start. No version mark is written here, so adding, removing or moving a value makes streams
// stored earlier unreadable or shifts their contents.
void CMeasurePPG::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The casts fix integers and flags at 32 bits, matching the qint32 variables used for
        // reading.
        ar << qint32(m_nScanSpeed) << qint32(m_nSamplingInterval) << qint32(m_nRepeatCount)
           << qint32(m_nScanMode) << qint32(m_nTimeInterval) << m_dEndWL << m_dStartWL
           << qint32(m_bAutoSamplingInterval) << qint32(m_bAutoPrint) << m_strReportFile << m_strFileName
           << m_strAnalyst << m_strComment;
        return;
    }
    // Everything is read first: a stream that ends early changes nothing.
    qint32 speed, interval, repeat, mode, time, autoInterval, autoPrint;
    double end, start;
    QString report, file, analyst, comment;
    ar >> speed >> interval >> repeat >> mode >> time >> end >> start >> autoInterval >> autoPrint >>
        report >> file >> analyst >> comment;
    // Only what the page itself lets through is taken: the list indexes (-1: none chosen; the
    // drivers' lists are short), the mode, the repeat count of a repeat series and the interval.
    const struct {
        const char* what;
        qint32 value, lowest, highest;
    } ranges[] = {{"a scan speed index", speed, -1, kMaxListIndex},
                  {"a sampling interval index", interval, -1, kMaxListIndex},
                  {"a scan mode", mode, 0, 2},
                  {"a repeat count", mode == 2 ? repeat : 2, 2, 100},
                  {"a time interval", time, 0, 9999}};
    // The first value outside its limits stops the load before any member is assigned. The repeat
    // count counts only in mode 2: a stored 0 is refused there, whereas in mode 1 the table tests
    // the stand-by value 2 and the 0 is loaded as it is.
    for (const auto& r : ranges)
        if (r.value < r.lowest || r.value > r.highest)
            ar.ThrowError(CArchiveException::genericException,
                          QStringLiteral("%1 of %2 lies outside %3 to %4")
                              .arg(QLatin1String(r.what))
                              .arg(r.value)
                              .arg(r.lowest)
                              .arg(r.highest));
    // Refuses infinities as well as NaN. Whether the wavelengths suit the instrument is not tested
    // here, but in DoDataExchange.
    if (!std::isfinite(end) || !std::isfinite(start))
        ar.ThrowError(CArchiveException::genericException, QStringLiteral("a wavelength that is no number"));
    m_nScanSpeed = speed;
    m_nSamplingInterval = interval;
    m_nRepeatCount = repeat;
    m_nScanMode = mode;
    m_nTimeInterval = time;
    m_bAutoSamplingInterval = autoInterval != 0;
    m_bAutoPrint = autoPrint != 0;
    m_strReportFile = report;
    m_strFileName = file;
    m_strAnalyst = analyst;
    m_strComment = comment;
    m_dEndWL = end;
    m_dStartWL = start;
}

// Labels and values are paired by position, so the five values must be appended in the order of
// the five consecutive label ids. A setting without a valid index or mode still adds an empty
// string, which keeps the later pairs aligned.
void CMeasurePPG::GetTextTable(QStringList& labels, QStringList& values)
{
    for (UINT i = 0; i < 5; ++i)
        labels << spectrumString(IDS_MEASURE_TEXT_RANGE + i);
    int decimals = 2;
    CTEVModuleRegKey(CLSID_SpectrumModule)
        .GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), decimals, 2);
    TevUtil::CIntlNumber number;
    // The end comes first, so a range ordered by OnOK reads from low to high: start 800 and end
    // 400 are shown as 400 to 800.
    values << number.Format(m_dEndWL, decimals) + spectrumString(IDS_MEASURE_TO) +
                  number.Format(m_dStartWL, decimals);
    // An index past the end, as happens when the list was not loaded, makes value() return an
    // empty string.
    values << (m_nScanSpeed >= 0 ? m_arrScanSpeeds.value(m_nScanSpeed) : QString());
    values << (m_nSamplingInterval >= 0 ? m_arrSamplingIntervals.value(m_nSamplingInterval) : QString());
    values << spectrumString(m_bAutoSamplingInterval ? IDS_MEASURE_ON : IDS_MEASURE_OFF);
    const UINT modes[3] = {IDS_MEASURE_MODE_SINGLE, IDS_MEASURE_MODE_AUTO, IDS_MEASURE_MODE_REPEAT};
    values << (m_nScanMode >= 0 && m_nScanMode < 3 ? spectrumString(modes[m_nScanMode]) : QString());
}

BOOL CMeasurePPG::OnInitDialog()
{
    CModuleBasePropPage::OnInitDialog();
    Platform::Resources::ResourceScope scope(moduleResources());
    // A browse edit that already has its button is set up, so a second run of OnInitDialog does
    // not attach it again.
    if (!m_editFileName->button()) {
        m_editFileName->SubclassDlgItem(IDC_FILE_NAME, this);
        m_editFileName->m_strFilter = spectrumString(IDS_MEASURE_FILE_FILTER);
        m_editFileName->m_strDefExt = QStringLiteral("spc");
        m_editReportFile->SubclassDlgItem(IDC_REPORT_FILE, this);
        ComPtr<ITEVReportMaker> maker(m_pDoc ? m_pDoc->GetReportMaker() : nullptr);
        QString extension, filter;
        // Without a report maker, or when it cannot name its file type, the report edit keeps the
        // extension and filter it had.
        if (maker && SUCCEEDED(maker->GetFileType(&extension, &filter))) {
            m_editReportFile->m_strDefExt = extension;
            m_editReportFile->m_strFilter = filter;
        }
    }
    m_editStartWL->setMaxLength(7);
    m_editEndWL->setMaxLength(7);
    // A stored name is kept; a default in the module's data folder is proposed only when there is
    // none.
    if (m_strFileName.isEmpty())
        CDefaultNames().GetDefaultFileName(GetDefaultDataDir(CLSID_SpectrumModule), QStringLiteral("spc"),
                                           &m_strFileName);
    m_editFileName->setText(m_strFileName);
    // Emptying the box first keeps repeated initialisation from listing the speeds twice. The
    // entries must be in place before the index is set, as Qt shows no selection for an index the
    // list does not have.
    m_cbScanSpeed->clear();
    m_cbScanSpeed->addItems(m_arrScanSpeeds);
    m_cbScanSpeed->setCurrentIndex(m_nScanSpeed);
    m_cbSamplingInterval->clear();
    m_cbSamplingInterval->addItems(m_arrSamplingIntervals);
    m_btnAutoInterval->setChecked(m_bAutoSamplingInterval != FALSE);
    // While the choice is automatic the list only displays the result, so it is locked against the
    // user.
    if (m_bAutoSamplingInterval) {
        UpdateAutoSamplingInterval();
        m_cbSamplingInterval->setEnabled(false);
    }
    m_cbSamplingInterval->setCurrentIndex(m_nSamplingInterval);
    // Takes the interval from the entry now shown, which also replaces a value just set by
    // UpdateAutoSamplingInterval.
    onSelChangeSamplingInterval();
    // A mode outside 0 to 2 falls back to single. This has to come before the next line, which
    // uses m_nCurrentMode as an index into the three radio buttons.
    applyMode(m_nScanMode >= 0 && m_nScanMode < 3 ? m_nScanMode : 0);
    m_radio[m_nCurrentMode]->setChecked(true);
    m_editStartWL->SetFloat(m_dStartWL);
    m_editEndWL->SetFloat(m_dEndWL);
    m_editRepeat->SetFloat(m_nRepeatCount);
    m_editTimeInterval->SetFloat(m_nTimeInterval);
    m_btnAutoPrint->setChecked(m_bAutoPrint != FALSE);
    // Printing is locked only when a host exists, is in security mode and denies the right to
    // print. The tick itself is kept, and the report file edit needs both the right and the tick.
    const bool printLocked = m_pDoc && m_pDoc->IsSecurityMode() && !m_pDoc->CanPrintReport();
    m_btnAutoPrint->setEnabled(!printLocked);
    m_editReportFile->setEnabled(!printLocked && m_bAutoPrint);
    const std::pair<int, DWORD> help[] = {{IDC_START, 12023},         {IDC_END, 12024},
                                          {IDC_SCAN_SPEED, 12025},    {IDC_SAMPLING_INTERVAL, 12026},
                                          {IDC_AUTO_INTERVAL, 12070}, {IDC_MODE_SINGLE, 12027},
                                          {IDC_MODE_AUTO, 12028},     {IDC_MODE_REPEAT, 12029},
                                          {IDC_REPEAT, 12030},        {IDC_TIME_INTERVAL, 12031},
                                          {IDC_FILE_NAME, 12032},     {IDC_ANALYST_BUTTON, 12007},
                                          {IDC_AUTO_PRINT, 12033},    {IDC_REPORT_FILE, 12034}};
    for (const auto& [id, helpId] : help)
        SetDlgItemHelpID(this, UINT(id), helpId);
    return TRUE;
}

// Loading fills the edits and combo boxes, but not the check boxes and radio buttons, which
// OnInitDialog sets. Saving takes the values one after another, so an exchange that fails at a
// later field has already changed earlier members such as the scan speed.
void CMeasurePPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CModuleBasePropPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_editStartWL->SetFloat(m_dStartWL);
        m_editEndWL->SetFloat(m_dEndWL);
        m_cbScanSpeed->setCurrentIndex(m_nScanSpeed);
        m_cbSamplingInterval->setCurrentIndex(m_nSamplingInterval);
        m_editRepeat->SetFloat(m_nRepeatCount);
        m_editTimeInterval->SetFloat(m_nTimeInterval);
        m_editFileName->setText(m_strFileName);
        m_editReportFile->setText(m_strReportFile);
        return;
    }
    // The range is checked only against an instrument whose range can be read.
    double minimum = 0.0, maximum = 0.0;
    const bool checkRange = m_pInstrument && SUCCEEDED(m_pInstrument->GetWavelengthRange(&minimum, &maximum));
    // An empty list has the current index -1, which Serialize accepts as no choice.
    m_nScanSpeed = m_cbScanSpeed->currentIndex();
    m_nSamplingInterval = m_cbSamplingInterval->currentIndex();
    // The text must be a number in each mode, even while the edit is disabled, and its fraction is
    // cut off: 2.9 becomes 2. The limits of 2 to 100 apply only to a repeat series.
    const int repeat = int(readNumber(pDX, m_editRepeat, IDC_REPEAT));
    if (m_nCurrentMode == 2)
        TevUtil::DDV_MinMaxInt(pDX, repeat, 2, 100);
    m_nRepeatCount = repeat;
    // Rounding to one decimal comes before the range check, so with an upper limit of 1100 an
    // entry of 1100.04 becomes 1100.0 and passes.
    const double start = RoundToDecimals(readNumber(pDX, m_editStartWL, IDC_START), 1);
    if (checkRange)
        TevUtil::DDV_MinMaxDouble(pDX, start, minimum, maximum);
    m_dStartWL = start;
    const double end = RoundToDecimals(readNumber(pDX, m_editEndWL, IDC_END), 1);
    if (checkRange)
        TevUtil::DDV_MinMaxDouble(pDX, end, minimum, maximum);
    m_dEndWL = end;
    const int time = int(readNumber(pDX, m_editTimeInterval, IDC_TIME_INTERVAL));
    // Unlike the repeat count, this is checked in each mode, with the same limits that Serialize
    // enforces.
    TevUtil::DDV_MinMaxInt(pDX, time, 0, 9999);
    m_nTimeInterval = time;
    // The clicked mode becomes the stored one only here; until then m_nCurrentMode and m_nScanMode
    // may differ.
    m_nScanMode = m_nCurrentMode;
    m_bAutoSamplingInterval = m_btnAutoInterval->isChecked();
    m_bAutoPrint = m_btnAutoPrint->isChecked();
    m_strFileName = m_editFileName->text();
    m_strReportFile = m_editReportFile->text();
}

// Enables what the mode uses: nothing extra for 0, file name and analyst button for 1, and for 2
// also the repeat count and time interval. The mode must be 0 to 2, since OnInitDialog uses
// m_nCurrentMode as an array index.
void CMeasurePPG::applyMode(int mode)
{
    const bool series = mode != 0, repeat = mode == 2;
    m_editTimeInterval->setEnabled(repeat);
    m_editRepeat->setEnabled(repeat);
    m_editFileName->setEnabled(series);
    m_btnAnalyst->setEnabled(series);
    m_nCurrentMode = mode;
}

void CMeasurePPG::onSelChangeSamplingInterval()
{
    const int index = m_cbSamplingInterval->currentIndex();
    m_dSamplingInterval = index >= 0 ? m_cbSamplingInterval->itemText(index).toDouble() : 0.0;
}

// Switching off only unlocks the list and leaves the last automatic choice selected. Switching on
// takes the wavelengths as typed, chooses an interval for them and locks the list.
void CMeasurePPG::onAutoInterval()
{
    m_bAutoSamplingInterval = m_bAutoSamplingInterval ? FALSE : TRUE;
    if (!m_bAutoSamplingInterval) {
        m_cbSamplingInterval->setEnabled(true);
        return;
    }
    double start = 0.0, end = 0.0;
    // The typed range is used only when both texts are numbers; otherwise both members keep their
    // values. With 700 and 500 in the edits the width is 200. Rounding and range checks wait for
    // DoDataExchange.
    if (m_editStartWL->GetFloat(start) && m_editEndWL->GetFloat(end)) {
        m_dStartWL = start;
        m_dEndWL = end;
    }
    UpdateAutoSamplingInterval();
    m_cbSamplingInterval->setCurrentIndex(m_nSamplingInterval);
    onSelChangeSamplingInterval();
    m_cbSamplingInterval->setEnabled(false);
}

void CMeasurePPG::focusControl(QWidget* control)
{
    control->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets the next keystroke replace the refused entry; a control that is no
    // line edit just gets the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

// The flag says whose id is passed: the framework's own message, or a text of this module. Passing
// the wrong flag would look the id up in the wrong set of strings.
int CMeasurePPG::showMessage(UINT id, bool framework)
{
    if (framework)
        return frameworkMessage(id, MB_OK | MB_ICONEXCLAMATION, this);
    TevUtil::Message message;
    message.text = spectrumString(id);
    message.id = id;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    return TevUtil::messageService().show(message);
}

// Returning FALSE keeps the user on this page. The order matters: the exchange fills the members,
// the file, analyst and report checks may correct them, and only then are the controls reloaded
// and the interval recalculated for the final range.
BOOL CMeasurePPG::OnKillActive()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // Taken before the exchange, which overwrites m_strFileName with the typed text; a refused
    // name is put back from this copy.
    const QString remembered = m_strFileName;
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_nCurrentMode != 0) {
        QString text = m_editFileName->text();
        // Only a forward slash separates folders here. "data/run1" gives "run1", "data/" gives an
        // empty name and is refused, and a backslash stays in the name and is caught by the
        // character check below.
        const QString name = text.mid(text.lastIndexOf(u'/') + 1);
        const auto refuse = [&](UINT id) {
            showMessage(id, true);
            m_strFileName = remembered;
            m_editFileName->setText(remembered);
            focusControl(m_editFileName);
            return FALSE;
        };
        if (text.isEmpty() || name.isEmpty())
            return refuse(IDS_ENTER_FILE_NAME);
        for (QChar c : name)
            if (QStringLiteral("\\/:*?\"<>|").contains(c))
                return refuse(IDS_INVALID_FILE_NAME);
        // The extension is compared without regard to case: "run1.SPC" stays, while "run1.txt"
        // becomes "run1.txt.spc".
        if (QFileInfo(name).suffix().toUpper() != QStringLiteral("SPC"))
            text += QStringLiteral(".spc");
        // The completed name must be in the edit first, because the validation is given the
        // control and not the string. The member is then read back from the edit, so a change made
        // by the validation is kept.
        m_editFileName->setText(text);
        if (!ValidateFileNameEdit(m_editFileName, CLSID_SpectrumModule)) {
            focusControl(m_editFileName);
            return FALSE;
        }
        m_strFileName = m_editFileName->text();
        if (m_pDoc) {
            ITEVSecurityStore* store = m_pDoc->GetSecurityStore();
            // The login name is set here as well as in the comment dialog, so a series carries it
            // even if that dialog was not opened.
            if (store && store->IsLoginMode() && store->IsAccessAllowed()) {
                QString user, fullName, group;
                store->GetCurrentUser(&user, &fullName, &group);
                m_strAnalyst = fullName;
            }
            // Reached only in the automatic and repeat modes; a single scan can leave the page
            // without an analyst.
            if (m_pDoc->IsGLPCompliant() && m_strAnalyst.isEmpty()) {
                showMessage(IDS_ANALYST_REQUIRED, false);
                m_btnAnalyst->setFocus(Qt::OtherFocusReason);
                // The dialog opens once this message is done.
                QTimer::singleShot(0, this, &CMeasurePPG::OnAnalystComment);
                return FALSE;
            }
        }
    }
    if (m_bAutoPrint) {
        ITEVReportMaker* maker = m_pDoc ? m_pDoc->GetReportMaker() : nullptr;
        const QString report = m_editReportFile->text();
        // Automatic printing cannot be confirmed without a report maker: a missing host or maker
        // ends in the same refusal as a file it does not recognise.
        if (maker && maker->IsReportFile(&report) != 0) { // 1 for a report file, else 0
            m_strReportFile = report;
        } else {
            showMessage(IDS_MEASURE_INVALID_REPORT, false);
            m_strReportFile.clear();
            focusControl(m_editReportFile);
            return FALSE;
        }
    }
    // Writes the rounded values back, so the comparison below sees both wavelengths in the same
    // format. Entries of 500.04 and 500 both round to 500.0 and are refused as equal, although the
    // typed texts differed.
    UpdateData(FALSE);
    if (m_editStartWL->text() == m_editEndWL->text()) {
        showMessage(IDS_WAVELENGTHS_MUST_DIFFER, false);
        focusControl(m_editStartWL);
        return FALSE;
    }
    // The range may have changed since the interval was last chosen, so it is chosen again before
    // the base class lets the page go.
    if (m_bAutoSamplingInterval) {
        UpdateAutoSamplingInterval();
        m_cbSamplingInterval->setEnabled(false);
    }
    m_cbSamplingInterval->setCurrentIndex(m_nSamplingInterval);
    onSelChangeSamplingInterval();
    return CModuleBasePropPage::OnKillActive();
}

void CMeasurePPG::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // Makes the start the longer wavelength, both for the instrument and for what is stored: 400
    // to 800 becomes 800 to 400.
    if (m_dStartWL < m_dEndWL)
        std::swap(m_dStartWL, m_dEndWL);
    // Without an instrument nothing is sent.
    if (m_pInstrument) {
        // The result decides only whether the status text is shown; the settings below are passed
        // on either way.
        if (m_pInstrument->CheckCommunication() && m_pDoc)
            m_pDoc->SetStatusBarText(spectrumString(IDS_MEASURE_PHOTOMETER_SETTINGS));
        m_pInstrument->SetScanRange(m_dStartWL, m_dEndWL);
        m_pInstrument->SetSamplingInterval(m_nSamplingInterval);
        m_pInstrument->SetScanSpeed(m_nScanSpeed);
    }
    CModuleBasePropPage::OnOK();
}

void CMeasurePPG::OnAnalystComment()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CAnalystCommentDlg dialog(this);
    // The host must be set before DoModal, since the dialog reads login and GLP state from it. The
    // dialog works on copies of the strings, so Cancel leaves the page's values unchanged.
    dialog.m_pDocument = m_pDoc;
    dialog.m_strAnalyst = m_strAnalyst;
    dialog.m_strComment = m_strComment;
    if (dialog.DoModal() == IDOK) {
        m_strAnalyst = dialog.m_strAnalyst;
        m_strComment = dialog.m_strComment;
    }
}

} // namespace Spectrum
