// What the kinetics window's tests share: an application with its MDI main frame, a container
// with the module's key, the pinned sheet and the real module object, and the module's template
// making the document with its frame.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Window/KineChildFrame.h"
#include "Spectro/Kinetics/Window/KineticsModule.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <memory>

namespace KineticsWindowTesting {

using namespace Kinetics;

// An undo manager that counts the releases of the current context.
class CountingUndoManager : public Platform::Com::ComObject<ITEVUndoManager> {
public:
    // Goes up by one for each ReleaseContext call, whatever context id comes in, and nothing here
    // sets it back, so a test that looks twice has to compare with its earlier reading.
    int releases = 0;
    // The calls that change the undo list report success and keep nothing, so the code under test
    // runs on as if its task had been taken.
    HRESULT AddTask(LONG, ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT Reserved(LONG, LONG, LONG) override { return S_OK; }
    HRESULT RemoveAll(LONG, LONG) override { return S_OK; }
    HRESULT UndoTo(ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT RedoTo(ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT ReleaseContext(LONG) override
    {
        ++releases;
        return S_OK;
    }
    // The enumerations, the descriptions and NewContext answer E_NOTIMPL without touching their
    // out parameters, so a caller has to look at the result before it reads them.
    HRESULT EnumUndo(IEnumTEVUndoRedo**, LONG) override { return E_NOTIMPL; }
    HRESULT EnumRedo(IEnumTEVUndoRedo**, LONG) override { return E_NOTIMPL; }
    HRESULT GetUndoDescription(BSTR*, LONG) override { return E_NOTIMPL; }
    HRESULT GetRedoDescription(BSTR*, LONG) override { return E_NOTIMPL; }
    HRESULT NewContext(LONG*) override { return E_NOTIMPL; }
    // Hands out the same id, 1, on each call, so tasks cannot be told apart by it; id has to point
    // to storage.
    HRESULT NewTaskId(LONG* id) override
    {
        *id = 1;
        return S_OK;
    }
};

class KineticsWindowTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Kinetics"),
                                                                moduleKey),
                  ERROR_SUCCESS);
        container->securityEnable = 0;
        container->glpCompliant = 0;
        container->addModule(CLSID_KineticsModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet->unknown()));
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), {}});
        // The panes' controls: recording stand-ins, unless the test registers the real ones.
        if (standInControls)
            controls = std::make_unique<Testing::FakePaneRegistration>(
                std::vector<CLSID>{makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}"),
                                   makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}"),
                                   makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}"),
                                   makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}"),
                                   makeGuid("{34976AC3-F524-11CF-9649-0800096BAA1D}"),
                                   makeGuid("{85CC8503-37F6-11D0-954C-0800096B7523}"),
                                   makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}"),
                                   makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}"),
                                   makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}"),
                                   makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}")});
        // The method view's control too, unless the test made its own stand-in class already.
        ComPtr<IUnknown> probe;
        if (standInControls && FAILED(CoCreateInstance(CLSID_MethodTextControl, probe)))
            standInMethodText = std::make_unique<Testing::FakeMethodTextRegistration>();
        // An object made by the attempt is let go here, not at the end of SetUp, so it is gone
        // before the application and the module start.
        probe.reset();
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(900, 700);
        app->setMainWindow(main.get());
        module->Initialize(0);
    }
    // Takes things down from the windows outwards: templates, main frame and application go first,
    // with pending deletes run in between, and only then the services and control classes that
    // those windows may still use while they close.
    void TearDown() override
    {
        // A failed assertion in SetUp returns before the application is made, and TearDown still
        // runs then.
        if (app)
            app->DeleteDocTemplates();
        flushDeletes();
        main.reset();
        app.reset();
        flushDeletes();
        services.reset();
        controls.reset();
        standInMethodText.reset();
        TempEnvTest::TearDown();
    }
    // Objects given to deleteLater go when an event loop gets round to them; the tests run none of
    // their own here, so their delete events are delivered by hand.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Needs at least one registered template, so it is good from the end of SetUp until TearDown
    // deletes the templates.
    TevUI::CDocTemplate* kineticsTemplate() const { return app->docTemplates().front().get(); }
    // The document with its frame made and shown.
    CKineticsDoc* openWindow()
    {
        auto* doc = qobject_cast<CKineticsDoc*>(kineticsTemplate()->OpenDocumentFile(QString(), true));
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value; the
        // caller gets null if the document is missing or of another class.
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    static CKineChildFrame* frameOf(CKineticsDoc* doc)
    {
        // Climbs from the document's first view through its parents to the frame; a null document
        // or one without a view gives null.
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<CKineChildFrame*>(w))
                return frame;
        return nullptr;
    }
    void closeDocument(CKineticsDoc* doc)
    {
        // Closing leaves deletes pending, and the flush carries them out, so doc and its frame and
        // views must not be used after this call.
        doc->OnCloseDocument();
        flushDeletes();
    }
    // Runs the update handler of a command.
    static CCmdUI update(CKineChildFrame* frame, UINT id)
    {
        CCmdUI ui(id);
        frame->OnUpdateCommand(id, &ui);
        return ui;
    }

    TevUtil::ScopedRecordingMessages messages;
    // Read once, in SetUp, so a test class that wants the real controls has to clear it earlier,
    // in its constructor or before it calls this SetUp.
    bool standInControls = true;
    std::unique_ptr<Testing::FakePaneRegistration> controls;
    std::unique_ptr<Testing::FakeMethodTextRegistration> standInMethodText;
    Testing::FakeLegendRegistration legendClass;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<CKineticsModule> module{new CKineticsModule};
    ComPtr<Testing::RecordingPinnedSheet> sheet{new Testing::RecordingPinnedSheet};
    ComPtr<CountingUndoManager> undo{new CountingUndoManager};
    std::unique_ptr<Testing::ScopedContainerServices> services;
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
};

} // namespace KineticsWindowTesting
