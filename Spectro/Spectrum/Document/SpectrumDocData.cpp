// The document's data operations: a data set leaves or is renamed in every view that shows it
// before memory, and the active data set is shown in the status bar.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace Spectrum {

namespace {

// The main window's message bar; null without a main window.
QStatusBar* mainStatusBar()
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    auto* main = app ? qobject_cast<QMainWindow*>(app->mainWindow()) : nullptr;
    // QMainWindow::statusBar() makes an empty bar when the window has none, so a main window
    // without a bar of its own still yields one here.
    return main ? main->statusBar() : nullptr;
}

} // namespace

// The first name is the first in the order memory lists its files. Without files, name is emptied
// and the answer is FALSE; RemoveFile relies on both when it passes m_strActiveFile itself as
// name.
BOOL CSpectrumDoc::GetFirstFileName(QString& name) const
{
    QStringList files;
    m_memoryManager.GetFileNames(files);
    name = files.isEmpty() ? QString() : files.first();
    return files.isEmpty() ? FALSE : TRUE;
}

// Takes the data set out of the processing panes, then the graphs and the legend, and only then
// out of memory, so that the views are dealt with while the name still resolves. A name memory
// does not hold gives FALSE with nothing changed.
BOOL CSpectrumDoc::RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet)
{
    QString packed;
    MakeFullDataSetName(packed, file, storage, dataSet);
    if (!m_memoryManager.FullNameExists(packed))
        return FALSE;
    const QByteArray name = packed.toUtf8();
    // A pane that refuses ends the removal here, before the graphs, the legend and memory are
    // touched.
    for (const ComPtr<IOcxData>& pane : m_panes.GetPaneData())
        if (pane && FAILED(pane->RemoveData(name.constData())))
            return FALSE;
    for (CSpectrum* graph : {m_panes.GetOverlayGraph(), m_panes.GetSingleGraph()})
        if (graph) {
            graph->RemoveData(packed);
            graph->update();
        }
    if (m_panes.GetLegend())
        m_panes.GetLegend()->RemoveItem(packed);
    // SelectDataSet gives the view a plain pointer to the method it got from memory, so the view
    // has to let go of it before memory removes the data set.
    if (packed == m_strSelectedDataSet)
        m_views.ShowMethod(nullptr);
    m_memoryManager.RemoveDataSet(file, storage, dataSet);
    m_reportLinks.RemoveRecent(packed);
    ReleaseUndoContext();
    RecordDataSetRemoved();
    return TRUE;
}

BOOL CSpectrumDoc::RemoveStorage(const QString& file, const QString& storage)
{
    QStringList dataSets;
    if (!m_memoryManager.GetDataSetNames(file, storage, dataSets))
        return FALSE;
    // The loop runs over a list of names taken beforehand, because RemoveDataSet changes what
    // memory holds while the loop is still going.
    for (const QString& dataSet : dataSets)
        RemoveDataSet(file, storage, dataSet);
    return m_memoryManager.RemoveStorage(file, storage);
}

BOOL CSpectrumDoc::RemoveFile(const QString& file)
{
    QStringList storages;
    if (!m_memoryManager.GetStorageNames(file, storages))
        return FALSE;
    for (const QString& storage : storages)
        RemoveStorage(file, storage);
    if (!m_memoryManager.RemoveFile(file))
        return FALSE;
    // When the active file goes, GetFirstFileName writes the first remaining file straight into
    // m_strActiveFile. Only when none is left is the selection emptied, which also puts the "none"
    // text in the status bar.
    if (file == m_strActiveFile && !GetFirstFileName(m_strActiveFile))
        SetActiveDataSet(QString());
    return TRUE;
}

// Moves the views, the legend and the recent names to the new name but leaves memory alone: the
// callers rename there afterwards. FALSE means that at least one graph or pane refused; the
// remaining ones have still been asked.
BOOL CSpectrumDoc::RenameInViews(const QString& oldName, const QString& newName)
{
    const QByteArray from = oldName.toUtf8(), to = newName.toUtf8();
    const bool selected = oldName == m_strSelectedDataSet;
    // A view that refuses (a graph that does not hold the data set) does not keep the others under
    // the old name: they would no longer find the data set once memory knows the new one.
    BOOL renamed = TRUE;
    // The single graph shows just the selected data set, so it takes part only when that is the
    // one renamed.
    for (CSpectrum* graph : {m_panes.GetOverlayGraph(), selected ? m_panes.GetSingleGraph() : nullptr})
        if (const ComPtr<IOcxData> data = m_panes.QueryOcxData(graph))
            if (FAILED(data->RenameData(from.constData(), to.constData())))
                renamed = FALSE;
    if (m_panes.GetLegend())
        m_panes.GetLegend()->RenameItem(oldName, newName);
    for (const ComPtr<IOcxData>& pane : m_panes.GetPaneData())
        if (pane && FAILED(pane->RenameData(from.constData(), to.constData())))
            renamed = FALSE;
    m_reportLinks.RemoveRecent(oldName);
    m_reportLinks.AddRecent(newName);
    // Memory still has the old name at this point, so unless newName was already taken
    // SelectDataSet does not find the data and skips reloading the graph. The status bar, the
    // legend's selection, the active file and the panes do move to the new name.
    if (selected)
        SelectDataSet(newName);
    ReleaseUndoContext();
    return renamed;
}

