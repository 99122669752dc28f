/*
 * Gives callers handles to registry keys, typed values, and import and export of whole trees. A
 * handle holds a store, a path and an access mode but never a node: each operation passes a
 * function to the store's read or write, and that function looks the node up again from the root,
 * so a key removed in the meantime shows up as ERROR_KEY_DELETED. Functions given to write capture
 * their data by value and set changed when the tree was altered. Several of the writing calls pass
 * their result through a common reporting step that tells a registered handler about refused
 * writes.
 */
#include "Platform/Registry/Registry.h"
#include "Platform/CodePage/CodePage.h"
#include "Platform/Registry/HiveStore.h"
#include "Platform/Registry/Policy.h"
#include "Platform/Registry/RegText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace Platform::Registry {

// ---- Refused writes -------------------------------------------------------------------------

namespace {

// Guards g_refusedHandler, which can be replaced while another thread is reporting.
std::mutex g_refusedMutex;
RefusedWriteHandler g_refusedHandler;

// Passes a write that the hive's files refused to the handler; returns r.
LONG reported(LONG r, Hive hive, const QStringList& path, const QString& name)
{
    // Other results, such as a missing key, concern the caller alone and pass through unreported.
    if (r != ERROR_ACCESS_DENIED && r != ERROR_CANTWRITE)
        return r;
    // The handler is copied under the lock and called after its release. It may therefore install
    // another handler or cause a further report without blocking on this mutex.
    RefusedWriteHandler handler;
    {
        std::lock_guard lock(g_refusedMutex);
        handler = g_refusedHandler;
    }
    if (handler)
        handler(hive, path.join(QLatin1Char('\\')), name, r);
    return r;
}

} // namespace

void setRefusedWriteHandler(RefusedWriteHandler handler)
{
    std::lock_guard lock(g_refusedMutex);
    g_refusedHandler = std::move(handler);
}

void reportRefusedWrite(Hive hive, const QString& keyPath, LONG error)
{
    // The path is already joined, so it travels as a single segment and comes out of the join
    // unchanged. An error other than the two that reported() passes on has no effect.
    reported(error, hive, keyPath.isEmpty() ? QStringList() : QStringList{keyPath}, QString());
}

// ---- Value ----------------------------------------------------------------------------------

Value Value::fromString(const QString& text, ValueType type)
{
    QByteArray d = text.toUtf8();
    // The stored data includes the terminating NUL: "ab" takes three bytes and an empty text takes
    // one. isPlainString expects this when the value is written as text.
    d.append('\0');
    return {type, d};
}

Value Value::fromDWord(DWORD v)
{
    // Bytes are placed lowest first by shifting, so the stored form does not depend on the
    // machine: 0x12345678 becomes 78 56 34 12.
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((v >> (8 * i)) & 0xFF);
    return {ValueType::DWord, d};
}

Value Value::fromQWord(ULONGLONG v)
{
    QByteArray d(8, '\0');
    for (int i = 0; i < 8; ++i)
        d[i] = char((v >> (8 * i)) & 0xFF);
    return {ValueType::QWord, d};
}

Value Value::fromBinary(const QByteArray& bytes)
{
    return {ValueType::Binary, bytes};
}

Value Value::fromMultiString(const QStringList& texts)
{
    // Each text ends in a NUL and one more closes the list: "a" and "bc" give a 0 b c 0 0, and an
    // empty list gives a single NUL. An empty text inside the list looks like its end when
    // toStringList reads it back.
    QByteArray d;
    for (const QString& t : texts) {
        d += t.toUtf8();
        d += '\0';
    }
    d += '\0';
    return {ValueType::MultiString, d};
}

QString Value::toString() const
{
    // Stops at the first NUL, or takes all the data when there is none, so values stored without a
    // terminator can be read too.
    qsizetype end = data.indexOf('\0');
    return fromUtf8KeepingBom(QByteArrayView(data).first(end < 0 ? data.size() : end));
}

// Looks at the bytes and not at the type; queryDWord tests the type itself. With a wrong length ok
// becomes false, but a number is still built from the first four bytes or from as many as there
// are.
DWORD Value::toDWord(bool* ok) const
{
    if (ok)
        *ok = data.size() == 4;
    DWORD v = 0;
    for (int i = 0; i < 4 && i < data.size(); ++i)
        v |= DWORD(static_cast<unsigned char>(data[i])) << (8 * i);
    return v;
}

