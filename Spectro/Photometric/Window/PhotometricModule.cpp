/*
 * Connects the photometric window to the module framework: identity, rights, document and frame.
 * kModuleInfo and the template factory go to the base class in the constructor; LinkFirst then
 * attaches a document and makes the module answer its questions about rights, and LinkSecond
 * attaches the frame. The document template decides whether a path belongs to this module or is
 * already open, and supplies the document, frame and menu types for new windows.
 */
#include "Spectro/Photometric/Window/PhotometricModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"
#include "Spectro/Photometric/Window/PhotoChildFrame.h"
#include "Spectro/Photometric/Window/PhotoMenus.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace Photometric {

namespace {

using Spectrum::CTEVManageState;

// The module's icon: a calibration line through its standards over the concentration axis.
QIcon moduleIcon(int size)
{
    // The size picks the picture: 16 gives ":/photometric/module-16.png".
    return QIcon(QStringLiteral(":/photometric/module-%1.png").arg(size));
}

// The same file for every spelling of its path: the resolved path of an existing file, else the
// cleaned absolute path.
QString samePathKey(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist, which selects the second form.
    // That one only tidies the text, "C:/a/../b" becoming "C:/b", and does not follow links.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The module's rights; a right's id is its position.
const UINT kRightNames[kModuleRightCount] = {
    IDS_RIGHT_SAVE_FILE,     IDS_RIGHT_LOAD_FILE,     IDS_RIGHT_PRINT_REPORT,    IDS_RIGHT_EDIT_METHOD,
    IDS_RIGHT_AUTO_ZERO,     IDS_RIGHT_BASELINE,      IDS_RIGHT_GOTO_WAVELENGTH, IDS_RIGHT_ACQUIRE,
    IDS_RIGHT_PROPERTIES,    IDS_RIGHT_EDIT_SETTINGS, IDS_RIGHT_MANIPULATION,    IDS_RIGHT_STATISTICS,
    IDS_RIGHT_MAKE_STANDARD, IDS_RIGHT_CELL_BLANK,    IDS_RIGHT_OVERWRITE_DATA,
};

QStringList rightNames()
{
    QStringList texts;
    // Keeps the table's order, because a name's place in this list has to equal the right's id.
    // Inserting a right in the middle would shift the ids of all later ones.
    for (UINT id : kRightNames)
        texts << windowString(id);
    return texts;
}

// Holds functions rather than finished texts and icons, so these are fetched when the framework
// asks for them.
const Spectrum::CModuleObjectInfo kModuleInfo{moduleResources, CLSID_PhotometricModule, photometricString,
                                              IDS_MODULE_NAME, IDS_SECURE_OBJECT_NAME,  moduleIcon,
                                              rightNames};

} // namespace

CPhotometricModule::CPhotometricModule() : CMeasuringModuleObject(kModuleInfo, CreatePhotoDocTemplate) {}

CPhotometricModule::~CPhotometricModule() = default;

// ---- The framework's module object -------------------------------------------------------------

void CPhotometricModule::ActivateWithoutFrame(BOOL active)
{
    // Without a document there is no status to show and the call does nothing.
    if (CPhotoDoc* doc = document())
        Spectrum::ShowPhotometerStatus(active, doc->StatusBar().GetPhotometerStatus());
}

// ---- IPhotoModPtr -----------------------------------------------------------------------------

HRESULT CPhotometricModule::LinkFirst(CPhotoDoc* doc)
{
    if (!doc)
        return S_OK;
    AttachDocument(doc);
    // The document asks for a right by its English name; the security store's token of that
    // right answers (the module outlives its documents).
    doc->ContainerLinks().SetRightsSource([this](const QString& right) {
        // The loop index is the token's id: the name of IDS_RIGHT_BASELINE is found at position 5,
        // so token 5 answers. A name that matches no entry is refused.
        for (int id = 0; id < kModuleRightCount; ++id)
            if (windowBuiltInString(kRightNames[id]) == right)
                return IsTokenEnabled(UINT(id)) ? TRUE : FALSE;
        return FALSE;
    });
    return S_OK;
}

HRESULT CPhotometricModule::LinkSecond(QWidget* frameWidget)
{
    // A missing frame counts as success, as a missing document does in LinkFirst; otherwise the
    // result of attaching decides.
    return frameWidget ? AttachFrame(frameWidget) : S_OK;
}

// ---- Document template ------------------------------------------------------------------------

TevUI::CDocTemplate::Confidence CPhotoDocTemplate::MatchDocType(const QString& path,
                                                                TevUI::CDocument*& match) const
{
    CTEVManageState state(moduleResources());
    // Worked out once and captured by the comparison below, which runs against open documents.
    const QString key = samePathKey(path);
    QStringList native;
    for (UINT id : {IDS_EXTENSION_STANDARD, IDS_EXTENSION_SAMPLE, IDS_EXTENSION_PHOTOMETRIC,
                    IDS_EXTENSION_METHOD, IDS_EXTENSION_OLDER_METHOD, IDS_EXTENSION_INSTRUMENT})
        native << windowString(id);
    // An untitled document or one without a path never matches. The keys are compared with case,
    // so paths differing only in case match only where samePathKey gives them the same text.
    return matchModuleDocType(path, match, native, [&key](TevUI::CDocument* doc) {
        auto* photo = qobject_cast<CPhotoDoc*>(doc);
        return photo && photo->HasName() && !photo->GetPathName().isEmpty() &&
               samePathKey(photo->GetPathName()) == key;
    });
}

CPhotoDocTemplate* CreatePhotoDocTemplate()
{
    // The menu is passed as a function, so it is built when the template calls for it and not
    // here.
    return Spectrum::MakeModuleDocTemplate<CPhotoDocTemplate, CPhotoDoc, CPhotoChildFrame>(
        moduleResources(), IDR_PHOTOMETRIC_TYPE, [] { return CreatePhotometricMenu(); });
}

} // namespace Photometric
