// The photometric window as the module's template makes it, on the real controls, in a test
// container with a main window: what the window's tests set up alike.
#pragma once

#include "Spectro/Photometric/Window/PhotoChildFrame.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/PhotometricModule.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace PhotoFrameTesting {

using namespace Photometric;
using Platform::Registry::Key;

// Owns the fake container, the module and the application objects, and leaves opening a document
// to each test. update(), shownPanes() and send() use frame, and closeDocument() uses doc, without
// a null check, so open() must have succeeded first.
class PhotoFrameFixture : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        // The window hosts these controls, so they are registered before any test can open a
        // document.
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"), moduleKey),
                  ERROR_SUCCESS);
        container->securityEnable = 0;
        container->addModule(CLSID_PhotometricModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet->unknown()));
        // Wraps the same container object that the tests keep changing through the container
        // member, so later settings such as securityEnable reach the module's side too.
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(1000, 760);
        app->setMainWindow(main.get());
        // Runs once the services, the application and the main window exist. It must leave exactly
        // one document template, because open() takes the front one without looking further.
        ASSERT_EQ(module->Initialize(0), S_OK);
        ASSERT_EQ(app->docTemplates().size(), 1u);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion has stopped SetUp early, and app is still null
        // then.
        if (app)
            app->DeleteDocTemplates();
        // Windows queued for deferred deletion go while the main window and the application still
        // exist; the second flush takes what destroying those two has queued.
        flushDeletes();
        main.reset();
        app.reset();
        flushDeletes();
        services.reset();
        TempEnvTest::TearDown();
    }
    // No event loop returns between the steps of a test, so deferred deletions would stay pending.
    // A null receiver means the objects of the whole thread.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A new document in its window, made as File > New makes it.
    CPhotoChildFrame* open()
    {
        doc = qobject_cast<CPhotoDoc*>(app->docTemplates().front()->OpenDocumentFile(QString(), true));
        frame = nullptr;
        // Climbs from the first view through its parents to the nearest photometric frame. Without
        // a document the loop does not start and the result is null.
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w && !frame; w = w->parentWidget())
            frame = qobject_cast<CPhotoChildFrame*>(w);
        return frame;
    }
    void closeDocument()
    {
        doc->OnCloseDocument();
        flushDeletes();
        // Both pointers are borrowed, so they are cleared once the document and its window are
        // gone.
        doc = nullptr;
        frame = nullptr;
    }
    CCmdUI update(UINT id) const
    {
        CCmdUI ui(id);
        EXPECT_TRUE(frame->OnUpdateCommand(id, &ui)) << id;
        return ui;
    }
    std::array<bool, 4> shownPanes() const
    {
        std::array<bool, 4> shown{};
        for (int kind = 0; kind < 4; ++kind)
            shown[size_t(kind)] = frame->IsPaneShown(kind);
        return shown;
    }
    qintptr send(UINT message, quintptr wParam, qintptr lParam)
    {
        // sendEvent delivers before it returns, so the event can live on the stack and its result
        // is ready to read.
        CPhotoFrameMessage m(message, wParam, lParam);
        QCoreApplication::sendEvent(frame, &m);
        return m.result;
    }

    TevUtil::ScopedRecordingMessages messages;
    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<CPhotometricModule> module{new CPhotometricModule};
    ComPtr<Testing::RecordingPinnedSheet> sheet{new Testing::RecordingPinnedSheet};
    std::unique_ptr<Testing::ScopedContainerServices> services;
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
    CPhotoDoc* doc = nullptr;
    CPhotoChildFrame* frame = nullptr;
};

} // namespace PhotoFrameTesting
