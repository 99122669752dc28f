// CPhotometricModule: the object through which the container loads the photometric module. It
// answers the module's name and icons, shows the module's bars when the module becomes active,
// asks the document before the container closes, and keeps the module's 15 rights for the
// security store. Documents and frames announce themselves (IPhotoModPtr); the module holds them
// weakly and serves the last one announced that is still open, so a closed window or document is
// simply gone for it and the one announced before takes its place.
//
// CPhotoDocTemplate: the photometric document template and which files it claims.
#pragma once

#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MeasuringModule.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"

namespace Photometric {

class CPhotoChildFrame;

class ResolveLinks;

// The module's automation interface: no members of its own.
struct IPhotometricModule : IDispatch {
    static constexpr IID iid = makeGuid("{E75387AC-5412-11D0-ACA7-444553540000}");
    using Base = IDispatch;
};

// The module's rights, by right id.
enum ModuleRight : UINT {
    RIGHT_SAVE_FILE = 0,
    RIGHT_LOAD_FILE,
    RIGHT_PRINT_REPORT,
    RIGHT_EDIT_METHOD,
    RIGHT_AUTO_ZERO,
    RIGHT_BASELINE,
    RIGHT_GOTO_WAVELENGTH,
    RIGHT_ACQUIRE,
    RIGHT_PROPERTIES,
    RIGHT_EDIT_SETTINGS,
    RIGHT_MANIPULATION,
    RIGHT_STATISTICS,
    RIGHT_MAKE_STANDARD,
    RIGHT_CELL_BLANK,
    RIGHT_OVERWRITE_DATA,
};
inline constexpr int kModuleRightCount = RIGHT_OVERWRITE_DATA + 1;

class CPhotometricModule final
    : public Spectrum::CMeasuringModuleObject<CPhotoDoc, CPhotoChildFrame, IPhotometricModule, ITEVModule,
                                              IPhotoModPtr, ITEVReportMakerClient, ITEVContainerClient,
                                              ISecurity> {
public:
    CPhotometricModule();

    // IPhotoModPtr
    HRESULT LinkFirst(CPhotoDoc* document) override;
    HRESULT LinkSecond(QWidget* frame) override;

    // ITEVReportMakerClient: report objects filled from the current document. LinkObject answers
    // S_OK when the object was filled, S_FALSE when it was left as it was.
    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override;
    // A report object loaded from a photometric file the user chooses (not the document's own):
    // 0, the loader's negative result, or E_FAIL.
    HRESULT LoadLinkFromFile(IUnknown** report) override;
    // "Active Data File": the document's file name ("Untitled" included); other fields are empty.
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override;
    // The "View Links" sheet on the document's file name; 0 whatever the user does.
    HRESULT ResolveLinks(void* links) override;
    HRESULT InitObject(IUnknown** object) override;
    HRESULT ReleaseObject(IUnknown** object) override;
    // Saves the modified document in place (within the rights); E_FAIL when that did not work.
    HRESULT RefreshObject(IUnknown** object, VARIANT* links) override;
    // "Link 1" for every class.
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) override;
    // The slot after the link description; not implemented.
    HRESULT Reserved2(VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
    // The document's file name after the last successful link; empty after a failed one.
    const QString& LinkedFileName() const { return m_strLinkedFileName; }
    // How the "View Links" sheet is run (tests answer it); by default modally.
    void SetResolveLinksRunner(std::function<void(Photometric::ResolveLinks&)> runner)
    {
        m_resolveLinksRunner = std::move(runner);
    }

    // The last frame announced that still exists; null when none does.
    QWidget* frame() const { return latestFrame(); }

private:
    ~CPhotometricModule() override;
    BOOL CanCloseDocument(CPhotoDoc& doc) const override { return doc.CanCloseModule(); }
    // Without a frame the registered document's photometer status bar is shown or hidden alone.
    void ActivateWithoutFrame(BOOL active) override;

    QString m_strLinkedFileName;
    std::function<void(Photometric::ResolveLinks&)> m_resolveLinksRunner;
};

class CPhotoDocTemplate : public Spectrum::CTEVMultiDocTemplate {
    Q_OBJECT
public:
    using CTEVMultiDocTemplate::CTEVMultiDocTemplate;
    // The open document of the same file (however its path is spelt) with yesAlreadyOpen; the
    // module's own extensions, whatever their case, yesAttemptNative; anything else
    // yesAttemptForeign. Paths compare exactly: two names that differ only in case are two files.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override;
};

// The template of string and menu 22500: CPhotoDoc in a CPhotoChildFrame.
CPhotoDocTemplate* CreatePhotoDocTemplate();

} // namespace Photometric
