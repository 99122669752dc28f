// CManipTask: the undo task of a computed data set. Undo takes the data set out of the document,
// redo puts it back from the task's own copies (points, method text, analyst, comment, history
// text), so that both can be repeated. The task lives in the container's undo lists, which may
// outlive the document: it holds the document weakly and does nothing once it is gone.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CManipTask final : public TevUtil::CTevUndoRedoTask {
public:
    // Takes over x, y (count values each) and the method.
    CManipTask(CSpectrumDoc* document, long sourceId, const QString& dataSet, std::unique_ptr<double[]> x,
               std::unique_ptr<double[]> y, long count, long mode, std::unique_ptr<CMemoryStorage> method,
               const QString& history, const QString& analyst, const QString& comment,
               const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;

    const QString& DataSet() const { return m_strDataSet; }

private:
    long m_nSourceId;
    QString m_strDataSet;
    QString m_strAnalyst;
    QString m_strComment;
    QString m_strHistory;
    std::unique_ptr<double[]> m_pX;
    std::unique_ptr<double[]> m_pY;
    long m_nCount;
    long m_nMode;
    QPointer<CSpectrumDoc> m_pDoc;
    std::unique_ptr<CMemoryStorage> m_pMethod;
};

} // namespace Spectrum
