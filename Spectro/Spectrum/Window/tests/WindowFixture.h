// What the window's tests share: an application with its MDI main frame, a container with the
// module's key and the real module object, the processing panes, legend and method text as fakes
// made by class id, the real spectrum graph, and the module's template making documents.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Platform/Registry/Registry.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace WindowTesting {

// The document with its record open to the tests.
class TestDoc : public Spectrum::CSpectrumDoc {
public:
    using CSpectrumDoc::m_bGLPCompliant;
    using CSpectrumDoc::m_bSecurityEnabled;
    using CSpectrumDoc::m_memoryManager;
    using CSpectrumDoc::m_pPhotometerStatus;
    using CSpectrumDoc::m_strSelectedDataSet;
};

using Testing::RecordingPinnedSheet;

// The main window as the container's would be: it keeps the commands that reach it and runs only
// Exit, like the container's own frame.
class RecordingMainFrame : public TevUI::CMDIFrameWnd {
public:
    std::vector<UINT> commands;
    bool OnCommand(UINT id) override
    {
        commands.push_back(id);
        return id == Spectrum::ID_APP_EXIT;
    }
    bool OnUpdateCommand(UINT id, CCmdUI* ui) override
    {
        if (id != Spectrum::ID_APP_EXIT)
            return false;
        ui->Enable(TRUE);
        return true;
    }
};

class WindowTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        MethodView::CMethodViewCtrl::registerClass();
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"),
                                                                moduleKey),
                  ERROR_SUCCESS);
        container->addModule(Spectrum::CLSID_SpectrumModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet->unknown()));
        panes = std::make_unique<Testing::FakePaneRegistration>(Testing::processingPaneClasses());
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<RecordingMainFrame>();
        main->resize(900, 700);
        app->setMainWindow(main.get());
        module->Initialize(0);
    }
    void TearDown() override
    {
        if (app)
            app->DeleteDocTemplates();
        flushDeletes();
        main.reset();
        app.reset();
        flushDeletes();
        services.reset();
        panes.reset();
        TempEnvTest::TearDown();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TevUI::CDocTemplate* spectrumTemplate() const { return app->docTemplates().front().get(); }
    // A new spectrum document with its frame made and shown.
    TestDoc* openWindow()
    {
        auto* doc = static_cast<TestDoc*>(spectrumTemplate()->OpenDocumentFile(QString(), true));
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    static Spectrum::CSpectrumChildFrame* frameOf(Spectrum::CSpectrumDoc* doc)
    {
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<Spectrum::CSpectrumChildFrame*>(w))
                return frame;
        return nullptr;
    }
    // Closes the document (its frame goes for good).
    void closeDocument(Spectrum::CSpectrumDoc* doc)
    {
        doc->OnCloseDocument();
        flushDeletes();
    }
    DWORD registryValue(const QString& subKey, const QString& name, DWORD fallback = 99)
    {
        Platform::Registry::Key key;
        if (moduleKey.open(subKey, key, Platform::Registry::Access::Read) != ERROR_SUCCESS)
            return fallback;
        DWORD value = fallback;
        key.queryDWord(name, value);
        return value;
    }
    void setRegistryValue(const QString& subKey, const QString& name, DWORD value)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(moduleKey.create(subKey, key), ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(name, value), ERROR_SUCCESS);
    }
    // A data set in the document's memory.
    void addFile(TestDoc* doc, const QString& file) { doc->m_memoryManager.AddFile(file, TRUE); }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Spectrum::CSpectrumModule> module{new Spectrum::CSpectrumModule};
    ComPtr<RecordingPinnedSheet> sheet{new RecordingPinnedSheet};
    std::unique_ptr<Testing::FakePaneRegistration> panes;
    std::optional<Testing::FakeLegendRegistration> legendClass{std::in_place};
    std::unique_ptr<Testing::ScopedContainerServices> services;
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<RecordingMainFrame> main;
};

} // namespace WindowTesting
