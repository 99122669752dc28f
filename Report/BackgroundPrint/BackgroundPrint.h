// CBackgroundPrint: the background printer that the report generator hands a report's copy to
// (ProgID "Tessarin.BackgroundPrint"). Dispatch id 1, Print(path), starts orvexa-report-print,
// which sits in the programs folder beside the libraries folder, with the path, and answers TRUE
// once the program runs; the program prints the copy and deletes it, and its end is told to the
// user (CPrintJobs).
#pragma once

#include "Platform/Com/Automation.h"

#include <QString>

namespace BackgroundPrint {

inline constexpr CLSID CLSID_BackgroundPrint = makeGuid("{6B0F3E52-9C1D-4A7E-B6D3-58E2A41C7F90}");
inline constexpr char kProgId[] = "Tessarin.BackgroundPrint.1";
inline constexpr char kVersionIndependentProgId[] = "Tessarin.BackgroundPrint";
inline constexpr DISPID DISPID_PRINT = 1;

class CBackgroundPrint final : public Platform::Com::ComObject<IDispatch> {
public:
    // TRUE when the program started with the copy; FALSE for a path that names no file or a
    // program that does not start (the copy then stays the caller's).
    bool Print(const QString& path);
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // The program that prints a copy.
    static QString PrinterProgram();
};

} // namespace BackgroundPrint