ULONGLONG Value::toQWord(bool* ok) const
{
    if (ok)
        *ok = data.size() == 8;
    // Bytes that are missing count as zero at the high end: 01 02 gives 0x0201.
    ULONGLONG v = 0;
    for (int i = 0; i < 8 && i < data.size(); ++i)
        v |= ULONGLONG(static_cast<unsigned char>(data[i])) << (8 * i);
    return v;
}

QStringList Value::toStringList() const
{
    QStringList out;
    qsizetype start = 0;
    // For a 0 b c 0 0 the starts are 0, 2 and 5; at 5 the NUL stands at the start itself, which
    // ends the list. A last text without a NUL is still taken, up to the end of the data.
    while (start < data.size()) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        if (end == start)
            break; // the closing empty text
        out << fromUtf8KeepingBom(QByteArrayView(data).sliced(start, end - start));
        start = end + 1;
    }
    return out;
}

// ---- hive names -----------------------------------------------------------------------------

QString hiveName(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case Hive::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Hive::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Hive::Users:
        return QStringLiteral("HKEY_USERS");
    }
    return {};
}

// Accepts the long and the short name of a hive in any letter case, while hiveName gives the long
// one only. hive keeps its old value when nothing matches, which the text reader relies on for
// nothing more than its error return.
bool hiveFromName(const QString& name, Hive& hive)
{
    static const std::pair<const char*, Hive> names[] = {
        {"HKEY_CLASSES_ROOT", Hive::ClassesRoot}, {"HKCR", Hive::ClassesRoot},
        {"HKEY_LOCAL_MACHINE", Hive::LocalMachine}, {"HKLM", Hive::LocalMachine},
        {"HKEY_CURRENT_USER", Hive::CurrentUser}, {"HKCU", Hive::CurrentUser},
        {"HKEY_USERS", Hive::Users}, {"HKU", Hive::Users},
    };
    for (const auto& [n, h] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            hive = h;
            return true;
        }
    return false;
}

// ---- Key ------------------------------------------------------------------------------------

Key::Key() = default;
// A handle to the hive's root: its path is empty, and an empty path finds the root node itself.
Key::Key(Hive hive) : m_store(hiveStore(hive)), m_access(Access::ReadWrite), m_open(true) {}
Key::~Key() = default;
Key::Key(const Key&) = default;
Key& Key::operator=(const Key&) = default;
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;

bool Key::isOpen() const { return m_open; }

void Key::close()
{
    // Only this handle lets go of the store; copies of it stay open. Later calls on it then meet
    // the open test and get ERROR_INVALID_HANDLE.
    m_store.reset();
    m_path.clear();
    m_open = false;
}

// A closed key also answers CurrentUser, so isOpen() has to be asked first where the difference
// matters.
Hive Key::hive() const { return m_store ? m_store->hive() : Hive::CurrentUser; }
QString Key::path() const { return m_path.join(QLatin1Char('\\')); }
Access Key::access() const { return m_access; }

