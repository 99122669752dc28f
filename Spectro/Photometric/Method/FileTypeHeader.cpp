/*
 * Finds out whether a file is a photometric one, and of which kind, before it is opened as a
 * document. CheckPhotometricFile takes the storage test, the opening, the version block and the
 * "Contents" stream in that order and stops at the first that fails, with a status and a problem
 * text. FileTypeHeader carries the version block between a storage and the framework's
 * CVersionInfo record. FileProblemText builds the message from the problem text, and the find
 * functions look up kFileKinds by kind or extension.
 */
#include "Spectro/Photometric/Method/FileTypeHeader.h"

#include "Spectro/ModuleFramework/VersionInfo.h"

#include "Platform/Storage/OpenProblem.h"
#include "Platform/Storage/StorageError.h"

#include <QDir>
#include <QFileInfo>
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
    // The record starts with the header's own values, so a field that a failed read never set
    // comes back unchanged.
    Spectrum::CVersionInfo record = toRecord(*this);
    const bool read = record.ReadVersionInfo(storage);
    // Runs after a failed read too, which is how the members read before the failure are kept.
    Set(record.m_clsid, record.m_dwModuleVersionMS, record.m_dwModuleVersionLS, record.m_dwFileFormatVersion);
    return read;
}

bool FileTypeHeader::IsValid(const FileTypeHeader& header)
{
    // The module version is not compared: any version passes with this class id and format 288 or
    // 256, while 272 is refused.
    return header.ClassId == kPhotometricFileClassId &&
           std::ranges::find(kAcceptedFileFormats, header.FileFormatVersion) !=
               std::end(kAcceptedFileFormats);
}

int CheckPhotometricFile(const QString& path, int& kind)
{
    QString problem;
    return CheckPhotometricFile(path, kind, problem);
}

int CheckPhotometricFile(const QString& path, int& kind, QString& problem)
{
    // Set before the first test, so that each early return leaves kind at -1.
    kind = -1;
    problem.clear();
    const QFileInfo info(path);
    // Tested before the opening, so that a compound file that is damaged or locked gets
    // kFileNotAccessible and not kFileNotCompound.
    if (StgIsStorageFile(path) != S_OK) {
        problem = !info.exists() ? QStringLiteral("it does not exist")
                  : info.isDir() ? QStringLiteral("it is a folder")
                                 : QStringLiteral("it is not a compound file");
        return kFileNotCompound;
    }
    ComPtr<IStorage> root;
    if (const HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()); FAILED(hr)) {
        const QString damage = LastCompoundFileProblem();
        // The most specific cause comes first; the bare error code is the last resort. The cast to
        // quint32 gives eight plain hex digits, such as 0x80030020.
        problem = !damage.isEmpty()
                      ? QStringLiteral("its compound-file structure is damaged (%1)").arg(damage)
                  : !info.isReadable() ? QStringLiteral("it may not be read by this account")
                                       : QStringLiteral("it cannot be opened (%1, 0x%2)")
                                             .arg(StorageErrorText(hr))
                                             .arg(quint32(hr), 8, 16, QLatin1Char('0'));
        return kFileNotAccessible;
    }
    FileTypeHeader header;
    if (!header.ReadFromStorage(root.get())) {
        problem = QStringLiteral("its version block is missing or cannot be read");
        return kFileNoVersionBlock;
    }
    if (!FileTypeHeader::IsValid(header)) {
        // The format is shown in hex: 288 appears as 0x120. It is also named when only the class
        // id differs.
        problem = QStringLiteral("its version block names another module or format 0x%1")
                      .arg(header.FileFormatVersion, 0, 16);
        return kFileOtherVersion;
    }
    const ComPtr<IStream> contents = Spectrum::OpenSubStream(root.get(), QStringLiteral("Contents"));
    if (!contents) {
        problem = QStringLiteral("its \"Contents\" stream is missing or cannot be opened");
        return kFileNotAccessible;
    }
    unsigned char bytes[4];
    ULONG got = 0;
    // A short read counts as a failure: a stream of two bytes gives "2 of 4 bytes".
    if (FAILED(contents->Read(bytes, sizeof bytes, &got)) || got != sizeof bytes) {
        problem =
            QStringLiteral("its \"Contents\" stream ends before its file kind (%1 of 4 bytes)").arg(got);
        return kFileNotAccessible;
    }
    // The byte order is fixed by the file and not by the host: 02 00 00 00 is kind 2, "unk". The
    // range is not checked here.
    kind = qFromLittleEndian<qint32>(bytes);
    return kFileChecked;
}

QString FileProblemText(const QString& text, const QString& path, const QString& problem)
{
    if (problem.isEmpty())
        return text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
    // Both texts go into one arg call, so a "%2" within the path is not taken for a placeholder.
    return text + QStringLiteral("\n\n") +
           QStringLiteral("The file \"%1\" cannot be read: %2.").arg(QDir::toNativeSeparators(path), problem);
}

int GetFileType(const QString& path, int& kind)
{
    const int status = CheckPhotometricFile(path, kind);
    // Only the kind is corrected: a stored 7 becomes -1 with the status still kFileChecked. A 3
    // passes, though FindFileKind has no entry for it.
    if (status == kFileChecked && (kind < -1 || kind > 4))
        kind = -1;
    return status;
}

const FileKindInfo* FindFileKind(int kind)
{
    // The result points into the constant table, so it stays valid and the caller does not free
    // it.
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
