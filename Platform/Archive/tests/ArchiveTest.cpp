/*
 * Pins down the bytes that CArchive writes and how it behaves on damaged input, and checks the
 * message of CFileException at the end. Format tests pass a lambda to stored(), which returns the
 * finished bytes; these are compared with hand-written hex or loaded again through a second
 * archive. Tests of bad input use loadError(), which turns the exception into its cause. The small
 * serialisable classes supply the objects, and whatever a test reads back successfully it must
 * delete itself.
 */
#include "Platform/Archive/Archive.h"
#include "Platform/Archive/FileException.h"
#include "Platform/Com/Automation.h"
#include "Platform/Registry/Registry.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QScopeGuard>

namespace {

// A small serialisable class: a number, a text and a link to another object.
class CItem : public CObject {
    DECLARE_SERIAL(CItem)
public:
    qint32 value = 0;
    QString text;
    // Not owned: two items may link to the same one, so tests delete each object separately.
    CItem* link = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << text;
            // Writing goes through the base pointer, while reading into a CItem pointer also
            // checks the class of the object found.
            ar << static_cast<const CObject*>(link);
        } else {
            ar >> value >> text >> link;
        }
    }
};
IMPLEMENT_SERIAL(CItem, CObject, 1)

class CDerivedItem : public CItem {
    // Adds no data; it lets a test ask for the derived class when the archive holds a plain CItem.
    DECLARE_SERIAL(CDerivedItem)
};
IMPLEMENT_SERIAL(CDerivedItem, CItem, 1)

// A class that reads several schema numbers.
class CVersioned : public CObject {
    DECLARE_SERIAL(CVersioned)
public:
    unsigned schemaSeen = 0;
    void Serialize(CArchive& ar) override
    {
        // Storing writes nothing, so the record of this class is its header alone and a test can
        // change the schema without touching any data.
        if (ar.IsLoading())
            schemaSeen = ar.GetObjectSchema();
    }
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Not registered for creation: the archive must refuse it by name.
class CUnlisted : public CObject {
    DECLARE_DYNAMIC(CUnlisted)
};
IMPLEMENT_DYNAMIC(CUnlisted, CObject)

// Counts its living objects: a record that ends early must leave none.
class CCounted : public CObject {
    DECLARE_SERIAL(CCounted)
public:
    // Shared by the whole test program; a test that expects 0 relies on earlier ones having freed
    // their objects.
    static inline int living = 0;
    CCounted() { ++living; }
    ~CCounted() override { --living; }
    void Serialize(CArchive& ar) override
    {
        // Two numbers of four bytes each, so that a record can be cut off between them, after the
        // object has been created.
        qint32 a = 0, b = 0;
        if (ar.IsStoring())
            ar << a << b;
        else
            ar >> a >> b;
    }
};
IMPLEMENT_SERIAL(CCounted, CObject, 1)

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Runs f against a storing archive and returns what it wrote. The archive is closed before the
// return, so that the array is complete when the caller gets it.
template <class F> QByteArray stored(F&& f)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store, QStringLiteral("test.bin"));
    f(ar);
    ar.Close();
    return bytes;
}

// Returns none when nothing is thrown, so input that is wrongly accepted shows up as a mismatch
// with the expected cause. The reader is a plain function pointer, which only a lambda without
// captures converts to.
CArchiveException::Cause loadError(const QByteArray& bytes, void (*f)(CArchive&))
{
    QByteArray copy = bytes;
    try {
        CArchive ar(&copy, CArchive::load, QStringLiteral("damaged.spc"));
        f(ar);
    } catch (const CArchiveException& e) {
        EXPECT_TRUE(e.message().contains("damaged.spc")) << qPrintable(e.message());
        return e.m_cause;
    }
    return CArchiveException::none;
}

