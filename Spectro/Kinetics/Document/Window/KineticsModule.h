// CKineticsModule: the object through which the container loads the kinetics module. It adds the
// module's document template, answers its name and icons, shows the frame's bars when the module
// becomes active, asks the document before the container closes, and keeps the module's 21
// rights tokens for the security store. The document and the frame announce themselves
// (IKineModPtr); it holds them weakly, so a closed window or document is simply gone for it.
//
// CKinDocTemplate: the kinetics document template; it offers to open any file (the document
// refuses the types it cannot read).
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QPointer>

namespace Kinetics {

class CKineChildFrame;

// The module's automation interface: no members of its own.
struct IKineticsModule : IDispatch {
    static constexpr IID iid = makeGuid("{C1DD3560-C7CC-11D0-A3FD-0800099F5878}");
    using Base = IDispatch;
};

class CKineticsModule final : public Platform::Com::ComObject<ITEVModule, ISecurity, IKineticsModule,
                                                              IKineModPtr, ITEVContainerClient> {
public:
    static constexpr int kRightCount = 21;

    CKineticsModule();

    // ITEVModule
    HRESULT GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large) override;
    HRESULT Initialize(LONG reserved) override;
    // The frame's bars follow; nothing without a frame.
    HRESULT Activate(BOOL active) override;
    HRESULT GetMessageString(UINT commandId, QString* text) override;
    HRESULT GetName(QString* name) override;

    // ISecurity
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override;
    // Exactly 21 records, else 0 and the table stays.
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override;
    // The current table (there is no other).
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override;
    // At most size - 1 characters, always terminated (nothing for a null buffer or size 0).
    LONG GetName(OLECHAR* buffer, UINT size) override;
    LONG IsTokenEnabled(UINT rightId) override;

    // IKineModPtr
    HRESULT SetCurrentDocument(CKineticsDoc* document) override;
    HRESULT SetChildFrame(QWidget* frame) override;

    // ITEVContainerClient: TRUE without a document, else the document's close check.
    HRESULT CanClose(BOOL* canClose) override;

    CKineticsDoc* document() const { return m_pDoc; }
    CKineChildFrame* frame() const;
    const SECURITY_TOKEN* tokens() const { return m_tokens; }

private:
    ~CKineticsModule() override;

    QPointer<QWidget> m_pFrame;
    QPointer<CKineticsDoc> m_pDoc;
    SECURITY_TOKEN m_tokens[kRightCount];
};

class CKinDocTemplate : public Spectrum::CTEVMultiDocTemplate {
    Q_OBJECT
public:
    using CTEVMultiDocTemplate::CTEVMultiDocTemplate;
    // 5 with the open document of that path, 4 for the module's own extensions, 3 for any other.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override;
};

// The template with the module's document, frame, view and menu.
CKinDocTemplate* CreateKineticsDocTemplate();

} // namespace Kinetics
