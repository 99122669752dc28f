/*
 * Builds a spectrum document in memory for tests of data file reading and writing. addDataSet
 * generates a curve, gives its arrays to the memory manager and then shows the same arrays in the
 * graph and the panes by plain pointer. Those views must therefore let go of their data before the
 * memory is destroyed.
 */
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include "Platform/Com/Activation.h"
#include "Report/MethodView/MethodViewCtrl.h"

namespace Testing {

namespace {

// The order must follow the values of Spectrum::AnalysisPane, because FindPane and fake use the
// kind as index into panes, which is filled in this order.
constexpr CLSID kPaneClasses[] = {CLSID_PeakFinderPane, CLSID_PointFinderPane, CLSID_PeakAreaPane};

} // namespace

SpecFileTestHost::SpecFileTestHost(Panes paneMode)
{
    MethodView::CMethodViewCtrl::registerClass();
    graph = new SpectrumGraph::CSpectrumGraph;
    graphRef = ComPtr<SpectrumGraph::ISpectrumGraph>(static_cast<SpectrumGraph::ISpectrumGraph*>(graph));
    // With Panes::None the entries stay null, which the later loops over panes skip.
    for (size_t i = 0; i < panes.size(); ++i) {
        if (paneMode == Panes::ByClassId)
            CoCreateInstance(kPaneClasses[i], panes[i]);
        else if (paneMode == Panes::InProcess)
            panes[i] = createAnalysisPaneFake(kPaneClasses[i]);
    }
}

SpecFileTestHost::~SpecFileTestHost()
{
    // A pane or graph still referenced elsewhere outlives this host, so its data are removed while
    // the arrays exist.
    for (auto& pane : panes)
        if (pane)
            pane->RemoveAllData();
    if (graph)
        graph->RemoveAllData();
}

// Null when the pane is missing or is not a fake. The caller gets a borrowed pointer, valid only
// as long as the pane lives, and must not release it.
IFakeAnalysisPane* SpecFileTestHost::fake(Spectrum::AnalysisPane kind) const
{
    ComPtr<IFakeAnalysisPane> f;
    if (const auto& pane = panes[size_t(kind)])
        pane->QueryInterface(IFakeAnalysisPane::iid, f.putVoid());
    return f.get(); // the pane holds it
}

ComPtr<IUnknown> SpecFileTestHost::CreateMethodControl()
{
    ComPtr<IUnknown> control;
    if (methodControlAvailable)
        CoCreateInstance(CLSID_MethodTextControl, control);
    return control;
}

QStringList SpecFileTestHost::methodPagesOf(const Spectrum::CMemoryStorage* method)
{
    auto* control = new MethodView::CMethodViewCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    // A null method and a failed restore both give an empty list.
    if (!method || !method->Restore(ref.get(), TRUE, FALSE))
        return {};
    QStringList pages;
    for (const auto& page : control->pages())
        pages << page->title + QLatin1Char('\n') + page->values.value(0);
    return pages;
}

std::unique_ptr<Spectrum::CMemoryStorage> SpecFileTestHost::methodOf(const QStringList& pages)
{
    auto* control = new MethodView::CMethodViewCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    for (const QString& page : pages) {
        Platform::Com::Variant table;
        // The page text serves both as the paragraph's name and as the value in its one-row table.
        MethodText::makeTable({{QStringLiteral("Page"), page}}, &table);
        control->AddParagraph(page.toUtf8().constData(), table);
    }
    auto method = std::make_unique<Spectrum::CMemoryStorage>();
    method->Store(ref.get(), TRUE, FALSE);
    return method;
}

void SpecFileTestHost::addDataSet(const QString& file, const QString& storage, const Spectrum::CSpcDataSetInfo& info,
                                  long count, long mode, double seed, const Spectrum::CHistoryEventArray& history,
                                  const QStringList& methodPages)
{
    auto x = std::make_unique<double[]>(size_t(count));
    auto y = std::make_unique<double[]>(size_t(count));
    for (long i = 0; i < count; ++i) {
        // Points lie 0.5 apart, so 401 of them end at 400. The two remainders give y a repeatable
        // ripple: at i = 100 they are 3 and 9, and y is seed + 0.003 - 0.0045.
        x[size_t(i)] = 200.0 + 0.5 * double(i);
        y[size_t(i)] = seed + 0.001 * double(i % 97) - 0.0005 * double(i % 13);
    }
    // Taken before AddDataSet, which receives the owning pointers by reference and may empty them.
    double* xRef = x.get();
    double* yRef = y.get();
    std::unique_ptr<Spectrum::CMemoryStorage> method = methodOf(methodPages);
    // The order matters: each step names the file, storage or data set added before it.
    memory.AddFile(file, TRUE);
    memory.AddStorage(file, storage);
    memory.AddDataSet(file, storage, x, y, count, mode, method, &info);
    memory.SetHistory(file, storage, info.m_strName, history);
    AddDataSetToPanes(Spectrum::CKineDataSetName(file, storage, info.m_strName).GetPackedName(), xRef, yRef, count,
                      mode);
}

BOOL SpecFileTestHost::AddDataSetToPanes(const QString& fullName, double* x, double* y, long count, long mode)
{
    const QByteArray name = fullName.toUtf8();
    BOOL ok = graph->AddData(name.constData(), x, y, LONG(count), LONG(mode), 0, 0, 0);
    // A failing pane turns the answer to FALSE, but the remaining panes still get the data. A
    // missing pane is no failure.
    for (auto& pane : panes)
        if (pane && FAILED(pane->AddData(name.constData(), x, y, LONG(count), LONG(mode))))
            ok = FALSE;
    return ok;
}

BOOL SpecFileTestHost::CheckDataSetLimits()
{
    ++limitChecks;
    // The current check is already counted: with limitAllowed 3, the first two answer TRUE and the
    // third FALSE.
    return limitAllowed < 0 || limitChecks < limitAllowed ? TRUE : FALSE;
}

} // namespace Testing
