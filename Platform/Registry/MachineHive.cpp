#include "Platform/Registry/MachineHive.h"
#include "Platform/Registry/Policy.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Registry {

namespace {

// The machine keys that the programs write at run time as an ordinary user, below the product
// key "Software\Tessarin\<product>". Everything else (the security settings, the
// authentication server, the secure objects, the classes, modules and extensions that are loaded)
// is the administrator's.
struct SharedKey {
    enum Kind { Subtree, OnlyValues, AllValuesBut };
    const char* pattern; // below the product key, '\\'-separated; "*" is any one key name
    Kind kind;
    std::initializer_list<const char*> values;
};

const SharedKey kSharedKeys[] = {
    // The instrument registry: each instrument's key with its driver's settings, the serial
    // links' "RSSettings" defaults and the stage tables among them.
    {"InstrumentManager", SharedKey::Subtree, {}},
    // Drivers that the add-instrument wizard installs from a disk.
    {"InstalledInstrumentDrivers", SharedKey::Subtree, {}},
    // Window placements, tool-bar layouts, user tools, the container's own settings, the list of
    // recent files and the pinned property sheet.
    {"Workspace", SharedKey::Subtree, {}},
    {"ToolBars", SharedKey::Subtree, {}},
    {"Tools", SharedKey::Subtree, {}},
    {"Settings", SharedKey::Subtree, {}},
    {"Recent File List", SharedKey::Subtree, {}},
    {"OLE Pinned Property Sheet", SharedKey::Subtree, {}},
    // The ambient properties, but for the switches of security, GLP compliance and the data
    // control program.
    {"AmbientProps", SharedKey::AllValuesBut, {"SecurityEnable", "GLPCompliant", "DataControlSystem"}},
    // The name offered at the next login.
    {"Security", SharedKey::OnlyValues, {"Last User"}},
    // The instrument the bar shows at the next start and the folders that drivers were last
    // installed from; the bar's class is the administrator's.
    {"InstrumentBar\\InstallLocationsMRU", SharedKey::Subtree, {}},
    {"InstrumentBar", SharedKey::OnlyValues, {"ActiveInstrument"}},
    // A module's settings: its graphs, panes, controls and importers keep them in its key and
    // below; which modules there are (the keys themselves) is the administrator's.
    {"Modules\\*\\*", SharedKey::Subtree, {}},
    {"Modules\\*", SharedKey::AllValuesBut, {""}},
    // The settings of the extensions (the photometer bar's among them) in their keys and below,
    // and the report generator's below its key.
    {"Extensions\\*\\*", SharedKey::Subtree, {}},
    {"Extensions\\*", SharedKey::AllValuesBut, {""}},
    {"Report\\*", SharedKey::Subtree, {}},
    // The custom colours of the graphs' colour dialogs ("Software\Tessarin\Graph\Custom Colors").
    {"Custom Colors", SharedKey::Subtree, {}},
};

// Of those, what is each account's own on a machine that several accounts share: kept in the
// account's HKEY_CURRENT_USER under the same key names, the administrator's value the default
// until the account keeps its own. Every setting that names a folder or file is here, as those
// lie in an account's home. The rest of the shared keys is the laboratory's.
const SharedKey kUserKeys[] = {
    // Window placements, the open windows and the last module, tool-bar layouts, recent files and
    // the pinned property sheet.
    {"Workspace", SharedKey::Subtree, {}},
    {"ToolBars", SharedKey::Subtree, {}},
    {"Recent File List", SharedKey::Subtree, {}},
    {"OLE Pinned Property Sheet", SharedKey::Subtree, {}},
    // The instrument the bar shows at the next start, and the folders it installed drivers from.
    {"InstrumentBar\\InstallLocationsMRU", SharedKey::Subtree, {}},
    {"InstrumentBar", SharedKey::OnlyValues, {"ActiveInstrument"}},
    // The modules' data folders (photometric, spectrum, kinetics).
    {"Modules\\*\\Settings", SharedKey::OnlyValues, {"Data Directory", "DefaultDataDir", "DefDir"}},
    // The sequence file an account last sent to an instrument's XY stage.
    {"InstrumentManager\\*\\XY Stage", SharedKey::OnlyValues, {"Sequence File Name"}},
    // A report that the account chose for a module's printable item, from its own folders.
    {"Modules\\*\\PrintPresets\\*", SharedKey::OnlyValues, {"Custom"}},
    // The report generator's reports folder, below which it prints.
    {"Report\\Settings", SharedKey::OnlyValues, {"ReportDir"}},
    // The custom colours the account defined in the graphs' colour dialogs.
    {"Custom Colors", SharedKey::Subtree, {}},
};

const QStringList& productParent()
{
    static const QStringList parent{QStringLiteral("Software"), QStringLiteral("Tessarin")};
    return parent;
}

bool sameName(const QString& a, const QString& b)
{
    return compareKeyNames(a, b) == 0;
}

// Whether path names a product key or a key below one.
bool belowProduct(const QStringList& path)
{
    if (path.size() < 3 || !sameName(path[0], productParent()[0]) || !sameName(path[1], productParent()[1]))
        return false;
    // Keys of Tessarin's own that hold security settings are not products.
    return !sameName(path[2], QStringLiteral("Security")) &&
           !sameName(path[2], QStringLiteral("AttestServer"));
}

// Whether the first n segments of a key path below the product key match the pattern's.
bool matchesPrefix(const QStringList& pattern, const QStringList& path, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (pattern[i] != QLatin1String("*") && !sameName(pattern[i], path[i]))
            return false;
    return true;
}

// A table of rules with its patterns split into key names.
struct Rules {
    template <size_t N> explicit Rules(const SharedKey (&table)[N]) : keys(table, N)
    {
        for (const SharedKey& r : keys)
            patterns.push_back(QString::fromLatin1(r.pattern).split(QLatin1Char('\\')));
    }
    const QStringList& patternOf(const SharedKey& k) const { return patterns[size_t(&k - keys.data())]; }

