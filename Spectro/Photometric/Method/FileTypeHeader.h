// The version block of a photometric file and the check that the module's file dialogs make before
// they open a file: which module wrote it, in which format, and which kind of photometric file it
// is. The block is the module framework's version record ("Version" with its three raw streams);
// the kind is the first value of the document's main stream "Contents".
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Storage/Storage.h"

#include <QString>

namespace Photometric {

// The class id in the block of every file the photometric module writes (the module's class id).
inline constexpr CLSID kPhotometricFileClassId = makeGuid("{E75387AD-5412-11D0-ACA7-444553540000}");
// The format this module writes, and the formats it reads.
inline constexpr DWORD kFileFormatVersion = 288;
inline constexpr DWORD kAcceptedFileFormats[] = {288, 256};

struct FileTypeHeader {
    CLSID ClassId{};
    DWORD ModuleVersionMS = 0; // major in the high word, minor in the low word
    DWORD ModuleVersionLS = 0;
    DWORD FileFormatVersion = 0;

    void Clear() { *this = FileTypeHeader(); }
    void Set(REFCLSID classId, DWORD moduleVersionMS, DWORD moduleVersionLS, DWORD fileFormatVersion);
    // Replaces the storage's "Version" block; false when an element cannot be made or written
    // (what was written stays).
    bool WriteToStorage(IStorage* storage) const;
    // False when an element is missing or a read fails; the members read before keep their values.
    bool ReadFromStorage(IStorage* storage);

    // The photometric module's class id and an accepted format.
    static bool IsValid(const FileTypeHeader& header);
};

// The statuses of CheckPhotometricFile.
enum FileCheckStatus : int {
    kFileChecked = 0,        // a photometric file in an accepted format: the kind is read
    kFileOtherVersion = 1,   // another module's file, or a format this module does not read (22845)
    kFileNoVersionBlock = 2, // a compound file without a readable version block (22861)
    kFileNotCompound = 3,    // no compound file, or no such file (22862)
    kFileNotAccessible = 4,  // the file cannot be opened or read (22844)
};

// Checks the file at path without showing anything: the file is opened read-only, denying
// writers, so that a file another open holds for writing answers kFileNotAccessible. On
// kFileChecked kind is the first value of "Contents" as stored; otherwise -1.
int CheckPhotometricFile(const QString& path, int& kind);
// The same check; when the file is refused, problem says what of it failed, for a message that
// names the file and its damaged part ("its compound-file structure is damaged: ...").
int CheckPhotometricFile(const QString& path, int& kind, QString& problem);
// A refusal's message text followed by a line naming the file and what of it failed.
QString FileProblemText(const QString& text, const QString& path, const QString& problem);
// The open dialog's view of the same check: a stored kind outside -1..4 becomes -1.
int GetFileType(const QString& path, int& kind);

// The document's file kinds with their extensions and filters (string ids of the module).
struct FileKindInfo {
    int kind;
    const char* extension; // compared without regard to case
    UINT extensionId;
    UINT filterId;
};
inline constexpr FileKindInfo kFileKinds[] = {
    {0, "pho", 22534, 22523}, // "Photometric Files (*.pho)|*.pho|"
    {1, "std", 22535, 22522}, // "Standard Files (*.std)|*.std|"
    {2, "unk", 22536, 22521}, // "Sample Files (*.unk)|*.unk|"
    {4, "pmd", 22537, 22525}, // "Methods (*.pmd)|*.pmd|"
};
// Null for a kind without a file type (3, -1, others).
const FileKindInfo* FindFileKind(int kind);
// Null for an extension (without the point) of no file kind.
const FileKindInfo* FindFileKindByExtension(const QString& extension);

} // namespace Photometric
