/*
 * Checks a compound file storage library from up to three sides: through its own API, through a
 * Python script run as a separate process, and through the raw bytes on disk. Many tests start
 * from one sample tree built in a temporary directory that belongs to the test, then reopen,
 * change, copy or lock it and compare the results with the same generated byte patterns. The
 * script's JSON is turned into a map from element path to type, size and digest or class id, so
 * that a matching mistake in the library's writer and reader would still show. Handles are
 * released or scoped before a file is examined wherever saving or unlocking depends on the last
 * release.
 */
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include "Testing/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/stat.h>

using namespace StorageTest;

namespace StorageTesting {

// The root's class id in the sample tree. The first three groups are not palindromes in bytes, so
// the class id stream test can see their byte order.
constexpr CLSID kClassA = makeGuid("24EC9629-1CFE-11D0-BFE1-080009A418EF");
constexpr CLSID kClassB = makeGuid("E75387AD-5412-11D0-ACA7-444553540000");

// Gives the tests a directory of their own for files and the shared sample tree, and takes the
// environment with the account's home folder from its base.
class StorageTest : public Testing::TempEnvTest {
protected:
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A fatal assertion returns only from the function it stands in, so a failed open ends this
    // helper and the calling test goes on. Such assertions also need a void return type, which is
    // why the helpers report nothing to the caller.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file with nested storages, class ids, an empty stream, small and large streams.
    void writeSample(const QString& path)
    {
        // Tests compare against these names, lengths and pattern seeds, so a change here has to be
        // repeated in their expected values. An existing file at the path is replaced, because the
        // create mode allows it.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, root.put()), S_OK);
        ASSERT_EQ(WriteClassStg(root.get(), kClassA), S_OK);
        // The length is given because the data holds zero bytes; without it the array would end at
        // the first zero and hold one byte instead of four.
        writeStream(root.get(), QStringLiteral("Contents"), QByteArray("\x01\x00\x00\x00", 4));
        writeStream(root.get(), QStringLiteral("Empty"), QByteArray());
        ComPtr<IStorage> a, b;
        ASSERT_EQ(root->CreateStorage(u"DataStorage1", kCreate, 0, 0, a.put()), S_OK);
        ASSERT_EQ(WriteClassStg(a.get(), kClassB), S_OK);
        // Six bytes: the control byte 5 and the five letters. The hex escape ends before H, since
        // H is no hex digit.
        writeStream(a.get(), QStringLiteral("DataStorageName"), QByteArray("\x05Hello", 6));
        ASSERT_EQ(a->CreateStorage(u"DataSetGroup", kCreate, 0, 0, b.put()), S_OK);
        // The format keeps streams shorter than 4096 bytes in small sectors and longer ones in
        // ordinary sectors. 4095 is the last length on the small side and 4096 the first on the
        // other, so an off-by-one in the choice shows up here.
        writeStream(b.get(), QStringLiteral("Small"), pattern(4095, 1));
        writeStream(b.get(), QStringLiteral("Exactly4096"), pattern(4096, 2));
        writeStream(b.get(), QStringLiteral("Large"), pattern(300000, 3));
        writeStream(b.get(), QStringLiteral("Ünïcödé ストリーム"), pattern(10, 4));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    // Removes the directory and its files when the fixture is destroyed, so tests can reuse names
    // such as sample.spc without meeting each other's files.
    QTemporaryDir m_dir;
};

// One element as the script reports it. The size stays -1 when the script gives none, which keeps
// it apart from an empty stream's 0.
struct Listing {
    QString type;
    // The last field serves two purposes: a storage's class id, or a stream's SHA-256 digest when
    // the script supplies one.
    qint64 size = -1;
    QString clsid;
};

// Runs the script on the file and indexes its entries by slash-separated path, such as
// DataStorage1/DataSetGroup/Large. If the run or the JSON fails, the checks here are recorded
// without stopping and the map comes back short or empty, so callers test for a key or count
// entries. The optional second argument receives the whole JSON object, with values that belong to
// no single entry.
QMap<QString, Listing> listWithOlefile(const QString& path, QJsonObject* whole = nullptr)
{
    QProcess p;
    const QString script = (QString::fromUtf8(ORVEXA_STORAGE_TEST_DIR) + QStringLiteral("/olefile_dump.py"));
    p.start(QStringLiteral("/usr/bin/python3"), {script, path});
    // Waits up to 60 seconds. The output is read only after the process has ended, so the JSON is
    // parsed complete.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    if (whole)
        *whole = o;
    QMap<QString, Listing> out;
    for (const QJsonValue& v : o.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        Listing l;
        l.type = e.value("type").toString();
        l.size = e.value("size").toInteger(-1);
        l.clsid = e.value("clsid").toString();
        // The entry goes in with its class id first; a digest, if present, then overwrites that
        // same field.
        out.insert(e.value("path").toString(), l);
        if (e.contains("sha256"))
            out[e.value("path").toString()].clsid = e.value("sha256").toString();
    }
    return out;
}

// The registry form has 38 characters: 36 of hex digits and dashes between two braces. Taking 36
// from index 1 drops the braces to match the script's form. A null id becomes an empty string,
// which is what the script reports for a storage without a class.
QString bareGuid(const GUID& g)
{
    return g == GUID_NULL ? QString() : StringFromGUID(g).mid(1, 36);
}

// Lower-case hex, compared as text with the digest from the script, so letter case matters.
QString sha256(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

TEST_F(StorageTest, IndependentReaderSeesNamesClassIdsSizesAndBytes)
{
    const QString path = file("sample.spc");
    writeSample(path);
    QJsonObject whole;
    // The map is const, so looking up a missing path returns a default entry and adds nothing. The
    // count at the end therefore still reflects what the script found.
    const auto entries = listWithOlefile(path, &whole);
    EXPECT_EQ(whole.value("root_clsid").toString(), bareGuid(kClassA));
    EXPECT_EQ(whole.value("tree_ok").toVariant(), QVariant(true)); // sibling trees: ordered red-black trees
    const QString g = QStringLiteral("DataStorage1/DataSetGroup/");
    const QMap<QString, QByteArray> streams{
        {"Contents", QByteArray("\x01\x00\x00\x00", 4)},
        {"Empty", QByteArray()},
        {"DataStorage1/DataStorageName", QByteArray("\x05Hello", 6)},
        {g + "Small", pattern(4095, 1)},
        {g + "Exactly4096", pattern(4096, 2)},
        {g + "Large", pattern(300000, 3)},
        {g + QStringLiteral("Ünïcödé ストリーム"), pattern(10, 4)},
    };
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        ASSERT_TRUE(entries.contains(it.key())) << qPrintable(it.key());
        // Indexing a const map returns a value, and binding it to a const reference keeps that
        // value alive for the rest of the loop body.
        const Listing& l = entries[it.key()];
        EXPECT_EQ(l.type, "stream");
        EXPECT_EQ(l.size, it.value().size()) << qPrintable(it.key());
        // For a stream this field holds the digest, so this compares the content and not a class
        // id.
        EXPECT_EQ(l.clsid, sha256(it.value())) << qPrintable(it.key());
    }
    ASSERT_TRUE(entries.contains("DataStorage1"));
    EXPECT_EQ(entries["DataStorage1"].type, "storage");
    EXPECT_EQ(entries["DataStorage1"].clsid, bareGuid(kClassB));
    // The inner storage was never given a class, so its id must read as absent.
    EXPECT_EQ(entries["DataStorage1/DataSetGroup"].clsid, QString());
    // Seven streams and two storages make nine. The count catches stray entries, which the lookups
    // above would miss.
    EXPECT_EQ(entries.size(), streams.size() + 2);
}

// Large enough for an allocation table beyond the header's 109 sectors (its extension sectors),
// with small streams of every length around the small-sector size, empty streams and nesting.
TEST_F(StorageTest, AFileWithAnExtendedAllocationTableIsReadByBothReaders)
{
    const QString path = file("extended.cfb");
    QMap<QString, QByteArray> streams;
    {
        ComPtr<IStorage> root, a, b;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, root.put()), S_OK);
        ASSERT_EQ(root->CreateStorage(u"A", kCreate, 0, 0, a.put()), S_OK);
        ASSERT_EQ(a->CreateStorage(u"B", kCreate, 0, 0, b.put()), S_OK);
        // 20 MiB is 20,971,520 bytes, or 40,960 sectors of 512 bytes. One allocation table sector
        // describes 128 of them, so the table needs at least 320 sectors, well beyond the 109
        // listed in the header.
        const QByteArray big = pattern(20 << 20, 9);
        writeStream(root.get(), QStringLiteral("Big"), big);
        streams.insert(QStringLiteral("Big"), big);
        for (int i = 0; i < 300; ++i) {
            // Streams go in turn to the root, A and A/B. The prefix on the next line must follow
            // the same rule, or the expected paths would name the wrong storage.
            IStorage* where = i % 3 == 0 ? root.get() : i % 3 == 1 ? a.get() : b.get();
            const QString prefix = i % 3 == 0 ? QString() : i % 3 == 1 ? QStringLiteral("A/") : QStringLiteral("A/B/");
            const QString name = QStringLiteral("S%1").arg(i);
            // The length grows by 17 each time: stream 240 has 4080 bytes, 241 has 4097 and 247
            // has 4199, then 248 wraps to 16. As 17 shares no factor with the 64-byte small
            // sector, the lengths end at many different places within one.
            const QByteArray bytes = pattern(i * 17 % 4200, unsigned(i)); // 0 .. 4199 bytes
            writeStream(where, name, bytes);
            streams.insert(prefix + name, bytes);
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const QByteArray image = bytesOf(path);
    // Offset 44 of the header holds the number of allocation table sectors. This check comes first
    // because the subtraction below only makes sense above 109.
    ASSERT_GT(get32(image, 44), 109u) << "the file needs no extension sectors";
    // Offset 72 counts the extension sectors. Each lists 127 table sectors and uses its last slot
    // as a link to the next, so the count is the excess over 109 divided by 127 and rounded up.
    // For 320 table sectors that is (211 + 126) / 127 = 2.
    EXPECT_EQ(get32(image, 72), (get32(image, 44) - 109 + 126) / 127);

    QJsonObject whole;
    const auto entries = listWithOlefile(path, &whole);
    EXPECT_EQ(whole.value("tree_ok").toVariant(), QVariant(true));
    // Big and the 300 numbered streams, plus the storages A and B, make 303 entries.
    EXPECT_EQ(entries.size(), streams.size() + 2);
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        ASSERT_TRUE(entries.contains(it.key())) << qPrintable(it.key());
        EXPECT_EQ(entries[it.key()].size, it.value().size()) << qPrintable(it.key());
        EXPECT_EQ(entries[it.key()].clsid, sha256(it.value())) << qPrintable(it.key());
    }

