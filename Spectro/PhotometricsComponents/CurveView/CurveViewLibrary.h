// The control library: its class table, start-up and registration (the exports are in
// CurveViewServer.cpp; tests call these directly).
#pragma once

#include "Platform/Com/ControlRegistration.h"

#include <span>

namespace CurveView {

// The registration flags of the control: activate when visible, set client site first, inside
// out, can't link inside, recompose on resize.
inline constexpr DWORD kCurveViewMiscStatus = 131473; // 0x20191

std::span<const Platform::Com::ServerClass> CurveViewClasses();
const Platform::Com::TypeLibrary& CurveViewTypeLibrary();
// Once per process: the graph library, the regression library and the control base, in this order;
// the control's language library joins the resource chain when one is registered.
void StartCurveViewLibrary();
HRESULT RegisterCurveViewLibrary(const QString& libraryPath);
// Given the library's path, only the classes it serves: another library's registration of a shared
// class id stays.
HRESULT UnregisterCurveViewLibrary(const QString& libraryPath = QString());
// 0, or 1013 when the secure-object entry cannot be written.
LONG RegisterCurveViewSecureObject(const char* parent);
LONG UnregisterCurveViewSecureObject(const char* parent);

} // namespace CurveView
