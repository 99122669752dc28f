/*
 * Undoes and redoes the adding of one computed data set. Undo splits the full name into the three
 * parts that the document's removal call takes; Redo hands the document fresh copies of the task's
 * data, which keeps the task ready for another round. Both return E_UNEXPECTED once the document
 * is gone.
 */
#include "Spectro/Spectrum/Document/ManipTask.h"

#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

CManipTask::CManipTask(CSpectrumDoc* document, long sourceId, const QString& dataSet,
                       std::unique_ptr<double[]> x, std::unique_ptr<double[]> y, long count, long mode,
                       std::unique_ptr<CMemoryStorage> method, const QString& history, const QString& analyst,
                       const QString& comment, const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_nSourceId(sourceId), m_strDataSet(dataSet),
      m_strAnalyst(analyst), m_strComment(comment), m_strHistory(history), m_pX(std::move(x)),
      m_pY(std::move(y)), m_nCount(count), m_nMode(mode), m_pDoc(document), m_pMethod(std::move(method))
{
    // Tests the members, since the parameters x and y are empty after the move.
    m_bValid = m_pX && m_pY && m_nCount > 0;
}

HRESULT CManipTask::Undo()
{
    if (!m_pDoc)
        return E_UNEXPECTED;
    // file?storage|data set; a name without "|" after the "?" has an empty data-set part.
    const qsizetype question = m_strDataSet.indexOf(QLatin1Char('?'));
    // "a.dat?S|D" splits into "a.dat", "S" and "D"; a name without "?" is all file, with storage
    // and data set empty.
    const QString file = question < 0 ? m_strDataSet : m_strDataSet.left(question);
    QString storage, dataSet;
    if (question >= 0) {
        const QString rest = m_strDataSet.mid(question + 1);
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        storage = bar < 0 ? rest : rest.left(bar);
        dataSet = bar < 0 ? QString() : rest.mid(bar + 1);
    }
    m_pDoc->GetMemoryManager().SetFileModified(file, FALSE);
    m_pDoc->GetComputedDataSets().RemoveComputedDataSet(file, storage, dataSet);
    return S_OK;
}

HRESULT CManipTask::Redo()
{
    if (!m_pDoc)
        return E_UNEXPECTED;
    // The document takes over what it is given, so passing m_pMethod itself would leave nothing
    // for the next Redo. A task without a method passes an empty storage, not null.
    auto method =
        m_pMethod ? std::make_unique<CMemoryStorage>(*m_pMethod) : std::make_unique<CMemoryStorage>();
    m_pDoc->GetComputedDataSets().RestoreComputedDataSet(
        m_strDataSet, copyOf(m_pX.get(), m_nCount), copyOf(m_pY.get(), m_nCount), m_nCount, m_nMode,
        std::move(method), m_strHistory, m_strAnalyst, m_strComment, m_nSourceId);
    return S_OK;
}

} // namespace Spectrum