    // The same file is now read back through the library, so both readers are held to one set of
    // expected bytes.
    ComPtr<IStorage> root, a, b;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    ASSERT_EQ(root->OpenStorage(u"A", nullptr, kOpenRead, nullptr, 0, a.put()), S_OK);
    ASSERT_EQ(a->OpenStorage(u"B", nullptr, kOpenRead, nullptr, 0, b.put()), S_OK);
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        // The number of path parts tells the storage: S0 has one and lies in the root, A/S1 has
        // two and lies in A, A/B/S2 has three and lies in B.
        const QStringList parts = it.key().split(QLatin1Char('/'));
        IStorage* where = parts.size() == 1 ? root.get() : parts.size() == 2 ? a.get() : b.get();
        // Comparing inside EXPECT_TRUE keeps a failure short: it prints the key and not up to 20
        // MiB of data.
        EXPECT_TRUE(readStream(where, parts.last()) == it.value()) << qPrintable(it.key());
    }
}

// The names are equally long and created in ascending order, the worst case for a search tree that
// is not rebalanced: it would become a chain 2500 links deep, and a reader that recurses along
// siblings could exhaust its stack. The script's tree check confirms the balance.
TEST_F(StorageTest, StorageOfThousandsOfStreamsIsReadableByRecursiveReaders)
{
    const QString path = file("rows.cfb");
    {
        ComPtr<IStorage> root, data;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, root.put()), S_OK);
        ASSERT_EQ(root->CreateStorage(u"Dataset", kCreate, 0, 0, data.put()), S_OK);
        for (int i = 1; i <= 2500; ++i)
            writeStream(data.get(), QString::asprintf("Row.%05d", i), QByteArray::number(i));
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    QJsonObject whole;
    const auto entries = listWithOlefile(path, &whole);
    EXPECT_EQ(whole.value("tree_ok").toVariant(), QVariant(true));
    // 2500 streams and the Dataset storage itself.
    EXPECT_EQ(entries.size(), 2501);
    EXPECT_EQ(entries.value("Dataset/Row.02500").clsid, sha256("2500"));
}

