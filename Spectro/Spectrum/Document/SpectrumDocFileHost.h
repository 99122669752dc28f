// The spectrum document as the data file reader and writer reach it (inside the document only).
#pragma once

#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

// The document as the data file reader and writer reach it.
class CSpectrumDoc::FileHost final : public CSpecFileHost {
public:
    // The host keeps a plain reference to the document and must not outlive it. GetFileHost makes
    // one on first use and stores it in the document itself.
    explicit FileHost(CSpectrumDoc& doc) : m_doc(doc) {}
    CMemoryManager& GetMemoryManager() override { return m_doc.m_memoryManager; }
    QString GetLoadPath() const override { return m_doc.m_strLoadPath; }
    QString GetSaveTarget() const override { return m_doc.m_strSaveTarget; }
    QString GetSaveFile() const override { return m_doc.m_strSaveFile; }
    // Without an overlay pane the answer is null, so the reader and writer have to check it before
    // use.
    SpectrumGraph::ISpectrumGraph* GetOverlayGraph() override
    {
        return m_doc.GetDocumentPanes().GetOverlayGraph()
                   ? m_doc.GetDocumentPanes().GetOverlayGraph()->graph()
                   : nullptr;
    }
    IOcxData* FindPane(AnalysisPane kind) override
    {
        // Every kind other than PeakFinder and PointFinder falls through to the areameter class,
        // so a new AnalysisPane value needs its own branch here.
        const QMetaObject& cls = kind == AnalysisPane::PeakFinder    ? CPeakFinder::staticMetaObject
                                 : kind == AnalysisPane::PointFinder ? CPointFinder::staticMetaObject
                                                                     : CAreameter::staticMetaObject;
        // Panes and pane data are matched by index, so both lists must keep the same order. Empty
        // slots are skipped, derived pane classes count as a match, and the first match wins. The
        // returned pointer is borrowed: no reference is added for the caller.
        for (size_t i = 0; i < m_doc.GetDocumentPanes().GetPanes().size(); ++i)
            if (m_doc.GetDocumentPanes().GetPanes()[i] &&
                m_doc.GetDocumentPanes().GetPanes()[i]->metaObject()->inherits(&cls))
                return m_doc.GetDocumentPanes().GetPaneData()[i].get();
        return nullptr;
    }
    ComPtr<IUnknown> CreateMethodControl() override { return Spectrum::CreateHiddenMethodControl(); }
    BOOL AddDataSetToPanes(const QString& fullName, double* x, double* y, long count, long mode) override
    {
        return m_doc.GetDocumentPanes().AddDataSetToPanes(fullName, x, y, count, mode, TRUE);
    }
    void SelectDataSet(const QString& fullName) override { m_doc.SelectDataSet(fullName); }
    BOOL CheckDataSetLimits() override { return m_doc.CheckDataSetLimits(); }
    void ReportStorageNotRead(const QString& fullName, const QString& storage) override
    {
        m_doc.GetOpening().reportStorageNotRead(fullName, storage);
    }

private:
    CSpectrumDoc& m_doc;
};

} // namespace Spectrum