BOOL CSpectrumDoc::RenameDataSet(const QString& file, const QString& storage, const QString& oldName,
                                 const QString& newName)
{
    QString from, to;
    MakeFullDataSetName(from, file, storage, oldName);
    MakeFullDataSetName(to, file, storage, newName);
    RenameInViews(from, to);
    // The event goes in while memory still knows the data set by its old name.
    AddHistoryEvent(from, documentString(IDS_HISTORY_DATASET_RENAMED, from), 1);
    m_memoryManager.RenameDataSet(file, storage, oldName, newName);
    return TRUE;
}

// Each data set's full name contains the storage, so the views are renamed data set by data set.
// Memory is renamed once, after the loop; until then the old names stay valid for the history
// events.
BOOL CSpectrumDoc::RenameStorage(const QString& file, const QString& oldStorage, const QString& newStorage)
{
    QStringList dataSets;
    m_memoryManager.GetDataSetNames(file, oldStorage, dataSets);
    for (const QString& dataSet : dataSets) {
        QString from, to;
        MakeFullDataSetName(from, file, oldStorage, dataSet);
        MakeFullDataSetName(to, file, newStorage, dataSet);
        RenameInViews(from, to);
        AddHistoryEvent(from, documentString(IDS_HISTORY_STORAGE_RENAMED, from), 1);
    }
    m_memoryManager.RenameStorage(file, oldStorage, newStorage);
    return TRUE;
}

// Works like RenameStorage one level higher: the views first, name by name, then memory in one
// step. With addHistory FALSE the data sets get the new file name without an event in their
// history.
BOOL CSpectrumDoc::RenameFile(const QString& oldFile, const QString& newFile, BOOL addHistory)
{
    QStringList storages;
    m_memoryManager.GetStorageNames(oldFile, storages);
    for (const QString& storage : storages) {
        QStringList dataSets;
        m_memoryManager.GetDataSetNames(oldFile, storage, dataSets);
        for (const QString& dataSet : dataSets) {
            QString from, to;
            MakeFullDataSetName(from, oldFile, storage, dataSet);
            MakeFullDataSetName(to, newFile, storage, dataSet);
            RenameInViews(from, to);
            if (addHistory)
                AddHistoryEvent(from, documentString(IDS_HISTORY_FILE_RENAMED, from), 1);
        }
    }
    m_memoryManager.RenameFile(oldFile, newFile);
    // New measurements follow the file they were to be stored in.
    if (m_nStoreMode != 0 && m_strStoreName.compare(oldFile, Qt::CaseInsensitive) == 0)
        SetStoreInfo(newFile, m_nStoreMode);
    return TRUE;
}

BOOL CSpectrumDoc::ShowDataSet(const QString& file, const QString& storage, const QString& dataSet)
{
    QString packed;
    MakeFullDataSetName(packed, file, storage, dataSet);
    return ToggleOverlayDataSet(packed);
}

BOOL CSpectrumDoc::ToggleOverlayDataSet(const QString& packedName)
{
    if (!m_panes.GetOverlayGraph())
        return FALSE;
    // The new state is the opposite of what the graph reports: a visible data set gets FALSE and
    // is hidden. The legend's check mark follows only after the graph has accepted the change, so
    // the two stay alike.
    const BOOL show = m_panes.GetOverlayGraph()->IsDataVisible(packedName) ? FALSE : TRUE;
    if (!m_panes.GetOverlayGraph()->SetDataVisible(packedName, show))
        return FALSE;
    if (m_panes.GetLegend())
        m_panes.GetLegend()->CheckItem(packedName, show);
    return TRUE;
}

// The member is set first and the report links are told last, whether or not there is a status bar
// to write to. An empty name means that no data set is selected.
void CSpectrumDoc::SetActiveDataSet(const QString& packedName)
{
    m_strSelectedDataSet = packedName;
    QStatusBar* bar = mainStatusBar();
    // The label is found by its object name, which is the decimal text of the string id
    // IDS_STATUS_ACTIVE.
    auto* pane = bar ? bar->findChild<QLabel*>(QString::number(IDS_STATUS_ACTIVE)) : nullptr;
    if (pane) {
        // The same text as the frame's own update of the pane.
        QString name = documentString(IDS_NONE);
        if (!packedName.isEmpty())
            FormatDataSetName(packedName, name);
        const QString text = documentString(IDS_STATUS_ACTIVE, name);
        // The minimum width follows the measured text, so the layout cannot cut off a long data
        // set name.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text));
        pane->setText(text);
        pane->repaint();
    }
    m_reportLinks.SetActiveDataSet(packedName);
}

} // namespace Spectrum