TEST_F(StorageTest, NestedTreeRoundTripsWithClassIdsSizesAndTimes)
{
    const QString path = file("sample.spc");
    writeSample(path);
    // A whole second on a leap day, so no fraction can be lost when converting to file time and
    // back.
    const FILETIME created = FileTimeFromDateTime(QDateTime(QDate(2020, 2, 29), QTime(12, 0), Qt::UTC));
    {
        // Nothing is committed in this block. The storage is opened in direct mode, so the changes
        // are saved when the handles are released at its end, before the file is opened again
        // below.
        ComPtr<IStorage> w, a;
        ASSERT_EQ(StgOpenStorage(path, kOpenWrite, w.put()), S_OK);
        // The times are passed as creation, access, modification. Only the creation time is given;
        // the null ones are left alone, so the modification time can be checked against the clock
        // later.
        ASSERT_EQ(w->SetElementTimes(u"DataStorage1", &created, nullptr, nullptr), S_OK);
        ASSERT_EQ(w->OpenStorage(u"DataStorage1", nullptr, kOpenWrite, nullptr, 0, a.put()), S_OK);
        // The second argument is a mask: only the low four bits change, and they become 0101.
        ASSERT_EQ(a->SetStateBits(0x5, 0xF), S_OK);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    CLSID c;
    ASSERT_EQ(ReadClassStg(root.get(), &c), S_OK);
    EXPECT_EQ(c, kClassA);
    EXPECT_EQ(readStream(root.get(), "Empty"), QByteArray());
    ComPtr<IStorage> a, b;
    ASSERT_EQ(root->OpenStorage(u"datastorage1", nullptr, kOpenRead, nullptr, 0, a.put()), S_OK); // any case
    ASSERT_EQ(ReadClassStg(a.get(), &c), S_OK);
    EXPECT_EQ(c, kClassB);
    STATSTG st;
    ASSERT_EQ(a->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // The storage was opened in lower case, but Stat reports the name as it was stored.
    EXPECT_EQ(statName(st), "DataStorage1");
    EXPECT_EQ(st.type, DWORD(STGTY_STORAGE));
    EXPECT_TRUE(DateTimeFromFileTime(st.mtime).isValid());
    // Accepts ten minutes either way, so a slow run does not fail the check.
    EXPECT_LE(qAbs(DateTimeFromFileTime(st.mtime).secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(st.ctime, created);
    EXPECT_EQ(st.grfStateBits, 0x5u);
    // Stat allocates the name for its caller, who has to free it unless STATFLAG_NONAME was
    // passed.
    FreeStatName(st);
    ASSERT_EQ(a->OpenStorage(u"DataSetGroup", nullptr, kOpenRead, nullptr, 0, b.put()), S_OK);
    EXPECT_EQ(readStream(b.get(), "Large"), pattern(300000, 3));
    EXPECT_EQ(readStream(b.get(), "Small"), pattern(4095, 1));
    EXPECT_EQ(readStream(b.get(), QStringLiteral("Ünïcödé ストリーム")), pattern(10, 4));

    // Enumeration: every element once, with type and size, in the format's order.
    ComPtr<IEnumSTATSTG> e;
    ASSERT_EQ(b->EnumElements(0, nullptr, 0, e.put()), S_OK);
    QStringList names;
    QList<quint64> sizes;
    // The loop ends on the first result other than S_OK. The structure is reused, so each name is
    // copied into the list and then freed before the next call overwrites the pointer.
    while (e->Next(1, &st, nullptr) == S_OK) {
        names << statName(st);
        sizes << st.cbSize.QuadPart;
        EXPECT_EQ(st.type, DWORD(STGTY_STREAM));
        FreeStatName(st);
    }
    // The format sorts by name length before it compares characters: 5, 5, 11 and 13 UTF-16 units,
    // with Large before Small by letter. Neither the order of creation nor plain alphabetical
    // order would give this list.
    EXPECT_EQ(names, QStringList({"Large", "Small", "Exactly4096", QStringLiteral("Ünïcödé ストリーム")}));
    EXPECT_EQ(sizes, QList<quint64>({300000, 4095, 4096, 10}));
}

TEST_F(StorageTest, ElementNamesAreCheckedNeverShortened)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file("names.cfb"), kCreate, root.put()), S_OK);
    struct Case {
        QString name;
        HRESULT expected;
    };
    // The longest legal name: 31 units and a terminating zero fill the 32 units of a directory
    // entry.
    const QString max31(31, QLatin1Char('n'));
    const QString surrogates = QString(15, QChar(0x4E00)) + QString::fromUtf16(u"\U0001F600"); // 17 units
    // Each name is tried for a stream and for a storage. Refused are names that are too long or
    // empty, the separators slash, backslash, colon and exclamation mark, and broken UTF-16. A
    // complete surrogate pair is allowed and counts as two units.
    const Case cases[] = {
        {max31, S_OK},
        {QString(32, QLatin1Char('n')), STG_E_INVALIDNAME},
        {QString(), STG_E_INVALIDNAME},
        {"a/b", STG_E_INVALIDNAME},
        {"a\\b", STG_E_INVALIDNAME},
        {"a:b", STG_E_INVALIDNAME},
        {"a!b", STG_E_INVALIDNAME},
        {SummaryInformationStreamName(), S_OK},
        {surrogates, S_OK},
        {QString(QChar(0xD800)) + "x", STG_E_INVALIDNAME}, // a lone surrogate
    };
    // Storages are created in here and streams in the root. In one place, creating a storage under
    // the same name would replace the stream just made, and the reopen at the end would not find
    // it.
    ComPtr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, sub.put()), S_OK);
    for (const Case& c : cases) {
        ComPtr<IStream> s;
        ComPtr<IStorage> g;
        EXPECT_EQ(root->CreateStream(olestr(c.name), kCreate, 0, 0, s.put()), c.expected)
            << qPrintable(c.name);
        EXPECT_EQ(sub->CreateStorage(olestr(c.name), kCreate, 0, 0, g.put()), c.expected)
            << qPrintable(c.name);
        EXPECT_EQ(bool(s), c.expected == S_OK);
    }
    // The rename is refused as a whole: the element keeps its old name, under which it is opened
    // below.
    EXPECT_EQ(root->RenameElement(olestr(max31), olestr(QString(32, 'r'))), STG_E_INVALIDNAME);
    ASSERT_EQ(root->Commit(0), S_OK);
    root = nullptr;
    // Opening the file again shows that the names survived being written, not just that they were
    // accepted in memory.
    ASSERT_EQ(StgOpenStorage(file("names.cfb"), kOpenRead, root.put()), S_OK);
    ComPtr<IStream> s;
    EXPECT_EQ(root->OpenStream(olestr(max31), nullptr, kOpenRead, 0, s.put()), S_OK);
    EXPECT_EQ(root->OpenStream(olestr(surrogates), nullptr, kOpenRead, 0, s.put()), S_OK);
}

