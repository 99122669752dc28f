// What the spectrum document's tests share: a container with the module's key, a report generator
// and a security store; the six processing panes, the legend and the method text as fakes made by
// class id; the real spectrum graph; and a document made under a template with a document name.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Registry/Registry.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace DocTesting {

// The document with its record open to the tests.
class TestDoc : public Spectrum::CSpectrumDoc {
public:
    using CSpectrumDoc::m_bGLPCompliant;
    using CSpectrumDoc::m_bInstrumentBusy;
    using CSpectrumDoc::m_bInstrumentConnected;
    using CSpectrumDoc::m_bSaveOK;
    using CSpectrumDoc::m_memoryManager;
    using CSpectrumDoc::m_nStoreMode;
    using CSpectrumDoc::m_pSecurityStore;
    using CSpectrumDoc::m_strActiveFile;
    using CSpectrumDoc::m_strLoadPath;
    using CSpectrumDoc::m_strNextDataSetName;
    using CSpectrumDoc::m_strSaveFile;
    using CSpectrumDoc::m_strSaveTarget;
    // The measuring road's record.
    using CSpectrumDoc::m_bAcquiring;
    using CSpectrumDoc::m_bLockedByOther;
    using CSpectrumDoc::m_bSecurityEnabled;
    using CSpectrumDoc::m_dwInstrumentLock;
    using CSpectrumDoc::m_pPhotometerStatus;
    using CSpectrumDoc::m_pReportMaker;
    using CSpectrumDoc::m_strStoreName;
};

// The history texts a data set got, in order.
inline QStringList historyTexts(TestDoc* doc, const QString& packedName)
{
    Spectrum::CKineDataSetName name;
    name.ParsePackedName(packedName);
    Spectrum::CHistoryEventArray* history = nullptr;
    QStringList texts;
    if (doc->m_memoryManager.GetHistory(name.m_strFile, name.m_strStorage, name.m_strDataSet, &history) &&
        history)
        for (const Spectrum::CHistoryEvent& event : *history)
            texts << event.m_strDescription;
    return texts;
}

// The module object as far as the document reaches it.
class FakeModule : public Platform::Com::ComObject<Spectrum::ISpcModPtr> {
public:
    HRESULT SetDocument(Spectrum::CSpectrumDoc* doc) override
    {
        document = doc;
        doc->SetModule(this);
        return S_OK;
    }
    HRESULT SetFrame(Spectrum::CSpectrumChildFrame*) override { return S_OK; }
    Spectrum::CSpectrumDoc* document = nullptr;
};

inline constexpr CLSID kReportMakerClass = makeGuid("{6E1D2C40-1B7A-4E0F-9C55-2B1E0D4A7F31}");

class DocumentTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        MethodView::CMethodViewCtrl::registerClass();
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"),
                                                                moduleKey),
                  ERROR_SUCCESS);
        container->addModule(Spectrum::CLSID_SpectrumModule,
                             ComPtr<IUnknown>(static_cast<IUnknown*>(module.get())), moduleKey);
        container->setReportMaker(kReportMakerClass, reports);
        container->securityStore = security;
        security->fullName = QStringLiteral("Ada Analyst");
        panes = std::make_unique<Testing::FakePaneRegistration>(Testing::processingPaneClasses());
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void TearDown() override
    {
        docs.clear();
        flushDeletes();
        services.reset();
        panes.reset();
        TempEnvTest::TearDown();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A document after its new-document step (which must succeed).
    TestDoc* newDocument()
    {
        auto doc = std::make_unique<TestDoc>();
        docTemplate.AddDocument(doc.get());
        EXPECT_TRUE(doc->OnNewDocument());
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    // The graphs in a window, the panes in the processing view, the legend of the legend bar.
    void buildWindows(TestDoc* doc)
    {
        view.resize(400, 300);
        auto* host = new QWidget(&view);
        host->resize(400, 300);
        host->show(); // shown with the view
        legend = new Spectrum::CTEVLegend(host);
        ASSERT_TRUE(legend->Create(QString(), 0x10000000, QRect(0, 0, 100, 100), host, 1));
        doc->GetDocumentPanes().SetLegend(legend);
        doc->GetDocumentPanes().CreateGraphs(host);
        doc->GetDocumentPanes().CreateProcessingPanes(host);
    }
    // A data set in memory: count points from 400 nm, y = seed + i / 1000.
    QString addData(TestDoc* doc, const QString& file, const QString& ds, long count = 5, long mode = 2,
                    double seed = 0.1)
    {
        auto x = std::make_unique<double[]>(size_t(count));
        auto y = std::make_unique<double[]>(size_t(count));
        for (long i = 0; i < count; ++i) {
            x[size_t(i)] = 400.0 + double(i);
            y[size_t(i)] = seed + double(i) / 1000.0;
        }
        double *xs = x.get(), *ys = y.get();
        Spectrum::CSpcDataSetInfo info;
        info.m_strName = ds;
        std::unique_ptr<Spectrum::CMemoryStorage> method = Testing::SpecFileTestHost::methodOf({ds});
        auto& memory = doc->m_memoryManager;
        if (!memory.FileExists(file))
            memory.AddFile(file, TRUE);
        memory.AddStorage(file, QStringLiteral("Storage 1"));
        EXPECT_TRUE(memory.AddDataSet(file, QStringLiteral("Storage 1"), x, y, count, mode, method, &info));
        const QString name =
            Spectrum::CKineDataSetName(file, QStringLiteral("Storage 1"), ds).GetPackedName();
        doc->GetDocumentPanes().AddDataSetToPanes(name, xs, ys, count, mode, TRUE);
        return name;
    }
    // Writes the file, so that its data and every pane's object of it are saved.
    void saveClean(TestDoc* doc, const QString& file)
    {
        ASSERT_TRUE(doc->GetSaving().SaveDirtyFile(file));
        ASSERT_FALSE(doc->GetSaving().IsFileModified(file));
    }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<FakeModule> module{new FakeModule};
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    ComPtr<Testing::FakeSecurityStore> security = Testing::FakeSecurityStore::create();
    std::unique_ptr<Testing::FakePaneRegistration> panes;
    Testing::FakeLegendRegistration legendClass;
    std::unique_ptr<Testing::ScopedContainerServices> services;
    TevUI::CDocTemplate docTemplate{QStringLiteral("\nSpectrum\nSpectrum\n\n\n\n"), {}, {}, {}};
    QWidget view;
    Spectrum::CTEVLegend* legend = nullptr;
    std::vector<std::unique_ptr<TestDoc>> docs; // go before the view and the registrations
};

} // namespace DocTesting
