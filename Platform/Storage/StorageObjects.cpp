// The COM objects over the tree: storages and their element enumerators, and the functions that
// create and open compound files. Streams and memory lock bytes have files of their own.
#include "Platform/Storage/StorageObjects.h"
#include "Platform/Storage/CompoundFileCheck.h"
#include "Platform/Storage/StorageTree.h"

#include "Platform/Com/Activation.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace Platform::Storage::detail;

namespace {

// ---- Enumerator ------------------------------------------------------------------------------

struct ElementStat {
    // Held beside the node because the snapshot nodes made by EnumElements carry no name of their
    // own.
    QString name;
    std::shared_ptr<Node> node;
};

// Walks over a list that was fixed when the enumerator was made, so it needs neither the document
// nor its lock. m_pos stays between 0 and the size of the list.
class ElementEnumerator final : public Platform::Com::ComObject<IEnumSTATSTG> {
public:
    explicit ElementEnumerator(std::vector<ElementStat> items, size_t pos = 0)
        : m_items(std::move(items)), m_pos(pos)
    {
    }
    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* fetched) override
    {
        // Without fetched, a caller that asks for several elements could not learn how many
        // entries were filled; for a single one the result code tells it.
        if (!rgelt || (celt > 1 && !fetched))
            return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        while (n < celt && m_pos < m_items.size()) {
            const ElementStat& e = m_items[m_pos++];
            // STATFLAG_DEFAULT asks for the name too, and the caller has to free it, for example
            // with FreeStatName. The mode is given as 0, as the element has not been opened.
            fillStat(*e.node, &rgelt[n++], STATFLAG_DEFAULT, e.name, 0);
        }
        if (fetched)
            *fetched = n;
        // With 3 elements left, a request for 5 fills 3 entries, sets fetched to 3 and returns
        // S_FALSE. A request for 0 returns S_OK.
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override
    {
        // Limiting the step to what is left keeps m_pos within the list: at position 2 of 5,
        // Skip(10) moves to 5 and returns S_FALSE.
        const size_t left = m_items.size() - m_pos;
        m_pos += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new ElementEnumerator(m_items, m_pos);
        (*out)->AddRef();
        return S_OK;
    }

private:
    std::vector<ElementStat> m_items;
    size_t m_pos;
};

// ---- Storage ---------------------------------------------------------------------------------

HRESULT copyInto(const std::shared_ptr<Node>& from, IStorage* dest, DWORD ciidExclude, const IID* excludeIids,
                 SNB excludeNames);

// A storage within a document: a handle that pairs a tree node with the mode it was opened in.
// Several objects may refer to the same node, and all of them share the Document with its tree,
// mutex and dirty flag. Methods that work on the tree take the mutex first and then ask current()
// for the node, because the element may have been removed or the document closed since the last
// call. Such a stale object answers STG_E_REVERTED. The root object has extra duties: it commits,
// reverts and finally closes the document.
class StorageObject final : public Platform::Com::ComObject<IStorage, IStorageNode> {
public:
    StorageObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node, DWORD mode, bool isRoot)
        : m_doc(std::move(doc)), m_node(std::move(node)), m_mode(mode), m_isRoot(isRoot)
    {
    }

