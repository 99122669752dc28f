/*
 * Holds a hive's keys in memory: children are sorted by name and found by binary search, while
 * values keep the order in which they were added and are searched one by one. Both ignore case, so
 * "Run" and "RUN" are one entry. Children must go in through addChild() or already sorted, or
 * lookups miss them.
 */
#include "Platform/Registry/KeyTree.h"

#include <algorithm>

namespace Platform::Registry {

int compareKeyNames(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

namespace {
auto lowerBound(const std::vector<std::unique_ptr<KeyNode>>& v, const QString& name)
{
    return std::lower_bound(v.begin(), v.end(), name, [](const std::unique_ptr<KeyNode>& n, const QString& k) {
        return compareKeyNames(n->name, k) < 0;
    });
}
} // namespace

KeyNode* KeyNode::child(const QString& name) const
{
    auto it = lowerBound(children, name);
    if (it != children.end() && compareKeyNames((*it)->name, name) == 0)
        return it->get();
    return nullptr;
}

KeyNode* KeyNode::addChild(const QString& name, bool* created)
{
    auto it = lowerBound(children, name);
    if (it != children.end() && compareKeyNames((*it)->name, name) == 0) {
        if (created)
            *created = false;
        return it->get();
    }
    auto node = std::make_unique<KeyNode>();
    node->name = name;
    KeyNode* raw = node.get();
    // Inserting at the lower bound keeps the order. The returned pointer survives later
    // insertions, since the vector moves only the owning pointers, not the nodes.
    children.insert(it, std::move(node));
    if (created)
        *created = true;
    return raw;
}

bool KeyNode::removeChild(const QString& name)
{
    auto it = lowerBound(children, name);
    if (it == children.end() || compareKeyNames((*it)->name, name) != 0)
        return false;
    children.erase(it);
    return true;
}

const Value* KeyNode::value(const QString& name) const
{
    for (const auto& [n, v] : values)
        if (compareKeyNames(n, name) == 0)
            return &v;
    return nullptr;
}

void KeyNode::setValue(const QString& name, const Value& v)
{
    for (auto& [n, old] : values)
        if (compareKeyNames(n, name) == 0) {
            // The first spelling of the name and its position stay; only the data changes.
            old = v;
            return;
        }
    values.emplace_back(name, v);
}

bool KeyNode::removeValue(const QString& name)
{
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& p) { return compareKeyNames(p.first, name) == 0; });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

std::unique_ptr<KeyNode> KeyNode::clone() const
{
    auto n = std::make_unique<KeyNode>();
    n->name = name;
    n->className = className;
    n->values = values;
    n->children.reserve(children.size());
    for (const auto& c : children)
        n->children.push_back(c->clone());
    return n;
}

// Values of src win and whatever exists only here stays: {a=1, b=2} merged with {b=3} gives {a=1,
// b=3}. A key already present keeps its class name.
void KeyNode::merge(const KeyNode& src)
{
    for (const auto& [n, v] : src.values)
        setValue(n, v);
    for (const auto& c : src.children) {
        bool created = false;
        KeyNode* dst = addChild(c->name, &created);
        if (created)
            dst->className = c->className;
        dst->merge(*c);
    }
}

void KeyNode::clear()
{
    values.clear();
    children.clear();
}

QStringList splitKeyPath(const QString& path)
{
    // Doubled, leading and trailing backslashes vanish, so "\A\\B\" gives A and B. An empty path
    // gives no segments, for which findNode() answers the root itself.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

KeyNode* findNode(KeyNode* root, const QStringList& path)
{
    KeyNode* n = root;
    for (const QString& seg : path) {
        n = n->child(seg);
        if (!n)
            return nullptr;
    }
    return n;
}

} // namespace Platform::Registry
