// Computed data sets: the result of the manipulation panel or the splicer becomes a data set of
// the source's file, named by the user, with the source's method text (range and interval of the
// new points) and history, shown everywhere and undoable; undo and redo take it out and put it
// back.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocEventSink.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/ManipTask.h"
#include "Spectro/Spectrum/Document/StoreDataNameDlg.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <new>

namespace Spectrum {

using Platform::Com::Variant;

namespace {

// The default name of a new data set: the current time in the table's date-time format.
QString defaultDataSetName()
{
    const QByteArray format = frameworkString(IDS_DEFAULT_DATASET_NAME).toUtf8();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[256] = {};
    return std::strftime(text, sizeof text, format.constData(), &local) ? QString::fromUtf8(text) : QString();
}

QString currentUserFullName(ITEVSecurityStore* store)
{
    QString user, fullName, group;
    if (!store || !store->GetCurrentUser(&user, &fullName, &group))
        return QString();
    return fullName;
}

// The name memory holds for a data set that may have been typed in other letter case.
QString heldDataSetName(const CMemoryManager& memory, const QString& file, const QString& storage,
                        const QString& typed)
{
    QStringList names;
    memory.GetDataSetNames(file, storage, names);
    // Removal needs the spelling memory holds: "scan a" typed for a held "Scan A" gives "Scan A".
    // Without a match the typed name is returned as it is.
    for (const QString& name : names)
        if (name.compare(typed, Qt::CaseInsensitive) == 0)
            return name;
    return typed;
}

// The store-name dialog over the fields: the file and the storage are the source's and fixed, the
// data set, the analyst and the comment are the user's.
BOOL showStoreDataNameDlg(CSpectrumDoc* document, CComputedDataSets::DataSetNaming& naming)
{
    CStoreDataNameDlg dialog(FALSE, QApplication::activeWindow());
    dialog.m_pDoc = document;
    dialog.m_strFile = naming.file;
    dialog.m_strStorage = naming.storage;
    dialog.m_strDataSet = naming.dataSet;
    dialog.m_strAnalyst = naming.analyst;
    dialog.m_strComment = naming.comment;
    // A cancel leaves the caller's fields as they were. After OK the file is not copied back,
    // since the new data set has to stay in the source's file.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    naming.storage = dialog.m_strStorage;
    naming.dataSet = dialog.m_strDataSet;
    naming.analyst = dialog.m_strAnalyst;
    naming.comment = dialog.m_strComment;
    return TRUE;
}

} // namespace

// Writes the range in ascending order and the interval as a positive step, whichever way the curve
// runs. The step comes from the first two points alone, so the points are taken to be evenly
// spaced. FALSE leaves both texts untouched.
BOOL ComputedRangeTexts(const double* x, long count, QString& range, QString& interval)
{
    // One point has no interval (nothing may be read past it).
    if (!x || count < 2)
        return FALSE;
    double step = x[1] - x[0];
    double first = x[0], last = x[count - 1];
    // A descending curve is turned round: 700, 699.5, ... 400 gives step -0.5, which becomes 0.5
    // with first = 400 and last = 700.
    if (step <= 0) {
        step = x[0] - x[1];
        first = x[count - 1];
        last = x[0];
    }
    range = QStringLiteral("%1 %2 %3")
                .arg(QString::asprintf("%.2f", first), documentString(IDS_MEASURE_TO).trimmed(),
                     QString::asprintf("%.2f", last));
    int decimals = 2;
    // A step below 1 gets two decimals plus one for each zero right after the point. 0.5 gives
    // ceil(-0.301) = 0 and prints 0.50; 0.025 gives ceil(-1.602) = -1 and prints 0.025. The added
    // 1e-06 lifts exact powers of ten over the boundary: 0.1 gives ceil(-0.999999) = 0 and prints
    // 0.10 instead of 0.100.
    if (step != 0 && step < 1)
        decimals = int(std::abs(std::ceil(std::log10(step) + 1e-06))) + 2;
    interval = QString::asprintf("%.*f", decimals, step);
    return TRUE;
}

// Names the result, prepares its method text and history from the source, hands curve and method
// to the memory manager, shows it and registers an undo task. The order matters: the memory
// manager must hold the data set before the panes show it, and the copies for undo must be made
// before the arrays are handed over. sourceId says which tool computed the curve and goes into the
// history event and the undo task. FALSE tells OnManipCalculationPerformed not to save.
BOOL CComputedDataSets::AddComputedDataSet(const QString& sourceName, std::unique_ptr<double[]> x,
                                           std::unique_ptr<double[]> y, long count, long mode,
                                           const QString& history, long sourceId)
{
    // Undo tasks of the source's state must not outlive the new data set's arrival.
    m_doc.ReleaseUndoContext();
    if (!x || !y || count <= 0)
        return FALSE;
    const CKineDataSetName source = [&] {
        CKineDataSetName parts;
        parts.ParsePackedName(sourceName);
        return parts;
    }();
    DataSetNaming naming{source.m_strFile, source.m_strStorage, defaultDataSetName(), QString(), QString()};
    for (;;) {
        if (!(m_namingDialog ? m_namingDialog(naming) : showStoreDataNameDlg(&m_doc, naming)))
            return FALSE;
        // Whatever the dialog or runner left in the file field, the result belongs to the source's
        // file; OnManipCalculationPerformed relies on this when it saves the file taken from the
        // source's name.
        naming.file = source.m_strFile;
        if (!m_doc.GetMemoryManager().DataSetExists(source.m_strFile, naming.storage, naming.dataSet))
            break;
        // Data sets may not be removed under GLP: the name is refused and asked again.
        if (m_doc.IsGLPCompliant()) {
            documentMessage(IDS_DATASET_IN_MEMORY, MB_OK | MB_ICONEXCLAMATION,
                            documentString(IDS_DATASET_IN_MEMORY, naming.dataSet));
            // The typed fields stay in naming, so the next round opens with the refused name and
            // the analyst and comment already entered.
            continue;
        }
        if (documentMessage(IDS_DATASET_EXISTS_CONTINUE, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TRUE;
        m_doc.RemoveDataSet(
            source.m_strFile, naming.storage,
            heldDataSetName(m_doc.GetMemoryManager(), source.m_strFile, naming.storage, naming.dataSet));
        break;
    }

    // The source's method text, with the range and the interval of the new points.
    const ComPtr<IUnknown> methodControl = CreateHiddenMethodControl();
    // The hidden control serves as an editor: the source's stored method is loaded into it, the
    // range and interval are replaced there, and the outcome is stored into a new CMemoryStorage,
    // not back into the source's.
    CMemoryStorage* sourceMethod = nullptr;
    if (methodControl &&
        m_doc.GetMemoryManager().GetMethodStorage(source.m_strFile, source.m_strStorage, source.m_strDataSet,
                                                  &sourceMethod) &&
        sourceMethod)
        sourceMethod->Restore(methodControl.get(), TRUE, FALSE);
    // The history is copied by value, so the event added for the new data set does not appear in
    // the source's history. A source without one gives an empty history.
    CHistoryEventArray* sourceHistory = nullptr;
    CHistoryEventArray history0;
    if (m_doc.GetMemoryManager().GetHistory(source.m_strFile, source.m_strStorage, source.m_strDataSet,
                                            &sourceHistory) &&
        sourceHistory)
        history0 = *sourceHistory;

    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime::GetCurrentTime();
    QString registeredName, company;
    if (!TEVGetRegisteredUserInfo(registeredName, company))
        company.clear();

    QString range, interval;
    ComPtr<IDispatch> methodText;
    // A single point gives no range or interval, and the source's texts are then kept unchanged.
    if (methodControl && ComputedRangeTexts(x.get(), count, range, interval) &&
        SUCCEEDED(methodControl->QueryInterface(IDispatch::iid, methodText.putVoid())) && methodText) {
        const Variant rangeItem = Variant::fromString(spectrumString(IDS_MEASURE_TEXT_RANGE));
        const Variant intervalItem = Variant::fromString(spectrumString(IDS_MEASURE_TEXT_RANGE + 2));
        const Variant rangeText = Variant::fromString(range), intervalText = Variant::fromString(interval);
        Variant answer;
        TevOcx::InvokeMember(methodText.get(), DISPID_METHODTEXT_SEARCHANDREPLACE, DISPATCH_METHOD,
                             {&rangeItem, &rangeText}, &answer);
        TevOcx::InvokeMember(methodText.get(), DISPID_METHODTEXT_SEARCHANDREPLACE, DISPATCH_METHOD,
                             {&intervalItem, &intervalText}, &answer);
    }

    QString newName;
    // Second copies for the undo task, because the originals go to the memory manager. They are
    // declared outside the try block since the task is built after it.
    std::unique_ptr<double[]> xCopy, yCopy;
    std::unique_ptr<CMemoryStorage> methodCopy;
    try {
        auto method = std::make_unique<CMemoryStorage>();
        if (methodControl)
            method->Store(methodControl.get(), TRUE, FALSE);
        methodCopy = std::make_unique<CMemoryStorage>(*method);

        CSpcDataSetInfo info;
        info.m_strName = naming.dataSet;
        info.m_dtCreated = now;
        info.m_strAnalyst = naming.analyst;
        info.m_strComment = naming.comment;
        info.m_nDataState = 1;
        info.m_strCompany = company;
        info.m_bGLPMode = m_doc.IsGLPCompliant();
        info.m_bSecurityMode = m_doc.IsSecurityEnabled();
        SetSoftwareInfo(&info);
        QStringList siblings;
        m_doc.GetMemoryManager().GetDataSetNames(source.m_strFile, naming.storage, siblings);
        // Instrument details come from the first data set of the target storage whose state is not
        // 1, the state this method and RestoreComputedDataSet give to computed sets. If there is
        // none, nothing is copied.
        for (const QString& sibling : siblings) {
            CSpcDataSetInfo* raw = nullptr;
            if (m_doc.GetMemoryManager().GetDataSetInfo(source.m_strFile, naming.storage, sibling, &raw) &&
                raw && raw->m_nDataState != 1) {
                CopyInstrumentInfo(&info, raw);
                break;
            }
        }
        xCopy = copyOf(x.get(), count);
        yCopy = copyOf(y.get(), count);
        // AddDataSet is given the owning pointers themselves, so the raw addresses are taken
        // first; the panes below need them whatever x and y hold by then.
        double *xs = x.get(), *ys = y.get();
        // A negative data set count is taken as a storage that is not there yet; a count of 0 is
        // an existing empty one and is not added again.
        if (m_doc.GetMemoryManager().GetStorageCount(source.m_strFile) >= 0 &&
            m_doc.GetMemoryManager().GetDataSetCount(source.m_strFile, naming.storage) < 0)
            m_doc.GetMemoryManager().AddStorage(source.m_strFile, naming.storage);
        if (!m_doc.GetMemoryManager().AddDataSet(source.m_strFile, naming.storage, x, y, count, mode, method,
                                                 &info))
            return FALSE;
        m_doc.GetMemoryManager().SetFileModified(source.m_strFile, TRUE);
        // The source's history goes in before the new event; the other way round it could replace
        // the event.
        m_doc.GetMemoryManager().SetHistory(source.m_strFile, naming.storage, naming.dataSet, history0);
        MakeFullDataSetName(newName, source.m_strFile, naming.storage, naming.dataSet);
        const CHistoryEvent event(int(m_doc.NextHistoryNumber()), now, int(sourceId),
                                  currentUserFullName(m_doc.GetSecurityStore()), history);
        m_doc.GetMemoryManager().AddHistoryEvent(source.m_strFile, naming.storage, naming.dataSet, event);
        m_doc.GetDocumentPanes().AddDataSetToPanes(newName, xs, ys, count, mode, TRUE);
    } catch (const std::bad_alloc&) {
        documentMessage(IDS_CALCULATION_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    m_doc.SetActiveDataSet(newName);
    if (!m_doc.CheckDataSetLimits())
        return FALSE;
    m_doc.SelectDataSet(newName);

    ComPtr<ITEVUndoManager> manager;
    if (m_doc.GetUndoManager() &&
        SUCCEEDED(m_doc.GetUndoManager()->QueryInterface(ITEVUndoManager::iid, manager.putVoid()))) {
        // The task gets its own arrays and method, so undo can remove the data set from memory and
        // redo can still rebuild it.
        auto* task = new CManipTask(&m_doc, sourceId, newName, std::move(xCopy), std::move(yCopy), count,
                                    mode, std::move(methodCopy), history, naming.analyst, naming.comment,
                                    documentString(IDS_PROCESSING));
        manager->AddTask(LONG(m_doc.GetUndoContext()), *task, 0);
        // Gives up the reference held from creation; from here the undo manager's own reference
        // keeps the task alive.
        task->Release();
    }
    return TRUE;
}

// Takes the data set out of the views first and out of memory after them, so that no view is left
// showing a curve memory no longer holds. A pane that refuses stops the removal with FALSE before
// the memory manager is touched.
BOOL CComputedDataSets::RemoveComputedDataSet(const QString& file, const QString& storage,
                                              const QString& dataSet)
{
    QString name;
    MakeFullDataSetName(name, file, storage, dataSet);
    const QByteArray packed = name.toUtf8();
    for (const ComPtr<IOcxData>& pane : m_doc.GetDocumentPanes().GetPaneData())
        if (pane && FAILED(pane->RemoveData(packed.constData())))
            return FALSE;
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            graph->RemoveData(name);
            graph->update();
        }
    if (m_doc.GetDocumentPanes().GetLegend())
        m_doc.GetDocumentPanes().GetLegend()->RemoveItem(name);
    m_doc.GetMemoryManager().RemoveDataSet(file, storage, dataSet);
    m_doc.GetReportLinks().RemoveRecent(name);
    return TRUE;
}

// Puts a data set back under its packed name without asking the user: file, storage and data set
// come out of the name, and curve, method, analyst and comment from the caller. It gets the
// present time as its creation time and a new history number, and the history event names the
// analyst where AddComputedDataSet uses the current user's full name.
BOOL CComputedDataSets::RestoreComputedDataSet(const QString& name, std::unique_ptr<double[]> x,
                                               std::unique_ptr<double[]> y, long count, long mode,
                                               std::unique_ptr<CMemoryStorage> method, const QString& history,
                                               const QString& analyst, const QString& comment, long sourceId)
{
    CKineDataSetName parts;
    parts.ParsePackedName(name);
    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime::GetCurrentTime();
    QString registeredName, company;
    if (!TEVGetRegisteredUserInfo(registeredName, company))
        company.clear();
    CSpcDataSetInfo info;
    info.m_strName = parts.m_strDataSet;
    info.m_dtCreated = now;
    info.m_strAnalyst = analyst;
    info.m_strComment = comment;
    info.m_nDataState = 1;
    info.m_strCompany = company;
    info.m_bGLPMode = m_doc.IsGLPCompliant();
    info.m_bSecurityMode = m_doc.IsSecurityEnabled();
    SetSoftwareInfo(&info);
    if (!method)
        method = std::make_unique<CMemoryStorage>();
    double *xs = x.get(), *ys = y.get();
    if (m_doc.GetMemoryManager().GetDataSetCount(parts.m_strFile, parts.m_strStorage) < 0)
        m_doc.GetMemoryManager().AddStorage(parts.m_strFile, parts.m_strStorage);
    if (!m_doc.GetMemoryManager().AddDataSet(parts.m_strFile, parts.m_strStorage, x, y, count, mode, method,
                                             &info))
        return TRUE;
    const CHistoryEvent event(int(m_doc.NextHistoryNumber()), now, int(sourceId), analyst, history);
    m_doc.GetMemoryManager().AddHistoryEvent(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, event);
    m_doc.GetDocumentPanes().AddDataSetToPanes(name, xs, ys, count, mode, TRUE);
    m_doc.SetActiveDataSet(name);
    m_doc.SelectDataSet(name);
    return TRUE;
}

BOOL CComputedDataSets::OnManipCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                                    std::unique_ptr<double[]> y, long count, long mode,
                                                    const QString& history)
{
    if (!AddComputedDataSet(name, std::move(x), std::move(y), count, mode, history, ID_MANIPULATOR))
        return FALSE;
    if (!m_doc.IsGLPCompliant())
        return TRUE;
    // Under GLP every result is saved at once.
    CKineDataSetName parts;
    // The name is that of the source data set, yet its file is also the result's, since
    // AddComputedDataSet keeps to the source's file.
    parts.ParsePackedName(name);
    m_doc.SetSaveFiles(parts.m_strFile, parts.m_strFile);
    if (!m_doc.SaveToSaveFile())
        return FALSE;
    // Clears the flag AddComputedDataSet set, once the save has succeeded; a failed save returns
    // earlier and does not reach this.
    m_doc.GetMemoryManager().SetFileModified(parts.m_strFile, FALSE);
    m_doc.IncrementSaveCount(parts.m_strFile);
    m_doc.GetSaving().Transfer2Lims(parts.m_strFile, TRUE, "OnManipCalculationPerformedEvent");
    return TRUE;
}

BOOL CComputedDataSets::OnSplicerCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                                      std::unique_ptr<double[]> y, long count, long mode,
                                                      const QString& history)
{
    // ID_SPLICER marks the history event and the undo task as the splicer's; naming, storing and
    // showing are the same as for the manipulation panel.
    return AddComputedDataSet(name, std::move(x), std::move(y), count, mode, history, ID_SPLICER);
}

} // namespace Spectrum
