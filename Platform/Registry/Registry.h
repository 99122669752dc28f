// The registry: hives of keys and typed values kept as REGEDIT4 text files, shared by processes.
//
// Each hive is one file "<hive name>.reg" under $ORVEXA_REGISTRY (default
// ~/.config/orvexa/registry). Key names compare without regard to case and keep the case they were
// created with. Every change is written to a temporary file and renamed over the hive under an
// advisory lock, so a crash never leaves a half-written hive and several processes can share one;
// a change made by another process is seen at the next access. Results are the Win32 error
// numbers (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS,
// ERROR_ACCESS_DENIED, ...).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Platform::Registry {

enum class Hive { ClassesRoot, LocalMachine, CurrentUser, Users };

// The value type codes of the Win32 registry.
enum class ValueType : DWORD {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD (little endian)
    MultiString = 7,  // REG_MULTI_SZ
    QWord = 11,       // REG_QWORD
};

// A value as the registry keeps it: a type and its bytes. Text is stored as UTF-8 with a
// terminating zero, a multi-string as zero-terminated texts followed by one more zero.
struct ORVEXA_EXPORT Value {
    ValueType type = ValueType::None;
    QByteArray data;

    static Value fromString(const QString& text, ValueType type = ValueType::String);
    static Value fromDWord(DWORD v);
    static Value fromQWord(ULONGLONG v);
    static Value fromBinary(const QByteArray& bytes);
    static Value fromMultiString(const QStringList& texts);

    // Text of a String or ExpandString value (a missing terminator is tolerated).
    QString toString() const;
    DWORD toDWord(bool* ok = nullptr) const;
    ULONGLONG toQWord(bool* ok = nullptr) const;
    QStringList toStringList() const;

    bool operator==(const Value&) const = default;
};

enum class Access { Read, ReadWrite };

enum class Disposition { CreatedNewKey = 1, OpenedExistingKey = 2 };

struct KeyInfo {
    QString className;
    DWORD subKeys = 0;
    DWORD maxSubKeyLen = 0;
    DWORD maxClassLen = 0;
    DWORD values = 0;
    DWORD maxValueNameLen = 0;
    DWORD maxValueLen = 0;
};

class HiveStore;

// An open key (the HKEY of the Win32 registry). Copies refer to the same key. A default-constructed
// Key is not open; the hive roots are always open for reading and writing.
class ORVEXA_EXPORT Key {
public:
    Key();
    explicit Key(Hive hive);
    ~Key();
    Key(const Key&);
    Key& operator=(const Key&);
    Key(Key&&) noexcept;
    Key& operator=(Key&&) noexcept;

    static Key classesRoot() { return Key(Hive::ClassesRoot); }
    static Key localMachine() { return Key(Hive::LocalMachine); }
    static Key currentUser() { return Key(Hive::CurrentUser); }
    static Key users() { return Key(Hive::Users); }

    bool isOpen() const;
    void close();
    Hive hive() const;
    QString path() const; // below the hive, segments joined by '\'
    Access access() const;

    // Opens an existing key below this one ("A\B\C"; an empty path reopens this key).
    LONG open(const QString& subKey, Key& out, Access access = Access::Read) const;
    // Opens or creates a key and its missing parents; the class text goes to a new key only.
    LONG create(const QString& subKey, Key& out, const QString& className = {},
                Access access = Access::ReadWrite, Disposition* disposition = nullptr) const;
    // Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
    LONG deleteKey(const QString& subKey) const;
    // Deletes a key and everything below it; with an empty path, everything below this key
    // (subkeys and values) and not the key itself.
    LONG deleteTree(const QString& subKey = {}) const;

    // Enumeration in a stable order (subkeys by name ignoring case, values in the order they were
    // first set): ERROR_NO_MORE_ITEMS past the end.
    LONG enumKey(DWORD index, QString& name, QString* className = nullptr) const;
    LONG enumValue(DWORD index, QString& name, Value* value = nullptr) const;
    QStringList subKeyNames() const;
    QStringList valueNames() const;

    LONG queryInfo(KeyInfo& info) const;
    LONG queryValue(const QString& name, Value& value) const;
    // Win32 buffer form: *size is the buffer's size in, the value's size out; ERROR_MORE_DATA
    // when the buffer is too small (nothing is copied then). A null buffer asks for the size.
    LONG queryValue(const QString& name, ValueType* type, void* buffer, DWORD* size) const;
    LONG setValue(const QString& name, const Value& value) const;
    LONG setValue(const QString& name, ValueType type, const void* data, DWORD size) const;
    LONG deleteValue(const QString& name) const;

    // Typed shortcuts.
    LONG queryString(const QString& name, QString& text) const; // String or ExpandString
    LONG queryDWord(const QString& name, DWORD& v) const;
    LONG setString(const QString& name, const QString& text) const;
    LONG setDWord(const QString& name, DWORD v) const;
    QString stringValue(const QString& name, const QString& fallback = {}) const;
    DWORD dwordValue(const QString& name, DWORD fallback = 0) const;

    // Copies the values and subkeys of subKey (empty: this key) into dest, overwriting what is there.
    LONG copyTree(const QString& subKey, const Key& dest) const;

    // REGEDIT4 text of this key and everything below it, with full key names.
    LONG exportText(QByteArray& text) const;
    LONG exportToFile(const QString& fileName) const;

private:
    friend class KeyAccess;
    std::shared_ptr<HiveStore> m_store;
    QStringList m_path;
    Access m_access = Access::Read;
    bool m_open = false;
};

// Applies a REGEDIT4 (or version 5) text: creates keys, sets values, "[-KEY]" deletes a key,
// "name"=- deletes a value. The whole text is checked first; on a syntax error nothing is changed
// and ERROR_INVALID_DATA is returned.
ORVEXA_EXPORT LONG importText(const QByteArray& text);
ORVEXA_EXPORT LONG importFile(const QString& fileName);

ORVEXA_EXPORT QString hiveName(Hive hive);  // "HKEY_CLASSES_ROOT", ...
ORVEXA_EXPORT bool hiveFromName(const QString& name, Hive& hive);
ORVEXA_EXPORT QString registryDirectory(); // $ORVEXA_REGISTRY or the default
ORVEXA_EXPORT QString hiveFileName(Hive hive);
// Forgets every cached hive (open Keys keep working); tests call it when they switch folders.
ORVEXA_EXPORT void resetCache();

} // namespace Platform::Registry
