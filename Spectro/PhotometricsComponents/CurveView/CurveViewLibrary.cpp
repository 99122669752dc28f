/*
 * Describes the control and its two property pages to the COM layer and carries out the library's
 * start-up and registration. One class table and one type library record serve class lookup,
 * registration and unregistration alike, so a class added to the table takes part in all three.
 * Start-up must have run before a control is created, because it initialises the graph and
 * regression libraries and chooses the language of the texts.
 */
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurvePages.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"

#include "Common/RegressLib/RegressLib.h"
#include "Common/TevOcx/TevOcx.h"
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Locale/Locale.h"

#include <mutex>

namespace CurveView {

namespace {

// Only the control has a version and status flags; the property pages leave these out.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_CurveViewCtrl, "Tessarin Photometric Calibration Curve Control", kCurveViewProgId, nullptr, "1.0",
     &Platform::Com::createFactoryFor<CCurveViewCtrl>, false, kCurveViewMiscStatus},
    {CLSID_EquationPropPage, "Tessarin Equation Property Page", "Calibration.CEquationPropPage", nullptr,
     nullptr, &Platform::Com::createFactoryFor<CEquationPropPage>},
    {CLSID_StatsPropPage, "Tessarin Statistics Property Page", "Photometric.CalCrvStatsPPG", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CStatsPropPage>},
};

const Platform::Com::TypeLibrary kTypeLibrary{LIBID_CURVEVIEWLib, "1.0", "CurveView ActiveX Control module"};

} // namespace

std::span<const Platform::Com::ServerClass> CurveViewClasses()
{
    return kClasses;
}

const Platform::Com::TypeLibrary& CurveViewTypeLibrary()
{
    return kTypeLibrary;
}

void StartCurveViewLibrary()
{
    static std::once_flag once;
    // call_once makes concurrent first callers wait until start-up has finished, so none goes on
    // with half-initialised libraries.
    std::call_once(once, [] {
        _InitializeGraphWin();
        RegressLib::InitRegressLibDLL();
        TevOcx::InitTevOcx();
        // The language is that of the thread making the first call and stays for the process. If
        // no library is found, curveString uses the built-in English texts.
        setCurveViewResources(Platform::Resources::findLanguageLibrary(StringFromGUID(CLSID_CurveViewCtrl),
                                                                       Platform::Locale::threadLocale()));
    });
}

HRESULT RegisterCurveViewLibrary(const QString& libraryPath)
{
    return Platform::Com::registerControlLibrary(kClasses, kTypeLibrary, libraryPath);
}

HRESULT UnregisterCurveViewLibrary(const QString& libraryPath)
{
    return Platform::Com::unregisterControlLibrary(kClasses, kTypeLibrary, libraryPath);
}

LONG RegisterCurveViewSecureObject(const char* parent)
{
    // The helper's success flag becomes a Windows error code, where 0 means success.
    return TevUtil::RegisterAsSecureObject(parent, CLSID_CurveViewCtrl) ? 0 : ERROR_CANTWRITE;
}

LONG UnregisterCurveViewSecureObject(const char* parent)
{
    return TevUtil::UnregisterAsSecureObject(parent, CLSID_CurveViewCtrl) ? 0 : ERROR_CANTWRITE;
}

} // namespace CurveView
