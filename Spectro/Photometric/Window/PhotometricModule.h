// CPhotometricModule: the object through which the container loads the photometric module. It
// answers the module's name and icons, shows the module's bars when the module becomes active,
// asks the document before the container closes, and keeps the module's 15 rights for the
// security store. Documents and frames announce themselves (IPhotoModPtr); the module holds them
// weakly and serves the last one announced that is still open, so a closed window or document is
// simply gone for it and the one announced before takes its place.
//
// CPhotoDocTemplate: the photometric document template and which files it claims.
#pragma once

#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ModuleObject.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"

namespace Photometric {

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
    : public Spectrum::CTEVModuleObject<IPhotometricModule, ITEVModule, IPhotoModPtr, ITEVContainerClient,
                                        ISecurity> {
public:
    CPhotometricModule();

    // ITEVModule
    // Adds the photometric document template to the application.
    HRESULT Initialize(LONG reserved) override;
    // The registered frame shows or hides the module's bars (without a frame: the photometer status
    // bar of the registered document).
    HRESULT Activate(BOOL active) override;

    // IPhotoModPtr
    HRESULT LinkFirst(CPhotoDoc* document) override;
    HRESULT LinkSecond(QWidget* frame) override;

    // ITEVContainerClient: TRUE without a document, else the document's close check.
    HRESULT CanClose(BOOL* canClose) override;

    // The last document announced that is still open; null when none is.
    CPhotoDoc* document() const { return m_documents.Latest(); }
    // The last frame announced that still exists; null when none does.
    QWidget* frame() const { return m_frames.Latest(); }

private:
    ~CPhotometricModule() override;

    Spectrum::CModuleLinks<CPhotoDoc> m_documents;
    Spectrum::CModuleLinks<QWidget> m_frames;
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
