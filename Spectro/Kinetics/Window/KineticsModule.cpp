/*
 * Supplies the kinetics module's fixed facts (resources, class ID, text lookup, icon and rights
 * names) to the shared measuring-module base, together with the factory for its document template.
 * The constructor passes both on. Documents and frames then announce themselves through the two
 * setters, which hand them to the base's tracking, and `frame()` reads the latest frame back from
 * there. When a file is to be opened, the template rates how well its path suits this module.
 */
#include "Spectro/Kinetics/Window/KineticsModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/KineChildFrame.h"
#include "Spectro/Kinetics/Window/KineMenus.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include <QIcon>

namespace Kinetics {

namespace {

using Spectrum::CTEVManageState;

// The module's icon: a time course rising to its plateau over the time axis.
QIcon moduleIcon(int size)
{
    return QIcon(QStringLiteral(":/kinetics/module-%1.png").arg(size));
}

// The 21 names from a comma-led list.
QStringList rightNames()
{
    // The leading comma puts an empty piece at index 0, so names start at index 1: ",A,B" gives A
    // at 1 and B at 2. A list that is too short yields empty strings, which keeps the result at 21
    // entries.
    const QStringList names = kineticsString(IDS_TOKEN_NAMES).split(QLatin1Char(','));
    QStringList texts;
    for (int i = 1; i <= CKineticsModule::kRightCount; ++i)
        texts << names.value(i);
    return texts;
}

const Spectrum::CModuleObjectInfo kModuleInfo{moduleResources, CLSID_KineticsModule,   kineticsString,
                                              IDS_MODULE_NAME, IDS_SECURE_OBJECT_NAME, moduleIcon,
                                              rightNames};

} // namespace

CKineticsModule::CKineticsModule() : CMeasuringModuleObject(kModuleInfo, CreateKineticsDocTemplate)
{
    // A loaded module tells about RX-230 files again.
    CKineticsDoc::ArmRx230Notice();
}

CKineticsModule::~CKineticsModule() = default;

CKineChildFrame* CKineticsModule::frame() const
{
    // Null both when no frame is left and when the latest one is of another class.
    return qobject_cast<CKineChildFrame*>(latestFrame());
}

// ---- IKineModPtr ------------------------------------------------------------------------------

HRESULT CKineticsModule::SetCurrentDocument(CKineticsDoc* document)
{
    return AttachDocument(document);
}

HRESULT CKineticsModule::SetChildFrame(QWidget* frameWidget)
{
    return AttachFrame(frameWidget);
}

// ---- Document template ------------------------------------------------------------------------

TevUI::CDocTemplate::Confidence CKinDocTemplate::MatchDocType(const QString& path,
                                                              TevUI::CDocument*& match) const
{
    // `SkipEmptyParts` drops the empty piece before the leading "|"; otherwise an empty extension
    // would count among the module's own.
    CTEVManageState state(moduleResources());
    // A "|"-led list.
    return matchModuleDocType(
        path, match, kineticsString(IDS_NATIVE_EXTENSIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

CKinDocTemplate* CreateKineticsDocTemplate()
{
    return Spectrum::MakeModuleDocTemplate<CKinDocTemplate, CKineticsDoc, CKineChildFrame>(
        moduleResources(), IDR_KINETICS_TYPE, [] { return CreateKineticsMenu(); });
}

} // namespace Kinetics
