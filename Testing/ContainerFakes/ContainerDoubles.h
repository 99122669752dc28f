// Doubles of the parts that the container loads by class id: a security store with scripted
// results, three modules and a report generator. They are served by the in-process server
// library libOrvexaContainerDoubles.so, which a test registers in its temporary registry
// (registerContainerDoubles), so that the container finds them exactly as it finds the real ones;
// a program started by a test loads the same server.
//
// Each double reads its script from HKEY_LOCAL_MACHINE "Software\Orvexa Test Doubles\<name>"
// (scriptKey) when it is asked, and writes every call it receives into the journal: in memory
// for the process, and appended to the file named by $ORVEXA_DOUBLES_JOURNAL when that is set.
//
// Security store ("SecurityStore"): "OpenResults" and "LoginResults" are comma-separated results
// used one per call (the last repeats; Open defaults to 1, LoginDialog to 0); "OpenError" is the
// error text a failed Open leaves; "CreateResult" (DWORD, default 1) whether CreateDatabase
// succeeds, creating an empty file at the path; "UserName", "FullName"; "DenyRights" (DWORD)
// refuses every token that ApplyRights hands out (by default all are granted); "NotAdministrator"
// (DWORD) makes the logged-in user an ordinary one.
// Modules and report generator (the class id text in braces): "Name" (GetName), "FailGetName",
// "ThrowInInitialize", "NoDocument" (the template opens no document), "RefuseClose", "Busy"
// (report generator's IsBusy) as DWORDs; "DocName" (the template's document name, by default the
// class id text; "Report" for the report generator), "WindowTitle" (by default the name),
// "FileExtension" (default ".dbl", ".rpt" for the report generator); "ModuleBar" (DWORD): Activate
// shows and hides the module's dock bar "<name>Bar" in the main frame.
// Instrument bar ("Bar") and extensions ("ExtA", "ExtB"), by class id: "FailInitialize",
// "ItemCount" (default 1), "RefuseClose" as DWORDs; the bar also "NoInstrumentBar" (it does not
// answer ITEVInstrumentBar) and "DenyToken0".."DenyToken2"; an extension "NoViewMenu".
#pragma once

#include "Platform/Com/ComServer.h"
#include "Platform/Registry/Registry.h"

#include <QString>
#include <QStringList>

#include <span>

namespace Testing {

// The security store's own class id: the container creates its store by it.
inline constexpr CLSID CLSID_SecurityStoreDouble = makeGuid("{F7C95E81-D74C-11D0-BFE1-080009A418EF}");
inline constexpr CLSID CLSID_ModuleDoubleA = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B01}");
inline constexpr CLSID CLSID_ModuleDoubleB = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B02}");
inline constexpr CLSID CLSID_ModuleDoubleC = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B03}");
inline constexpr CLSID CLSID_ReportMakerDouble = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B10}");
inline constexpr CLSID CLSID_InstrumentBarDouble = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B20}");
inline constexpr CLSID CLSID_ExtensionDoubleA = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B21}");
inline constexpr CLSID CLSID_ExtensionDoubleB = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B22}");

// The classes that the doubles' server serves.
ORVEXA_EXPORT std::span<const Platform::Com::ServerClass> containerDoubleClasses();
// Registers the server library (beside this library) for every double's class id; the security
// store double only when withSecurityStore is set (a test may use the real store instead).
ORVEXA_EXPORT HRESULT registerContainerDoubles(bool withSecurityStore = true);
ORVEXA_EXPORT QString containerDoublesLibrary();

// The script key of a double, created when missing: "SecurityStore" or a class id in braces.
ORVEXA_EXPORT Platform::Registry::Key scriptKey(const QString& doubleName);
ORVEXA_EXPORT Platform::Registry::Key scriptKey(REFCLSID clsid);
// A class id in the form the container's keys use: "{XXXXXXXX-...}".
ORVEXA_EXPORT QString clsidText(REFCLSID clsid);

// The journal of every double's calls, oldest first.
ORVEXA_EXPORT QStringList doubleJournal();
ORVEXA_EXPORT void clearDoubleJournal();
ORVEXA_EXPORT void recordDoubleCall(const QString& line);

} // namespace Testing