// A pipe-like device: it cannot tell how many bytes follow, and hands them out in small pieces.
class SequentialBytes : public QIODevice {
public:
    explicit SequentialBytes(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 handedOut = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // The smallest of three limits: with 3000 bytes left and room for 4096 a call gives 1000.
        // At the end it gives 0, and m_pos never passes the size.
        const qint64 n = std::min<qint64>({max, 1000, m_bytes.size() - m_pos});
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        handedOut += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

using ArchiveTest = Testing::TempEnvTest;

} // namespace

TEST_F(ArchiveTest, NumbersAreLittleEndianWithoutGaps)
{
    const QByteArray bytes = stored([](CArchive& ar) {
        ar << BYTE(0x01) << WORD(0x0203) << DWORD(0x04050607) << LONG(-2) << 1.0f << 0.5 << LONGLONG(-1);
    });
    // In order: 01, 0302, 07060504, feffffff for -2, 0000803f for 1.0f, eight bytes for 0.5 and
    // eight of ff for -1, which makes 31 bytes with no padding.
    EXPECT_EQ(bytes.toHex(), "01030207060504feffffff0000803f000000000000e03fffffffffffffffff");
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    LONG l;
    float f;
    double g;
    LONGLONG q;
    ar >> b >> w >> d >> l >> f >> g >> q;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(d, 0x04050607u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(g, 0.5);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, VariantI4RecordIsTwelveBytes)
{
    // The record's primitives: type word, the three reserved words, then the 32-bit value.
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 123;
    const QByteArray bytes =
        stored([&](CArchive& ar) { ar << v.vt << v.wReserved1 << v.wReserved2 << v.wReserved3 << v.lVal; });
    // Four words of two bytes and one value of four. Writing the members one by one leaves out the
    // unused rest of the VARIANT, whose size depends on the platform.
    EXPECT_EQ(bytes.size(), 12);
    EXPECT_EQ(bytes, hex("03000000000000007b000000"));
}

TEST_F(ArchiveTest, StringFormsAtTheLengthBoundaries)
{
    struct Case {
        qsizetype length;
        const char* prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, ff announces a 16-bit length, and ffff in that
    // place announces a 32-bit one. 65534 already needs the long form, because the word fffe is
    // the marker for wide text. So 70000, which is 0x11170, becomes ff ffff 70110100.
    const Case cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ffff00"},
        {65533, "fffdff"},
        {65534, "ffffff"
                "feff0000"},
        {65535, "ffffff"
                "ffff0000"},
        {70000, "ffffff"
                "70110100"},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QLatin1Char('a'));
        const QByteArray bytes = stored([&](CArchive& ar) { ar << text; });
        const QByteArray prefix = hex(c.prefix);
        EXPECT_EQ(bytes.left(prefix.size()).toHex(), prefix.toHex()) << c.length;
        EXPECT_EQ(bytes.size(), prefix.size() + c.length) << c.length;
        QByteArray copy = bytes;
        CArchive ar(&copy, CArchive::load);
        QString back;
        ar >> back;
        EXPECT_EQ(back, text) << c.length;
    }
}

TEST_F(ArchiveTest, TextIsUtf8AndWideMarkerIsRead)
{
    // The length counts bytes, not characters: two bytes for the first character and three for the
    // second give 5.
    EXPECT_EQ(stored([](CArchive& ar) { ar << QStringLiteral("é€"); }), hex("05c3a9e282ac"));
    // 0xFF 0xFFFE announces UTF-16 text; its length follows in the usual form.
    QByteArray wide = hex("fffeff03610062000000") + hex("fffeffff0001") + QByteArray(512, '\0');
    // Bytes 0 to 2 are the marker, byte 3 the length and bytes 4 to 7 the first two characters, so
    // the third one lies at 8 and 9, low byte first.
    wide[8] = char(0xAC);
    wide[9] = char(0x20); // the third character is U+20AC
    // The second string has the length ff 0001, which is 256. Wide lengths count characters, so
    // 512 bytes follow.
    CArchive ar(&wide, CArchive::load);
    QString a, b;
    ar >> a >> b;
    EXPECT_EQ(a, QStringLiteral("ab€"));
    EXPECT_EQ(b, QString(256, QChar(0)));
}

TEST_F(ArchiveTest, LegacyCodePageDecodesOlderText)
{
    // Neither sample is valid UTF-8: e9 and c4 each need a continuation byte, and 74 and e3 are
    // none. That is what sends the reader to the code page.
    const QByteArray latin = hex("03e974e9"); // "été" in Windows-1252
    const QByteArray gbk = hex("04c4e3bac3"); // "你好" in code page 936
    {
        QByteArray copy = latin;
        CArchive ar(&copy, CArchive::load);
        QString s;
        ar >> s;
        EXPECT_EQ(s, QStringLiteral("été")); // 1252 when nothing is set
    }
    // The program sets the default at start-up; archives made afterwards use it.
    CArchive::SetDefaultLegacyCodePage(936);
    // The default is shared by all archives of the process; the guard resets it even if the test
    // leaves early, so later tests are not affected.
    const auto restore = qScopeGuard([] { CArchive::SetDefaultLegacyCodePage(0); });
    QByteArray copy = gbk + hex("03616263");
    CArchive ar(&copy, CArchive::load);
    QString s, ascii;
    ar >> s >> ascii;
    EXPECT_EQ(s, QStringLiteral("你好"));
    EXPECT_EQ(ascii, "abc");
    // An archive's own code page wins over the default.
    QByteArray again = latin;
    // Made while the default is still 936, so only the archive's own setting can give the right
    // text.
    CArchive own(&again, CArchive::load);
    own.SetLegacyCodePage(1252);
    own >> s;
    EXPECT_EQ(s, QStringLiteral("été"));
    // Resetting here, before the guard does it again, lets the next line show that 0 stands for
    // 1252.
    CArchive::SetDefaultLegacyCodePage(0);
    EXPECT_EQ(CArchive::DefaultLegacyCodePage(), 1252);
}

TEST_F(ArchiveTest, ObjectTagsClassIndexesAndReferences)
{
    // Both objects live on the stack and the archive tells them apart by address, which is how the
    // link to first can become a reference.
    CItem first, second;
    first.value = 7;
    first.text = "a";
    second.value = 8;
    second.link = &first;
    const QByteArray bytes = stored([&](CArchive& ar) {
        ar << static_cast<const CObject*>(&first) << static_cast<const CObject*>(&second);
        ar << static_cast<const CObject*>(nullptr);
    });
    // New class (index 1), first (2) with a null link, second of the known class (3) whose link
    // refers back to object 2, then the null object.
    const QByteArray expected = hex("ffff01000500") + "CItem" +
                                hex("07000000"
                                    "0161"
                                    "0000") +
                                hex("0180"
                                    "08000000"
                                    "00"
                                    "0200") +
                                hex("0000");
    // ffff announces a new class, followed by schema 1, name length 5 and the name. Later 0180 is
    // the word 0x8001, class index 1 with the top bit set, while 0200 without that bit is a
    // reference to object 2.
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());

    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    // c starts as a pointer that is not null, so the last check proves that the archive has
    // written the null.
    CItem *a = nullptr, *b = nullptr, *c = reinterpret_cast<CItem*>(1);
    ar >> a >> b >> c;
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->text, "a");
    EXPECT_EQ(b->link, a); // the same object, not a copy
    EXPECT_EQ(c, nullptr);
    delete a;
    delete b;
}