TEST_F(StorageTest, CreateDestroyRenameAndCollisions)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file("edit.cfb"), kCreate, root.put()), S_OK);
    writeStream(root.get(), "One", "1");
    ComPtr<IStream> s;
    // Without STGM_CREATE an existing name is a collision, and names that differ only in case
    // count as the same.
    EXPECT_EQ(root->CreateStream(u"ONE", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()),
              STG_E_FILEALREADYEXISTS);
    ComPtr<IStorage> sub;
    EXPECT_EQ(root->CreateStorage(u"one", kCreate, 0, 0, sub.put()), S_OK); // STGM_CREATE replaces a stream
    // The name now belongs to a storage, so asking for a stream of that name finds nothing.
    EXPECT_EQ(root->OpenStream(u"One", nullptr, kOpenRead, 0, s.put()), STG_E_FILENOTFOUND);
    writeStream(root.get(), "Two", "22");
    // A rename never replaces: the target is taken by the storage made above, and Two stays where
    // it is for the next line.
    EXPECT_EQ(root->RenameElement(u"Two", u"one"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement(u"Two", u"Three"), S_OK);
    EXPECT_EQ(readStream(root.get(), "three"), "22");
    EXPECT_EQ(root->DestroyElement(u"Missing"), STG_E_FILENOTFOUND);
    ComPtr<IStream> open;
    ASSERT_EQ(root->OpenStream(u"Three", nullptr, kOpenWrite, 0, open.put()), S_OK);
    EXPECT_EQ(root->DestroyElement(u"Three"), S_OK);
    ULONG n = 0;
    EXPECT_EQ(open->Write("x", 1, &n), STG_E_REVERTED); // a destroyed element's handles are dead
    // The storage is still alive here, so this is the answer to the null pointer alone. The same
    // handle is tried again after its element is destroyed.
    EXPECT_EQ(sub->Stat(nullptr, 0), STG_E_INVALIDPOINTER);
    EXPECT_EQ(root->DestroyElement(u"one"), S_OK);
    STATSTG st;
    // STATFLAG_NONAME is passed, so there would be no name to free whatever the result.
    EXPECT_EQ(sub->Stat(&st, STATFLAG_NONAME), STG_E_REVERTED);
}

