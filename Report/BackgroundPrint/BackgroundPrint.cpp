/*
 * An automation call becomes a print job here: Invoke turns its one argument into text, Print
 * checks that this text names a file, and the application's CPrintJobs starts the program that
 * PrinterProgram locates. The reason for a refusal is left as the thread's error information,
 * since the result itself holds nothing but TRUE or FALSE.
 */
#include "Report/BackgroundPrint/BackgroundPrint.h"

#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Report/BackgroundPrint/PrintJobs.h"

#include <QDir>
#include <QFileInfo>

namespace BackgroundPrint {

QString CBackgroundPrint::PrinterProgram()
{
    // Libraries live in <prefix>/lib, programs in <prefix>/bin, in the build folder as installed.
    const QFileInfo library(libraryPathOf(reinterpret_cast<const void*>(&CBackgroundPrint::PrinterProgram)));
    // cleanPath works on the text alone: a library in "/opt/x/lib" gives
    // "/opt/x/bin/orvexa-report-print", whether or not that program exists. Start checks this
    // later.
    return QDir::cleanPath(library.absolutePath() + QStringLiteral("/../bin/orvexa-report-print"));
}

bool CBackgroundPrint::Print(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        SetErrorInfo(E_INVALIDARG, QStringLiteral("the report's copy \"%1\" is not there").arg(path));
        return false;
    }
    CPrintJobs* jobs = CPrintJobs::instance();
    if (!jobs) {
        SetErrorInfo(E_FAIL, QStringLiteral("the background printer runs in no application"));
        return false;
    }
    return jobs->Start(PrinterProgram(), QFileInfo(path).absoluteFilePath());
}

HRESULT CBackgroundPrint::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (member != DISPID_PRINT)
        return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    Platform::Com::Variant path;
    if (FAILED(VariantChangeType(&path, &params->rgvarg[0], 0, VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
    const bool accepted = Print(QStringFromBSTR(path.bstrVal));
    if (result) {
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = accepted ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // A refused copy is S_OK too: the call itself worked, and the refusal is told by
    // VARIANT_FALSE.
    return S_OK;
}

} // namespace BackgroundPrint