    std::shared_ptr<Document> document() override { return m_doc; }
    // Null when the element has been removed or the document is closed, so callers have to test
    // the result.
    std::shared_ptr<Node> node() override { return current(); }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return createChild(name, mode, STGTY_STREAM, [&](const std::shared_ptr<Node>& node) {
            *out = NewStreamObject(m_doc, node, mode);
            (*out)->AddRef();
        });
    }

    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return openChild(name, mode, STGTY_STREAM, [&](const std::shared_ptr<Node>& node) {
            *out = NewStreamObject(m_doc, node, mode);
            (*out)->AddRef();
        });
    }

    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return createChild(name, mode, STGTY_STORAGE, [&](const std::shared_ptr<Node>& node) {
            *out = new StorageObject(m_doc, node, mode, false);
            (*out)->AddRef();
        });
    }

    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB, DWORD, IStorage** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        // Priority storages are not supported, so passing one is refused instead of being ignored.
        if (priority)
            return STG_E_INVALIDPARAMETER;
        return openChild(name, mode, STGTY_STORAGE, [&](const std::shared_ptr<Node>& node) {
            *out = new StorageObject(m_doc, node, mode, false);
            (*out)->AddRef();
        });
    }

    HRESULT CopyTo(DWORD ciidExclude, const IID* excludeIids, SNB excludeNames, IStorage* dest) override
    {
        if (!dest)
            return STG_E_INVALIDPOINTER;
        std::shared_ptr<Node> self;
        {
            // The lock covers only the lookup and is released before dest is called. dest may
            // belong to another document with a mutex of its own, and self keeps the node alive
            // meanwhile.
            Lock g(m_doc->mutex);
            self = current();
            if (!self)
                return STG_E_REVERTED;
        }
        // Only storages of this implementation offer IStorageNode. For any other IStorage the
        // pointer is null and the test is skipped, as there is no node to look for in our tree.
        if (ComPtr<IStorageNode> other = ComPtr<IUnknown>(dest).as<IStorageNode>()) {
            auto destNode = other->node();
            if (!destNode)
                return STG_E_REVERTED;
            if (self->contains(destNode.get()))
                return STG_E_ACCESSDENIED; // into itself
        }
        return copyInto(self, dest, ciidExclude, excludeIids, excludeNames);
    }

    HRESULT MoveElementTo(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) override
    {
        if (!dest)
            return STG_E_INVALIDPOINTER;
        QString n, nn;
        if (HRESULT hr = nameFrom(name, n); FAILED(hr))
            return hr;
        if (HRESULT hr = nameFrom(newName, nn); FAILED(hr))
            return hr;
        // The two flags are values to choose from, not bits to combine; anything else is refused
        // before the tree is looked at.
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
            return STG_E_INVALIDFLAG;
        std::shared_ptr<Node> element;
        {
            Lock g(m_doc->mutex);
            auto self = current();
            if (!self)
                return STG_E_REVERTED;
            element = self->child(n);
            if (!element)
                return STG_E_FILENOTFOUND;
            // Copying leaves this storage as it is and so works on a read-only one; moving also
            // deletes the element here and needs write access.
            if (flags == STGMOVE_MOVE && !writable())
                return STG_E_ACCESSDENIED;
        }
        if (ComPtr<IStorageNode> other = ComPtr<IUnknown>(dest).as<IStorageNode>()) {
            auto destNode = other->node();
            if (destNode && element->contains(destNode.get()))
                return STG_E_ACCESSDENIED;
        }
        HRESULT hr;
        // The element is always rebuilt at the destination, even for a move within one file.
        // STGM_CREATE makes it replace an element that already has the new name.
        if (element->type == STGTY_STREAM) {
            ComPtr<IStream> to;
            hr = dest->CreateStream(olestr(nn), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    to.put());
            if (SUCCEEDED(hr))
                hr = copyStream(element, to.get());
        } else {
            ComPtr<IStorage> to;
            hr = dest->CreateStorage(olestr(nn), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     to.put());
            if (SUCCEEDED(hr))
                hr = copyInto(element, to.get(), 0, nullptr, nullptr);
        }
        // DestroyElement is reached only after the whole copy has succeeded. It takes the lock and
        // checks the name and the access again by itself.
        if (SUCCEEDED(hr) && flags == STGMOVE_MOVE)
            hr = DestroyElement(name);
        return hr;
    }

    HRESULT Commit(DWORD) override
    {
        Lock g(m_doc->mutex);
        if (!current())
            return STG_E_REVERTED;
        if (!m_isRoot)
            return S_OK; // nested storages share the root's transaction
        return m_doc->commit();
    }

    HRESULT Revert() override
    {
        Lock g(m_doc->mutex);
        if (!current())
            return STG_E_REVERTED;
        // A nested storage also ends here with S_OK: its Revert undoes nothing, and only the root
        // of a transacted document goes back.
        if (!m_isRoot || !m_doc->transacted())
            return S_OK; // direct mode: nothing is held back
        return m_doc->revert();
    }

    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        std::vector<ElementStat> items;
        // The copies take over what Stat reports but not the contents, so a snapshot stays small
        // however large the streams are.
        for (const auto& [k, c] : self->children) {
            // Snapshot: later changes do not move an enumeration that is running.
            auto copy = std::make_shared<Node>();
            copy->type = c->type;
            copy->size = c->size;
            copy->clsid = c->clsid;
            copy->stateBits = c->stateBits;
            copy->ctime = c->ctime;
            copy->mtime = c->mtime;
            copy->atime = c->atime;
            items.push_back({c->name, copy});
        }
        // The order of the format: shorter names first, then by upper-case text.
        std::sort(items.begin(), items.end(), [](const ElementStat& a, const ElementStat& b) {
            // So "b" comes before "AA" because it is shorter, while "aC" follows "Ab" because AC
            // sorts after AB.
            if (a.name.size() != b.name.size())
                return a.name.size() < b.name.size();
            return a.name.toUpper() < b.name.toUpper();
        });
        *out = new ElementEnumerator(std::move(items));
        (*out)->AddRef();
        return S_OK;
    }

    HRESULT DestroyElement(LPCOLESTR name) override
    {
        QString n;
        if (HRESULT hr = nameFrom(name, n); FAILED(hr))
            return hr;
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        if (!writable())
            return STG_E_ACCESSDENIED;
        auto it = self->children.find(Node::key(n));
        if (it == self->children.end())
            return STG_E_FILENOTFOUND;
        // Marking comes before erasing, since erase makes the iterator unusable. Objects still
        // open on the node keep it alive through their shared pointers and see from the mark that
        // it is gone.
        it->second->markRemoved();
        self->children.erase(it);
        m_doc->touch(self.get());
        return S_OK;
    }

    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override
    {
        QString o, n;
        if (HRESULT hr = nameFrom(oldName, o); FAILED(hr))
            return hr;
        if (HRESULT hr = nameFrom(newName, n); FAILED(hr))
            return hr;
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        if (!writable())
            return STG_E_ACCESSDENIED;
        auto node = self->child(o);
        if (!node)
            return STG_E_FILENOTFOUND;
        // Finding the element itself under the new name is no conflict; this happens when both
        // names lead to the same key.
        if (auto other = self->child(n); other && other != node)
            return STG_E_FILEALREADYEXISTS;
        // The map is keyed by name, so the node has to be entered again. The old key goes first:
        // if both keys were equal, emplace would find the place taken and add nothing, and a later
        // erase would lose the element.
        self->children.erase(Node::key(o));
        node->name = n;
        self->children.emplace(Node::key(n), node);
        m_doc->touch(self.get());
        return S_OK;
    }

    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* ctime, const FILETIME* atime,
                            const FILETIME* mtime) override
    {
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        if (!writable())
            return STG_E_ACCESSDENIED;
        // A null name means this storage itself; otherwise the times of the named child are set.
        std::shared_ptr<Node> node = self;
        if (name) {
            QString n;
            if (HRESULT hr = nameFrom(name, n); FAILED(hr))
                return hr;
            node = self->child(n);
            if (!node)
                return STG_E_FILENOTFOUND;
        }
        // A null pointer leaves that time as it is, so one of the three can be changed alone.
        if (ctime)
            node->ctime = *ctime;
        if (atime)
            node->atime = *atime;
        if (mtime)
            node->mtime = *mtime;
        m_doc->dirty = true;
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override
    {
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        if (!writable())
            return STG_E_ACCESSDENIED;
        self->clsid = clsid;
        m_doc->dirty = true;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        if (!writable())
            return STG_E_ACCESSDENIED;
        // Only the bits in mask change. With state 1100, bits 0011 and mask 0110, the kept part is
        // 1000 and the new part 0010, which gives 1010.
        self->stateBits = (self->stateBits & ~mask) | (bits & mask);
        m_doc->dirty = true;
        return S_OK;
    }

    HRESULT Stat(STATSTG* st, DWORD flag) override
    {
        if (!st)
            return STG_E_INVALIDPOINTER;
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        // The root reports the path of its file as its name, a nested storage its element name.
        fillStat(*self, st, flag, m_isRoot ? m_doc->path : self->name, m_mode);
        return S_OK;
    }

    static HRESULT copyStream(const std::shared_ptr<Node>& from, IStream* to)
    {
        // Chooses between two ways: a target that offers IStorageNode takes over the contents
        // inside the tree, any other IStream is filled by ordinary reads and writes.
        if (ComPtr<IStorageNode> own = ComPtr<IUnknown>(to).as<IStorageNode>()) {
            auto doc = own->document();
            Lock g(doc->mutex);
            auto target = own->node();
            if (target->removed)
                return STG_E_REVERTED;
            // Our own stream: share the contents instead of copying them.
            target->shareContents(*from);
            doc->dirty = true;
            return S_OK;
        }
        // At most 1 MiB is held at a time: a stream of 2.5 MiB goes over in pieces of 1, 1 and 0.5
        // MiB. An empty stream gets an empty buffer and the loop never runs.
        QByteArray buffer(qsizetype(std::min<quint64>(from->size, 1u << 20)), Qt::Uninitialized);
        for (quint64 done = 0; done < from->size;) {
            const quint64 chunk = std::min<quint64>(from->size - done, quint64(buffer.size()));
            if (HRESULT hr = from->read(done, buffer.data(), chunk); FAILED(hr))
                return hr;
            ULONG written = 0;
            if (HRESULT hr = to->Write(buffer.constData(), ULONG(chunk), &written); FAILED(hr))
                return hr;
            // A Write that succeeds but takes less than the chunk would leave a gap in the copy,
            // so it ends the copy as a fault.
            if (written != chunk)
                return STG_E_WRITEFAULT;
            done += chunk;
        }
        return S_OK;
    }

protected:
    ~StorageObject() override
    {
        // Nested objects share the document and must not close it; that is left to the root
        // object.
        if (!m_isRoot)
            return;
        Lock g(m_doc->mutex);
        // In direct mode the last changes are saved here, when the root is released. In transacted
        // mode uncommitted changes are dropped. A destructor cannot return a result, so a failure
        // is only logged; a caller that has to know calls Commit first.
        if (!m_doc->closed && m_doc->writable() && !m_doc->transacted() && m_doc->dirty) {
            const HRESULT hr = m_doc->commit();
            if (FAILED(hr))
                qCWarning(storageLog, "compound file %s: the changes could not be saved (0x%08X)",
                          qUtf8Printable(m_doc->path), unsigned(hr));
        }
        m_doc->close();
    }

private:
    // Checks the element name and mode, then runs body(self, name) under the document's lock.
    template <class Body>
    HRESULT withElementName(LPCOLESTR name, DWORD mode, Body body)
    {
        QString n;
        if (HRESULT hr = nameFrom(name, n); FAILED(hr))
            return hr;
        if (HRESULT hr = checkMode(mode); FAILED(hr))
            return hr;
        // The lock is held until body returns, so the tree cannot change between the lookup of the
        // element and the making of its object.
        Lock g(m_doc->mutex);
        auto self = current();
        if (!self)
            return STG_E_REVERTED;
        return body(self, n);
    }

    // The checks every open of an element makes; make() runs under the document's lock.
    template <class Make>
    HRESULT openChild(LPCOLESTR name, DWORD mode, DWORD type, Make make)
    {
        return withElementName(name, mode, [&](const std::shared_ptr<Node>& self, const QString& n) -> HRESULT {
            // The mode of this object limits what a child may be opened with, and this is tested
            // before the lookup, whether or not the element exists.
            if (!accessAllowed(m_mode, mode))
                return STG_E_ACCESSDENIED;
            auto node = self->child(n);
            // An element of the other kind counts as missing: opening a stream by the name of a
            // storage gives STG_E_FILENOTFOUND.
            if (!node || node->type != type)
                return STG_E_FILENOTFOUND;
            make(node);
            return S_OK;
        });
    }

    // The checks every creation of an element makes; make() runs under the document's lock.
    template <class Make>
    HRESULT createChild(LPCOLESTR name, DWORD mode, DWORD type, Make make)
    {
        return withElementName(name, mode, [&](const std::shared_ptr<Node>& self, const QString& n) -> HRESULT {
            // Creating needs write access twice: to this storage, which gets a new child, and in
            // the mode asked for the new element.
            if (!writable() || (mode & 3) == STGM_READ)
                return STG_E_ACCESSDENIED;
            // depth counts the storage itself and all its parents, so the root has depth 1 and a
            // storage directly in it 2. The limit bounds functions that call themselves per level,
            // such as copyInto. Streams are not limited, as they add no level.
            if (type == STGTY_STORAGE && depth(self.get()) >= kMaxStorageNesting)
                return STG_E_ACCESSDENIED;
            // Null means that the name is taken and the mode lacks STGM_CREATE.
            auto node = makeChild(self, n, type, mode);
            if (!node)
                return STG_E_FILEALREADYEXISTS;
            make(node);
            return S_OK;
        });
    }
    // Gives the node that the object stands for now, or null if it is gone. Callers that go on to
    // use the tree hold the document's mutex. The root is read from the document each time, so the
    // object follows whatever root the document has at that moment.
    std::shared_ptr<Node> current() const
    {
        if (m_doc->closed)
            return nullptr;
        if (m_isRoot)
            return m_doc->root;
        return m_node->removed ? nullptr : m_node;
    }
    // Both the mode of this object and the document must allow writing. The low two bits of a mode
    // are the access, and STGM_READ is the value 0, so it has to be compared and cannot be tested
    // as a bit.
    bool writable() const { return (m_mode & 3) != STGM_READ && m_doc->writable(); }

    static int depth(const Node* n)
    {
        int d = 0;
        for (; n; n = n->parent)
            ++d;
        return d;
    }

    std::shared_ptr<Node> makeChild(const std::shared_ptr<Node>& self, const QString& name, DWORD type,
                                    DWORD mode)
    {
        auto existing = self->children.find(Node::key(name));
        if (existing != self->children.end()) {
            if (!(mode & STGM_CREATE))
                return nullptr;
            // STGM_CREATE replaces the old element whatever its type, with everything below it.
            // Objects still open on it must find it marked as removed.
            existing->second->markRemoved();
            self->children.erase(existing);
        }
        auto node = std::make_shared<Node>();
        node->name = name;
        node->type = type;
        // A plain pointer, as the parent owns the child through its children map; a shared pointer
        // here would form a cycle.
        node->parent = self.get();
        // Only storages get times; those of a stream stay at their initial value.
        if (type == STGTY_STORAGE)
            node->ctime = node->mtime = CurrentFileTime();
        self->children.emplace(Node::key(name), node);
        m_doc->touch(self.get());
        return node;
    }

    // Keeps the document and its mutex alive for as long as an object refers to them, even after
    // the root has closed the document.
    std::shared_ptr<Document> m_doc;
    // Null for the root object, which uses m_doc->root instead; see current().
    std::shared_ptr<Node> m_node;
    DWORD m_mode;
    bool m_isRoot;
};

