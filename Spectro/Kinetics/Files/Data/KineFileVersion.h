// CKineFileVersion: the version record of a kinetics or enzyme file (the module's class id, the
// version of the module that wrote it, the file-format version), as the data sets ask for it
// while they load.
#pragma once

#include "Spectro/KineticsComponents/EnzymeData/KineVersionCB.h"
#include "Spectro/ModuleFramework/VersionInfo.h"

namespace Kinetics {

// The kinetics module's class id, which every kinetics and enzyme file carries.
inline constexpr CLSID CLSID_KineticsModule = makeGuid("{973277E0-C7CB-11D0-A3FD-0800099F5878}");
// The file-format version written; files below it are converted when they are opened.
inline constexpr DWORD kKineticsFileFormatVersion = 288;

class CKineFileVersion : public CKineVersionCB {
public:
    CKineFileVersion() = default; // all zero
    explicit CKineFileVersion(const Spectrum::CVersionInfo& record) : m_record(record) {}
    // The record this build writes: the class id, the version compiled into the module (zero
    // when it has none) and format version 288.
    static CKineFileVersion Current();

    const Spectrum::CVersionInfo* GetVersionInfo() override { return &m_record; }
    void GetModuleVersion(DWORD* versionMS, DWORD* versionLS) override;
    DWORD GetFileFormatVersion() override { return m_record.m_dwFileFormatVersion; }

    Spectrum::CVersionInfo& Record() { return m_record; }
    const Spectrum::CVersionInfo& Record() const { return m_record; }

private:
    Spectrum::CVersionInfo m_record;
};

} // namespace Kinetics
