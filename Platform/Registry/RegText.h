// REGEDIT4 text: writing a key tree and reading a text into operations.
#pragma once

#include "Platform/Registry/KeyTree.h"

#include <vector>

namespace Platform::Registry {

struct RegOperation {
    enum Kind { CreateKey, DeleteKey, SetClass, SetValue, DeleteValue };
    Kind kind = CreateKey;
    Hive hive = Hive::CurrentUser;
    QStringList path;
    QString name;   // value name, or the class text for SetClass
    Value value;
};

struct RegParseResult {
    std::vector<RegOperation> operations;
    bool ok = false;
    int errorLine = 0;
    QString error;
};

// Appends the text of node (whose full name is fullName) and of its subtree.
void writeRegKey(QByteArray& out, const KeyNode& node, const QString& fullName);
QByteArray regTextHeader();
RegParseResult parseRegText(const QByteArray& text);
// Applies the operations for one hive to root.
void applyRegOperations(KeyNode& root, const std::vector<RegOperation>& ops, Hive hive);

} // namespace Platform::Registry
