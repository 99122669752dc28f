// Profile (.ini) files with the semantics of the Win32 profile functions.
//
// A bare file name ("cmdlink32.ini") lives in the profile folder, $ORVEXA_HOME/etc (ORVEXA_HOME
// defaults to ~/.local/share/orvexa), found without regard to case; a name with a folder is used
// as it stands ('\' counts as '/'). Section and key names compare without regard to case and
// surrounding blanks; the first of several equal sections or keys counts. Values lose surrounding
// blanks and one pair of enclosing quotes. A missing file, section or key gives the default. Lines
// starting with ';' are comments.
//
// Writes keep every other line of the file byte for byte, whatever its encoding, with its own line
// end (new lines get CR LF in files that have CR LF, else LF), and replace the file in one step (a
// temporary file renamed over it) under an advisory lock on its folder, which ends with the
// process that holds it, so a crash never leaves half a file or a lock, and two processes never
// lose each other's changes. Text that is not valid UTF-8 is read with the legacy code page. Names and
// values that would break the file's structure (line breaks; '=' in a key; ']' in a section name)
// are refused.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

namespace Platform::Profile {

// $ORVEXA_HOME/etc
ORVEXA_EXPORT QString profileDirectory();
ORVEXA_EXPORT QString resolvePath(const QString& fileName);

// GetPrivateProfileString: the value, or the default without its trailing blanks.
ORVEXA_EXPORT QString getString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName);
// GetPrivateProfileInt: the value's leading decimal digits (an optional sign first); a value
// without digits gives 0; a missing key the default.
ORVEXA_EXPORT int getInt(const QString& section, const QString& key, int defaultValue,
                         const QString& fileName);
// GetPrivateProfileSection: the section's entries as "key=value", comments left out.
ORVEXA_EXPORT QStringList getSection(const QString& section, const QString& fileName);
ORVEXA_EXPORT QStringList sectionNames(const QString& fileName);
ORVEXA_EXPORT QStringList keyNames(const QString& section, const QString& fileName);

// WritePrivateProfileString: a null value (QString()) deletes the key, a null key the whole
// section; otherwise the key is set, the section and file created as needed.
ORVEXA_EXPORT bool writeString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);
ORVEXA_EXPORT bool deleteKey(const QString& section, const QString& key, const QString& fileName);
ORVEXA_EXPORT bool deleteSection(const QString& section, const QString& fileName);
// WritePrivateProfileSection: replaces the section's lines with entries ("key=value").
ORVEXA_EXPORT bool writeSection(const QString& section, const QStringList& entries, const QString& fileName);

// The Win32 buffer forms, UTF-8, null pointers meaning what they mean there: a null section lists
// the section names, a null key the keys of a section (each zero-terminated, then one more zero).
// Results count the bytes stored without the final zero; a value cut to fit answers size - 1, or
// less where a multi-byte character would have been cut in half (it is left out whole); a cut
// list answers size - 2.
ORVEXA_EXPORT DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                            char* buffer, DWORD size, const char* fileName);
ORVEXA_EXPORT UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                                        const char* fileName);
ORVEXA_EXPORT DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size,
                                             const char* fileName);
ORVEXA_EXPORT BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                                             const char* fileName);
// entries: "key=value" texts, each zero-terminated, then one more zero.
ORVEXA_EXPORT BOOL WritePrivateProfileSection(const char* section, const char* entries, const char* fileName);

} // namespace Platform::Profile