TEST_F(StorageTest, StreamSeekSizeCloneAndStat)
{
    QByteArray initial("0123456789");
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(&initial, TRUE, s.put()), S_OK);
    ULARGE_INTEGER pos;
    // Three before the end of ten bytes is position 7.
    ASSERT_EQ(s->Seek(makeLargeInteger(-3), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 7u);
    // 7 - 8 would be -1. The seek is refused and the position stays at 7, as the clone made next
    // shows.
    EXPECT_EQ(s->Seek(makeLargeInteger(-8), STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
    ComPtr<IStream> clone;
    ASSERT_EQ(s->Clone(clone.put()), S_OK);
    char buf[8] = {};
    ULONG got = 0;
    // Eight bytes are requested and three remain. A short read still returns S_OK, so only the
    // count tells how much arrived.
    ASSERT_EQ(clone->Read(buf, 8, &got), S_OK);
    EXPECT_EQ(QByteArray(buf, int(got)), "789"); // the clone starts where the original stands
    // Writing past the end fills the gap with zeros; the clone shares the contents.
    ASSERT_EQ(s->Seek(makeLargeInteger(12), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("AB", 2, nullptr), S_OK);
    STATSTG st;
    ASSERT_EQ(clone->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 14u);
    QByteArray all;
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &all), S_OK);
    EXPECT_EQ(all, QByteArray("0123456789\0\0AB", 14));
    ASSERT_EQ(s->SetSize(makeULargeInteger(4)), S_OK);
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &all), S_OK);
    EXPECT_EQ(all, "0123");
    // 0x100000000 is one more than 32 bits can hold, so the size is refused and not cut down to 0.
    EXPECT_EQ(s->SetSize(makeULargeInteger(0x100000000ull)), STG_E_MEDIUMFULL);
}

TEST_F(StorageTest, ReadOnlyAccessIsEnforced)
{
    const QString path = file("ro.cfb");
    writeSample(path);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    ComPtr<IStream> s;
    ComPtr<IStorage> g;
    EXPECT_EQ(root->CreateStream(u"New", kCreate, 0, 0, s.put()), STG_E_ACCESSDENIED);
    // A child cannot be opened with more rights than its parent has. The read-only open further
    // down succeeds on the same stream, so the refusal comes from the mode.
    EXPECT_EQ(root->OpenStream(u"Contents", nullptr, kOpenWrite, 0, s.put()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"Contents"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->SetClass(kClassB), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->Commit(0), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kOpenRead, 0, s.put()), S_OK);
    // The refusal also holds on the stream handle itself, for writing and for changing the size.
    EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(s->SetSize(makeULargeInteger(0)), STG_E_ACCESSDENIED);
}

TEST_F(StorageTest, OpenErrorsAreClear)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(file("missing.cfb"), kOpenRead, root.put()), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgIsStorageFile(file("missing.cfb")), STG_E_FILENOTFOUND);
    writeBytes(file("text.txt"), "just some text, not a compound file at all..................");
    // The file exists but is no compound file, and this is the code for that case; a missing file
    // gets a different one.
    EXPECT_EQ(StgOpenStorage(file("text.txt"), kOpenRead, root.put()), STG_E_FILEALREADYEXISTS);
    // S_FALSE counts as a success code, so callers must compare with S_OK; a general success test
    // would take a text file for a storage.
    EXPECT_EQ(StgIsStorageFile(file("text.txt")), S_FALSE);
    writeSample(file("ok.cfb"));
    EXPECT_EQ(StgIsStorageFile(file("ok.cfb")), S_OK);
    // Without STGM_CREATE an existing file is left alone and reported.
    EXPECT_EQ(StgCreateDocfile(file("ok.cfb"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
              STG_E_FILEALREADYEXISTS);
    // A file cannot be created through a read-only mode, even where replacing it is allowed.
    EXPECT_EQ(StgCreateDocfile(file("ok.cfb"), STGM_READ | STGM_CREATE, root.put()), STG_E_INVALIDFLAG);
    // Each open and create above failed, so the pointer must never have been set.
    EXPECT_EQ(root.get(), nullptr);
}

TEST_F(StorageTest, SecondWriterGetsInUseErrorReadersDoNot)
{
    const QString path = file("locked.cfb");
    writeSample(path);
    ComPtr<IStorage> writer, second, reader;
    ASSERT_EQ(StgOpenStorage(path, kOpenWrite, writer.put()), S_OK);
    // The writer excludes a second writer, and on the next line also a create that would replace
    // the file beneath it.
    EXPECT_EQ(StgOpenStorage(path, kOpenWrite, second.put()), STG_E_SHAREVIOLATION);
    EXPECT_EQ(StgCreateDocfile(path, kCreate, second.put()), STG_E_SHAREVIOLATION);
    EXPECT_FALSE(StorageErrorText(STG_E_SHAREVIOLATION).isEmpty());
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, reader.put()), S_OK);
    // The lock follows the file through a commit; the reader keeps what it opened.
    writeStream(writer.get(), "Contents", "changed");
    ASSERT_EQ(writer->Commit(0), S_OK);
    EXPECT_EQ(StgOpenStorage(path, kOpenWrite, second.put()), STG_E_SHAREVIOLATION);
    // The reader opened before the commit still sees the four original bytes.
    EXPECT_EQ(readStream(reader.get(), "Contents"), QByteArray("\x01\x00\x00\x00", 4));
    // Releasing the writer gives up the lock. The reader is still open at this point and does not
    // hinder the next writer.
    writer = nullptr;
    ASSERT_EQ(StgOpenStorage(path, kOpenWrite, second.put()), S_OK);
    EXPECT_EQ(readStream(second.get(), "Contents"), "changed");
}

