#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"

namespace Kinetics {

CKineFileVersion CKineFileVersion::Current()
{
    // The class id and the format version are written whatever the module's own version: a file
    // without them would read back as an older file.
    DWORD ms = 0, ls = 0;
    Spectrum::GetModuleFileVersion(reinterpret_cast<const void*>(&CKineFileVersion::Current), &ms, &ls);
    return CKineFileVersion(Spectrum::CVersionInfo(CLSID_KineticsModule, ms, ls, kKineticsFileFormatVersion));
}

void CKineFileVersion::GetModuleVersion(DWORD* versionMS, DWORD* versionLS)
{
    if (versionMS)
        *versionMS = m_record.m_dwModuleVersionMS;
    if (versionLS)
        *versionLS = m_record.m_dwModuleVersionLS;
}

} // namespace Kinetics