// The list ends with a null pointer, and names are compared without regard to case. A null list
// excludes nothing.
bool excluded(const QString& name, SNB names)
{
    if (!names)
        return false;
    for (SNB p = names; *p; ++p)
        if (name.compare(fromOleStr(*p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HRESULT copyInto(const std::shared_ptr<Node>& from, IStorage* dest, DWORD ciidExclude, const IID* excludeIids,
                 SNB excludeNames)
{
    bool skipStorages = false, skipStreams = false;
    // Only IID_IStorage and IID_IStream have an effect, each leaving out all children of that
    // kind; other ids are ignored.
    for (DWORD i = 0; excludeIids && i < ciidExclude; ++i) {
        skipStorages = skipStorages || excludeIids[i] == IID_IStorage;
        skipStreams = skipStreams || excludeIids[i] == IID_IStream;
    }
    // Work on a snapshot of the source, so that copying into a storage of the same file is safe.
    std::shared_ptr<Node> snapshot = from->clone();
    if (HRESULT hr = dest->SetClass(snapshot->clsid); FAILED(hr))
        return hr;
    for (const auto& [k, c] : snapshot->children) {
        if (excluded(c->name, excludeNames))
            continue;
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr;
        if (c->type == STGTY_STREAM) {
            if (skipStreams)
                continue;
            ComPtr<IStream> to;
            hr = dest->CreateStream(olestr(c->name), mode, 0, 0, to.put());
            if (SUCCEEDED(hr))
                hr = StorageObject::copyStream(c, to.get());
        } else {
            if (skipStorages)
                continue;
            ComPtr<IStorage> to;
            hr = dest->CreateStorage(olestr(c->name), mode, 0, 0, to.put());
            // The exclusions apply to the first level alone: below it everything is copied, even
            // an element whose name is in excludeNames.
            if (SUCCEEDED(hr))
                hr = copyInto(c, to.get(), 0, nullptr, nullptr);
            // The times come last, because adding children to the new storage calls touch on it
            // and would disturb times set earlier. The access time is not passed and stays as it
            // is.
            if (SUCCEEDED(hr))
                hr = dest->SetElementTimes(olestr(c->name), &c->ctime, nullptr, &c->mtime);
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT openOnLockBytes(ILockBytes* bytes, DWORD mode, bool create, IStorage** out)
{
    // Clears the problem left by an earlier open, so that a text found afterwards belongs to this
    // call.
    setLastOpenProblem({});
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    if (HRESULT hr = checkMode(mode); FAILED(hr))
        return hr;
    auto doc = std::make_shared<Document>();
    doc->backing = Document::Backing::LockBytes;
    doc->lockBytes = bytes;
    doc->mode = mode;
    HRESULT hr;
    if (create) {
        if (!doc->writable())
            return STG_E_INVALIDFLAG;
        // Without STGM_CREATE existing content is protected: a single byte is enough for
        // STG_E_FILEALREADYEXISTS.
        if (!(mode & STGM_CREATE)) {
            STATSTG st;
            if (SUCCEEDED(bytes->Stat(&st, STATFLAG_NONAME)) && st.cbSize.QuadPart > 0)
                return STG_E_FILEALREADYEXISTS;
        }
        doc->root = std::make_shared<Node>();
        doc->root->ctime = doc->root->mtime = CurrentFileTime();
        // The empty tree is written at once, so a byte array that cannot be written fails here and
        // not at the first later change.
        hr = doc->commit();
    } else {
        hr = doc->load();
    }
    if (FAILED(hr))
        return hr;
    *out = new StorageObject(doc, nullptr, mode, true);
    (*out)->AddRef();
    return S_OK;
}

} // namespace

// ---- Functions -------------------------------------------------------------------------------

QString DescribeStorageElement(IUnknown* element)
{
    if (!element)
        return {};
    if (ComPtr<IStorageNode> own = ComPtr<IUnknown>(element).as<IStorageNode>()) {
        const std::shared_ptr<Document> doc = own->document();
        QStringList names;
        {
            Lock g(doc->mutex);
            // Climbs from the element to the root, putting each name in front. The root has no
            // parent and adds no name. A removed element has no node, which leaves the list empty.
            for (const Node* n = own->node().get(); n && n->parent; n = n->parent)
                names.prepend(n->name);
        }
        const QString inside = names.join(u'\\');
        // With both parts the result looks like "a.doc (Sub\Data)". A document without a path
        // gives just "Sub\Data", and the root gives just the path.
        if (doc->path.isEmpty() || inside.isEmpty())
            return doc->path.isEmpty() ? inside : doc->path;
        return QStringLiteral("%1 (%2)").arg(doc->path, inside);
    }
    STATSTG st;
    ComPtr<IStream> stream = ComPtr<IUnknown>(element).as<IStream>();
    ComPtr<IStorage> storage = ComPtr<IUnknown>(element).as<IStorage>();
    // Objects of other implementations are asked through Stat, as a stream first and then as a
    // storage. One that is neither fails with E_NOINTERFACE and gets an empty description.
    const HRESULT hr = stream ? stream->Stat(&st, STATFLAG_DEFAULT)
                              : storage ? storage->Stat(&st, STATFLAG_DEFAULT) : E_NOINTERFACE;
    if (FAILED(hr))
        return {};
    const QString name = statName(st);
    FreeStatName(st);
    return name;
}

bool IsValidElementName(const QString& name)
{
    // The length is counted in UTF-16 units, so a character outside the basic plane takes two of
    // them.
    if (name.isEmpty() || name.size() > STG_MAX_NAME_LENGTH)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() == 0)
            return false;
        // UTF-16 must be well formed: a lone surrogate cannot be stored faithfully.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

HRESULT StgCreateDocfile(const QString& path, DWORD mode, IStorage** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    if (HRESULT hr = checkMode(mode); FAILED(hr))
        return hr;
    // A new file has to be written, so read-only access makes no sense here, although checkMode
    // accepts it as a mode.
    if ((mode & 3) == STGM_READ)
        return STG_E_INVALIDFLAG;
    std::shared_ptr<Document> doc;
    // The flag true asks openFile to create the file; StgOpenStorage passes false.
    if (HRESULT hr = Document::openFile(path, mode, true, doc); FAILED(hr))
        return hr;
    *out = new StorageObject(doc, nullptr, mode, true);
    (*out)->AddRef();
    return S_OK;
}

HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD, IStorage** out)
{
    if (!path) {
        if (out)
            *out = nullptr;
        return STG_E_INVALIDNAME;
    }
    return StgCreateDocfile(fromOleStr(path), mode, out);
}

HRESULT StgOpenStorage(const QString& path, DWORD mode, IStorage** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    setLastOpenProblem({});
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    if (HRESULT hr = checkMode(mode); FAILED(hr))
        return hr;
    std::shared_ptr<Document> doc;
    if (HRESULT hr = Document::openFile(path, mode, false, doc); FAILED(hr))
        return hr;
    *out = new StorageObject(doc, nullptr, mode, true);
    (*out)->AddRef();
    return S_OK;
}

HRESULT StgOpenStorage(LPCOLESTR path, IStorage* priority, DWORD mode, SNB, DWORD, IStorage** out)
{
    // Cleared before the checks, so the caller finds null there on each of the failures below.
    if (out)
        *out = nullptr;
    if (!path)
        return STG_E_INVALIDNAME;
    if (priority)
        return STG_E_INVALIDPARAMETER;
    return StgOpenStorage(fromOleStr(path), mode, out);
}

HRESULT StgIsStorageFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A missing file is told apart from the rest; any other reason for a failed open is reported
    // as denied access.
    if (fd < 0)
        return errno == ENOENT ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
    FdSource src(fd);
    // Both conditions are needed: a file that has the signature but fewer than 1024 bytes gives
    // S_FALSE. A file that is no compound file is an answer, not an error.
    const bool yes = hasCompoundFileSignature(src) && src.size() >= 1024;
    ::close(fd);
    return yes ? S_OK : S_FALSE;
}

HRESULT StgIsStorageFile(LPCOLESTR path)
{
    return path ? StgIsStorageFile(fromOleStr(path)) : STG_E_INVALIDNAME;
}

HRESULT StgIsStorageILockBytes(ILockBytes* bytes)
{
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    char sig[8];
    ULONG got = 0;
    const HRESULT hr = bytes->ReadAt(makeULargeInteger(0), sig, sizeof sig, &got);
    if (FAILED(hr))
        return hr;
    // Only the bytes really read are passed on, so the unfilled rest of sig is never looked at.
    // Unlike the file version, this one has no minimum size beyond the signature.
    MemorySource src(QByteArray(sig, int(got)));
    return hasCompoundFileSignature(src) ? S_OK : S_FALSE;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD, IStorage** out)
{
    return openOnLockBytes(bytes, mode, true, out);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage* priority, DWORD mode, SNB, DWORD,
                                   IStorage** out)
{
    // openOnLockBytes knows no priority storage, so the case is refused here, and out has to be
    // cleared here as well.
    if (priority) {
        if (out)
            *out = nullptr;
        return STG_E_INVALIDPARAMETER;
    }
    return openOnLockBytes(bytes, mode, false, out);
}