TEST_F(ArchiveTest, LongTagFormFromIndex0x7FFF)
{
    // Classes and objects share one numbering: the class takes 1 and the objects 2 to 0x8002. The
    // last index no longer fits a two-byte tag, whose top bit marks a class and whose value 0x7FFF
    // announces the long form.
    std::vector<CItem> items(0x8001);
    const QByteArray bytes = stored([&](CArchive& ar) {
        // The loop needs a reference: a copy would have the same address in each round and be
        // written as an object already known.
        for (const CItem& i : items)
            ar << static_cast<const CObject*>(&i);
        ar << static_cast<const CObject*>(&items.back());
    });
    // The last object has index 0x8002: written again it is 0x7FFF and a 32-bit tag.
    EXPECT_EQ(bytes.right(6).toHex(), "ff7f02800000");
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    std::vector<CItem*> read(items.size());
    for (CItem*& p : read)
        ar >> p;
    CItem* again = nullptr;
    ar >> again;
    // Comparing pointers shows that the long tag led back to the existing object and no second one
    // was made.
    EXPECT_EQ(again, read.back());
    for (CItem* p : read)
        delete p;
}

TEST_F(ArchiveTest, SchemaNumbers)
{
    CVersioned v;
    QByteArray bytes = stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&v); });
    // ffff, schema 2, name length 10 and the name; nothing follows, as the class stores no data.
    EXPECT_EQ(bytes.toHex(), (hex("ffff02000a00") + "CVersioned").toHex());
    // Byte 2 is the low byte of the schema word, right behind the ffff tag.
    bytes[2] = 1; // an older schema is accepted by a versionable class and reported
    CArchive ar(&bytes, CArchive::load);
    CVersioned* back = nullptr;
    ar >> back;
    ASSERT_TRUE(back);
    EXPECT_EQ(back->schemaSeen, 1u);
    delete back;
}