TEST_F(StorageTest, AReaderThatDeniesWritersIsRefusedWhileAWriterHoldsTheFile)
{
    const QString path = file("held.cfb");
    writeSample(path);
    // Unlike the plain read mode, which is let in beside a writer, this one asks that nobody be
    // writing, so it has to fail while a writer is open.
    constexpr DWORD kDenyWriters = STGM_READ | STGM_SHARE_DENY_WRITE;
    ComPtr<IStorage> writer, reader, second;
    ASSERT_EQ(StgOpenStorage(path, kOpenWrite, writer.put()), S_OK);
    EXPECT_EQ(StgOpenStorage(path, kDenyWriters, reader.put()), STG_E_SHAREVIOLATION);
    EXPECT_EQ(reader.get(), nullptr);
    writeStream(writer.get(), "Contents", "changed");
    ASSERT_EQ(writer->Commit(0), S_OK); // the hold follows the file through a commit
    EXPECT_EQ(StgOpenStorage(path, kDenyWriters, reader.put()), STG_E_SHAREVIOLATION);
    writer = nullptr;
    ASSERT_EQ(StgOpenStorage(path, kDenyWriters, reader.put()), S_OK);
    EXPECT_EQ(readStream(reader.get(), "Contents"), "changed");
    // The reader only looked: it holds no lock that keeps a writer out.
    EXPECT_EQ(StgOpenStorage(path, kOpenWrite, second.put()), S_OK);
}

TEST_F(StorageTest, CommitThroughSymbolicLinkReplacesTheFileKeepsTheLink)
{
    const QString target = file("real.cfb");
    const QString link = file("link.cfb");
    writeSample(target);
    // Mode 0640. With the common umask 022 a newly created file would get 0644, so a commit that
    // loses the permissions would be noticed.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(QFile::link(target, link));
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(link, kOpenWrite, root.put()), S_OK);
        writeStream(root.get(), "Contents", "via link");
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFile::permissions(target) & ~QFileDevice::Permissions(0x0F00), // without the "user" bits
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(target, kOpenRead, root.put()), S_OK);
    EXPECT_EQ(readStream(root.get(), "Contents"), "via link");
    // Files lists the target and the link to it, which makes two. Hidden is included so that a
    // leftover whose name starts with a dot would be counted as well.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
}

TEST_F(StorageTest, TransactedRevertAndDirectReleaseCommit)
{
    const QString path = file("modes.cfb");
    writeSample(path);
    // Kept for a byte-for-byte comparison after the transacted session.
    const QByteArray before = bytesOf(path);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, kOpenWrite | STGM_TRANSACTED, root.put()), S_OK);
        writeStream(root.get(), "Contents", "transacted");
        ComPtr<IStream> held;
        // Opened before the revert on purpose: reverting brings back the old content but ends the
        // handles opened on the dropped state.
        ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kOpenRead, 0, held.put()), S_OK);
        ASSERT_EQ(root->Revert(), S_OK);
        EXPECT_EQ(readStream(root.get(), "Contents"), QByteArray("\x01\x00\x00\x00", 4));
        // Even a read of zero bytes into no buffer reports the reverted state, so that state is
        // noticed ahead of the arguments.
        EXPECT_EQ(held->Read(nullptr, 0, nullptr), STG_E_REVERTED);
        // A second change after the revert, so that the release has something uncommitted to
        // discard.
        writeStream(root.get(), "Contents", "dropped");
    } // released without Commit: nothing reaches the file
    EXPECT_EQ(bytesOf(path), before);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, kOpenWrite, root.put()), S_OK);
        writeStream(root.get(), "Contents", "direct");
    } // direct mode: the final release saves
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    EXPECT_EQ(readStream(root.get(), "Contents"), "direct");
    ComPtr<IStorage> a;
    // Saving one changed stream must leave the rest of the tree in place.
    EXPECT_EQ(root->OpenStorage(u"DataStorage1", nullptr, kOpenRead, nullptr, 0, a.put()), S_OK);
}