namespace {

// Finds this key's node; the result says why it is missing.
LONG locate(KeyNode& root, const QStringList& path, KeyNode*& node)
{
    // A handle is made for a key that was found or created, so a path that no longer leads
    // anywhere means that the key was deleted since.
    node = findNode(&root, path);
    return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Key names may not be longer than the registry allows (255 characters) nor hold what the hive
// text cannot keep; keys nest at most kMaxKeyDepth levels.
bool validSubKey(const QStringList& base, const QStringList& segs)
{
    // base is the path of an open key, whose names were accepted earlier, so only its length
    // counts here while the new segments are tested in full.
    if (base.size() + segs.size() > kMaxKeyDepth)
        return false;
    for (const QString& s : segs)
        if (s.size() > 255 || !isStorableName(s))
            return false;
    return true;
}

// Levels of keys in node's subtree, node itself counting as none.
int subtreeDepth(const KeyNode& node)
{
    // A key without children gives 0, one with a child that has a child gives 2. copyTree adds
    // this to the depth of its target.
    int deepest = 0;
    for (const auto& c : node.children)
        deepest = std::max(deepest, 1 + subtreeDepth(*c));
    return deepest;
}

} // namespace

// Returns from the calling method, so it fits only methods that return LONG. The do/while form
// makes it a single statement that takes a semicolon.
#define ORVEXA_REQUIRE_OPEN()                                                                   \
    do {                                                                                        \
        if (!m_open || !m_store)                                                                \
            return ERROR_INVALID_HANDLE;                                                        \
    } while (0)
// Tests for an open handle first, so a closed key answers ERROR_INVALID_HANDLE whatever its access
// mode is.
#define ORVEXA_REQUIRE_WRITE()                                                                  \
    do {                                                                                        \
        ORVEXA_REQUIRE_OPEN();                                                                  \
        if (m_access != Access::ReadWrite)                                                      \
            return ERROR_ACCESS_DENIED;                                                         \
    } while (0)

LONG Key::open(const QString& subKey, Key& out, Access access) const
{
    ORVEXA_REQUIRE_OPEN();
    const QStringList segs = splitKeyPath(subKey);
    QStringList full = m_path + segs;
    LONG r = m_store->read([&](KeyNode& root) {
        // Looking this key up separately keeps two failures apart: the key itself is gone, or only
        // the subkey does not exist.
        KeyNode* self = findNode(&root, m_path);
        if (!self)
            return ERROR_KEY_DELETED;
        KeyNode* n = self;
        for (const QString& seg : segs) {
            n = n->child(seg);
            if (!n)
                return ERROR_FILE_NOT_FOUND;
        }
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    // The new handle is built in full before out is assigned, so out is untouched on failure and
    // may even be the key that the call was made on. An empty subKey gives a second handle to the
    // same key.
    Key k;
    k.m_store = m_store;
    k.m_path = full;
    k.m_access = access;
    k.m_open = true;
    out = std::move(k);
    return ERROR_SUCCESS;
}

LONG Key::create(const QString& subKey, Key& out, const QString& className, Access access,
                 Disposition* disposition) const
{
    ORVEXA_REQUIRE_OPEN();
    const QStringList segs = splitKeyPath(subKey);
    if (!validSubKey(m_path, segs) || !isStorableName(className))
        return ERROR_INVALID_PARAMETER;
    // body owns copies of all it needs, and this flag is shared between it and the code below,
    // which reads it after the write. It stays false when no write takes place, which means the
    // key was opened.
    auto createdLast = std::make_shared<bool>(false);
    auto body = [path = m_path, segs, className, createdLast](KeyNode& root, bool& changed) -> LONG {
        KeyNode* n = findNode(&root, path);
        if (!n)
            return ERROR_KEY_DELETED;
        // Any level added makes the tree changed, but the flag ends up describing the last level
        // only. For a\b with a already there, it goes from false to true.
        for (const QString& seg : segs) {
            bool created = false;
            n = n->addChild(seg, &created);
            *createdLast = created;
            changed = changed || created;
        }
        // An existing key keeps its class, and parents created on the way get none.
        if (*createdLast)
            n->className = className;
        return ERROR_SUCCESS;
    };
    LONG r;
    // Opening an existing key needs no write access to the hive file.
    bool exists = false;
    // The write looks everything up again, so a key that appears after this test is simply opened
    // and reported as existing.
    r = m_store->read([&](KeyNode& root) {
        exists = findNode(&root, m_path + segs) != nullptr;
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    if (!exists) {
        // Only creation needs write access on this key; a read-only handle can still open what is
        // there.
        if (m_access != Access::ReadWrite)
            return ERROR_ACCESS_DENIED;
        r = m_store->write(body);
        if (r != ERROR_SUCCESS)
            return reported(r, m_store->hive(), m_path + segs, QString());
    }
    if (disposition)
        *disposition = *createdLast ? Disposition::CreatedNewKey : Disposition::OpenedExistingKey;
    Key k;
    k.m_store = m_store;
    k.m_path = m_path + segs;
    k.m_access = access;
    k.m_open = true;
    out = std::move(k);
    return ERROR_SUCCESS;
}

LONG Key::deleteKey(const QString& subKey) const
{
    ORVEXA_REQUIRE_WRITE();
    const QStringList segs = splitKeyPath(subKey);
    // A handle cannot delete its own key; that has to go through a parent.
    if (segs.isEmpty())
        return ERROR_ACCESS_DENIED;
    return m_store->write([path = m_path, segs](KeyNode& root, bool& changed) -> LONG {
        KeyNode* self = findNode(&root, path);
        if (!self)
            return ERROR_KEY_DELETED;
        // All segments but the last lead to the parent. With a single segment that path is empty
        // and the parent is this key itself.
        KeyNode* parent = findNode(self, segs.mid(0, segs.size() - 1));
        KeyNode* victim = parent ? parent->child(segs.back()) : nullptr;
        if (!victim)
            return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys is removed here; its values go with it. deleteTree takes
        // whole branches.
        if (!victim->children.empty())
            return ERROR_ACCESS_DENIED;
        parent->removeChild(segs.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG Key::deleteTree(const QString& subKey) const
{
    ORVEXA_REQUIRE_WRITE();
    const QStringList segs = splitKeyPath(subKey);
    const LONG r = m_store->write([path = m_path, segs](KeyNode& root, bool& changed) -> LONG {
        KeyNode* self = findNode(&root, path);
        if (!self)
            return ERROR_KEY_DELETED;
        // Without a subkey name the contents go but the key itself stays, so this handle remains
        // usable. A key that was empty already leaves changed false.
        if (segs.isEmpty()) {
            changed = !self->children.empty() || !self->values.empty();
            self->clear();
            return ERROR_SUCCESS;
        }
        KeyNode* parent = findNode(self, segs.mid(0, segs.size() - 1));
        // One removal is enough for the whole branch, since the parent's child holds everything
        // below it.
        if (!parent || !parent->child(segs.back()))
            return ERROR_FILE_NOT_FOUND;
        parent->removeChild(segs.back());
        changed = true;
        return ERROR_SUCCESS;
    });
    return reported(r, m_store->hive(), m_path + segs, QString());
}

LONG Key::enumKey(DWORD index, QString& name, QString* className) const
{
    ORVEXA_REQUIRE_OPEN();
    return m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, m_path, n); r != ERROR_SUCCESS)
            return r;
        // The normal end of an enumeration that counts up from 0. Each call reads the tree anew,
        // so deleting keys between calls shifts the indexes; subKeyNames takes all names in one
        // read.
        if (index >= n->children.size())
            return ERROR_NO_MORE_ITEMS;
        name = n->children[index]->name;
        if (className)
            *className = n->children[index]->className;
        return ERROR_SUCCESS;
    });
}

LONG Key::enumValue(DWORD index, QString& name, Value* value) const
{
    ORVEXA_REQUIRE_OPEN();
    return m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, m_path, n); r != ERROR_SUCCESS)
            return r;
        if (index >= n->values.size())
            return ERROR_NO_MORE_ITEMS;
        name = n->values[index].first;
        // value may be null when only the names are wanted.
        if (value)
            *value = n->values[index].second;
        return ERROR_SUCCESS;
    });
}

QStringList Key::subKeyNames() const
{
    QStringList out;
    // A list cannot carry an error code: a closed key, a deleted key and a key without subkeys all
    // give an empty list.
    if (!m_open)
        return out;
    m_store->read([&](KeyNode& root) -> LONG {
        if (KeyNode* n = findNode(&root, m_path))
            for (const auto& c : n->children)
                out << c->name;
        return ERROR_SUCCESS;
    });
    return out;
}

QStringList Key::valueNames() const
{
    QStringList out;
    if (!m_open)
        return out;
    // All names come from a single read, so they belong to the same state of the tree.
    m_store->read([&](KeyNode& root) -> LONG {
        if (KeyNode* n = findNode(&root, m_path))
            for (const auto& v : n->values)
                out << v.first;
        return ERROR_SUCCESS;
    });
    return out;
}

LONG Key::queryInfo(KeyInfo& info) const
{
    ORVEXA_REQUIRE_OPEN();
    return m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, m_path, n); r != ERROR_SUCCESS)
            return r;
        // Starts from fresh fields, so maxima left in a reused info do not survive.
        info = KeyInfo{};
        info.className = n->className;
        info.subKeys = DWORD(n->children.size());
        info.values = DWORD(n->values.size());
        for (const auto& c : n->children) {
            // Name lengths count UTF-16 units without a terminator, whereas maxValueLen below
            // counts stored bytes and so includes the NUL of a text: "abc" gives 4.
            info.maxSubKeyLen = std::max<DWORD>(info.maxSubKeyLen, DWORD(c->name.size()));
            info.maxClassLen = std::max<DWORD>(info.maxClassLen, DWORD(c->className.size()));
        }
        for (const auto& [name, v] : n->values) {
            info.maxValueNameLen = std::max<DWORD>(info.maxValueNameLen, DWORD(name.size()));
            info.maxValueLen = std::max<DWORD>(info.maxValueLen, DWORD(v.data.size()));
        }
        return ERROR_SUCCESS;
    });
}

