// The report window as the window tests meet it: the module's report opened through its document
// template in a shown main frame over a fake container (undo manager, menu handler and, when the
// test gives one, the pinned property sheet), with its frame and layout view found, the status
// messages collected, and the helpers that every window test uses.
#pragma once

#include "DocumentFixture.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGView.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QMenuBar>
#include <QTest>

namespace ReportTesting {

class ReportWindowFixture : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        registerControls();
        undo = Testing::FakeUndoManager::create();
        if (IUnknown* sheet = pinnedSheet())
            container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet));
        TEVRegisterContainerServices({ComPtr<ITEVContainer>(container.get()), menus, undo, {}});
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(1000, 720);
        if (withMenuBar())
            main->setMenuBar(new QMenuBar);
        app->setMainWindow(main.get());
        module->Initialize(0);
        for (const auto& t : app->docTemplates())
            if (auto* r = qobject_cast<CRGDocTemplate*>(t.get()))
                report = qobject_cast<CRGDoc*>(r->OpenDocumentFile({}, true));
        ASSERT_TRUE(report);
        for (QWidget* w = report->GetFirstView(); w; w = w->parentWidget())
            if ((frame = qobject_cast<CRGChildFrame*>(w)))
                break;
        ASSERT_TRUE(frame);
        view = frame->GetView();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        frame->ActivateFrame();
        if (focusView())
            view->setFocus();
        QObject::connect(view, &CRGView::statusText, [this](const QString& text, UINT pane) {
            if (pane == 0)
                statusMessages << text;
        });
    }
    void TearDown() override
    {
        app->CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        main.reset();
        DocumentTest::TearDown();
    }

    // What a test adds to the window: the controls its pages hold, the container's pinned sheet
    // (null: none), a menu bar in the main frame, the view given the focus.
    virtual void registerControls() {}
    virtual IUnknown* pinnedSheet() { return nullptr; }
    virtual bool withMenuBar() const { return false; }
    virtual bool focusView() const { return true; }

    static CItemRect rectOf(const CRGCntrItem* item)
    {
        CItemRect r;
        item->GetItemRect(&r);
        return r;
    }
    QImage shotOf(QWidget* w)
    {
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        w->render(&image);
        return image;
    }

    ComPtr<Testing::FakeUndoManager> undo;
    ComPtr<Testing::FakeMenuHandler> menus = Testing::FakeMenuHandler::create();
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
    CRGDoc* report = nullptr;
    CRGChildFrame* frame = nullptr;
    CRGView* view = nullptr;
    QStringList statusMessages;
};

} // namespace ReportTesting
