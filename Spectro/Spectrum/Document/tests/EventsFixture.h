// What the tests of the document's event handlers share: the document fixture with an undo
// manager, the spectrum graph replaced by its spy, and a data set whose method text carries the
// range and interval items.
#pragma once

#include "DocumentFixture.h"
#include "GraphSpy.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace DocTesting {

class EventsTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        services.reset();
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), {}});
        GraphSpy::journal().clear();
        container->glpCompliant = 0; // under GLP every computed result is written at once
    }

    // A document in a shown window with its graphs, panes and legend.
    TestDoc* shownDocument()
    {
        TestDoc* doc = newDocument();
        view.show();
        buildWindows(doc);
        return doc;
    }

    // A data set whose method names its range and interval, with one history event and an
    // instrument name.
    QString addSource(TestDoc* doc, const QString& file, const QString& ds, std::vector<double> xs,
                      long mode = 2)
    {
        auto* control = new MethodView::CMethodViewCtrl;
        ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
        Platform::Com::Variant table;
        MethodText::makeTable(
            {{Spectrum::spectrumString(Spectrum::IDS_MEASURE_TEXT_RANGE), QStringLiteral("old range")},
             {Spectrum::spectrumString(Spectrum::IDS_MEASURE_TEXT_RANGE + 2),
              QStringLiteral("old interval")}},
            &table);
        control->AddParagraph("Scan", table);
        auto method = std::make_unique<Spectrum::CMemoryStorage>();
        method->Store(ref.get(), TRUE, FALSE);

        const long count = long(xs.size());
        auto x = std::make_unique<double[]>(xs.size());
        auto y = std::make_unique<double[]>(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            x[i] = xs[i];
            y[i] = 0.5 + 0.01 * double(i);
        }
        double *xr = x.get(), *yr = y.get();
        Spectrum::CSpcDataSetInfo info;
        info.m_strName = ds;
        info.m_nDataState = 0;
        info.m_strInstrumentName = QStringLiteral("RX-630");
        auto& memory = doc->m_memoryManager;
        if (!memory.FileExists(file))
            memory.AddFile(file, FALSE);
        memory.AddStorage(file, QStringLiteral("Storage 1"));
        EXPECT_TRUE(memory.AddDataSet(file, QStringLiteral("Storage 1"), x, y, count, mode, method, &info));
        memory.SetHistory(
            file, QStringLiteral("Storage 1"), ds,
            {Spectrum::CHistoryEvent(7, 45000.0, 1, QStringLiteral("Earlier"), QStringLiteral("Measured"))});
        const QString name =
            Spectrum::CKineDataSetName(file, QStringLiteral("Storage 1"), ds).GetPackedName();
        doc->GetDocumentPanes().AddDataSetToPanes(name, xr, yr, count, mode, TRUE);
        return name;
    }

    // The method text items of a stored method: label -> value.
    static QMap<QString, QString> methodItems(const Spectrum::CMemoryStorage* method)
    {
        auto* control = new MethodView::CMethodViewCtrl;
        ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
        QMap<QString, QString> items;
        if (!method || !method->Restore(ref.get(), TRUE, FALSE))
            return items;
        for (const auto& page : control->pages())
            for (qsizetype i = 0; i < page->labels.size(); ++i) {
                QString label = page->labels[i];
                if (label.endsWith(QLatin1Char(':')))
                    label.chop(1);
                items.insert(label, page->values.value(i));
            }
        return items;
    }

    Testing::FakePaneControl* pane(REFCLSID clsid) { return panes->log->find(clsid); }

    ComPtr<Testing::FakeUndoManager> undo = Testing::FakeUndoManager::create();
};

} // namespace DocTesting