LONG Key::queryValue(const QString& name, Value& value) const
{
    ORVEXA_REQUIRE_OPEN();
    return m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, m_path, n); r != ERROR_SUCCESS)
            return r;
        // value is assigned only when the name was found, so the caller's object keeps its
        // contents on every error.
        const Value* v = n->value(name);
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        value = *v;
        return ERROR_SUCCESS;
    });
}

LONG Key::queryValue(const QString& name, ValueType* type, void* buffer, DWORD* size) const
{
    // A buffer of unknown length cannot be filled; the other way round, a size without a buffer
    // just asks how much is needed.
    if (buffer && !size)
        return ERROR_INVALID_PARAMETER;
    Value v;
    if (LONG r = queryValue(name, v); r != ERROR_SUCCESS)
        return r;
    if (type)
        *type = v.type;
    const DWORD needed = DWORD(v.data.size());
    if (!size)
        return ERROR_SUCCESS;
    // size is both input and output, so the room has to be saved before the needed length replaces
    // it. With four stored bytes and room for two, the caller gets ERROR_MORE_DATA, size 4 and an
    // untouched buffer, and can try again with enough room.
    const DWORD room = *size;
    *size = needed;
    if (!buffer)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, v.data.constData(), needed);
    return ERROR_SUCCESS;
}