TEST_F(StorageTest, StorageCopiedThroughMemoryStorage)
{
    const QString path = file("source.cfb");
    writeSample(path);
    ComPtr<IStorage> source;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, source.put()), S_OK);
    ComPtr<IStorage> data;
    ASSERT_EQ(source->OpenStorage(u"DataStorage1", nullptr, kOpenRead, nullptr, 0, data.put()), S_OK);

    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    {
        // The block ends the life of this storage before its bytes are fetched. Nothing is
        // committed, so the release is what completes the image.
        ComPtr<IStorage> mem;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, mem.put()), S_OK);
        // CopyTo copies what the storage contains, not the storage as an element. DataSetGroup
        // therefore lands directly in the root of the memory file, with no DataStorage1 above it.
        ASSERT_EQ(data->CopyTo(0, nullptr, nullptr, mem.get()), S_OK);
    } // released: the memory holds the compound file
    QByteArray image;
    ASSERT_EQ(GetHGlobalFromILockBytes(bytes.get(), &image), S_OK);
    ASSERT_EQ(StgIsStorageILockBytes(bytes.get()), S_OK);

    // Independent check of the memory image.
    writeBytes(file("image.cfb"), image);
    const auto entries = listWithOlefile(file("image.cfb"));
    // A missing path would give the default size of -1 and fail here without inserting an entry.
    EXPECT_EQ(entries["DataSetGroup/Large"].size, 300000);
    EXPECT_EQ(entries["DataSetGroup/Large"].clsid, sha256(pattern(300000, 3)));

    // And back into a storage of another file.
    ComPtr<IStorage> mem, target, copy;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpenRead, nullptr, 0, mem.put()), S_OK);
    ASSERT_EQ(StgCreateDocfile(file("target.cfb"), kCreate, target.put()), S_OK);
    ASSERT_EQ(target->CreateStorage(u"Copy", kCreate, 0, 0, copy.put()), S_OK);
    // Interfaces listed here are left out of the copy. Naming IStream drops DataStorageName while
    // the substorage is still created.
    const IID noStreams[] = {IID_IStream};
    ASSERT_EQ(mem->CopyTo(1, noStreams, nullptr, copy.get()), S_OK);
    ComPtr<IStorage> copyAll;
    ASSERT_EQ(target->CreateStorage(u"All", kCreate, 0, 0, copyAll.put()), S_OK);
    ASSERT_EQ(mem->CopyTo(0, nullptr, nullptr, copyAll.get()), S_OK);
    ASSERT_EQ(target->Commit(0), S_OK);
    // The handles are released before the file is opened again, so what follows is read from the
    // file and the later writer finds it unlocked.
    target = copy = copyAll = nullptr;
    ASSERT_EQ(StgOpenStorage(file("target.cfb"), kOpenRead, target.put()), S_OK);
    ComPtr<IStorage> all, group;
    ASSERT_EQ(target->OpenStorage(u"All", nullptr, kOpenRead, nullptr, 0, all.put()), S_OK);
    CLSID c;
    ASSERT_EQ(ReadClassStg(all.get(), &c), S_OK);
    // The class id belongs to what is copied: it went from DataStorage1 to the memory file's root
    // and from there to this storage.
    EXPECT_EQ(c, kClassB);
    EXPECT_EQ(readStream(all.get(), "DataStorageName"), QByteArray("\x05Hello", 6));
    ASSERT_EQ(all->OpenStorage(u"DataSetGroup", nullptr, kOpenRead, nullptr, 0, group.put()), S_OK);
    EXPECT_EQ(readStream(group.get(), "Large"), pattern(300000, 3));
    ASSERT_EQ(target->OpenStorage(u"Copy", nullptr, kOpenRead, nullptr, 0, copy.put()), S_OK);
    ComPtr<IStream> none;
    EXPECT_EQ(copy->OpenStream(u"DataStorageName", nullptr, kOpenRead, 0, none.put()), STG_E_FILENOTFOUND);
    EXPECT_EQ(copy->OpenStorage(u"DataSetGroup", nullptr, kOpenRead, nullptr, 0, group.put()), S_OK);
    // A storage cannot be copied into itself.
    ComPtr<IStorage> w, inner;
    ASSERT_EQ(StgOpenStorage(file("target.cfb"), kOpenWrite, w.put()), S_OK);
    ASSERT_EQ(w->OpenStorage(u"All", nullptr, kOpenWrite, nullptr, 0, inner.put()), S_OK);
    // The target lies inside the source, so the copy would run into its own output.
    EXPECT_EQ(w->CopyTo(0, nullptr, nullptr, inner.get()), STG_E_ACCESSDENIED);
}

TEST_F(StorageTest, SummaryInformationRoundTripAndIndependentReader)
{
    const QString path = file("summary.cfb");
    const QDateTime created(QDate(2024, 5, 17), QTime(10, 30, 15), Qt::UTC);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, root.put()), S_OK);
        SummaryInformation info;
        info.setText(PIDSI_TITLE, QStringLiteral("Spectrum 1"));
        info.setText(PIDSI_AUTHOR, QStringLiteral("Jürgen"));
        info.setText(PIDSI_COMMENTS, QStringLiteral("test comment text"));
        info.properties.insert(PIDSI_CREATE_DTM, created);
        info.properties.insert(PIDSI_PAGECOUNT, 3);
        // Edit time is a duration in units of 100 nanoseconds, so 600,000,000 of them are 60
        // seconds. It is stored and read back as a plain number, unlike the creation time, which
        // is a date.
        info.properties.insert(PIDSI_EDITTIME, qint64(600000000));
        ASSERT_EQ(WriteSummaryInformation(root.get(), info), S_OK);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, root.put()), S_OK);
    SummaryInformation back;
    ASSERT_EQ(ReadSummaryInformation(root.get(), back), S_OK);
    // No class id was set on the set above, so this is the value one has when nobody chooses it.
    EXPECT_EQ(back.classId, IID_IPropertySetStorage);
    EXPECT_EQ(back.text(PIDSI_TITLE), "Spectrum 1");
    EXPECT_EQ(back.text(PIDSI_AUTHOR), QStringLiteral("Jürgen"));
    EXPECT_EQ(back.text(PIDSI_COMMENTS), "test comment text");
    EXPECT_EQ(back.properties.value(PIDSI_CREATE_DTM).toDateTime(), created);
    EXPECT_EQ(back.properties.value(PIDSI_PAGECOUNT).toInt(), 3);
    EXPECT_EQ(back.properties.value(PIDSI_EDITTIME).toLongLong(), 600000000);

    QJsonObject whole;
    // Only the whole object matters here, so the map of entries is dropped.
    listWithOlefile(path, &whole);
    const QJsonObject summary = whole.value("summary").toObject();
    EXPECT_EQ(summary.value("title").toString(), "Spectrum 1");
    EXPECT_EQ(summary.value("author").toString(), QStringLiteral("Jürgen"));
    EXPECT_EQ(summary.value("comments").toString(), "test comment text");
    // The script prints the time without a zone. It equals the UTC value set above, so no local
    // offset slipped in.
    EXPECT_EQ(summary.value("create_time").toString(), "2024-05-17T10:30:15");

    // Damaged sets are refused, never read past their end.
    QByteArray bytes = EncodeSummaryInformation(back);
    // The cuts give no data at all, an end inside the 28-byte header, an end just after the 48
    // bytes that lead to the first section, and a set three bytes short. The casts give the list a
    // single element type, which the loop needs.
    for (qsizetype cut : {qsizetype(0), qsizetype(20), qsizetype(50), bytes.size() - 3}) {
        SummaryInformation damaged;
        EXPECT_EQ(DecodeSummaryInformation(bytes.left(cut), damaged), STG_E_DOCFILECORRUPT) << cut;
    }
}