    std::span<const SharedKey> keys;
    std::vector<QStringList> patterns;
};

const Rules& sharedRules()
{
    static const Rules rules(kSharedKeys);
    return rules;
}

const Rules& userRules()
{
    static const Rules rules(kUserKeys);
    return rules;
}

// The first rule whose pattern the path matches or lies below (more specific patterns come first
// in the table), and whether the path is a parent of some rule's keys.
const SharedKey* ruleOf(const Rules& rules, const QStringList& path, bool* parentOfRule = nullptr)
{
    if (parentOfRule)
        *parentOfRule = false;
    if (path.size() < 4 || !belowProduct(path))
        return nullptr;
    const QStringList below = path.mid(3);
    for (const SharedKey& k : rules.keys) {
        const QStringList& pattern = rules.patternOf(k);
        if (below.size() >= pattern.size() && matchesPrefix(pattern, below, pattern.size()))
            return &k;
        if (parentOfRule && below.size() < pattern.size() && matchesPrefix(pattern, below, below.size()))
            *parentOfRule = true;
    }
    return nullptr;
}

bool listed(const SharedKey& rule, const QString& name)
{
    for (const char* v : rule.values)
        if (name.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

namespace {

KeyPlace placeIn(const Rules& rules, const QStringList& path)
{
    // "Software" and "Software\Tessarin" lead to the product keys.
    if (path.size() < 3) {
        for (qsizetype i = 0; i < path.size(); ++i)
            if (!sameName(path[i], productParent()[i]))
                return KeyPlace::Admin;
        return KeyPlace::Structural;
    }
    if (!belowProduct(path))
        return KeyPlace::Admin;
    if (path.size() == 3)
        return KeyPlace::Structural;
    bool parentOfRule = false;
    const SharedKey* rule = ruleOf(rules, path, &parentOfRule);
    if (!rule)
        return parentOfRule ? KeyPlace::Structural : KeyPlace::Admin;
    if (rule->kind == SharedKey::Subtree)
        return KeyPlace::Shared;
    return path.size() == 3 + rules.patternOf(*rule).size() ? KeyPlace::ByValue : KeyPlace::Admin;
}

bool valueIn(const Rules& rules, const QStringList& path, const QString& name)
{
    switch (placeIn(rules, path)) {
    case KeyPlace::Shared:
        return true;
    case KeyPlace::ByValue: {
        const SharedKey& rule = *ruleOf(rules, path);
        return rule.kind == SharedKey::OnlyValues ? listed(rule, name) : !listed(rule, name);
    }
    default:
        return false;
    }
}

} // namespace

KeyPlace placeOfKey(const QStringList& path)
{
    return placeIn(sharedRules(), path);
}

bool sharedValue(const QStringList& path, const QString& name)
{
    return valueIn(sharedRules(), path, name);
}

KeyPlace userPlaceOfKey(const QStringList& path)
{
    return placeIn(userRules(), path);
}

bool userValue(const QStringList& path, const QString& name)
{
    return valueIn(userRules(), path, name);
}

namespace {

// A key that only the administrator makes though shared keys or values lie in it, such as a
// module's key: below the first level of the product key, the shared file cannot add it.
bool adminOnlyParent(const QStringList& path)
{
    return path.size() > 4 && placeOfKey(path) != KeyPlace::Shared;
}

// The values in the order of their names, those of equal names in the order they had. A sort of
// positions: the standard library's stable sort takes a temporary buffer, which C++20 deprecates.
void sortValuesByName(std::vector<std::pair<QString, Value>>& values)
{
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&values](size_t a, size_t b) {
        const int c = compareKeyNames(values[a].first, values[b].first);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::pair<QString, Value>> sorted;
    sorted.reserve(values.size());
    for (size_t at : order)
        sorted.push_back(std::move(values[at]));
    values = std::move(sorted);
}

// Adds to dst what a file of the given rules may hold of src (both at path), but for what the
// rules of except keep elsewhere.
void overlay(KeyNode& dst, const KeyNode& src, QStringList& path, const Rules& rules, const Rules* except)
{
    for (const auto& [name, value] : src.values)
        if (valueIn(rules, path, name) && !(except && valueIn(*except, path, name)))
            dst.setValue(name, value);
    // The values of a key split between files come in the order of their names: the order in
    // which they were first set is not kept across the files.
    if (!path.isEmpty() && (placeIn(rules, path) == KeyPlace::ByValue ||
                            (except && placeIn(*except, path) == KeyPlace::ByValue)))
        sortValuesByName(dst.values);
    for (const auto& c : src.children) {
        path.push_back(c->name);
        const KeyPlace place = placeIn(rules, path);
        const bool elsewhere = except && placeIn(*except, path) == KeyPlace::Shared;
        // Below the first level of the product key, only the administrator makes a key that is
        // not wholly the file's, such as a module's key.
        const bool mayAdd = path.size() <= 4 || place == KeyPlace::Shared ||
                            (place == KeyPlace::ByValue && &rules == &userRules());
        if (place != KeyPlace::Admin && !elsewhere && (mayAdd || dst.child(c->name))) {
            bool created = false;
            KeyNode* d = dst.addChild(c->name, &created);
            if (created && place == KeyPlace::Shared)
                d->className = c->className;
            overlay(*d, *c, path, rules, except);
        }
        path.pop_back();
    }
}

// The administrator's hive, with what the shared hive holds of the laboratory's settings and
// what the account's own hive holds of its own settings. What an older shared hive still holds
// of an account's settings is no one else's default.
std::unique_ptr<KeyNode> mergeHives(const KeyNode& admin, const KeyNode* shared, const KeyNode* user)
{
    auto merged = admin.clone();
    QStringList path;
    if (shared)
        overlay(*merged, *shared, path, sharedRules(), &userRules());
    if (user)
        overlay(*merged, *user, path, userRules(), nullptr);
    return merged;
}

// Splits a merged tree into the two files' parts; oldAdmin is what the administrator's file
// holds at the same place (keys it has stay there even when empty). needAdmin and needShared
// say whether the key must exist in each part.
void split(const KeyNode& m, const KeyNode* oldAdmin, QStringList& path, KeyNode& a, KeyNode& s,
           bool& needAdmin, bool& needShared)
{
    a.name = s.name = m.name;
    const KeyPlace place = path.isEmpty() ? KeyPlace::Structural : placeOfKey(path);
    if (place == KeyPlace::Shared) {
        s.className = m.className;
        s.values = m.values;
        for (const auto& c : m.children)
            s.children.push_back(c->clone());
        needAdmin = false;
        needShared = true;
        return;
    }
    a.className = m.className;
    for (const auto& [name, value] : m.values)
        (place == KeyPlace::ByValue && sharedValue(path, name) ? s : a).values.emplace_back(name, value);
    bool childInAdmin = false, childInShared = false;
    for (const auto& c : m.children) {
        path.push_back(c->name);
        auto ca = std::make_unique<KeyNode>(), cs = std::make_unique<KeyNode>();
        bool inAdmin = false, inShared = false;
        split(*c, oldAdmin ? oldAdmin->child(c->name) : nullptr, path, *ca, *cs, inAdmin, inShared);
        path.pop_back();
        if (inAdmin) {
            a.children.push_back(std::move(ca));
            childInAdmin = true;
        }
        if (inShared) {
            s.children.push_back(std::move(cs));
            childInShared = true;
        }
    }
    needAdmin = place == KeyPlace::Admin || path.isEmpty() || oldAdmin || !a.values.empty() || childInAdmin ||
                adminOnlyParent(path);
    needShared = path.isEmpty() || !s.values.empty() || childInShared || !needAdmin;
}

struct Parts {
    std::unique_ptr<KeyNode> admin = std::make_unique<KeyNode>(), shared = std::make_unique<KeyNode>();
};

Parts splitHives(const KeyNode& merged, const KeyNode& oldAdmin)
{
    Parts p;
    QStringList path;
    bool a = false, s = false;
    split(merged, &oldAdmin, path, *p.admin, *p.shared, a, s);
    return p;
}

// Moves the account's own settings out of the shared part s into u (both at path). A value that
// the administrator's hive (admin, at the same place) holds alike stays its default and is not
// kept. Whether u holds anything.
bool takeUserPart(KeyNode& s, KeyNode& u, const KeyNode* admin, QStringList& path)
{
    u.name = s.name;
    const KeyPlace place = path.isEmpty() ? KeyPlace::Structural : userPlaceOfKey(path);
    if (place == KeyPlace::Admin)
        return false;
    bool any = place == KeyPlace::Shared;
    if (place == KeyPlace::Shared || place == KeyPlace::ByValue) {
        if (place == KeyPlace::Shared)
            u.className = s.className;
        for (auto it = s.values.begin(); it != s.values.end();) {
            if (place == KeyPlace::ByValue && !userValue(path, it->first)) {
                ++it;
                continue;
            }
            const Value* byDefault = admin ? admin->value(it->first) : nullptr;
            if (!byDefault || !(*byDefault == it->second))
                u.values.push_back(*it);
            it = s.values.erase(it);
        }
        any = any || !u.values.empty();
    }
    for (auto it = s.children.begin(); it != s.children.end();) {
        path.push_back((*it)->name);
        auto cu = std::make_unique<KeyNode>();
        const bool held = !(*it)->values.empty() || !(*it)->children.empty();
        const bool has = takeUserPart(**it, *cu, admin ? admin->child((*it)->name) : nullptr, path);
        const KeyPlace childPlace = userPlaceOfKey(path);
        path.pop_back();
        if (has) {
            u.children.push_back(std::move(cu));
            any = true;
        }
        // A key that held only the account's settings is not the laboratory's.
        const bool emptied = held && (*it)->values.empty() && (*it)->children.empty();
        it = childPlace == KeyPlace::Shared || emptied ? s.children.erase(it) : it + 1;
    }
    return any;
}

// Removes the account's own settings from a tree of its hive (at path), leaving the rest.
void dropUserPart(KeyNode& t, QStringList& path)
{
    const KeyPlace place = path.isEmpty() ? KeyPlace::Structural : userPlaceOfKey(path);
    if (place == KeyPlace::ByValue)
        std::erase_if(t.values, [&](const auto& v) { return userValue(path, v.first); });
    for (auto it = t.children.begin(); it != t.children.end();) {
        path.push_back((*it)->name);
        const KeyPlace childPlace = userPlaceOfKey(path);
        if (childPlace != KeyPlace::Shared && childPlace != KeyPlace::Admin)
            dropUserPart(**it, path);
        path.pop_back();
        it = childPlace == KeyPlace::Shared ? t.children.erase(it) : it + 1;
    }
}

bool sameTree(const KeyNode& x, const KeyNode& y)
{
    if (x.name != y.name || x.className != y.className || x.values != y.values ||
        x.children.size() != y.children.size())
        return false;
    for (size_t i = 0; i < x.children.size(); ++i)
        if (!sameTree(*x.children[i], *y.children[i]))
            return false;
    return true;
}

// The values that decide security, which a registry its user may change cannot be trusted for:
// the security and GLP switches of every product, the security store's record and key file, and
// the authentication server.
void dropSecuritySettings(KeyNode& root)
{
    KeyNode* tessarin = root.child(QStringLiteral("Software"));
    tessarin = tessarin ? tessarin->child(QStringLiteral("Tessarin")) : nullptr;
    if (!tessarin)
        return;
    tessarin->removeChild(QStringLiteral("AttestServer"));
    if (KeyNode* security = tessarin->child(QStringLiteral("Security")))
        for (const char* name : {"Store Path", "Store Key Digest", "Database Key File"})
            security->removeValue(QLatin1String(name));
    for (const auto& product : tessarin->children)
        if (KeyNode* ambient = product->child(QStringLiteral("AmbientProps")))
            for (const char* name : {"SecurityEnable", "GLPCompliant"})
                ambient->removeValue(QLatin1String(name));
}

constexpr LONG kFilesChanged = -1; // the administrator's file changed before its lock was taken

} // namespace

bool machineRegistryTrusted(QString* why)
{
    if (::geteuid() == 0)
        return true;
    const QString dir = machineRegistryDirectory();
    for (const QString& path :
         {dir, dir + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"), QFileInfo(dir).absolutePath()}) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0)
            continue;
        if (st.st_uid == ::geteuid() || ::access(native.constData(), W_OK) == 0) {
            if (why)
                *why = path;
            return false;
        }
    }
    return true;
}

MachineHive::MachineHive(std::shared_ptr<HiveFile> admin, std::shared_ptr<HiveFile> shared,
                         std::shared_ptr<HiveFile> user)
    : HiveStore(Hive::LocalMachine), m_admin(std::move(admin)), m_shared(std::move(shared)),
      m_user(std::move(user)), m_trusted(machineRegistryTrusted())
{
}

LONG MachineHive::refreshMerged()
{
    std::scoped_lock lock(m_admin->mutex(), m_shared->mutex(), m_user->mutex());
    if (LONG r = m_admin->refresh(); r != ERROR_SUCCESS)
        return r;
    // A shared or user file that cannot be read leaves the administrator's settings as they are.
    const bool sharedOk = m_shared->refresh() == ERROR_SUCCESS;
    const bool userOk = m_user->refresh() == ERROR_SUCCESS;
    if (m_merged && m_admin->generation() == m_adminGeneration &&
        m_shared->generation() == m_sharedGeneration && m_user->generation() == m_userGeneration)
        return ERROR_SUCCESS;
    m_merged = mergeHives(m_admin->root(), sharedOk ? &m_shared->root() : nullptr,
                          userOk ? &m_user->root() : nullptr);
    m_adminGeneration = m_admin->generation();
    m_sharedGeneration = m_shared->generation();
    m_userGeneration = m_user->generation();
    return ERROR_SUCCESS;
}

LONG MachineHive::read(const ReadFn& fn)
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        if (LONG r = refreshMerged(); r != ERROR_SUCCESS)
            return r;
    if (!m_trusted) {
        // What decides security is read as not set; writes still see the files as they are.
        auto view = m_merged->clone();
        dropSecuritySettings(*view);
        return fn(*view);
    }
    return fn(*m_merged);
}

// Called with m_merged built from the files as they are and, when the shared file could be
// locked, its lock held (sharedLock tells why not otherwise).
LONG MachineHive::store(const KeyNode& next, LONG sharedLock)
{
    std::scoped_lock lock(m_admin->mutex(), m_shared->mutex(), m_user->mutex());
    Parts before = splitHives(*m_merged, m_admin->root());
    Parts after = splitHives(next, m_admin->root());
    KeyNode userBefore, userAfter;
    QStringList path;
    takeUserPart(*before.shared, userBefore, &m_admin->root(), path);
    takeUserPart(*after.shared, userAfter, &m_admin->root(), path);
    const bool adminChanged = !sameTree(*before.admin, *after.admin);
    const bool sharedChanged = !sameTree(*before.shared, *after.shared);
    const bool userChanged = !sameTree(userBefore, userAfter);
    if (sharedChanged && sharedLock != ERROR_SUCCESS)
        return sharedLock;
    std::optional<HiveLock> userLock;
    if (userChanged) {
        if (!m_user->ensureFolder())
            return ERROR_ACCESS_DENIED;
        userLock.emplace(m_user->fileName(), HiveOwner::User);
        if (userLock->error() != ERROR_SUCCESS)
            return userLock->error();
        if (LONG r = m_user->refresh(); r != ERROR_SUCCESS)
            return r;
        if (m_user->generation() != m_userGeneration)
            return kFilesChanged;
    }
    if (adminChanged) {
        if (!m_admin->ensureFolder())
            return ERROR_ACCESS_DENIED;
        HiveLock adminLock(m_admin->fileName(), HiveOwner::Machine);
        if (adminLock.error() != ERROR_SUCCESS)
            return adminLock.error();
        if (LONG r = m_admin->refresh(); r != ERROR_SUCCESS)
            return r;
        if (m_admin->generation() != m_adminGeneration)
            return kFilesChanged;
        if (LONG r = m_admin->saveTree(std::move(after.admin)); r != ERROR_SUCCESS)
            return r;
    }
    if (sharedChanged)
        if (LONG r = m_shared->saveTree(std::move(after.shared)); r != ERROR_SUCCESS)
            return r;
    if (userChanged) {
        // The rest of the account's hive stays as it is.
        auto tree = m_user->root().clone();
        dropUserPart(*tree, path);
        tree->merge(userAfter);
        if (LONG r = m_user->saveTree(std::move(tree)); r != ERROR_SUCCESS)
            return r;
    }
    m_merged.reset(); // built again from the files at the next access
    return ERROR_SUCCESS;
}

LONG MachineHive::write(WriteFn fn)
{
    if (joinBatch()) {
        std::lock_guard lock(m_mutex);
        if (!m_batched) {
            if (LONG r = refreshMerged(); r != ERROR_SUCCESS)
                return r;
            m_batched = true;
        }
        bool changed = false;
        const LONG r = fn(*m_merged, changed);
        if (changed)
            m_pending.push_back(std::move(fn));
        return r;
    }
    std::lock_guard lock(m_mutex);
    // An account's own settings are kept where the shared hive may not be written.
    std::optional<HiveLock> sharedLock;
    const LONG sharedError = lockShared(sharedLock);
    for (int attempt = 0;; ++attempt) {
        if (LONG r = refreshMerged(); r != ERROR_SUCCESS)
            return r;
        auto next = m_merged->clone();
        bool changed = false;
        const LONG r = fn(*next, changed);
        if (!changed)
            return r;
        const LONG s = store(*next, sharedError);
        if (s == kFilesChanged && attempt < 5)
            continue;
        if (s != ERROR_SUCCESS) {
            m_merged.reset();
            return s == kFilesChanged ? ERROR_CANTWRITE : s;
        }
        return r;
    }
}

LONG MachineHive::commitBatch()
{
    std::lock_guard lock(m_mutex);
    if (!m_batched)
        return ERROR_SUCCESS;
    m_batched = false;
    const std::vector<WriteFn> pending = std::move(m_pending);
    m_pending.clear();
    std::unique_ptr<KeyNode> view = std::move(m_merged);
    m_merged.reset();
    if (pending.empty())
        return ERROR_SUCCESS;
    std::optional<HiveLock> sharedLock;
    const LONG sharedError = lockShared(sharedLock);
    const quint64 adminBase = m_adminGeneration, sharedBase = m_sharedGeneration, userBase = m_userGeneration;
    for (int attempt = 0;; ++attempt) {
        if (LONG r = refreshMerged(); r != ERROR_SUCCESS)
            return r;
        std::unique_ptr<KeyNode> next;
        if (attempt == 0 && m_adminGeneration == adminBase && m_sharedGeneration == sharedBase &&
            m_userGeneration == userBase) {
            next = std::move(view); // nobody wrote meanwhile: the batch's own view is the result
        } else {
            // Another process wrote meanwhile: the batch's changes go onto its version.
            next = m_merged->clone();
            for (const WriteFn& fn : pending) {
                bool changed = false;
                fn(*next, changed);
            }
        }
        const LONG s = store(*next, sharedError);
        if (s == kFilesChanged && attempt < 5)
            continue;
        m_merged.reset();
        return s == kFilesChanged ? ERROR_CANTWRITE : s;
    }
}

LONG MachineHive::lockShared(std::optional<HiveLock>& lock)
{
    if (!m_shared->ensureFolder())
        return ERROR_ACCESS_DENIED;
    lock.emplace(m_shared->fileName(), HiveOwner::Shared);
    return lock->error();
}

void MachineHive::discardBatch()
{
    std::lock_guard lock(m_mutex);
    m_batched = false;
    m_pending.clear();
    m_merged.reset();
}

} // namespace Platform::Registry