TEST_F(ArchiveTest, DamagedArchivesRaiseErrorsNamingTheFile)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        void (*read)(CArchive&);
        CArchiveException::Cause cause;
    };
    auto readItem = [](CArchive& ar) {
        CItem* p = nullptr;
        ar >> p;
        delete p;
    };
    auto readAny = [](CArchive& ar) { delete ar.ReadObject(nullptr); };
    auto readString = [](CArchive& ar) {
        QString s;
        ar >> s;
    };
    auto readCount = [](CArchive& ar) { ar.ReadCount(4); };
    const QByteArray name64(64, 'C');
    // Each entry damages one thing. 0580 names class index 5 and 0900 object index 9 while nothing
    // has been read; the long tag asks for index 0x1000. In the entry with a class index used as
    // object, the item's link is 1, the index of CItem itself. The count is 0x100 elements of four
    // bytes, 1024 bytes where only 100 follow.
    const Case cases[] = {
        {"64-character class name", hex("ffff01004000") + name64, readAny, CArchiveException::badClass},
        {"unknown class", hex("ffff01000800") + "CUnknown", readAny, CArchiveException::badClass},
        {"class not on the list", hex("ffff01000900") + "CUnlisted", readAny, CArchiveException::badClass},
        {"wrong schema", hex("ffff02000500") + "CItem", readItem, CArchiveException::badSchema},
        {"class index never defined", hex("0580"), readAny, CArchiveException::badIndex},
        {"object index never defined", hex("0900"), readAny, CArchiveException::badIndex},
        {"long object tag out of range", hex("ff7f00100000"), readAny, CArchiveException::badIndex},
        {"class index used as object",
         hex("ffff01000500") + "CItem" +
             hex("07000000"
                 "00"
                 "0100"),
         readAny, CArchiveException::badIndex},
        {"name longer than the bytes left", hex("ffff01003000") + "CI", readAny,
         CArchiveException::endOfFile},
        {"string of 2 GB", hex("ffffffffffff7f") + "abc", readString, CArchiveException::endOfFile},
        {"64-bit string length", hex("ffffffffffffffff") + hex("ffffffffffffff7f"), readString,
         CArchiveException::endOfFile},
        {"truncated string", hex("0a") + "abc", readString, CArchiveException::endOfFile},
        {"count beyond the bytes", hex("ffff00010000") + QByteArray(100, 'x'), readCount,
         CArchiveException::endOfFile},
        {"truncated object", hex("ffff01000500") + "CItem" + hex("0700"), readItem,
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.bytes, c.read), c.cause) << c.what;

    // An object of an unexpected class.
    CDerivedItem d;
    CItem plain;
    QByteArray bytes = stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&plain); });
    try {
        CArchive ar(&bytes, CArchive::load, QStringLiteral("x.kin"));
        // The typed read must compare the stored class with the one asked for: a CItem reached
        // through a CDerivedItem pointer would be an invalid object.
        CDerivedItem* p = nullptr;
        ar >> p;
        FAIL() << "an object of the base class was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        EXPECT_TRUE(e.message().contains("x.kin"));
    }
}

