// The module of a table control library (unknown-sample, standards, SEP): one table per library
// names its control, its property pages and its type library; PHOTOTBL_TABLE_MODULE_EXPORTS
// turns it into the library's six exports. The three libraries differ only in their tables.
#pragma once

#include "Common/TevCalc/TevCalc.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Com/ControlRegistration.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

namespace PhotoTbl {

// The registration flags of a table control: activate when visible, set client site first,
// inside out, can't link inside, recompose on resize.
inline constexpr DWORD kTableMiscStatus = 131473; // 0x20191

using ClassFactoryMaker = HRESULT (*)(REFIID riid, void** ppv);

// The control of a table library: its type name, program id, version 1.0 and registration flags
// (Platform::Com::kRegInsertable, kRegApartment). A null factory registers a class not made yet.
constexpr Platform::Com::ServerClass TableControl(CLSID clsid, const char* typeName, const char* progId,
                                                  DWORD regFlags, ClassFactoryMaker factory = nullptr)
{
    return {clsid, typeName, progId, nullptr, "1.0", factory, false, kTableMiscStatus, regFlags};
}

// A property page: registered by class id with its name alone.
constexpr Platform::Com::ServerClass TablePage(CLSID clsid, const char* name,
                                               ClassFactoryMaker factory = nullptr)
{
    return {clsid, name, nullptr, nullptr, nullptr, factory};
}

// The framework's columns and rows pages, which every table library serves under the same class
// ids; name: what the library registers them by.
constexpr Platform::Com::ServerClass FrameworkColumnsPage(const char* name)
{
    return TablePage(CLSID_ViewColsPropPage, name, &Platform::Com::createFactoryFor<CViewColsPropPage>);
}
constexpr Platform::Com::ServerClass FrameworkRowsPage(const char* name)
{
    return TablePage(CLSID_ViewRowsPropPage, name, &Platform::Com::createFactoryFor<CViewRowsPropPage>);
}

// The start of a table library, once before its first class object: tevutil's texts, then
// tevcalc's, join the resource chain.
inline void StartTableModule()
{
    TevUtil::InitTevUtil();
    TevCalc::InitTevCalc();
}

// A library's table: its classes (the control first, then its pages) and its type library.
// Declared as
//     const PhotoTbl::TableModule kModule{kClasses, {LIBID, "1.0", "help string"},
//     &PhotoTbl::StartTableModule};
using TableModule = Platform::Com::ControlServer;

} // namespace PhotoTbl

// DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer (the type library,
// then the classes this library serves), DllRegisterSecureObject and DllUnregisterSecureObject
// (the control below the given group of secure objects).
#define PHOTOTBL_TABLE_MODULE_EXPORTS(module)                                                                \
    ORVEXA_COM_SERVER_EXPORTS(module)                                                                        \
    TEV_SECURE_OBJECT_EXPORTS(module.classes.front().clsid)
