/*
 * Supplies what is particular to the spectrum module and leaves the general work to its base
 * classes. A constant descriptor bundles the module's ids, strings, icon and rights names; the
 * constructor passes it to the base together with the function that makes the document template.
 * Documents and frames that register are forwarded to the base, and the template decides which
 * files it claims from a list of extensions held in the string resources.
 */
#include "Spectro/Spectrum/Window/SpectrumModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/WindowMenus.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QIcon>

namespace Spectrum {

namespace {

// The module's icon: a spectrum curve over a baseline.
QIcon moduleIcon(int size)
{
    return QIcon(QStringLiteral(":/spectrum/module-%1.png").arg(size));
}

// The names are read from consecutive string ids, so the strings from IDS_TOKEN_FIRST on must
// stand in the order of ModuleRight: RIGHT_LOAD_FILE is 2 and takes IDS_TOKEN_FIRST + 2. A right
// inserted in the enum needs its string at the same place, or the later names shift.
QStringList rightNames()
{
    QStringList texts;
    for (UINT i = 0; i < kModuleRightCount; ++i)
        texts << windowString(IDS_TOKEN_FIRST + i);
    return texts;
}

QString moduleString(UINT id)
{
    return windowString(id);
}

const CModuleObjectInfo kModuleInfo{moduleResources, CLSID_SpectrumModule,   moduleString,
                                    IDS_MODULE_NAME, IDS_SECURE_OBJECT_NAME, moduleIcon,
                                    rightNames};

} // namespace

CSpectrumModule::CSpectrumModule() : CMeasuringModuleObject(kModuleInfo, CreateSpectrumDocTemplate) {}

CSpectrumModule::~CSpectrumModule() = default;

// ---- ISpcModPtr -------------------------------------------------------------------------------

HRESULT CSpectrumModule::SetDocument(CSpectrumDoc* document)
{
    return AttachDocument(document);
}

HRESULT CSpectrumModule::SetFrame(CSpectrumChildFrame* frame)
{
    return AttachFrame(frame);
}

// ---- Document template ------------------------------------------------------------------------

CSpectrumDocTemplate::CSpectrumDocTemplate(Platform::Resources::ResourceHandle module, UINT resourceId,
                                           DocumentFactory document, FrameFactory frame, ViewFactory view,
                                           const MenuFactory& menu)
    : CTEVMultiDocTemplate(module, resourceId, std::move(document), std::move(frame), std::move(view), menu)
{
}

TevUI::CDocTemplate::Confidence CSpectrumDocTemplate::MatchDocType(const QString& path,
                                                                   TevUI::CDocument*& match) const
{
    QStringList native;
    // Both ends of the id range count, so an extension added to the resources must keep the ids
    // contiguous and move IDS_NATIVE_EXT_LAST.
    for (UINT id = IDS_NATIVE_EXT_FIRST; id <= IDS_NATIVE_EXT_LAST; ++id)
        native << windowString(id);
    return matchModuleDocType(path, match, native);
}

CSpectrumDocTemplate* CreateSpectrumDocTemplate()
{
    return MakeModuleDocTemplate<CSpectrumDocTemplate, CSpectrumDoc, CSpectrumChildFrame>(
        moduleResources(), IDR_SPECTRUM_TYPE, [] { return CreateSpectrumMenu(); });
}

} // namespace Spectrum