TEST_F(ArchiveTest, DeeplyNestedObjectsAreRefusedNotOverflowed)
{
    // 5000 objects each linking to the next, as a damaged or hostile file could hold.
    QByteArray bytes = hex("ffff01000500") + "CItem";
    // Each round adds one item's data, four bytes of value and an empty text, followed by the tag
    // 0180 that starts the next item as its link. Every link is read inside the Serialize of the
    // item before it, so the calls nest as deep as the chain.
    for (int i = 0; i < 5000; ++i)
        bytes += hex("0000000000"
                     "0180");
    // The last tag would announce an item that does not follow; a null link replaces it. The chain
    // is then well formed to its end, and only its depth can be the reason for the refusal.
    bytes.chop(2);
    bytes += hex("0000");
    EXPECT_EQ(loadError(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
}

TEST_F(ArchiveTest, OverStreamRestoresPositionAndUsesStreamName)
{
    ComPtr<ILockBytes> lb;
    // The lock bytes keep the compound file in memory, so the test needs no file on disk; TRUE
    // frees that memory with the last reference.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.put()), S_OK);
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           stg.put()),
              S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(
        stg->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()),
        S_OK);
    {
        // The inner scope ends the storing archive, and with it any buffered output, before the
        // stream is rewound.
        CArchive ar(s.get(), CArchive::store);
        ar << DWORD(1) << QStringLiteral("name") << DWORD(2);
    }
    ASSERT_EQ(s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), S_OK);
    {
        CArchive ar(s.get(), CArchive::load);
        DWORD one;
        ar >> one;
        ar.Close(); // hands the stream back at the position read, not at the read-ahead
    }
    ULARGE_INTEGER pos;
    ASSERT_EQ(s->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &pos), S_OK);
    // One DWORD was read, so the position is 4 although the archive may have fetched more.
    EXPECT_EQ(pos.QuadPart, 4u);
    // This archive starts at byte 4, where the name begins, which works only because the previous
    // one handed the stream back correctly. It gets no name of its own, so the error below must
    // take it from the stream.
    CArchive ar(s.get(), CArchive::load);
    QString name;
    DWORD two;
    ar >> name >> two;
    EXPECT_EQ(name, "name");
    EXPECT_EQ(two, 2u);
    try {
        ar >> two;
        FAIL() << "read past the end";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_TRUE(e.message().contains("Contents")) << qPrintable(e.message());
    }
}

TEST_F(ArchiveTest, CountsAreBoundedByTheStreamAsItIsNowAfterItWasMovedBehindTheArchive)
{
    const QByteArray text(10000, 'x'); // longer than the archive's read-ahead buffer
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        ar << QString::fromLatin1(text);
    }
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, s.put()), S_OK);
    CArchive ar(s.get(), CArchive::load);
    QString first;
    // Reads the whole stream: three bytes of length and 10000 of text.
    ar >> first;
    EXPECT_EQ(first.size(), 10000);
    // Somebody rewinds the stream (an IStream handed out over the archive does): the string is
    // there again and must not be refused as running past the end.
    ar.Flush();
    // The seek comes after Flush(), so that the archive holds no bytes from the old position when
    // it reads on.
    ASSERT_EQ(s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), S_OK);
    QString again;
    // An end measured before the rewind would leave no bytes for this string, since the first read
    // used them all.
    ASSERT_NO_THROW(ar >> again);
    EXPECT_EQ(again, first);
}

