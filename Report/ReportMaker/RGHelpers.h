// Small pieces that the report generator's classes share: the version record of report files,
// the reports folder, the caption and font of embedded objects, interface queries, the report-file
// test on disk, and the file dialogs' filter strings.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/VersionInfo.h"

#include <QString>
#include <QStringList>

namespace ReportMaker {

// The report file format that this report generator writes.
inline constexpr DWORD kReportFileFormatVersion = 1;
// The first 32-bit value of a report file's "Contents" stream.
inline constexpr quint32 kReportSignature = 0x05C93576;

// The version record the report generator writes: its class id, its library's version and the
// file format version; false (record cleared) when the library carries no version.
ORVEXA_EXPORT bool MakeReportVersionRecord(Spectrum::CVersionInfo& record);

// The folder where reports are kept: "ReportDir" under "Settings" of the report generator's module
// key, by default the "Reports" folder of the container folder (ending in '/').
ORVEXA_EXPORT QString GetReportsFolder();

// The object's caption (DISPID -518) through its dispatch interface; "Object" when it has no
// dispatch interface or an empty caption.
ORVEXA_EXPORT QString GetObjectCaption(IUnknown* object);
// Sets the object's font (DISPID -512) to font; FALSE without a dispatch interface or when the
// object refuses it.
ORVEXA_EXPORT BOOL SetObjectFont(IUnknown* object, IDispatch* font);

// The interface of an object, with a reference of the caller's own; null for a null object or
// one without it.
template <class T> ComPtr<T> QueryObject(IUnknown* object)
{
    ComPtr<T> out;
    if (object)
        object->QueryInterface(T::iid, reinterpret_cast<void**>(out.put()));
    return out;
}

// Whether path is a compound file whose non-empty "Contents" stream starts with the report
// signature. Any failure on the way means no.
ORVEXA_EXPORT bool IsReportFileOnDisk(const QString& path);

// A filter of the "description|pattern|description|pattern||" form as Qt's name filters and, per
// filter, the extension of its first pattern (empty for a wildcard such as "*.*").
ORVEXA_EXPORT void ParseFileFilter(const QString& filter, QStringList& nameFilters, QStringList& extensions);

} // namespace ReportMaker
