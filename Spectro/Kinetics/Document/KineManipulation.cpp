/*
 * Turns the points a manipulator or splicer computed into a new data set beside their source. Both
 * result handlers cut the arrays to a common length and pass them to StoreManipulationResult,
 * which asks for a name, copies the source, replaces its points, rewrites the copy's method text
 * and hands the copy to the time course manager. Only then come the history event, the view and
 * the undo task, because they look the set up under its packed name. The undo task works back
 * through RemoveManipulationResult and ReAddManipulationResult, using its own copy of the set.
 */
#include "Spectro/Kinetics/Document/KineManipulation.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/StoreDataNameDlg.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"

#include <QDateTime>

#include <algorithm>

namespace Kinetics {

namespace {

// The method-text control's member that takes a paragraph out.
constexpr DISPID kRemoveMethodParagraph = 13;

CTmcElementData* manipCourse(CKineticsDoc& doc, const QString& name)
{
    // Null when the name is not held, and also when the set found is not a time course, since the
    // cast is checked at run time.
    CKineDataBase* found = nullptr;
    return doc.GetTimeCourseManager()->FindDataSet(name, &found) ? dynamic_cast<CTmcElementData*>(found)
                                                                 : nullptr;
}

std::unique_ptr<double[]> copyResultPoints(const QVector<double>& values, long count)
{
    // The clamp comes before the cast to size_t: a count of -1 would otherwise ask for an enormous
    // array. Zero or less gives an empty array, which StoreManipulationResult later refuses by its
    // count.
    auto points = std::make_unique<double[]>(size_t(std::max(count, 0L)));
    std::copy_n(values.constBegin(), std::max(count, 0L), points.get());
    return points;
}

QWidget* manipulationParent()
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    return app ? app->mainWindow() : nullptr;
}

} // namespace

// ---- The results ----------------------------------------------------------------------------

BOOL CKineManipulation::OnManipulationResult(const QString& source, const QVector<double>& x,
                                             const QVector<double>& y, long count, long mode,
                                             const QString& history)
{
    // The smallest of the three lengths counts, so neither vector is read past its end: a count of
    // 100 with 100 times and 98 values keeps 98 points.
    const long n = std::min<long>({count, long(x.size()), long(y.size())});
    if (!StoreManipulationResult(source, copyResultPoints(x, n), copyResultPoints(y, n), n, mode, history,
                                 ID_MANIPULATOR))
        return FALSE;
    // Outside GLP mode the result stays in memory until the file is saved in some other way. In
    // GLP mode the source's file is the right one to save, because the result is always stored in
    // the file of its source.
    if (!m_doc.IsGLPMode())
        return TRUE;
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(source);
    return m_doc.SaveTmcFile(parts.m_strFile, parts.m_strFile);
}

BOOL CKineManipulation::OnSplicerResult(const QString& source, const QVector<double>& x,
                                        const QVector<double>& y, long count, long mode,
                                        const QString& history)
{
    const long n = std::min<long>({count, long(x.size()), long(y.size())});
    return StoreManipulationResult(source, copyResultPoints(x, n), copyResultPoints(y, n), n, mode, history,
                                   ID_SPLICER);
}

BOOL CKineManipulation::OnNormalize(const QString& reference, const QString& normalized)
{
    // The tab is turned first, before the overlay graph is asked for. Without a graph there is
    // nothing to normalise, and the answer is still TRUE.
    if (m_showOverlayTab)
        m_showOverlayTab();
    CTmcCustomGraph* overlay = m_doc.GetTmcViews().GetTmcOverlayGraph();
    if (!overlay)
        return TRUE;
    // Axis 1 takes the reference's measuring mode and axis 2 that of the normalised set. A set
    // that is not held leaves its axis mode as it was.
    if (CTmcElementData* set = manipCourse(m_doc, reference))
        overlay->SetAxisMode(1, short(set->m_nMeasuringMode));
    if (CTmcElementData* set = manipCourse(m_doc, normalized))
        overlay->SetAxisMode(2, short(set->m_nMeasuringMode));
    overlay->Normalize(reference, normalized);
    overlay->InvalidateGraph();
    return TRUE;
}

