// The end of a scan: the worker's end message turns the curve that the graph collected into a data
// set in memory (file, storage, "RawData" or a numbered series name), with its header, a snapshot
// of the method and the views' copies; a single scan is named by the user, series scans by the
// series' file and time. GLP saves at once; an automatic report is printed.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Document/StoreDataNameDlg.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <new>

namespace Spectrum {

namespace {

// A scan with fewer points is not kept.
constexpr long kMinimumPoints = 10;

// Pads the number to at least three digits: 7 gives "-007", 1000 gives "-1000". The automatic and
// repeat stores look their curve up in the graph by this text, so the live curve must carry
// exactly this name.
QString seriesCurveName(int number)
{
    return documentString(IDS_SCAN_RAW_DATA) + QString::asprintf("-%.3d", number);
}

// The store-name dialog of a single scan: the data set is "RawData" and fixed.
BOOL askScanNames(CSpectrumDoc* document, CComputedDataSets::DataSetNaming& naming, BOOL existingFile)
{
    CStoreDataNameDlg dialog(FALSE, QApplication::activeWindow());
    dialog.m_pDoc = document;
    dialog.m_strFile = naming.file;
    dialog.m_strStorage = naming.storage;
    dialog.m_strDataSet = naming.dataSet;
    dialog.m_bExistingFile = existingFile;
    dialog.m_bStorageMode = TRUE;
    // On cancel naming stays as it was passed in, and the caller drops the scan.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The data set name is not copied back, so the one passed in stays in force whatever the
    // dialog holds.
    naming.file = dialog.m_strFile;
    naming.storage = dialog.m_strStorage;
    naming.analyst = dialog.m_strAnalyst;
    naming.comment = dialog.m_strComment;
    return TRUE;
}

} // namespace

// ---- The end message ----------------------------------------------------------------------------

long CSpectrumDoc::OnInstrumentNotify(quintptr wParam, qintptr lParam)
{
    CTEVManageState state(moduleResources());
    // One lParam carries two values: the low word is the status, the high word the scan number.
    // 0x00040002 means status 2 for scan 4. The unsigned cast before the shift keeps a set top bit
    // from being spread.
    const int status = int(lParam & 0xFFFF);
    const int scanNumber = int((quint32(lParam) >> 16) & 0xFFFF);
    if (wParam == 2) {
        OnBaselineNotify(status);
    } else if (wParam == 1) {
        // Before the part is offered for keeping, the user learns that it is a part, and why.
        if (status == 2 || status == 3)
            ReportBrokenScan(status);
        const int mode = GetScanMode();
        QString report;
        if (m_pMethodSheet)
            m_pMethodSheet->GetReportFileName(&report);
        // A working copy: a failed store can turn it into 3, or a short repeat scan into 1, while
        // status keeps what the worker sent for the test near the end. The file name starts empty
        // and is filled by the store.
        int code = status;
        QString file;
        switch (mode) {
        case ScanAutomatic: {
            // Status 2 is the time-out, and an instrument that does not answer is sent no sipper
            // command.
            if (code != 2)
                m_scanStore.AdvanceSipperAfterScan();
            // The store needs the current number to find its curve, so the counter moves on only
            // afterwards. It moves on whatever the result, so a dropped scan uses up its number
            // too.
            const int result = m_scanStore.StoreAutoScanData(m_series.GetAutoScanNumber(), file);
            m_series.SetAutoScanNumber(m_series.GetAutoScanNumber() + 1);
            if (result == StoreNoStorage) {
                documentMessage(IDS_SCAN_STORE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                code = 3;
            } else if (result == StoreOK) {
                recordDataSetsLoaded();
            }
            m_series.AutoScanProcessing(code, file);
            if (!report.isEmpty() && m_pReportMaker)
                m_pReportMaker->PrintReport(&report, 1);
            break;
        }
        case ScanRepeat: {
            // Here the scan number comes with the message, whereas the automatic series keeps its
            // own counter.
            const int result = m_scanStore.StoreRepeatScanData(scanNumber, file);
            m_strRepeatName = file;
            if (result == StoreNoStorage) {
                documentMessage(IDS_SCAN_STORE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                code = 3;
            } else if (result == StoreOK) {
                // Only a scan that ended normally is downgraded to 1 for having too few points. A
                // time-out or failure, 2 or 3, keeps its code, so the series still sees the real
                // cause.
                recordDataSetsLoaded();
            } else if (result == StoreTooFewPoints && code == 0) {
                code = 1;
            }
            // The report name is handed on with the result; in this mode nothing is printed here.
            m_series.RepeatScanProcessing(scanNumber, code, report, file);
            break;
        }
        default: {
            if (code != 2)
                m_scanStore.AdvanceSipperAfterScan();
            // The instrument work comes before the store, because the store can wait for the user
            // in the naming dialog. The instrument is unlocked only after that, so it stays locked
            // while the dialog is open.
            m_scanStore.ReturnToStartWavelength();
            const int result = m_scanStore.StoreScanData(file);
            if (result == StoreNoStorage) {
                documentMessage(IDS_SCAN_STORE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                code = 3;
            } else if (result == StoreOK) {
                recordDataSetsLoaded();
            }
            UnlockInstrument();
            if (code != 2)
                m_cells.Refresh();
            m_bAcquiring = AcqIdle;
            m_strPendingNameCopy.clear();
            // The || is evaluated before the ?:, so the first argument is 0 only when the scan
            // timed out and the connection flag is already off. For a time-out the block after the
            // switch sets the buttons again from the instrument's own answer.
            m_frame.SetButtonModes(m_bInstrumentConnected || code != 2 ? 1 : 0, 0);
            if (result == StoreOK) {
                // StoreOK can come with an empty name when the views did not take the data set,
                // hence the second test before saving.
                if (m_bGLPCompliant && !file.isEmpty())
                    m_scanStore.SaveScanFile(file, "OnInstrumentNotify:DISABLED");
                if (!report.isEmpty() && m_pReportMaker)
                    m_pReportMaker->PrintReport(&report, 1);
            }
            StartStatusUpdate();
            break;
        }
        }
        if (code == 2) {
            // The wrapper has counted the time-out as a lost connection.
            m_bInstrumentConnected = m_pInstrument ? m_pInstrument->IsConnected() : FALSE;
            m_frame.SetButtonModes(m_bInstrumentConnected ? 1 : 0, 0);
        }
    }
    // A scan's time-out has already been reported with its reason by ReportBrokenScan, so this box
    // is for the other messages, such as the baseline.
    if (status == 2 && wParam != 1)
        documentMessage(IDS_SCAN_TIMEOUT, MB_OK | MB_ICONEXCLAMATION);
    // Comes last, after the branches above have changed the acquisition and connection state.
    if (CScanFrameSite* frame = m_frame.GetSpectrumFrame())
        frame->RefreshToolBar();
    return 0;
}

// Builds one sentence from the instrument's name and the reason, and uses it three times: in the
// output, in the instrument history and in the message box.
void CSpectrumDoc::ReportBrokenScan(int status)
{
    // The worker keeps the driver's answer that ended the run: the instrument has been asked more
    // since (the stop, the status bar's polls), so its last result says nothing about the end.
    HRESULT hr = m_pScanController ? m_pScanController->worker().LastFailure() : S_OK;
    // With no controller, or no failure kept by the worker, a code is chosen from the status:
    // time-out for 2, general failure for 3. The text below therefore always gets a failure code.
    if (SUCCEEDED(hr))
        hr = status == 2 ? INSTR_E_TIMEOUT : E_FAIL;
    QString reason = m_pInstrument ? m_pInstrument->ErrorText(hr) : QString();
    // Without a driver text the code itself is shown as eight hex digits, E_FAIL as 0x80004005.
    // HRESULT is signed, so the cast keeps it from being formatted as a negative number.
    if (reason.isEmpty())
        reason = QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    QString text = documentString(IDS_SCAN_INSTRUMENT_LOST);
    // The two placeholders are filled by position: this replacement uses up the first %s, so the
    // next search finds the second. The resource text must hold both, the name before the reason,
    // in each language.
    text.replace(text.indexOf(QStringLiteral("%s")), 2, m_strInstrumentName);
    text.replace(text.indexOf(QStringLiteral("%s")), 2, reason);
    WriteOutput(text);
    AddInstrumentHistoryEntry(text.toUtf8().constData());
    documentMessage(IDS_SCAN_INSTRUMENT_LOST, MB_OK | MB_ICONEXCLAMATION, text);
}

// Called only after StoreOK, when the new data set is part of the loaded count that is checked
// against the limits.
void CSpectrumDoc::recordDataSetsLoaded()
{
    Spectrum::CheckDataSetLimits(DWORD(GetLoadedDataSetCount()));
    FlushDataSetsLoaded();
}

BOOL CScanStore::SaveScanFile(const QString& file, const char* caller)
{
    m_doc.SetSaveFiles(file, file);
    // The modified mark, the save count and the transfer depend on a successful write. After a
    // failure the file keeps the modified mark that AddDataSetToViews gave it.
    if (!m_doc.SaveToSaveFile())
        return FALSE;
    m_doc.GetMemoryManager().SetFileModified(file, FALSE);
    m_doc.IncrementSaveCount(file);
    m_doc.GetSaving().Transfer2Lims(file, TRUE, caller);
    return TRUE;
}

// ---- Names ----------------------------------------------------------------------------------------

QString CScanStore::MakeSeriesFileName() const
{
    // A name already fixed for the series wins; otherwise the name is built from the method's file
    // and the series' start time, so it stays the same as long as these two do.
    if (!m_doc.GetScanSeries().GetSeriesFileName().isEmpty())
        return m_doc.GetScanSeries().GetSeriesFileName();
    QString page;
    if (m_doc.GetMethodSheet())
        m_doc.GetMethodSheet()->GetFileName(&page);
    const QFileInfo info(page);
    // Cutting the file name off the end keeps the folder as written, separator included.
    // "C:/data/run.a.spc" gives the folder "C:/data/", the base "run.a" and the extension "spc",
    // so the result is "C:/data/run.a_<start time>.spc".
    QString folder = page.left(page.size() - info.fileName().size());
    const QString base = info.completeBaseName();
    const QString extension = info.suffix();
    return folder + base + QLatin1Char('_') + m_doc.GetScanSeries().GetSeriesStartTime() + QLatin1Char('.') +
           extension;
}

QString CScanStore::MakeSeriesStorageName(QString& base) const
{
    // base is both input and output: an empty one is filled with the current time and stays filled
    // for the caller. A caller that keeps it gets the same storage name next time, one that passes
    // a fresh string gets a new stamp.
    if (base.isEmpty())
        base = m_doc.SeriesTimeNow();
    QString name = base;
    // Positions count from 0 and are shown from 1. A negative position adds no suffix.
    if (m_doc.GetCellChanger().IsAttached() && m_doc.GetCellChanger().GetPosition() >= 0)
        name += documentString(IDS_SCAN_CELL_SUFFIX)
                    .replace(QStringLiteral("%d"), QString::number(m_doc.GetCellChanger().GetPosition() + 1));
    return name;
}

// ---- The three stores -------------------------------------------------------------------------------

CSpectrum* CScanStore::scanGraph() const
{
    // Scans are collected in the overlay graph, which can be null; the callers check for that.
    return m_doc.GetDocumentPanes().GetOverlayGraph();
}

// A missing graph or an unknown curve counts as 0 points, so the stores treat both as a scan that
// is too short.
long CScanStore::scanPointCount(const QString& curve) const
{
    std::vector<double> x, y;
    long count = 0;
    CSpectrum* graph = scanGraph();
    if (!graph || !graph->GetDataArrays(curve, &x, &y, &count))
        return 0;
    return count;
}

// Each path on which a store gives up ends here, so that no live curve without a data set stays in
// the graph.
void CScanStore::dropScanCurve(const QString& curve)
{
    if (CSpectrum* graph = scanGraph())
        graph->RemoveData(curve);
    RedrawGraphPanes();
}

// Sets the method sheet's scan range to what the curve really covers, lets a hidden method control
// read the sheet, stores that control and puts the range back. Returns null when there is no
// control or sheet or the storing fails; AddDataSetToViews then uses an empty storage.
std::unique_ptr<CMemoryStorage> CScanStore::methodSnapshot(const QString& curve)
{
    // The method as it was measured: its range is the curve's own.
    std::unique_ptr<CMemoryStorage> snapshot;
    const ComPtr<IUnknown> control = CreateHiddenMethodControl();
    if (!control || !m_doc.GetMethodSheet())
        return snapshot;
    std::vector<double> x, y;
    long count = 0;
    double first = 0.0, second = 0.0;
    m_doc.GetMethodSheet()->GetScanRange(&first, &second);
    CSpectrum* graph = scanGraph();
    // The count must be above 0, because the smallest and largest elements of an empty range
    // cannot be dereferenced.
    if (graph && graph->GetDataArrays(curve, &x, &y, &count) && count > 0) {
        const auto [low, high] = std::minmax_element(x.begin(), x.begin() + count);
        // The scan direction is kept. A method from 900 to 400 whose points run from 900 down to
        // 650 is stored as 900 to 650; a method from 400 to 900 with points from 400 to 650
        // becomes 400 to 650.
        m_doc.GetMethodSheet()->SetScanRange(first >= second ? *high : *low, first >= second ? *low : *high);
    }
    // Attached for the moment of one re-read of the pages, then detached again.
    ComPtr<IDispatch> text;
    if (SUCCEEDED(control->QueryInterface(IDispatch::iid, text.putVoid())) && text) {
        const Platform::Com::Variant sheet =
            Platform::Com::Variant::fromUnknown(m_doc.GetMethodSheet()->GetControllingUnknown());
        const Platform::Com::Variant none = Platform::Com::Variant::fromUnknown(nullptr);
        Platform::Com::Variant answer;
        // The order matters: the sheet is registered, the text is updated while the sheet still
        // has the curve's range, and registering a null object then detaches it.
        TevOcx::InvokeMember(text.get(), DISPID_METHODTEXT_REGISTERPROPERTYSHEET, DISPATCH_METHOD, {&sheet},
                             &answer);
        TevOcx::InvokeMember(text.get(), DISPID_METHODTEXT_UPDATETEXT, DISPATCH_METHOD, {}, &answer);
        TevOcx::InvokeMember(text.get(), DISPID_METHODTEXT_REGISTERPROPERTYSHEET, DISPATCH_METHOD, {&none},
                             &answer);
    }
    snapshot = std::make_unique<CMemoryStorage>();
    if (!snapshot->Store(control.get(), TRUE, FALSE))
        snapshot.reset();
    // The sheet is the document's own, not a copy. Without this line later readers of the range,
    // such as ReturnToStartWavelength, would get the measured limits instead of the user's.
    m_doc.GetMethodSheet()->SetScanRange(first, second);
    return snapshot;
}

int CScanStore::StoreScanData(QString& fileName)
{
    const QString curve = documentString(IDS_SCAN_RAW_DATA);
    // Checked before the dialog, so the user is not asked to name a curve that will be dropped.
    if (scanPointCount(curve) < kMinimumPoints) {
        documentMessage(IDS_SCAN_TOO_FEW_POINTS, MB_OK | MB_ICONEXCLAMATION);
        dropScanCurve(curve);
        return CSpectrumDoc::StoreTooFewPoints;
    }
    QString storeName;
    // A result of 1 means that the document already has a file name for the store, which is then
    // proposed instead of a default one.
    const BOOL pending = m_doc.GetStoreInfo(storeName) == 1;
    QString proposed = storeName;
    if (!pending)
        CDefaultNames(m_doc.GetClock())
            .GetDefaultFileName(GetDefaultDataDir(CLSID_SpectrumModule), QStringLiteral("spc"), &proposed);
    // The dialog must not open under a menu or a list that is still dropped down.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // A naming function installed in the computed data sets takes precedence over the built-in
    // dialog. Both work on this structure, so the code below need not know which one answered.
    CComputedDataSets::DataSetNaming naming{proposed, QString(), curve, QString(), QString()};
    if (!(m_doc.GetComputedDataSets().GetNamingDialog()
              ? m_doc.GetComputedDataSets().GetNamingDialog()(naming)
              : askScanNames(&m_doc, naming, pending))) {
        dropScanCurve(curve);
        return CSpectrumDoc::StoreCancelled;
    }
    const bool hasPath = !m_doc.GetActiveFile().isEmpty();
    // The document's store name is used only when it is pending and a file is already active. In
    // every other case the name from the dialog counts.
    if (!pending || !hasPath) {
        fileName = naming.file;
        if (!m_doc.GetMemoryManager().FileExists(fileName))
            m_doc.GetMemoryManager().AddFile(fileName, TRUE);
    } else {
        m_doc.GetStoreInfo(fileName);
    }
    // The first data set of an empty document also makes its file the active one.
    // AddDataSetToViews selects the data set again once it really exists.
    if (m_doc.GetActiveFile().isEmpty()) {
        m_doc.SetActiveFile(fileName);
        QString canonical;
        MakeFullDataSetName(canonical, fileName, naming.storage, curve);
        if (m_doc.GetPhotometerStatusBar())
            m_doc.SetActiveDataSet(canonical);
    }
    return storeCurve(fileName, naming.storage, curve, naming.analyst, naming.comment, QString(), TRUE);
}

// The common end of all three stores. fileName is cleared whenever no data set results, so callers
// must look at it as well as at the result. An empty dataSet means that the data set takes the
// curve's name.
int CScanStore::storeCurve(QString& fileName, const QString& storage, const QString& curve,
                           const QString& analyst, const QString& comment, const QString& dataSet,
                           BOOL createStorage)
{
    std::unique_ptr<CMemoryStorage> method;
    try {
        // The snapshot must come first: it reads the live curve, which AddDataSetToViews removes
        // from the graph.
        method = methodSnapshot(curve);
    } catch (const std::bad_alloc&) {
        dropScanCurve(curve);
        fileName.clear();
        return CSpectrumDoc::StoreNoStorage;
    }
    if (!m_doc.GetMemoryManager().FileExists(fileName))
        m_doc.GetMemoryManager().AddFile(fileName, TRUE);
    // A negative count means that the storage does not exist, while 0 is an existing storage
    // without data sets. Only the first case adds one.
    if (createStorage && m_doc.GetMemoryManager().GetDataSetCount(fileName, storage) < 0 &&
        !m_doc.GetMemoryManager().AddStorage(fileName, storage)) {
        dropScanCurve(curve);
        fileName.clear();
        return CSpectrumDoc::StoreNoStorage;
    }
    // With createStorage FALSE the storage must be there from an earlier scan; if it is gone, the
    // curve is dropped and the result is StoreNoStorage.
    if (m_doc.GetMemoryManager().GetDataSetCount(fileName, storage) < 0) {
        dropScanCurve(curve);
        fileName.clear();
        return CSpectrumDoc::StoreNoStorage;
    }
    if (!AddDataSetToViews(fileName, storage, curve, std::move(method), analyst, comment, dataSet))
        fileName.clear();
    return CSpectrumDoc::StoreOK;
}

int CScanStore::StoreAutoScanData(int scanNumber, QString& fileName)
{
    const QString curve = seriesCurveName(scanNumber);
    if (scanPointCount(curve) < kMinimumPoints) {
        documentMessage(IDS_SCAN_TOO_FEW_POINTS, MB_OK | MB_ICONEXCLAMATION);
        dropScanCurve(curve);
        return CSpectrumDoc::StoreTooFewPoints;
    }
    QString storeName;
    const BOOL pending = m_doc.GetStoreInfo(storeName) == 1;
    if (pending && !m_doc.GetActiveFile().isEmpty()) {
        fileName = storeName;
    } else {
        fileName = MakeSeriesFileName();
        if (!m_doc.GetMemoryManager().FileExists(fileName))
            m_doc.GetMemoryManager().AddFile(fileName, TRUE);
    }
    m_doc.SetPendingNameCopy(fileName);
    if (m_doc.GetActiveFile().isEmpty())
        m_doc.SetActiveFile(fileName);
    QString base; // every automatic scan gets a storage of its own
    const QString storage = MakeSeriesStorageName(base);
    QString analyst, comment;
    seriesAnalyst(analyst, comment);
    // The curve is numbered but the data set is plain "RawData", because the storage, named by
    // time, tells the scans apart.
    return storeCurve(fileName, storage, curve, analyst, comment, documentString(IDS_SCAN_RAW_DATA), TRUE);
}

int CScanStore::StoreRepeatScanData(int scanNumber, QString& fileName)
{
    // Curves count from 0 and data sets from 1: without cells, scan 0 is collected as "-000" and
    // stored as "-001".
    const QString curve = seriesCurveName(scanNumber);
    const long points = scanPointCount(curve);
    if (points < kMinimumPoints) {
        // An empty curve is dropped without a word.
        if (points > 0)
            documentMessage(IDS_SCAN_TOO_FEW_POINTS, MB_OK | MB_ICONEXCLAMATION);
        dropScanCurve(curve);
        return CSpectrumDoc::StoreTooFewPoints;
    }
    long used = 0;
    const bool cells = m_doc.GetCellChanger().IsAttached() &&
                       SUCCEEDED(m_doc.GetInstrument()->GetUsedCellCount(&used)) && used > 0;
    int suffix = scanNumber + 1;
    // With a cell changer the number is the round, not the scan. With 3 cells, scans 0, 1 and 2
    // share one number, and after scan 2, as 3 % 3 is 0, the round goes up for scans 3 to 5. The
    // equal names do not collide as long as each cell has its own storage.
    if (cells) {
        suffix = m_doc.GetScanSeries().GetCellRound();
        if ((scanNumber + 1) % used == 0 && scanNumber + 1 >= used)
            m_doc.GetScanSeries().SetCellRound(m_doc.GetScanSeries().GetCellRound() + 1);
    }
    const QString dataSet = documentString(IDS_SCAN_RAW_DATA) + QString::asprintf("-%.3d", suffix);
    QString storeName;
    const BOOL pending = m_doc.GetStoreInfo(storeName) == 1;
    if (pending && !m_doc.GetActiveFile().isEmpty())
        fileName = storeName;
    else
        fileName = MakeSeriesFileName();
    if (((m_doc.GetActiveFile().isEmpty() && pending) || (scanNumber == 0 && !pending)) &&
        !m_doc.GetMemoryManager().FileExists(fileName))
        m_doc.GetMemoryManager().AddFile(fileName, TRUE);
    m_doc.SetPendingNameCopy(fileName);
    if (m_doc.GetActiveFile().isEmpty())
        m_doc.SetActiveFile(fileName);
    // The base belongs to the series: the first scan stamps it and the later ones reuse it, so
    // repeats gather in one storage, or in one per cell.
    const QString storage = MakeSeriesStorageName(m_doc.GetScanSeries().StorageBase());
    QString analyst, comment;
    seriesAnalyst(analyst, comment);
    // Only the first pass may create storages. With 3 cells that is scans 0 to 2; scan 3 must find
    // the one made by scan 0.
    const BOOL firstOfStorage = cells ? scanNumber < used : scanNumber == 0;
    return storeCurve(fileName, storage, curve, analyst, comment, dataSet, firstOfStorage);
}

// Series scans open no dialog, so the names come from the logged-in user, with an empty comment,
// or else from the method sheet. With neither, both strings stay as passed in.
void CScanStore::seriesAnalyst(QString& analyst, QString& comment) const
{
    ITEVSecurityStore* store = m_doc.GetSecurityStore();
    QString user, fullName, group;
    if (store && store->IsLoginMode() && store->IsAccessAllowed() &&
        store->GetCurrentUser(&user, &fullName, &group)) {
        analyst = fullName;
        comment.clear();
        return;
    }
    if (m_doc.GetMethodSheet()) {
        analyst = m_doc.GetMethodSheet()->GetAnalyst();
        comment = m_doc.GetMethodSheet()->GetComment();
    }
}

// Copies the curve into arrays, hands them to the memory manager with the header and the method,
// and then replaces the live curve by the stored data set in the panes. On failure the curve is
// dropped and FALSE returned.
BOOL CScanStore::AddDataSetToViews(const QString& file, const QString& storage, const QString& curve,
                                   std::unique_ptr<CMemoryStorage> method, const QString& analyst,
                                   const QString& comment, const QString& dataSet)
{
    CSpectrum* graph = scanGraph();
    std::vector<double> xs, ys;
    long count = 0;
    if (!graph || !graph->GetDataArrays(curve, &xs, &ys, &count) || count <= 0) {
        dropScanCurve(curve);
        return FALSE;
    }
    long mode = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    graph->GetDataAttributes(curve, &mode, &colour, &style, &width, &marker, &colour2);

    CSpcDataSetInfo info;
    info.m_strName = dataSet.isEmpty() ? curve : dataSet;
    info.m_dtCreated = TevUtil::CIntlDateTime::GetCurrentTime();
    info.m_strAnalyst = analyst;
    info.m_strComment = comment;
    info.m_nDataState = 0;
    QString registeredName, company;
    // A failed call may leave something in company, so it is emptied before it goes into the
    // header.
    if (!TEVGetRegisteredUserInfo(registeredName, company))
        company.clear();
    info.m_strCompany = company;
    info.m_bGLPMode = m_doc.IsGLPCompliant();
    info.m_bSecurityMode = m_doc.IsSecurityEnabled();
    SetSoftwareInfo(&info);
    if (m_doc.GetInstrument()) {
        CInstrumentUserInfo instrument;
        m_doc.GetInstrument()->GetUserInfo(&instrument);
        info.m_strInstrumentName = instrument.m_strName;
        info.m_strInstrumentType = instrument.m_strInfo;
        SetAttachments(&info, &instrument);
    }

    auto x = std::make_unique<double[]>(size_t(count));
    auto y = std::make_unique<double[]>(size_t(count));
    std::copy_n(xs.data(), count, x.get());
    std::copy_n(ys.data(), count, y.get());
    // The addresses are noted first, because AddDataSet gets the owning pointers themselves and
    // can take them over. After that call x and y can no longer be relied on, but the panes still
    // need the arrays.
    double *xHeld = x.get(), *yHeld = y.get();
    if (!method)
        method = std::make_unique<CMemoryStorage>();
    if (!m_doc.GetMemoryManager().AddDataSet(file, storage, x, y, count, mode, method, &info)) {
        dropScanCurve(curve);
        return FALSE;
    }
    m_doc.GetMemoryManager().SetFileModified(file, TRUE);
    QString canonical;
    MakeFullDataSetName(canonical, file, storage, info.m_strName);
    // The graph's own live curve gives way to the stored data set under its full name.
    graph->RemoveData(curve);
    m_doc.GetDocumentPanes().AddDataSetToPanes(canonical, xHeld, yHeld, count, mode, TRUE);
    // The overlay shows what was measured at its own scale, as the single graph does.
    graph->AutoScale(FALSE);
    m_doc.SetActiveDataSet(canonical);
    m_doc.SelectDataSet(canonical);
    QString shown;
    // The canonical name is the key for panes, selection and history; the formatted one is only
    // for the texts people read.
    FormatDataSetName(canonical, shown);
    // The measurement is the first event of the data set's own history.
    const QString created = documentString(IDS_SCAN_DATASET_CREATED, shown);
    m_doc.AddHistoryEvent(canonical, created, 1);
    m_doc.WriteOutput(created);
    RedrawGraphPanes();
    return TRUE;
}

// ---- Around the store ------------------------------------------------------------------------------

void CScanStore::ReturnToStartWavelength()
{
    if (!m_doc.GetInstrument() || !m_doc.GetMethodSheet())
        return;
    double minimum = 0.0, maximum = 0.0;
    // Only an instrument whose range goes beyond 3000 is sent back: with a maximum of 1100, or
    // exactly 3000, nothing is moved.
    if (FAILED(m_doc.GetInstrument()->GetWavelengthRange(&minimum, &maximum)) || maximum <= 3000.0)
        return;
    // The check decides only about the status text; the move below is tried either way.
    if (m_doc.GetInstrument()->CheckCommunication())
        m_doc.ShowStatusText(IDS_SCAN_STATUS_SETUP);
    double first = 0.0, second = 0.0;
    m_doc.GetMethodSheet()->GetScanRange(&first, &second);
    const TevUtil::CWaitCursor wait;
    m_doc.GetInstrument()->GoToWavelength(first);
}

void CScanStore::AdvanceSipperAfterScan()
{
    // The flag lets one start key advance the sipper once: it is cleared at the end, and the next
    // scan end does nothing until it is set again. The early returns leave it set.
    if (!m_doc.GetInstrument() || !m_bStartKeyPending)
        return;
    long sequence = 0, remaining = 0;
    // Only bit 0x4 of the sequence counts: 6 goes on, 3 returns.
    if (FAILED(m_doc.GetInstrument()->GetSipperSequenceStatus(&sequence, &remaining)) || !(sequence & 0x4))
        return;
    VARIANT speeds;
    VariantInit(&speeds);
    // The list itself is not used; its successful reading only decides whether the washing text is
    // shown. The variant is cleared afterwards in either case, to release what the call put into
    // it.
    if (SUCCEEDED(m_doc.GetInstrument()->GetPumpSpeedList(&speeds)))
        m_doc.ShowStatusText(IDS_SCAN_WASHING);
    VariantClear(&speeds);
    long next = 0;
    m_doc.GetInstrument()->AdvanceSipperSequence(&next, 1);
    m_bStartKeyPending = FALSE;
}

void CScanStore::RedrawGraphPanes()
{
    // Either graph can be null, so callers can ask for a redraw without checking.
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph)
            graph->update();
}

} // namespace Spectrum
