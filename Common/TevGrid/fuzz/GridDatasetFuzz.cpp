// Fuzz entry point of the table controls' data-set storage: a set's contents stream and one stream
// per row, each row created by the class id it names. The input is a compound file (it starts with
// the compound file signature) or, so that mutations reach the records rather than the file's
// structure, the bytes of the contents stream beside the seed's row streams. Nothing crashes; a
// refused set leaves nothing behind; a set loaded holds no more rows than row streams, no two rows of
// one name, every row it read once released again; saved and loaded again it has the same rows.
// The seed: ORVEXA_FUZZ_WRITE_SEED=<file> grid_dataset_fuzz_replay <any folder> 0 writes a set of
// three rows as the set saves itself, and beside it "dataset.contents", its contents stream.
#include "Common/TevGrid/GridData.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <bit>
#include <cstdint>

using namespace TevGrid;

namespace {

const char* const kEntry = "grid data set fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";
constexpr CLSID kRowClsid = makeGuid("{3C6B2E90-4A1F-4D7B-8E25-9F0A1B2C3D01}");
constexpr CLSID kSetClsid = makeGuid("{3C6B2E90-4A1F-4D7B-8E25-9F0A1B2C3D02}");
const QString kSet = QStringLiteral("Set");

// A row as a table control writes one: a name, a value and a note after the base's fields.
class Row : public CGridData {
public:
    static inline int live = 0;
    Row() { ++live; }
    Row(const QString& name, double value, const QString& note) : m_name(name), m_value(value), m_note(note)
    {
        ++live;
    }
    QString RowName() const override { return m_name; }
    void GetClassID(GUID& clsid) const override { clsid = kRowClsid; }
    void Serialize(CArchive& ar) override
    {
        CGridData::Serialize(ar);
        if (ar.IsStoring())
            ar << m_name << m_value << m_note;
        else
            ar >> m_name >> m_value >> m_note;
    }
    bool same(const Row& other) const
    {
        return m_name == other.m_name &&
               std::bit_cast<quint64>(m_value) == std::bit_cast<quint64>(other.m_value) &&
               m_note == other.m_note && m_nRowTag == other.m_nRowTag;
    }
    QString m_name;
    double m_value = 0;
    QString m_note;

protected:
    ~Row() override { --live; }
};

class Set : public CGridDataset {
public:
    HRESULT GetDatasetClassID(CLSID* clsid) override
    {
        *clsid = kSetClsid;
        return S_OK;
    }
};

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("grid_dataset_fuzz");
        RegisterGridClass<Row>(kRowClsid, &rowCookie);
        RegisterGridClass<Set>(kSetClsid, &setCookie);
    }
    DWORD rowCookie = 0, setCookie = 0;
};

HRESULT saveSeed(IStorage* root)
{
    auto* set = new Set;
    set->SetName(QStringLiteral("Kinetics"));
    set->AddData(new Row(QStringLiteral("Blank"), 0.0, QString()));
    set->AddData(new Row(QStringLiteral("Probe 1"), 1.25, QStringLiteral("Größe")));
    auto* tagged = new Row(QStringLiteral("Probe 2"), -3.5e-7, QStringLiteral("two\nlines"));
    tagged->m_nRowTag = 7;
    set->AddData(tagged);
    const HRESULT hr = set->SaveHelper(root, kSet);
    set->Release();
    return hr;
}

void writeSeed(const QString& path)
{
    Testing::writeStorageSeeds(kEntry, path, saveSeed);
    const ComPtr<IStorage> root = Testing::memoryStorage();
    if (!root || FAILED(saveSeed(root.get())))
        Testing::fuzzFinding(kEntry, "the seed cannot be made", path);
    QFile contents(QFileInfo(path).dir().filePath(QStringLiteral("dataset.contents")));
    const QByteArray bytes =
        Testing::storageStreams(root.get()).value(kSet + QStringLiteral("/DatasetContents"));
    if (bytes.isEmpty() || !contents.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        contents.write(bytes) <= 0)
        Testing::fuzzFinding(kEntry, "the contents seed cannot be written", contents.fileName());
}

// The input's bytes as the contents stream of the seed's set.
ComPtr<IStorage> storageOfContents(const QByteArray& bytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    ComPtr<IStorage> set;
    if (!root || FAILED(saveSeed(root.get())) ||
        FAILED(root->OpenStorage(olestr(kSet), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 set.put())) ||
        FAILED(WriteWholeStream(set.get(), QStringLiteral("DatasetContents"), bytes)) ||
        FAILED(set->Commit(0)))
        Testing::fuzzFinding(kEntry, "the storage cannot be made", {});
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    (void)host;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ComPtr<IStorage> root =
        bytes.startsWith(kSignature) ? Testing::fuzzCompoundFile(bytes) : storageOfContents(bytes);
    if (!root)
        return 0;
    qsizetype rowStreams = 0;
    for (const QString& name : Testing::storageStreams(root.get()).keys())
        rowStreams += name.startsWith(kSet + QStringLiteral("/Row."), Qt::CaseInsensitive)
                          ? 1
                          : 0; // names match as in COM

    CGridDataset* loaded = nullptr;
    const HRESULT hr = Testing::boundedLoad(
        kEntry, size, 8, 1 << 20, [&] { return CGridDataset::LoadHelper(root.get(), kSet, &loaded); });
    if (FAILED(hr) || !loaded) {
        if (loaded || Row::live != 0)
            Testing::fuzzFinding(kEntry, "a refused set leaves rows behind", QString::number(Row::live));
        return 0;
    }
    if (qsizetype(loaded->RowCount()) > rowStreams)
        Testing::fuzzFinding(kEntry, "more rows than row streams",
                             QStringLiteral("%1 of %2").arg(loaded->RowCount()).arg(rowStreams));
    QSet<QString> names;
    for (const CGridData* row : loaded->m_rows) {
        if (!row || !dynamic_cast<const Row*>(row))
            Testing::fuzzFinding(kEntry, "a set holds a row that is none", {});
        names.insert(row->RowName().toCaseFolded());
    }
    if (names.size() != qsizetype(loaded->RowCount()))
        Testing::fuzzFinding(kEntry, "two rows of one name", QString::number(loaded->RowCount()));

    const ComPtr<IStorage> copy = Testing::memoryStorage();
    CGridDataset* again = nullptr;
    if (FAILED(loaded->SaveHelper(copy.get(), kSet)) ||
        FAILED(CGridDataset::LoadHelper(copy.get(), kSet, &again)) || !again)
        Testing::fuzzFinding(kEntry, "a loaded set does not save and load again", {});
    bool same = again->Name() == loaded->Name() && again->RowCount() == loaded->RowCount() &&
                again->LostRowCount() == 0;
    for (DWORD i = 0; same && i < loaded->RowCount(); ++i)
        same = static_cast<const Row*>(again->DataByIndex(i))
                   ->same(*static_cast<const Row*>(loaded->DataByIndex(i)));
    if (!same)
        Testing::fuzzFinding(kEntry, "a loaded set reads back otherwise", loaded->Name());
    again->Release();
    loaded->Release();
    if (Row::live != 0)
        Testing::fuzzFinding(kEntry, "rows outlive their set", QString::number(Row::live));
    return 0;
}