// Loads the copy's snapshot into a temporary method control, exchanges one paragraph there and
// stores the control back. The copy must already have its new points and measuring mode, since the
// paragraph's lines are read from it. Each early return leaves the snapshot taken from the source
// in place.
void CKineManipulation::RewriteMethodSnapshot(CTmcElementData& copy)
{
    // A hidden method text over the main window, only for the rewriting.
    Spectrum::CMethod method;
    if (!method.Create(QString(), Spectrum::WS_CHILD, QRect(), manipulationParent(), ID_METHOD_VIEW))
        return;
    IUnknown* control = method.GetControlUnknown();
    method.ResetControl();
    if (!copy.m_method.Restore(control, TRUE, FALSE))
        return;
    QString title;
    QStringList names, values;
    copy.GetParameterLines(title, names, values);
    ComPtr<IDispatch> text;
    // The old paragraph is found by its title, the same title the new one gets below. It has to go
    // first, or the text would hold both.
    if (SUCCEEDED(control->QueryInterface(IDispatch::iid, text.putVoid())) && text) {
        const Platform::Com::Variant name = Platform::Com::Variant::fromString(title);
        Platform::Com::Variant answer;
        TevOcx::InvokeMember(text.get(), kRemoveMethodParagraph, DISPATCH_METHOD, {&name}, &answer);
    }
    // Names and values are paired by position, up to the end of the shorter list.
    MethodText::Rows rows;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        rows.append({names[i], values[i]});
    Spectrum::AddMethodParagraph(control, title, rows);
    // The copy keeps its source's snapshot unless the rewritten one could be kept.
    Spectrum::CMemoryStorage rewritten;
    if (rewritten.Store(control, TRUE, FALSE))
        copy.m_method = rewritten;
}

// Runs the name dialog, builds the copy completely on its own and only then gives it to the
// manager, so a failure while building leaves the held data untouched. Once the manager has the
// set the answer is TRUE, even if no view could show it.
BOOL CKineManipulation::StoreManipulationResult(const QString& source, std::unique_ptr<double[]> x,
                                                std::unique_ptr<double[]> y, long count, long mode,
                                                const QString& history, UINT windowId)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CTmcFileManager& manager = *m_doc.GetTimeCourseManager();
    CStoreDataNameDlg dialog(manipulationParent());
    m_doc.ClearUndoHistory();
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(source);
    QString file, storage, dataSetName;
    parts.GetNames(file, storage, dataSetName);
    dialog.m_strFileName = file;
    dialog.m_strStorage = storage;
    Spectrum::CDefaultNames().GetDefaultDataSetName(&dialog.m_strDataSet);
    dialog.m_strAnalyst.clear();
    // The data set name can be edited but the file cannot be chosen here, so the code below goes
    // on using the source's file and takes only the storage and data set name from the dialog.
    dialog.m_bFixedDataSet = FALSE;
    dialog.m_bChooseFile = FALSE;
    dialog.SetDocument(m_doc.IsGLPMode(), m_doc.GetSecurityStore());
    dialog.m_pManager = &manager;
    dialog.m_strDefExt = QStringLiteral("KIN");
    const int answer = m_storeRunner ? m_storeRunner(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return FALSE; // the arrays go with this call

    // A result that cannot be kept is said so; its points are not held anywhere.
    auto notStored = [&] {
        TevUtil::Message message;
        message.text = KineticsDocText(IDS_MANIPULATION_NOT_STORED).arg(source);
        message.id = IDS_MANIPULATION_NOT_STORED;
        message.style = MB_OK | MB_ICONEXCLAMATION;
        TevUtil::messageService().show(message);
        return FALSE;
    };
    // The source is looked up after the dialog has closed, so no pointer to it is held while the
    // dialog runs.
    CTmcElementData* original = manipCourse(m_doc, source);
    if (!original || count <= 0 || !x || !y)
        return notStored();
    auto copy = std::make_unique<CTmcElementData>(*original);
    // Peaks, points and areas were found on the source's curve and would not fit the new points.
    // The activity is reset further down for the same reason.
    copy->m_peakFinder.Empty();
    copy->m_pointFinder.Empty();
    copy->m_areaMeter.Empty();
    const QDateTime now = manager.Now();
    TevUtil::CIntlDateTime stamp;
    QString analyst, comments, registered;
    int number = 0;
    // Read only to carry the registered text over; the date, analyst, comments and GLP number are
    // all replaced in the next call.
    copy->GetUserInformation(stamp, analyst, comments, registered, number);
    copy->SetUserInformation(TevUtil::CIntlDateTime(now), dialog.m_strAnalyst, dialog.m_strComments,
                             registered, m_doc.IsGLPMode() ? 1 : 0);
    copy->SetShowHideFlag(1);
    copy->m_nOwnerFlag = m_doc.IsSecurityEnabled() ? 1 : 0;
    // attach takes over the reference that TEVGetContainer returns, so it is released at the end
    // of this block. A name or version that cannot be read is left empty, not as the source's.
    if (ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer())) {
        if (FAILED(container->GetSoftwareName(&copy->m_strSoftwareName)))
            copy->m_strSoftwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&copy->m_strSoftwareVersion)))
            copy->m_strSoftwareVersion.clear();
    }
    copy->m_nMeasuringMode = qint32(mode);
    copy->m_nPoints = qint32(count);
    copy->m_nActivityValid = 0;
    copy->m_dActivity = 0.0;
    // The copy owns both arrays from here on, so a later failure frees them together with it.
    copy->SetDataArray(int(count), std::move(y));
    if (!copy->SetTimeArray(m_doc.GetTimeUnit(), int(count), std::move(x)))
        return notStored();
    copy->SetDirtyFlag(1);
    // Comes after the points, mode and times are set, because the rewritten paragraph describes
    // them.
    RewriteMethodSnapshot(*copy);

    const QString target = dialog.m_strStorage;
    if (!manager.HasStorageName(file, target) && !manager.CreateStorage(file, target))
        return notStored();
    const QString packed = PackName(file, target, dialog.m_strDataSet);
    // AddDataSet takes a reference to a base class pointer, so ownership moves into one first.
    // From here the set is reached by its packed name and no longer through copy.
    std::unique_ptr<CKineDataBase> owned(copy.release());
    if (!manager.AddDataSet(file, target, dialog.m_strDataSet, owned))
        return notStored();
    QString user, fullName, group;
    if (m_doc.GetLoggedOnUser(user, fullName, group))
        if (CTmcElementData* stored = manipCourse(m_doc, packed)) {
            // The event carries the same moment as the set's user information, and its number
            // comes from the stored set, whose history it joins.
            DATE date = 0;
            DateFromQDateTime(now, date);
            manager.AddHistoryEvent(packed, Spectrum::CHistoryEvent(int(stored->GetNextHistoryID()), date,
                                                                    int(windowId), fullName, history));
        }
    // The undo task is made only for a set that could be shown. It copies the stored set, so it
    // holds the rewritten method and the history event as well.
    if (m_doc.GetTmcViews().ShowTmcDataSet(packed)) {
        m_doc.GetTmcViews().ActivateTmcDataSet(packed);
        auto* task = new CManipTask(KineticsDocText(IDS_MANIPULATION));
        if (CTmcElementData* stored = manipCourse(m_doc, packed))
            if (task->Init(&m_doc, windowId, packed, *stored))
                m_doc.AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
        task->Release(); // the undo manager holds its own reference when it took the task
    }
    return TRUE;
}

