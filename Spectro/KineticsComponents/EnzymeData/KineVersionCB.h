// The file-version callback that a load asks for the format version of the file being read. The
// owner of the file (the kinetics module) implements it; the data sets call GetFileFormatVersion
// only.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

namespace Spectrum {
class CVersionInfo;
}

// The format version of the current enzyme files; older files hold a shorter header.
inline constexpr DWORD kEnzymeFileFormatVersion = 288;

class ORVEXA_EXPORT CKineVersionCB {
public:
    // The version record of the file being read.
    virtual const Spectrum::CVersionInfo* GetVersionInfo() = 0;
    // The version of the module that wrote the file: high and low half.
    virtual void GetModuleVersion(DWORD* versionMS, DWORD* versionLS) = 0;
    // The format version of the file being read (kEnzymeFileFormatVersion for current files).
    virtual DWORD GetFileFormatVersion() = 0;
    virtual ~CKineVersionCB();
};
