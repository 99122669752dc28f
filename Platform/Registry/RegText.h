// REGEDIT4 text: writing a key tree and reading a text into operations.
#pragma once

#include "Platform/Registry/KeyTree.h"

#include <functional>
#include <vector>

namespace Platform::Registry {

// Levels of keys below a hive root, as on Windows.
inline constexpr int kMaxKeyDepth = 512;

// Whether a key name segment, value name or class text can be written to the hive text and read
// back unchanged: no control characters (line breaks above all) and no broken UTF-16.
bool isStorableName(const QString& name);
// UTF-8 text decoded with a leading U+FEFF kept as a character (names may start with one).
QString fromUtf8KeepingBom(QByteArrayView utf8);

struct RegOperation {
    enum Kind { CreateKey, DeleteKey, SetClass, SetValue, DeleteValue };
    Kind kind = CreateKey;
    Hive hive = Hive::CurrentUser;
    QStringList path; // CreateKey and DeleteKey; the others act on the key created last
    QString name;     // value name, or the class text for SetClass
    Value value;
};

struct RegParseResult {
    std::vector<RegOperation> operations;
    bool ok = false;
    int errorLine = 0;
    QString error;
};

// Writes REGEDIT4 text in pieces to a sink (which answers false when it cannot take them), so
// that a large hive is never held twice in memory.
class RegTextWriter {
public:
    using Sink = std::function<bool(const char* data, qsizetype size)>;
    explicit RegTextWriter(Sink sink);

    void header();
    // The text of node (whose full name is fullName) and of its subtree.
    void key(const KeyNode& node, const QString& fullName);
    // ERROR_SUCCESS; ERROR_INVALID_PARAMETER when a name cannot be stored (nothing more is
    // written then); ERROR_CANTWRITE when the sink failed.
    LONG finish();

private:
    void keyText(const KeyNode& node, QByteArray& fullName, int depth);
    void put(const char* data, qsizetype size);
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    void put(char c) { put(&c, 1); }
    void hex(const QByteArray& data, qsizetype column);
    void flush();

    Sink m_sink;
    QByteArray m_buffer;
    LONG m_result = ERROR_SUCCESS;
};

// Text that is not valid UTF-8 is decoded with legacyCodePage.
RegParseResult parseRegText(const QByteArray& text, int legacyCodePage);
// Applies the operations for one hive to root.
void applyRegOperations(KeyNode& root, const std::vector<RegOperation>& ops, Hive hive);

} // namespace Platform::Registry