BOOL CKineManipulation::RemoveManipulationResult(const QString& packedName)
{
    // A name no longer held gives FALSE, so an undo after the user has removed the set does
    // nothing more.
    CTmcFileManager& manager = *m_doc.GetTimeCourseManager();
    return manager.HasDataSetName(packedName) ? manager.RemoveDataSet(packedName) : FALSE;
}

BOOL CKineManipulation::ReAddManipulationResult(const QString& packedName, const CTmcElementData& dataSet)
{
    CTmcFileManager& manager = *m_doc.GetTimeCourseManager();
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    QString file, storage, name;
    parts.GetNames(file, storage, name);
    // The storage may have gone since the result was first stored, so it is made again when
    // needed.
    if (!manager.HasStorageName(file, storage) && !manager.CreateStorage(file, storage))
        return FALSE;
    // The manager gets a copy of its own; the caller's set stays intact for the next redo.
    std::unique_ptr<CKineDataBase> copy = std::make_unique<CTmcElementData>(dataSet);
    if (!manager.AddDataSet(file, storage, name, copy))
        return FALSE;
    // Activation is tried only when the set could be shown.
    return m_doc.GetTmcViews().ShowTmcDataSet(packedName) &&
           m_doc.GetTmcViews().ActivateTmcDataSet(packedName);
}

// ---- The undo task ------------------------------------------------------------------------------

CManipTask::CManipTask(const QString& description) : CTevUndoRedoTask(description.toUtf8().constData()) {}

CManipTask::~CManipTask() = default;

BOOL CManipTask::Init(CKineticsDoc* document, UINT windowId, const QString& packedName,
                      const CTmcElementData& dataSet)
{
    m_pDoc = document;
    m_nWindowId = windowId;
    m_strName = packedName;
    // A deep hold on the data is needed here: undo takes the manager's set out of memory, and redo
    // has only this copy to restore from.
    m_pDataSet = std::make_unique<CTmcElementData>(dataSet);
    m_bValid = m_pDataSet != nullptr;
    return m_bValid ? TRUE : FALSE;
}

HRESULT CManipTask::Undo()
{
    // The document pointer turns null when the document is destroyed; the task then does nothing
    // and still reports success.
    if (!m_pDoc)
        return S_OK;
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(m_strName);
    m_pDoc->GetTimeCourseManager()->SetFileFlag(parts.m_strFile, 1);
    m_pDoc->GetManipulation().RemoveManipulationResult(m_strName);
    return S_OK;
}

HRESULT CManipTask::Redo()
{
    // The outcome of adding the set again is not passed on; the undo manager gets S_OK in either
    // case.
    if (m_pDoc && m_pDataSet)
        m_pDoc->GetManipulation().ReAddManipulationResult(m_strName, *m_pDataSet);
    return S_OK;
}

} // namespace Kinetics
