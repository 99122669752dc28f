// CMeasuringModuleObject: what the module objects of the measuring modules (spectrum, photometric,
// kinetics) share besides CTEVModuleObject: the document template added at start-up (the module
// gives its factory), the frame's
// bars shown while the module is active, the close check asked of the document, and the documents
// and frames that announce themselves, held weakly (the latest still there serves).
//
// Doc is the module's document; Frame its child frame (anything with ShowModuleBars(BOOL));
// Interfaces must include ITEVModule, ISecurity and ITEVContainerClient.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ModuleObject.h"

#include <QWidget>

#include <functional>

namespace Spectrum {

template <class Doc, class Frame, class... Interfaces>
class CMeasuringModuleObject : public CTEVModuleObject<Interfaces...> {
public:
    // ITEVModule: adds the module's document template to the application.
    HRESULT Initialize(LONG) override
    {
        CTEVManageState state(this->m_info.resources());
        if (TevUI::CWinApp* app = TevUI::AfxGetApp())
            app->AddDocTemplate(m_createTemplate());
        return S_OK;
    }
    // The latest frame shows or hides the module's bars; without one, ActivateWithoutFrame.
    HRESULT Activate(BOOL active) override
    {
        CTEVManageState state(this->m_info.resources());
        if (Frame* f = qobject_cast<Frame*>(m_frames.Latest()))
            f->ShowModuleBars(active);
        else
            ActivateWithoutFrame(active);
        return S_OK;
    }
    // ITEVContainerClient: TRUE without a document, else the document's close check.
    HRESULT CanClose(BOOL* canClose) override
    {
        if (!canClose)
            return E_POINTER;
        CTEVManageState state(this->m_info.resources());
        Doc* doc = document();
        *canClose = doc ? CanCloseDocument(*doc) : TRUE;
        return S_OK;
    }

    // The last document announced that is still there and open; null when none is.
    Doc* document() const { return m_documents.Latest(); }

protected:
    using TemplateFactory = std::function<TevUI::CDocTemplate*()>;
    CMeasuringModuleObject(const CModuleObjectInfo& info, TemplateFactory createTemplate)
        : CTEVModuleObject<Interfaces...>(info), m_createTemplate(std::move(createTemplate))
    {
    }

    virtual BOOL CanCloseDocument(Doc& doc) const = 0;
    virtual void ActivateWithoutFrame(BOOL) {}

    // The latest frame announced that still exists; null when none does.
    QWidget* latestFrame() const { return m_frames.Latest(); }
    // A document or frame announcing itself (null forgets them all).
    void AnnounceDocument(Doc* doc) { m_documents.Announce(doc); }
    void AnnounceFrame(QWidget* frame) { m_frames.Announce(frame); }
    // The same, and the document (the frame, where it takes one) is told its module.
    HRESULT AttachDocument(Doc* doc)
    {
        AnnounceDocument(doc);
        if (doc)
            doc->SetModule(this);
        return S_OK;
    }
    HRESULT AttachFrame(QWidget* widget)
    {
        AnnounceFrame(widget);
        static_assert(sizeof(Frame) > 0, "the frame's class must be complete here");
        if constexpr (requires(Frame * f, CMeasuringModuleObject * m) { f->SetModule(m); })
            if (auto* f = qobject_cast<Frame*>(widget))
                f->SetModule(this);
        return S_OK;
    }

private:
    TemplateFactory m_createTemplate;
    CModuleLinks<Doc> m_documents;
    CModuleLinks<QWidget> m_frames;
};

// A measuring module's document template: Doc in Frame, whose CreateClient(Doc*) makes the view,
// with the module's strings and shared menu.
template <class Template, class Doc, class Frame>
Template* MakeModuleDocTemplate(Platform::Resources::ResourceHandle resources, UINT resourceId,
                                CTEVMultiDocTemplate::MenuFactory menu)
{
    return new Template(
        resources, resourceId, [] { return new Doc; }, [] { return new Frame; },
        [](TevUI::CDocument* document, TevUI::CMDIChildWnd* frameWindow) -> QWidget* {
            auto* frame = qobject_cast<Frame*>(frameWindow);
            auto* doc = qobject_cast<Doc*>(document);
            return frame && doc ? frame->CreateClient(doc) : nullptr;
        },
        std::move(menu));
}

} // namespace Spectrum