TEST_F(StorageTest, ClassIdsInStreamsAndWriteClassStg)
{
    QByteArray none;
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(&none, TRUE, s.put()), S_OK);
    ASSERT_EQ(WriteClassStm(s.get(), kClassA), S_OK);
    QByteArray bytes;
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &bytes), S_OK);
    // The first three groups are stored with their low byte first, so 24EC9629 becomes 2996ec24
    // and 1CFE becomes fe1c. The last eight bytes keep their written order.
    EXPECT_EQ(bytes.toHex(), "2996ec24fe1cd011bfe1080009a418ef");
    // Writing left the position behind the 16 bytes, so it must go back to the start before
    // reading.
    ASSERT_EQ(s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), S_OK);
    CLSID c;
    ASSERT_EQ(ReadClassStm(s.get(), &c), S_OK);
    EXPECT_EQ(c, kClassA);
    // The first read used up the 16 bytes, so nothing is left, and a class id that cannot be read
    // in full is an error.
    EXPECT_EQ(ReadClassStm(s.get(), &c), STG_E_READFAULT);
}

TEST_F(StorageTest, WholeStreamsAreWrittenReplacedAndReadWithinTheirLimit)
{
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> mem;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, mem.put()), S_OK);

    const QByteArray big(5000, 'x');
    ASSERT_EQ(WriteWholeStream(mem.get(), QStringLiteral("Contents"), big), S_OK);
    // Five bytes over 5000: if the old tail survived, the read below with a limit of 5 would fail.
    ASSERT_EQ(WriteWholeStream(mem.get(), QStringLiteral("Contents"), QByteArrayLiteral("short")), S_OK);
    QByteArray read;
    // The limit is inclusive: a stream of exactly five bytes is accepted.
    ASSERT_EQ(ReadWholeStream(mem.get(), QStringLiteral("Contents"), 5, &read), S_OK);
    EXPECT_EQ(read, "short"); // replaced, not overwritten in place

    ASSERT_EQ(WriteWholeStream(mem.get(), QStringLiteral("Big"), big), S_OK);
    QByteArray untouched("kept");
    // 5000 bytes exceed the limit by one. The read is refused outright, not shortened, and the
    // caller's buffer keeps its content.
    EXPECT_EQ(ReadWholeStream(mem.get(), QStringLiteral("Big"), 4999, &untouched), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(untouched, "kept");
    EXPECT_EQ(ReadWholeStream(mem.get(), QStringLiteral("Missing"), 100, &untouched), STG_E_FILENOTFOUND);
    EXPECT_EQ(ReadWholeStream(nullptr, QStringLiteral("Big"), 100, &untouched), E_POINTER);
    EXPECT_EQ(WriteWholeStream(nullptr, QStringLiteral("Big"), big), E_POINTER);
}

// A new file in the account's own folder ($ORVEXA_HOME) is the account's alone whatever the
// umask; elsewhere it takes what the umask leaves; a file replaced keeps its permissions.
TEST_F(StorageTest, ANewFileInTheAccountsFolderIsOwnerOnlyWhateverTheUmask)
{
    const QString inHome = env().homeDir() + QStringLiteral("/Data/run.kin");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inHome).absolutePath()));
    const QString outside = file(QStringLiteral("shared.kin"));
    // Returns only the nine permission bits. On failure it gives a value with bits outside that
    // range, which can equal none of the expected modes.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : mode_t(-1);
    };
    // With an empty mask nothing is taken away, so 0600 in the home folder can only come from the
    // storage code, while the file outside shows the full 0666. The mask belongs to the whole
    // process, so the old one is kept for putting back.
    const mode_t oldMask = ::umask(0);
    writeSample(inHome);
    writeSample(outside);
    ::umask(022);
    ASSERT_NO_FATAL_FAILURE(writeSample(file(QStringLiteral("masked.kin"))));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(inHome), 0600u);
    EXPECT_EQ(modeOf(outside), 0666u);
    // 0666 without the bits of 022 is 0644.
    EXPECT_EQ(modeOf(file(QStringLiteral("masked.kin"))), 0644u);
    // 0640 differs from the 0600 that a new file gets here, so the check after rewriting tells
    // kept permissions from fresh ones.
    ASSERT_EQ(::chmod(QFile::encodeName(inHome).constData(), 0640), 0);
    writeSample(inHome);
    EXPECT_EQ(modeOf(inHome), 0640u);
}

} // namespace StorageTesting