LONG Key::setValue(const QString& name, const Value& value) const
{
    ORVEXA_REQUIRE_WRITE();
    // The length counts UTF-16 units. Names that the hive text cannot hold are refused now,
    // because the writer would otherwise give up on the whole export later.
    if (name.size() > 16383 || !isStorableName(name))
        return ERROR_INVALID_PARAMETER;
    const LONG r = m_store->write([path = m_path, name, value](KeyNode& root, bool& changed) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, path, n); r != ERROR_SUCCESS)
            return r;
        const Value* old = n->value(name);
        // Storing an equal value counts as success but leaves changed false, so the store is not
        // told of an alteration.
        if (old && *old == value)
            return ERROR_SUCCESS;
        n->setValue(name, value);
        changed = true;
        return ERROR_SUCCESS;
    });
    return reported(r, m_store->hive(), m_path, name);
}

LONG Key::setValue(const QString& name, ValueType type, const void* data, DWORD size) const
{
    // Null data with size 0 is accepted and gives an empty value.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    // The bytes are stored exactly as given. A text needs its terminating NUL included in size,
    // which setString adds by itself.
    return setValue(name, Value{type, QByteArray(static_cast<const char*>(data), qsizetype(size))});
}

LONG Key::deleteValue(const QString& name) const
{
    ORVEXA_REQUIRE_WRITE();
    const LONG r = m_store->write([path = m_path, name](KeyNode& root, bool& changed) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, path, n); r != ERROR_SUCCESS)
            return r;
        // A missing value is an error for the caller, but reported() does not pass this code to
        // the handler.
        if (!n->removeValue(name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
    return reported(r, m_store->hive(), m_path, name);
}

LONG Key::queryString(const QString& name, QString& text) const
{
    Value v;
    if (LONG r = queryValue(name, v); r != ERROR_SUCCESS)
        return r;
    // Both text types are accepted, and the text of an ExpandString is returned with its variables
    // unreplaced.
    if (v.type != ValueType::String && v.type != ValueType::ExpandString)
        return ERROR_INVALID_DATA;
    text = v.toString();
    return ERROR_SUCCESS;
}

LONG Key::queryDWord(const QString& name, DWORD& out) const
{
    Value v;
    if (LONG r = queryValue(name, v); r != ERROR_SUCCESS)
        return r;
    bool ok = false;
    DWORD d = v.toDWord(&ok);
    // Type and length must both match: four bytes of Binary are refused, and so is a DWord that
    // was stored with another length. out is left alone in either case.
    if (v.type != ValueType::DWord || !ok)
        return ERROR_INVALID_DATA;
    out = d;
    return ERROR_SUCCESS;
}

LONG Key::setString(const QString& name, const QString& text) const
{
    return setValue(name, Value::fromString(text));
}

LONG Key::setDWord(const QString& name, DWORD v) const
{
    return setValue(name, Value::fromDWord(v));
}

QString Key::stringValue(const QString& name, const QString& fallback) const
{
    QString s;
    // Any failure gives the fallback, so a value of the wrong type or a closed key looks the same
    // as a missing value.
    return queryString(name, s) == ERROR_SUCCESS ? s : fallback;
}

DWORD Key::dwordValue(const QString& name, DWORD fallback) const
{
    DWORD d = 0;
    return queryDWord(name, d) == ERROR_SUCCESS ? d : fallback;
}

LONG Key::copyTree(const QString& subKey, const Key& dest) const
{
    ORVEXA_REQUIRE_OPEN();
    if (!dest.m_open || !dest.m_store)
        return ERROR_INVALID_HANDLE;
    if (dest.m_access != Access::ReadWrite)
        return ERROR_ACCESS_DENIED;
    // The subtree is cloned in a read and merged in a separate write, so the two stores are never
    // in use at once. It also lets a key be copied into its own subtree, since the clone no longer
    // changes. The shared pointer lets the write's function be copied without copying the tree.
    std::shared_ptr<const KeyNode> copy;
    const QStringList src = m_path + splitKeyPath(subKey);
    LONG r = m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = findNode(&root, src);
        // Tells a wrong subKey apart from this key having been deleted.
        if (!n)
            return findNode(&root, m_path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        copy = n->clone();
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    return dest.m_store->write([path = dest.m_path, copy](KeyNode& root, bool& changed) -> LONG {
        KeyNode* n = findNode(&root, path);
        if (!n)
            return ERROR_KEY_DELETED;
        // The copied key merges into the target rather than below it, so only the levels beneath
        // it count: a target at depth 510 can take two more levels, one at 511 cannot.
        if (path.size() + subtreeDepth(*copy) > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        n->merge(*copy);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG Key::exportText(QByteArray& text) const
{
    ORVEXA_REQUIRE_OPEN();
    return m_store->read([&](KeyNode& root) -> LONG {
        KeyNode* n = nullptr;
        if (LONG r = locate(root, m_path, n); r != ERROR_SUCCESS)
            return r;
        // The text is gathered here and moved out only on success, so a failed export leaves the
        // caller's array as it was.
        QByteArray out;
        RegTextWriter writer([&out](const char* data, qsizetype size) {
            out.append(data, size);
            // Appending in memory never refuses a chunk, so the error left for finish() to return
            // is a name that cannot be stored or keys nested too deeply.
            return true;
        });
        // The section names begin with the long hive name and the full path, for example
        // HKEY_CURRENT_USER\Software, so the text can be imported without knowing where it came
        // from.
        QString full = hiveName(m_store->hive());
        if (!m_path.isEmpty())
            full += QLatin1Char('\\') + path();
        writer.header();
        writer.key(*n, full);
        if (LONG r = writer.finish(); r != ERROR_SUCCESS)
            return r;
        text = std::move(out);
        return ERROR_SUCCESS;
    });
}

LONG Key::exportToFile(const QString& fileName) const
{
    QByteArray text;
    if (LONG r = exportText(text); r != ERROR_SUCCESS)
        return r;
    // QSaveFile writes to a temporary file and replaces the target on commit, so an existing file
    // stays intact if the export fails. It remembers a failed write and makes commit() return
    // false, which is why write() is not tested by itself.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return ERROR_ACCESS_DENIED;
    f.write(text);
    return f.commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// ---- import ---------------------------------------------------------------------------------

LONG importText(const QByteArray& text)
{
    // Text of an older program that is not UTF-8 is read with the legacy code page.
    RegParseResult parsed = parseRegText(text, Platform::legacyCodePage());
    // The text is read completely before a store is touched, so a syntax error anywhere means that
    // no part is applied.
    if (!parsed.ok)
        return ERROR_INVALID_DATA;
    // Collects each hive once, so that every store involved gets a single write however often the
    // text switches between hives.
    std::map<Hive, bool> hives;
    for (const auto& op : parsed.operations)
        hives[op.hive] = true;
    // The hives above had to be collected first, because this empties parsed.operations. The
    // functions for the different stores share one constant list, and applyRegOperations picks out
    // what belongs to its hive.
    const auto operations = std::make_shared<const decltype(parsed.operations)>(std::move(parsed.operations));
    for (const auto& [hive, _] : hives) {
        LONG r = hiveStore(hive)->write([operations, hive](KeyNode& root, bool& changed) -> LONG {
            applyRegOperations(root, *operations, hive);
            // Set without comparing, so importing text that is already in effect also counts as a
            // change.
            changed = true;
            return ERROR_SUCCESS;
        });
        // Stops at the first hive that fails; hives written before it keep their changes.
        if (r != ERROR_SUCCESS)
            return r;
    }
    return ERROR_SUCCESS;
}

LONG importFile(const QString& fileName)
{
    QFile f(fileName);
    // Every failure to open is given as not found, including a file that exists but cannot be
    // read.
    if (!f.open(QIODevice::ReadOnly))
        return ERROR_FILE_NOT_FOUND;
    return importText(f.readAll());
}

} // namespace Platform::Registry
