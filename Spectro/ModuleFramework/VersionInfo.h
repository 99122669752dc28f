// The version record that every module data file carries beside its own storages: storage
// "Version" with the streams "CLSID" (16 bytes), "Module Version" (two 32-bit halves) and
// "File Format Version" (32 bits), raw little-endian bytes. Neither side compares anything: the
// caller decides what the values mean.
//
// The four storage helpers open or create one named element share-exclusive (create: read-write;
// open: read-only) and answer null for a null parent or any failure.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QString>

namespace Spectrum {

class ORVEXA_EXPORT CVersionInfo {
public:
    CVersionInfo() = default;
    CVersionInfo(REFCLSID clsid, DWORD moduleVersionMS, DWORD moduleVersionLS, DWORD fileFormatVersion)
        : m_clsid(clsid), m_dwModuleVersionMS(moduleVersionMS), m_dwModuleVersionLS(moduleVersionLS),
          m_dwFileFormatVersion(fileFormatVersion)
    {
    }

    void Clear() { *this = CVersionInfo(); }
    void Set(REFCLSID clsid, DWORD moduleVersionMS, DWORD moduleVersionLS, DWORD fileFormatVersion)
    {
        *this = CVersionInfo(clsid, moduleVersionMS, moduleVersionLS, fileFormatVersion);
    }
    // Whether a record was written by another module or in another file format; the module's own
    // version is not compared.
    bool Differs(const CVersionInfo& other) const
    {
        return m_clsid != other.m_clsid || m_dwFileFormatVersion != other.m_dwFileFormatVersion;
    }

    // Replaces a "Version" storage of the root. Does not commit: the root's owner decides.
    bool WriteVersionInfo(IStorage* root) const;
    // A failure midway leaves the fields read so far; a short stream leaves the rest of its field.
    bool ReadVersionInfo(IStorage* root);

    CLSID m_clsid{};
    DWORD m_dwModuleVersionMS = 0;
    DWORD m_dwModuleVersionLS = 0;
    DWORD m_dwFileFormatVersion = 0;
};

ORVEXA_EXPORT ComPtr<IStorage> CreateSubStorage(IStorage* parent, const QString& name);
ORVEXA_EXPORT ComPtr<IStorage> OpenSubStorage(IStorage* parent, const QString& name);
ORVEXA_EXPORT ComPtr<IStream> CreateSubStream(IStorage* parent, const QString& name);
ORVEXA_EXPORT ComPtr<IStream> OpenSubStream(IStorage* parent, const QString& name);

// The version compiled into a library ("major.minor.patch[.tweak]"): major and minor in the high
// half, patch and tweak in the low half. False, outputs untouched, when the library has none.
ORVEXA_EXPORT bool GetModuleFileVersion(const QString& libraryPath, DWORD* versionMS, DWORD* versionLS);
// The same for the library that holds the given address (a module asks with one of its own).
ORVEXA_EXPORT bool GetModuleFileVersion(const void* addressInModule, DWORD* versionMS, DWORD* versionLS);
// The same, or, for code linked into a program that carries no version of its own, the version
// compiled into the platform layer of the same build.
ORVEXA_EXPORT bool GetModuleOrBuildVersion(const void* addressInModule, DWORD* versionMS, DWORD* versionLS);

} // namespace Spectrum