TEST_F(ArchiveTest, OverASequentialDeviceLengthsAndCountsAreBoundedByTheBytesThatArrive)
{
    auto readString = [](CArchive& ar) {
        QString s;
        ar >> s;
    };
    auto readBytes = [](CArchive& ar) { ar.ReadStringBytes(); };
    auto readCount = [](CArchive& ar) { ar.ReadCount(8); };
    struct Case {
        const char* what;
        QByteArray bytes;
        void (*read)(CArchive&);
    };
    // The sizes are also chosen to overflow: 2^62 wide characters of two bytes are 2^63 bytes, one
    // more than a signed 64-bit size can hold, and 2^32 - 1 elements of eight bytes do not fit 32
    // bits. A bound that multiplies first could wrap round to a small number and accept them.
    const Case cases[] = {
        {"string length 2^63", hex("ffffffffffffffff") + hex("0000000000000080") + "abc", readString},
        {"string length 2^64 - 1", hex("ffffffffffffffff") + hex("ffffffffffffffff") + "abc", readBytes},
        {"wide string of 2^62 characters", hex("fffeffffffffffffffff") + hex("0000000000000040"), readString},
        {"string of 2 GB", hex("ffffffffffff7f") + QByteArray(5000, 'x'), readString},
        {"count of 2^32 - 1 eight-byte elements", hex("ffffffffffff") + QByteArray(3000, 'x'), readCount},
    };
    for (const Case& c : cases) {
        SequentialBytes device(c.bytes);
        CArchive ar(&device, CArchive::load, QStringLiteral("pipe.spc"));
        try {
            c.read(ar);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.what;
            EXPECT_TRUE(e.message().contains("pipe.spc")) << qPrintable(e.message());
        }
        EXPECT_LE(device.handedOut, c.bytes.size()) << c.what;
    }

    // Values longer than the read-ahead buffer, split over many small reads, arrive whole and the
    // values behind them follow.
    const QString text(10000, QLatin1Char('y'));
    const QByteArray bytes = stored([&](CArchive& ar) {
        // The string takes 3 + 10000 bytes, the DWORD 4 and the count 2, so the doubles start at
        // byte 10009. The device's pieces end at multiples of 1000, and the one ending at 11000
        // cuts through a double, which the archive must put together again.
        ar << text << DWORD(7);
        ar.WriteCount(600);
        for (int i = 0; i < 600; ++i)
            ar << double(i);
        ar << DWORD(9);
    });
    SequentialBytes device(bytes);
    CArchive ar(&device, CArchive::load);
    QString back;
    DWORD seven = 0, nine = 0;
    ar >> back >> seven;
    EXPECT_EQ(back, text);
    EXPECT_EQ(seven, 7u);
    // Eight is the size of one element: 600 of them need 4800 bytes, more than the device hands
    // out in one call.
    ASSERT_EQ(ar.ReadCount(8), 600u);
    double last = -1;
    for (int i = 0; i < 600; ++i)
        ar >> last;
    ar >> nine;
    EXPECT_EQ(last, 599.0);
    // The closing DWORD would be wrong if a single byte had been lost or read twice before it.
    EXPECT_EQ(nine, 9u);
}

TEST_F(ArchiveTest, AnObjectWhoseRecordEndsEarlyIsNotLeftBehind)
{
    // The class record and the first of the object's two numbers.
    QByteArray bytes = hex("ffff01000800") + "CCounted" + hex("01000000");
    CArchive ar(&bytes, CArchive::load);
    // The object exists by the time its second number turns out to be missing. The caller never
    // receives a pointer, so the reader has to delete it.
    EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
    EXPECT_EQ(CCounted::living, 0);
    // The whole record gives an object that the caller owns.
    QByteArray whole = hex("ffff01000800") + "CCounted" + hex("0100000002000000");
    CArchive again(&whole, CArchive::load);
    std::unique_ptr<CObject> object(again.ReadObject(nullptr));
    // The count is 1 while the unique_ptr holds the object and falls back to 0 at the end of the
    // test.
    EXPECT_EQ(CCounted::living, 1);
}

TEST(FileException, NamesTheElementAndItsError)
{
    const CFileException e(CFileException::genericException, -1, QStringLiteral("MMOutputStream"),
                           QStringLiteral("the stream is missing"), STG_E_FILENOTFOUND);
    EXPECT_EQ(e.m_cause, CFileException::genericException);
    EXPECT_EQ(e.m_lOsError, -1);
    // The detail follows a colon, and the failed code is shown in brackets as eight hex digits.
    // The -1 for the system error does not appear in the text.
    EXPECT_EQ(e.message(),
              QStringLiteral("The element \"MMOutputStream\" cannot be used: the stream is missing "
                             "(error 0x80030002)."));
    EXPECT_STREQ(e.what(), e.message().toUtf8().constData());
}
