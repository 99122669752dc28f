// The control library's exports: the five drawing objects, the default link pane and their pages,
// served by class id. Report files name the drawing objects, so their classes may be created from
// files; the link pane is made by the layout view only.
#include "Common/TevOcx/TevOcx.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/ControlRegistration.h"
#include "Report/DrawObjects/DrawObjectPages.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"

namespace {

using namespace DrawObjects;
using Platform::Com::createFactoryFor;
using Platform::Com::kRegApartment;
using Platform::Com::kRegInsertable;
using Platform::Com::ServerClass;

// Fills in what the five drawing objects share, so each row of the table gives just its class id,
// two names and factory. Both registration flags are set here. A class that must not be
// insertable, like the link pane, has to be written out in full instead.
constexpr ServerClass drawingObject(CLSID clsid, const char* name, const char* progId,
                                    HRESULT (*factory)(REFIID, void**))
{
    return {clsid,
            name,
            progId,
            nullptr,
            "1.0",
            factory,
            false,
            kDrawObjectMiscStatus,
            kRegInsertable | kRegApartment};
}

// The link pane's row leaves out kRegInsertable and has its own status bits. The page rows stop
// after the factory, so the remaining members take their defaults.
const ServerClass kClasses[] = {
    drawingObject(CLSID_TextObject, "Tessarin Text Object", "Tessarin.TextObject.1",
                  &createFactoryFor<CTextObjectCtrl>),
    drawingObject(CLSID_LineObject, "Tessarin Line Object", "Tessarin.LineObject.1",
                  &createFactoryFor<CLineObjectCtrl>),
    drawingObject(CLSID_RectObject, "Tessarin Rectangle Object", "Tessarin.RectObject.1",
                  &createFactoryFor<CRectObjectCtrl>),
    drawingObject(CLSID_RoundRectObject, "Tessarin Round Rectangle Object", "Tessarin.RoundRectObject.1",
                  &createFactoryFor<CRoundRectObjectCtrl>),
    drawingObject(CLSID_CircleObject, "Tessarin Circle Object", "Tessarin.CircleObject.1",
                  &createFactoryFor<CCircleObjectCtrl>),
    {CLSID_DefaultLinkPane, "Tessarin Link Pane", "Tessarin.LinkPane.1", nullptr, "1.0",
     &createFactoryFor<CDefaultLinkPaneCtrl>, false, kLinkPaneMiscStatus, kRegApartment},
    {CLSID_TextPage, "Text", "DrawObjects.TextPage.1", nullptr, nullptr, &createFactoryFor<CTextPage>},
    {CLSID_LineFillPage, "Line and Fill", "DrawObjects.LineFillPage.1", nullptr, nullptr,
     &createFactoryFor<CLineFillPage>},
    {CLSID_PositionPage, "Position", "DrawObjects.PositionPage.1", nullptr, nullptr,
     &createFactoryFor<CPositionPage>},
};

// A subset of kClasses, kept by hand. A new drawing object needs a row in both arrays, or it would
// register without being marked loadable.
const CLSID kLoadable[] = {CLSID_TextObject, CLSID_LineObject, CLSID_RectObject, CLSID_RoundRectObject,
                           CLSID_CircleObject};

// Handed to kServer by address and not called directly here.
void start()
{
    TevUtil::InitTevUtil();
    TevOcx::InitTevOcx();
}

// Class requests, registration and unregistration all work from this one record, so the three
// cannot disagree about which classes exist.
const Platform::Com::ControlServer kServer{
    kClasses, {LIBID_DrawObjects, "1.0", "Tessarin Drawing Objects"}, &start};

// Declared ahead because DllRegisterServer calls it, while its definition needs the address of
// DllRegisterServer.
QString thisLibrary();

} // namespace

ORVEXA_COM_SERVER_MODULE()

extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return Platform::Com::serverGetClassObject(kServer, clsid, riid, ppv);
}

extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    // S_FALSE is a success code to FAILED(), so a caller has to compare with S_OK to learn whether
    // it may unload.
    return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT hr = Platform::Com::registerServerClasses(kServer, thisLibrary());
    if (FAILED(hr))
        return hr;
    // Runs after the classes are registered. The first class that cannot be marked ends the loop
    // with SELFREG_E_CLASS, and the registrations made above stay in place.
    for (const CLSID& clsid : kLoadable)
        if (!MarkClassLoadable(clsid))
            return SELFREG_E_CLASS;
    return hr;
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    return Platform::Com::unregisterServerClasses(kServer, thisLibrary());
}

namespace {

QString thisLibrary()
{
    // What matters about the address is that it lies inside this library; the exported function
    // serves because it is defined here.
    return libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
}

} // namespace
