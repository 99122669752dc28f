#include "Spectro/Photometric/Method/FileTypeHeader.h"

#include "Spectro/ModuleFramework/VersionInfo.h"

#include <QtEndian>

#include <algorithm>

namespace Photometric {

namespace {

Spectrum::CVersionInfo toRecord(const FileTypeHeader& header)
{
    return Spectrum::CVersionInfo(header.ClassId, header.ModuleVersionMS, header.ModuleVersionLS,
                                  header.FileFormatVersion);
}

} // namespace

void FileTypeHeader::Set(REFCLSID classId, DWORD moduleVersionMS, DWORD moduleVersionLS,
                         DWORD fileFormatVersion)
{
    ClassId = classId;
    ModuleVersionMS = moduleVersionMS;
    ModuleVersionLS = moduleVersionLS;
    FileFormatVersion = fileFormatVersion;
}

bool FileTypeHeader::WriteToStorage(IStorage* storage) const
{
    return toRecord(*this).WriteVersionInfo(storage);
}

bool FileTypeHeader::ReadFromStorage(IStorage* storage)
{
    Spectrum::CVersionInfo record = toRecord(*this);
    const bool read = record.ReadVersionInfo(storage);
    Set(record.m_clsid, record.m_dwModuleVersionMS, record.m_dwModuleVersionLS, record.m_dwFileFormatVersion);
    return read;
}

bool FileTypeHeader::IsValid(const FileTypeHeader& header)
{
    return header.ClassId == kPhotometricFileClassId &&
           std::ranges::find(kAcceptedFileFormats, header.FileFormatVersion) !=
               std::end(kAcceptedFileFormats);
}

int CheckPhotometricFile(const QString& path, int& kind)
{
    kind = -1;
    if (StgIsStorageFile(path) != S_OK)
        return kFileNotCompound;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put())))
        return kFileNotAccessible;
    FileTypeHeader header;
    if (!header.ReadFromStorage(root.get()))
        return kFileNoVersionBlock;
    if (!FileTypeHeader::IsValid(header))
        return kFileOtherVersion;
    const ComPtr<IStream> contents = Spectrum::OpenSubStream(root.get(), QStringLiteral("Contents"));
    if (!contents)
        return kFileNotAccessible;
    unsigned char bytes[4];
    ULONG got = 0;
    if (FAILED(contents->Read(bytes, sizeof bytes, &got)) || got != sizeof bytes)
        return kFileNotAccessible;
    kind = qFromLittleEndian<qint32>(bytes);
    return kFileChecked;
}

int GetFileType(const QString& path, int& kind)
{
    const int status = CheckPhotometricFile(path, kind);
    if (status == kFileChecked && (kind < -1 || kind > 4))
        kind = -1;
    return status;
}

const FileKindInfo* FindFileKind(int kind)
{
    const auto* it = std::ranges::find(kFileKinds, kind, &FileKindInfo::kind);
    return it == std::end(kFileKinds) ? nullptr : it;
}

const FileKindInfo* FindFileKindByExtension(const QString& extension)
{
    const auto* it = std::ranges::find_if(kFileKinds, [&](const FileKindInfo& info) {
        return extension.compare(QLatin1String(info.extension), Qt::CaseInsensitive) == 0;
    });
    return it == std::end(kFileKinds) ? nullptr : it;
}

} // namespace Photometric
