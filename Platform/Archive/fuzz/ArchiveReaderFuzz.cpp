// Fuzz entry point of the archive reader: any bytes give values or an archive error, never a
// crash, a hang or an allocation beyond the input.
#include "Platform/Archive/Archive.h"

#include <cstdint>
#include <vector>

namespace {

// Every node read is kept here and freed after the input: a failed read leaves objects that no
// caller owns yet.
std::vector<CObject*>& pool()
{
    // The list is emptied at the end of each input, so no object carries over to the next one.
    static std::vector<CObject*> objects;
    return objects;
}

class CFuzzNode : public CObject {
    DECLARE_SERIAL(CFuzzNode)
public:
    // Registering in the constructor also catches objects that the reader creates by itself while
    // it follows a link.
    CFuzzNode() { pool().push_back(this); }
    // The reader deletes an object whose record it could not finish: it leaves the pool then.
    ~CFuzzNode() override { std::erase(pool(), this); }
    DWORD value = 0;
    QString text;
    CObject* link = nullptr;
    std::vector<CFuzzNode*> children;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << text;
            ar.WriteObject(link);
            ar.WriteCount(quint32(children.size()));
            for (CFuzzNode* c : children)
                ar.WriteObject(c);
            return;
        }
        ar >> value >> text;
        // The link may be null or point back to a node that is still being read, so a node never
        // deletes what it points to.
        link = ar.ReadObject(nullptr);
        // Two bytes is the least an object takes, since even a null one is a two-byte tag; the
        // count is checked against the bytes left on that basis before the loop runs.
        const quint32 n = ar.ReadCount(2);
        for (quint32 i = 0; i < n; ++i)
            children.push_back(static_cast<CFuzzNode*>(ar.ReadObject(RUNTIME_CLASS(CFuzzNode))));
    }
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

class CFuzzVersioned : public CObject {
    DECLARE_SERIAL(CFuzzVersioned)
public:
    CFuzzVersioned() { pool().push_back(this); }
    ~CFuzzVersioned() override { std::erase(pool(), static_cast<CObject*>(this)); }
    void Serialize(CArchive& ar) override
    {
        // Only schema 2 and later carry the double; a record of schema 1 reads nothing here.
        if (ar.IsLoading() && ar.GetObjectSchema() >= 2) {
            double d;
            ar >> d;
        }
    }
};
IMPLEMENT_SERIAL(CFuzzVersioned, CObject, VERSIONABLE_SCHEMA | 2)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load, QStringLiteral("fuzz.bin"));
        ar.SetLegacyCodePage(1252);
        // Each round takes at least the selector byte, so the loop ends even when a case reads
        // nothing more.
        while (ar.BytesLeft() > 0) {
            BYTE op;
            ar >> op;
            // The remainder lets every byte value select a read: 0 to 5 have their own case and 6
            // is the typed read in the default branch.
            switch (op % 7) {
            case 0: {
                QString s;
                ar >> s;
                break;
            }
            case 1:
                ar.ReadObject(nullptr);
                break;
            case 2:
                ar.ReadCount(1);
                break;
            case 3: {
                double d;
                ar >> d;
                break;
            }
            case 4:
                ar.ReadStringBytes();
                break;
            case 5: {
                unsigned schema;
                quint32 tag;
                ar.ReadClass(nullptr, &schema, &tag);
                break;
            }
            default: {
                CFuzzNode* node = nullptr;
                ar >> node;
                break;
            }
            }
        }
    } catch (const CArchiveException&) {
    }
    // The destructor removes its own entry, so the loop takes the last element afresh each time
    // instead of iterating. Each object has one entry and is deleted once, even when nodes refer
    // to each other in a ring.
    while (!pool().empty())
        delete pool().back();
    return 0;
}

#ifdef ORVEXA_FUZZ_WRITE_SEEDS
// Writes the seed corpus (run once when the format of the seeds changes).
#include <QFile>
int main(int argc, char** argv)
{
    const QString dir = QString::fromLocal8Bit(argv[1]);
    auto save = [&](const char* name, const QByteArray& b) {
        QFile f(dir + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    {
        QByteArray b;
        CArchive ar(&b, CArchive::store);
        // Each BYTE is the selector for the value behind it: 0 a string, 4 the raw bytes of a
        // string, 3 a double, 2 a count.
        ar << BYTE(0) << QStringLiteral("short") << BYTE(0) << QString(300, 'x') << BYTE(4)
           << QString(70000, 'y') << BYTE(3) << 1.5 << BYTE(2);
        ar.WriteCount(70000);
        ar.Close();
        save("strings.bin", b);
    }
    {
        auto* a = new CFuzzNode;
        auto* c = new CFuzzNode;
        a->value = 1;
        a->text = QStringLiteral("root ü");
        // The link back to the root closes a ring, and the child listed twice makes the writer
        // refer to an object it has already written.
        c->link = a;
        a->children = {c, c};
        CFuzzVersioned v;
        QByteArray b;
        CArchive ar(&b, CArchive::store);
        ar << BYTE(6);
        ar.WriteObject(a);
        ar << BYTE(1);
        ar.WriteObject(&v);
        ar << BYTE(1);
        ar.WriteObject(c);
        ar << BYTE(5);
        ar.WriteClass(RUNTIME_CLASS(CFuzzNode));
        ar.Close();
        save("objects.bin", b);
    }
    // Selector 0, the wide marker ff fe ff, length 3, then "abc" as UTF-16 with the low byte
    // first.
    save("wide.bin", QByteArray::fromHex("00fffeff03610062006300"));
    return 0;
}
#endif
