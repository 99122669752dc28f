// In-memory tree of one hive.
#pragma once

#include "Platform/Registry/Registry.h"

#include <memory>
#include <utility>
#include <vector>

namespace Platform::Registry {

struct KeyNode {
    QString name;
    QString className;
    std::vector<std::pair<QString, Value>> values; // in the order they were first set
    std::vector<std::unique_ptr<KeyNode>> children; // sorted by name, ignoring case

    KeyNode* child(const QString& name) const;
    KeyNode* addChild(const QString& name, bool* created = nullptr);
    bool removeChild(const QString& name);
    const Value* value(const QString& name) const;
    void setValue(const QString& name, const Value& v);
    bool removeValue(const QString& name);
    std::unique_ptr<KeyNode> clone() const;
    // Merges src's values and subkeys into this node, replacing values of the same name.
    void merge(const KeyNode& src);
    void clear();
};

// Walks the segments below root; null when a key is missing.
KeyNode* findNode(KeyNode* root, const QStringList& path);
QStringList splitKeyPath(const QString& path);
int compareKeyNames(const QString& a, const QString& b);

} // namespace Platform::Registry
