// The document's data operations: a data set leaves every view that shows it before memory.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/Spectrum/Controls/Spectrum.h"
#include "Spectro/Spectrum/MemoryStatus.h"

namespace Spectrum {

BOOL CSpectrumDoc::GetFirstFileName(QString& name) const
{
    QStringList files;
    m_memoryManager.GetFileNames(files);
    name = files.isEmpty() ? QString() : files.first();
    return files.isEmpty() ? FALSE : TRUE;
}

BOOL CSpectrumDoc::RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet)
{
    QString packed;
    MakeFullDataSetName(packed, file, storage, dataSet);
    if (!m_memoryManager.FullNameExists(packed))
        return FALSE;
    const QByteArray name = packed.toUtf8();
    for (const ComPtr<IOcxData>& pane : m_arrOcxData)
        if (pane && FAILED(pane->RemoveData(name.constData())))
            return FALSE;
    for (CSpectrum* graph : {m_pOverlayGraph, m_pSingleGraph})
        if (graph) {
            graph->RemoveData(packed);
            graph->update();
        }
    if (m_pLegend)
        m_pLegend->RemoveItem(packed);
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
    for (const QString& dataSet : dataSets)
        RemoveDataSet(file, storage, dataSet);
    return m_memoryManager.RemoveStorage(file, storage);
}

} // namespace Spectrum
