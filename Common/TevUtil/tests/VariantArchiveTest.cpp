/*
 * Checks, byte by byte and by round trip, how VARIANTs, GUIDs, COM objects and class records pass
 * through a CArchive, and how the stream adaptor and the CVariant array helpers behave. Most tests
 * build a value, turn it into a QByteArray with stored or storedVariant, compare it with bytes
 * composed from le16, le32 and header, then load it with loadedVariant. Damaged records are
 * composed by hand from the same pieces, so the reader is held to the layout and not just to what
 * the writer produces. The object tests share a class registration and the notesCreated counter,
 * which their fixture prepares before each test.
 */
#include "Common/TevUtil/VariantArchive.h"
#include "Common/TevUtil/tests/TestObjects.h"
#include "Testing/TestEnvironment.h"

#include <QtEndian>

#include <cmath>
#include <functional>

using namespace TevUtil;
using namespace TestObjects;
using Platform::Com::Variant;

// A serialisable class, for the class records that the archive writes.
class CTestShape : public CObject {
    DECLARE_SERIAL(CTestShape)
};
// The last argument is the schema number. It goes into a new-class record between the 0xFFFF tag
// and the length of the class name.
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

namespace {

// Gives the callback a storing archive over a fresh array and returns what it wrote. An exception
// from the callback passes through to the test.
QByteArray stored(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    // Closing flushes the archive's buffer into the array, so the returned bytes are complete.
    ar.Close();
    return bytes;
}

QByteArray storedVariant(const VARIANT& v)
{
    return stored([&](CArchive& ar) { ar << v; });
}

// Takes the bytes by value because a CArchive needs a pointer to a modifiable array, while callers
// often hold a const one. When given, left receives the number of unread bytes; 0 means the reader
// consumed exactly the whole record.
Variant loadedVariant(QByteArray bytes, quint64* left = nullptr)
{
    CArchive ar(&bytes, CArchive::load);
    Variant v;
    ar >> v;
    if (left)
        *left = ar.BytesLeft();
    return v;
}

// Expected bytes are built in a fixed order, so the comparisons do not depend on the host: 0x8003
// gives 03 80.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A VARIANT record header with zero reserved words.
QByteArray header(quint16 type)
{
    // Two type bytes and three 16-bit reserved words make 8 bytes, which is why later checks look
    // at the payload with mid(8).
    return le16(type) + QByteArray(6, '\0');
}

Variant withBstr(const QString& text)
{
    Variant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocQString(text);
    return v;
}

// A null pointer in items becomes a null BSTR element, which differs from an allocated empty
// string. The test for dropped elements depends on that.
Variant bstrArray(const QList<const char16_t*>& items)
{
    Variant v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, ULONG(items.size()));
    // A vector has one dimension and contiguous elements, so they can be filled straight through
    // pvData.
    auto* data = static_cast<BSTR*>(v.parray->pvData);
    for (qsizetype i = 0; i < items.size(); ++i)
        data[i] = items[i] ? SysAllocString(items[i]) : nullptr;
    return v;
}

// T must have the size of the automation type, for example SHORT for VT_I2 or double for VT_DATE.
// The values are copied through an unchecked cast, so a wider T would write past the array.
template <class T> Variant numberArray(VARTYPE type, std::initializer_list<T> values)
{
    Variant v;
    v.vt = VT_ARRAY | type;
    v.parray = SafeArrayCreateVector(type, 0, ULONG(values.size()));
    std::copy(values.begin(), values.end(), static_cast<T*>(v.parray->pvData));
    return v;
}

// Reads the first dimension only and relies on T matching the stored element type. A null array
// gives an empty vector, so tests that care about the difference look at parray itself.
template <class T> std::vector<T> elements(const VARIANT& v)
{
    if (!v.parray)
        return {};
    const T* p = static_cast<const T*>(v.parray->pvData);
    return std::vector<T>(p, p + v.parray->rgsabound[0].cElements);
}

} // namespace

// ---- GUID and scalar records -----------------------------------------------------------------

TEST(VariantArchive, GuidIsSixteenLittleEndianBytes)
{
    // Each byte of this GUID is different, so a swap shows up. The first three fields are stored
    // low byte first (01020304 becomes 04 03 02 01), while the last eight bytes keep their order.
    const GUID g = makeGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}");
    QByteArray bytes = stored([&](CArchive& ar) { ar << g; });
    EXPECT_EQ(bytes.toHex(), QByteArray("0403020106050807090a0b0c0d0e0f10"));
    CArchive in(&bytes, CArchive::load);
    GUID back;
    in >> back;
    EXPECT_EQ(back, g);
}

TEST(VariantArchive, LongIsTwelveBytesWithTypeAndReservedWords)
{
    Variant v = Variant::fromLong(123);
    // Two different non-zero reserved words show that the header carries the real values in their
    // own places, not zeros.
    v.wReserved1 = 1;
    v.wReserved3 = 0xABCD;
    const QByteArray bytes = storedVariant(v);
    // In order: type 3 (VT_I4), the reserved words 1, 0 and 0xABCD, then 123 as 7b 00 00 00. That
    // is 8 header bytes and 4 of payload.
    EXPECT_EQ(bytes.toHex(), QByteArray("0300"
                                        "0100"
                                        "0000"
                                        "cdab"
                                        "7b000000"));
    const Variant back = loadedVariant(bytes);
    EXPECT_EQ(back.vt, VT_I4);
    EXPECT_EQ(back.lVal, 123);
    EXPECT_EQ(back.wReserved1, 1);
    EXPECT_EQ(back.wReserved3, 0xABCD);
}

TEST(VariantArchive, EveryPayloadTypeRoundTripsWithItsRecordSize)
{
    struct Case {
        const char* name;
        std::function<Variant()> make;
        int payload; // bytes after the 8-byte header
        std::function<bool(const VARIANT&)> same;
    };
    // Returns a factory instead of a finished value, so that each Variant is made inside the loop,
    // next to its own check. The type is set before the setter fills in the union.
    const auto number = [](VARTYPE vt, auto set) {
        return [vt, set] {
            Variant v;
            v.vt = vt;
            set(v);
            return v;
        };
    };
    // A payload of 0 marks types stored as a bare header. VT_UI4 is one: its type returns but the
    // value 99 is not in the record, so only the type is compared. The text case has four UTF-16
    // units, so 4 length bytes plus 8. A null and an empty BSTR both write just a zero length and
    // both load as a null pointer, so the difference between them is lost.
    const std::vector<Case> cases = {
        {"empty", number(VT_EMPTY, [](VARIANT&) {}), 0, [](const VARIANT& v) { return v.vt == VT_EMPTY; }},
        {"null", number(VT_NULL, [](VARIANT&) {}), 0, [](const VARIANT& v) { return v.vt == VT_NULL; }},
        {"i2", number(VT_I2, [](VARIANT& v) { v.iVal = -1234; }), 2,
         [](const VARIANT& v) { return v.iVal == -1234; }},
        {"bool", number(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), 2,
         [](const VARIANT& v) { return v.boolVal == VARIANT_TRUE; }},
        {"i4", number(VT_I4, [](VARIANT& v) { v.lVal = -7; }), 4,
         [](const VARIANT& v) { return v.lVal == -7; }},
        {"error", number(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; }), 4,
         [](const VARIANT& v) { return v.scode == E_FAIL; }},
        {"r4", number(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }), 4,
         [](const VARIANT& v) { return v.fltVal == 1.5f; }},
        {"r8", number(VT_R8, [](VARIANT& v) { v.dblVal = -2.25e-300; }), 8,
         [](const VARIANT& v) { return v.dblVal == -2.25e-300; }},
        {"date", number(VT_DATE, [](VARIANT& v) { v.date = 45000.75; }), 8,
         [](const VARIANT& v) { return v.date == 45000.75; }},
        {"cy", number(VT_CY, [](VARIANT& v) { v.cyVal.int64 = -1234567890123LL; }), 8,
         [](const VARIANT& v) { return v.cyVal.int64 == -1234567890123LL; }},
        {"ui1", number(VT_UI1, [](VARIANT& v) { v.bVal = 0xFE; }), 1,
         [](const VARIANT& v) { return v.bVal == 0xFE; }},
        {"bstr", [] { return withBstr(QStringLiteral("Ab\u00e9\u5149")); }, 4 + 8,
         [](const VARIANT& v) { return QStringFromBSTR(v.bstrVal) == QStringLiteral("Ab\u00e9\u5149"); }},
        {"null bstr", number(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), 4,
         [](const VARIANT& v) { return v.bstrVal == nullptr; }},
        {"empty bstr", [] { return withBstr(QString()); }, 4,
         [](const VARIANT& v) { return v.bstrVal == nullptr; }},
        {"no payload (ui4)", number(VT_UI4, [](VARIANT& v) { v.ulVal = 99; }), 0,
         [](const VARIANT& v) { return v.vt == VT_UI4; }},
        {"by reference", number(VT_BYREF | VT_I4, [](VARIANT& v) { v.byref = nullptr; }), 0,
         [](const VARIANT& v) { return v.byref == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant v = c.make();
        const QByteArray bytes = storedVariant(v);
        EXPECT_EQ(bytes.size(), 8 + c.payload);
        // Starts at 1 so that the check for 0 fails if the helper leaves it unset.
        quint64 left = 1;
        const Variant back = loadedVariant(bytes, &left);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(back.vt, v.vt);
        EXPECT_TRUE(c.same(back));
    }
}

TEST(VariantArchive, BstrPayloadIsUtf16WithoutTerminator)
{
    const QByteArray bytes = storedVariant(withBstr(QStringLiteral("Hi")));
    // The length counts bytes, not characters: "Hi" gives 4, followed by two UTF-16 units and no
    // closing zero.
    EXPECT_EQ(bytes.mid(8).toHex(), QByteArray("04000000"
                                               "48006900"));
}

// ---- Arrays ----------------------------------------------------------------------------------

TEST(VariantArchive, BstrArrayDropsNullElements)
{
    // The null sits in the middle, so the test also shows that the elements behind it move up:
    // three go in, two come out.
    const Variant v = bstrArray({u"one", nullptr, u"three"});
    const QByteArray bytes = storedVariant(v);
    // count 2, then "one" and "three" in the string form
    EXPECT_EQ(bytes.mid(8), le32(2) + QByteArray("\x03one\x05three", 10));
    const Variant back = loadedVariant(bytes);
    ASSERT_EQ(back.vt, VT_ARRAY | VT_BSTR);
    QStringList texts;
    ASSERT_TRUE(CVariant::CreateCStringArray(back, texts));
    EXPECT_EQ(texts, QStringList({QStringLiteral("one"), QStringLiteral("three")}));
}

// This round trip is not exact. A descriptor with no elements goes in, and a null parray with the
// same type comes out, so code that uses loaded arrays has to expect null.
TEST(VariantArchive, EmptyBstrArrayReadsAsNullArray)
{
    const Variant back = loadedVariant(storedVariant(bstrArray({})));
    EXPECT_EQ(back.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(back.parray, nullptr);
}

TEST(VariantArchive, NumberArraysRoundTripAsArrayBlocks)
{
    {
        const Variant v = numberArray<double>(VT_R8, {1.5, -2.0, 1e300});
        const QByteArray bytes = storedVariant(v);
        // The block in front of the elements takes 10 bytes: 2 for the element type without
        // VT_ARRAY, 4 for the count and 4 for the element size.
        EXPECT_EQ(bytes.mid(8, 10), le16(VT_R8) + le32(3) + le32(8));
        // Three doubles add 24 bytes, so the whole record is 42 bytes long.
        EXPECT_EQ(bytes.size(), 8 + 10 + 24);
        const Variant back = loadedVariant(bytes);
        EXPECT_EQ(back.vt, VT_ARRAY | VT_R8);
        EXPECT_EQ(elements<double>(back), std::vector<double>({1.5, -2.0, 1e300}));
    }
    {
        const Variant back = loadedVariant(storedVariant(numberArray<SHORT>(VT_I2, {-1, 2, 3})));
        EXPECT_EQ(elements<SHORT>(back), std::vector<SHORT>({-1, 2, 3}));
    }
    {
        const Variant back =
            loadedVariant(storedVariant(numberArray<VARIANT_BOOL>(VT_BOOL, {VARIANT_TRUE, 0})));
        EXPECT_EQ(back.vt, VT_ARRAY | VT_BOOL);
        EXPECT_EQ(elements<VARIANT_BOOL>(back), std::vector<VARIANT_BOOL>({VARIANT_TRUE, 0}));
    }
    {
        const Variant back = loadedVariant(storedVariant(numberArray<LONG>(VT_I4, {7, -8})));
        EXPECT_EQ(elements<LONG>(back), std::vector<LONG>({7, -8}));
    }
    {
        const Variant back = loadedVariant(storedVariant(numberArray<float>(VT_R4, {0.5f})));
        EXPECT_EQ(elements<float>(back), std::vector<float>({0.5f}));
    }
    {
        // The zero in front shows that bytes are copied by count and that a zero does not end the
        // data.
        const Variant back = loadedVariant(storedVariant(numberArray<BYTE>(VT_UI1, {0, 255, 7})));
        EXPECT_EQ(elements<BYTE>(back), std::vector<BYTE>({0, 255, 7}));
    }
}

TEST(VariantArchive, ArraysWithoutElementDataReadBackAsNullArrays)
{
    // An array of VARIANTs keeps its type and count, element size 0 and no data.
    Variant v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    const QByteArray bytes = storedVariant(v);
    EXPECT_EQ(bytes.mid(8), le16(VT_VARIANT) + le32(2) + le32(0));
    Variant back = loadedVariant(bytes);
    EXPECT_EQ(back.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(back.parray, nullptr);

    // A null array writes count 0 and nothing after it.
    Variant none;
    none.vt = VT_ARRAY | VT_R8;
    none.parray = nullptr;
    EXPECT_EQ(storedVariant(none).mid(8), le16(VT_R8) + le32(0));
    EXPECT_EQ(loadedVariant(storedVariant(none)).parray, nullptr);

    // Arrays of dates (and the other types written without payload) are read without payload too,
    // so the next value still follows.
    Variant dates = numberArray<double>(VT_DATE, {1.0});
    const QByteArray two = stored([&](CArchive& ar) { ar << dates << Variant::fromLong(5); });
    // The dates record is its header alone, 8 bytes, and the long takes 12. The element 1.0 is not
    // stored at all.
    EXPECT_EQ(two.size(), 8 + 12);
    QByteArray copy = two;
    CArchive ar(&copy, CArchive::load);
    Variant first, second;
    ar >> first >> second;
    EXPECT_EQ(first.vt, VT_ARRAY | VT_DATE);
    EXPECT_EQ(first.parray, nullptr);
    EXPECT_EQ(second.lVal, 5);
}

// The pair WriteVariantArray and ReadVariantArray handles the array block alone, without the
// 8-byte VARIANT header in front of it.
TEST(VariantArchive, ReadVariantArrayReportsTheElementType)
{
    QByteArray bytes = stored([](CArchive& ar) { WriteVariantArray(ar, numberArray<LONG>(VT_I4, {1, 2})); });
    CArchive ar(&bytes, CArchive::load);
    DWORD type = 0;
    SAFEARRAY* psa = ReadVariantArray(ar, &type);
    ASSERT_NE(psa, nullptr);
    // The block stores the bare element type, and the reader adds VT_ARRAY to what it reports, so
    // the result can go straight into a vt.
    EXPECT_EQ(type, DWORD(VT_ARRAY | VT_I4));
    // Starts at -1 so that a lower bound of 0 must come from the array.
    LONG lower = -1;
    SafeArrayGetLBound(psa, 1, &lower);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(psa->rgsabound[0].cElements, 2u);
    // The array returned by ReadVariantArray belongs to the caller, and no Variant holds it here,
    // so it is destroyed by hand.
    SafeArrayDestroy(psa);
}

TEST(VariantArchive, WritingAnArrayWhoseElementsDisagreeWithTheTypeFails)
{
    // The VARIANT claims doubles, the array holds 16-bit integers: copying 8 bytes each would read
    // past the array.
    Variant v;
    v.vt = VT_ARRAY | VT_R8;
    // Four 2-byte elements occupy 8 bytes; taken as doubles they would need 32. The writer has to
    // compare the real element type or size with vt before it copies.
    v.parray = SafeArrayCreateVector(VT_I2, 0, 4);
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    EXPECT_THROW(ar << v, CArchiveException);
}

// ---- Damaged input ---------------------------------------------------------------------------

TEST(VariantArchive, TruncatedAndInflatedRecordsAreRefused)
{
    // Counts and lengths that the bytes left cannot hold are refused before anything is allocated
    // for them ("exceeds the ... bytes left"); a record cut short ends in a plain end of file.
    enum Expect { Short, Bounded, BadSize };
    // Short and Bounded both end in the endOfFile cause and differ only in the detail text.
    // BadSize stands for the badIndex cause: an element size or type that does not fit the
    // VARIANT.
    struct Case {
        const char* name;
        QByteArray bytes;
        Expect expect;
    };
    // Some inputs aim at one particular check. 0x20000000 elements of 8 bytes make 2^32, which
    // would wrap to 0 in 32 bits and look as if it fitted. The over-long string uses the escapes
    // FF, then FF FF, then a 32-bit length of 0x10000000. The blocks with 4-byte doubles, sized
    // variants or another type do have all the bytes they announce, so only the mismatch can stop
    // them. The 1 GB byte element lacks its data yet must give badIndex, so its size is checked
    // before the bytes left.
    const std::vector<Case> cases = {
        {"short header", le16(VT_I4) + QByteArray(3, '\0'), Short},
        {"short long", header(VT_I4) + QByteArray(3, '\0'), Short},
        {"short double", header(VT_R8) + QByteArray(7, '\0'), Short},
        {"bstr length beyond the data", header(VT_BSTR) + le32(0x7FFFFFF0) + "abcd", Bounded},
        {"bstr length of 4 GB", header(VT_BSTR) + le32(0xFFFFFFFF), Bounded},
        {"string count beyond the data", header(VT_ARRAY | VT_BSTR) + le32(0x10000000) + "\x01x", Bounded},
        {"string longer than the data",
         header(VT_ARRAY | VT_BSTR) + le32(1) + QByteArray("\xFF\xFF\xFF\x00\x00\x00\x10", 7), Bounded},
        {"array count beyond the data", header(VT_ARRAY | VT_R8) + le16(VT_R8) + le32(0x20000000) + le32(8),
         Bounded},
        {"array of 4 G elements",
         header(VT_ARRAY | VT_UI1) + le16(VT_UI1) + le32(0xFFFFFFFF) + le32(1) + "ab", Bounded},
        {"double elements of 4 bytes",
         header(VT_ARRAY | VT_R8) + le16(VT_R8) + le32(2) + le32(4) + QByteArray(8, 0), BadSize},
        {"byte elements of 1 GB", header(VT_ARRAY | VT_UI1) + le16(VT_UI1) + le32(1) + le32(0x40000000),
         BadSize},
        {"variant elements with a size",
         header(VT_ARRAY | VT_VARIANT) + le16(VT_VARIANT) + le32(1) + le32(16) + QByteArray(16, 0), BadSize},
        {"block of another type", header(VT_ARRAY | VT_R8) + le16(VT_I2) + le32(1) + le32(2) + "ab", BadSize},
        {"short class id", header(VT_UNKNOWN) + QByteArray(15, '\x11'), Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        CArchive ar(&bytes, CArchive::load);
        Variant v;
        try {
            ar >> v;
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause,
                      c.expect == BadSize ? CArchiveException::badIndex : CArchiveException::endOfFile)
                << e.what();
            // Compared in both directions: the text must be there for Bounded and must be absent
            // for the other two, otherwise a bounds check standing in for a plain end of file
            // would go unnoticed.
            EXPECT_EQ(e.m_strDetail.contains(QLatin1String("exceeds")), c.expect == Bounded) << e.what();
        }
        EXPECT_EQ(v.vt, VT_EMPTY); // nothing half-read is left behind
    }
}

// ---- Objects ---------------------------------------------------------------------------------

class VariantObjectTest : public Testing::TempEnvTest {
protected:
    // Registering StreamOnlyNote lets the loader create it from a record. TestNote is left out on
    // purpose, because two tests need a class that can be created but is not allowed for files.
    // The counter is global, so it restarts for each test.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        RegisterArchiveClass(CLSID_StreamOnlyNote);
        notesCreated() = 0;
    }
    void TearDown() override
    {
        // The registration outlives the fixture object unless it is removed, and would then change
        // the result of later tests.
        UnregisterArchiveClass(CLSID_StreamOnlyNote);
        TempEnvTest::TearDown();
    }
    NoteClasses m_classes;
};

TEST_F(VariantObjectTest, ObjectThatSavesItselfRoundTrips)
{
    for (VARTYPE type : {VT_UNKNOWN, VT_DISPATCH}) {
        SCOPED_TRACE(type);
        ComPtr<StreamOnlyNote> note(new StreamOnlyNote);
        note->text = QStringLiteral("Absorbance at 260 nm");
        Variant v;
        v.vt = type;
        // punkVal and pdispVal share storage in the VARIANT union, so one call fills either type.
        // The reference that QueryInterface adds is the one v holds.
        note->QueryInterface(type == VT_DISPATCH ? IDispatch::iid : IUnknown::iid,
                             reinterpret_cast<void**>(&v.punkVal));
        const QByteArray bytes = stored([&](CArchive& ar) { ar << v << Variant::fromLong(42); });
        // header, class id, the note's own bytes, then the next record
        EXPECT_EQ(bytes.size(), 8 + 16 + 4 + 20 + 12);
        QByteArray copy = bytes;
        CArchive ar(&copy, CArchive::load);
        Variant back, next;
        ar >> back >> next;
        ASSERT_EQ(back.vt, type);
        ASSERT_NE(back.punkVal, nullptr);
        ComPtr<IPersistStream> persist;
        ASSERT_EQ(back.punkVal->QueryInterface(IPersistStream::iid, persist.putVoid()), S_OK);
        // The downcast relies on the record's class id having produced a StreamOnlyNote.
        EXPECT_EQ(static_cast<StreamOnlyNote*>(persist.get())->text, note->text);
        // An object reads directly from the shared archive. If it took a byte too many or too few,
        // the 42 behind it would come out wrong.
        EXPECT_EQ(next.lVal, 42);
    }
}

TEST_F(VariantObjectTest, RecordsWithoutAnObjectThatSavesItselfCarryTheNullClassIdAndReadBack)
{
    ComPtr<Opaque> opaque(new Opaque); // no IPersistStream
    for (VARTYPE type : {VT_UNKNOWN, VT_DISPATCH}) {
        // Both types are combined with a null pointer and with an object that lacks
        // IPersistStream, four cases that must give the same layout.
        for (IUnknown* object : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(opaque.get())}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (object ? " opaque" : " null"));
            Variant v;
            v.vt = type;
            v.punkVal = object;
            // Writing to punkVal is a plain pointer store, so v needs a reference of its own
            // beside the one held by opaque.
            if (object)
                object->AddRef();
            const QByteArray bytes = stored([&](CArchive& ar) { ar << v << Variant::fromLong(42); });
            // Sixteen zero bytes fill the place of the class id, so the record keeps its length of
            // 24 and the reader knows where the next one starts. A lost object and a null pointer
            // look the same after loading.
            EXPECT_EQ(bytes, header(type) + QByteArray(16, '\0') + header(VT_I4) + le32(42));
            QByteArray copy = bytes;
            CArchive ar(&copy, CArchive::load);
            Variant back, next;
            ar >> back >> next;
            EXPECT_EQ(back.vt, type);
            EXPECT_EQ(back.punkVal, nullptr);
            EXPECT_EQ(next.vt, VT_I4);
            EXPECT_EQ(next.lVal, 42);
        }
    }
}

TEST_F(VariantObjectTest, AFileWithAnObjectOfAClassNotLoadedStaysReadableAfterItIsSavedAgain)
{
    // A record whose class files may not create reads back without its object ...
    const QByteArray original = header(VT_UNKNOWN) + stored([](CArchive& ar) { ar << CLSID_TestNote; });
    Variant object = loadedVariant(original);
    ASSERT_EQ(object.punkVal, nullptr);
    // ... and saving what was read, then loading that, keeps every value after it.
    const QByteArray resaved = stored([&](CArchive& ar) { ar << object << Variant::fromLong(7); });
    QByteArray copy = resaved;
    CArchive ar(&copy, CArchive::load);
    Variant back, next;
    ASSERT_NO_THROW(ar >> back >> next);
    EXPECT_EQ(back.vt, VT_UNKNOWN);
    EXPECT_EQ(next.lVal, 7);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(VariantObjectTest, ClassesThatAreNotPersistableClassesOfTheSuiteAreNotCreated)
{
    // The class is creatable in the process, but nothing says that files may create it.
    ComPtr<TestNote> note(new TestNote);
    note->text = QStringLiteral("x");
    Variant v = Variant::fromUnknown(note->unknown());
    const QByteArray bytes = storedVariant(v);
    // Restarts the count after the note above was built, so that it covers only what the loader
    // creates.
    notesCreated() = 0;
    const Variant back = loadedVariant(bytes);
    EXPECT_EQ(back.vt, VT_UNKNOWN);
    EXPECT_EQ(back.punkVal, nullptr);
    // A null pointer alone could also mean an object created and then dropped. The count shows
    // that no instance was made.
    EXPECT_EQ(notesCreated(), 0);

    // Marked in the classes hive, it is created.
    ASSERT_TRUE(MarkArchivePersistable(CLSID_TestNote));
    // These are the same bytes as before. Whether an object is created is decided at load time
    // from the marking, not from anything in the record.
    const Variant marked = loadedVariant(bytes);
    ASSERT_NE(marked.punkVal, nullptr);
    EXPECT_EQ(notesCreated(), 1);
}

TEST_F(VariantObjectTest, ObjectThatFailsToLoadLeavesANullPointer)
{
    // The class id of a persistable class followed by a text length the object refuses.
    QByteArray bytes =
        header(VT_UNKNOWN) + stored([](CArchive& ar) { ar << CLSID_StreamOnlyNote; }) + le32(0x7FFFFFFF);
    // A failing object does not raise an exception out of the VARIANT reader, unlike a damaged
    // record: the type stays and the pointer is null.
    const Variant back = loadedVariant(bytes);
    EXPECT_EQ(back.vt, VT_UNKNOWN);
    EXPECT_EQ(back.punkVal, nullptr);
    EXPECT_EQ(notesCreated(), 1); // created, then released
}

// ---- Run-time class records ------------------------------------------------------------------

TEST(VariantArchive, ReadRuntimeClassReadsNamesUpToSixtyThreeCharacters)
{
    // Builds a new-class record: the tag 0xFFFF, schema 1, the length of the name and the name
    // without a terminator.
    const auto record = [](const QByteArray& name) {
        return le16(0xFFFF) + le16(1) + le16(quint16(name.size())) + name;
    };
    {
        QByteArray bytes = record(QByteArray(63, 'C'));
        CArchive ar(&bytes, CArchive::load);
        QString name;
        // Starts at a value other than 0, so the check below proves that the call wrote the tag.
        DWORD tag = 9;
        EXPECT_TRUE(ReadRuntimeClass(ar, name, tag));
        EXPECT_EQ(name, QString(63, u'C'));
        EXPECT_EQ(tag, 0u);
    }
    {
        // One character over the limit. The result is false instead of an exception, and the old
        // content of name is cleared, so a caller cannot mistake it for a class that was read.
        QByteArray bytes = record(QByteArray(64, 'C'));
        CArchive ar(&bytes, CArchive::load);
        QString name = QStringLiteral("old");
        DWORD tag;
        EXPECT_FALSE(ReadRuntimeClass(ar, name, tag));
        EXPECT_TRUE(name.isEmpty());
    }
    {
        // The name is shorter than its length says.
        QByteArray bytes = le16(0xFFFF) + le16(1) + le16(10) + "CGrid";
        CArchive ar(&bytes, CArchive::load);
        QString name;
        DWORD tag;
        // Five characters follow where ten are announced. The end of the data is reported as false
        // and does not reach the caller as an exception.
        EXPECT_FALSE(ReadRuntimeClass(ar, name, tag));
    }
}

TEST(VariantArchive, ReadRuntimeClassTellsClassIndexesFromObjectReferences)
{
    struct Case {
        QByteArray bytes;
        bool result;
        DWORD tag;
    };
    // The top bit marks a class index and the other bits are the index: 0x8003 gives 3. The value
    // 0x7FFF announces a 32-bit tag with the mark in its own top bit, so 0x80012345 gives 0x12345.
    // Without the mark the tag refers to an object, and the result is false with tag 0.
    const std::vector<Case> cases = {
        {le16(0x8003), true, 3},
        {le16(0x0003), false, 0},                         // an object reference
        {le16(0x7FFF) + le32(0x80012345), true, 0x12345}, // the long form of a class index
        {le16(0x7FFF) + le32(0x00012345), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        QByteArray bytes = c.bytes;
        CArchive ar(&bytes, CArchive::load);
        QString name;
        // Starts at 77 because the false cases must also write the tag, as 0.
        DWORD tag = 77;
        EXPECT_EQ(ReadRuntimeClass(ar, name, tag), c.result);
        EXPECT_EQ(tag, c.tag);
    }
    // What the class library writes reads back as a new class.
    QByteArray written = stored([](CArchive& ar) { ar.WriteClass(RUNTIME_CLASS(CTestShape)); });
    CArchive ar(&written, CArchive::load);
    QString name;
    DWORD tag;
    // Stripping has to consume the complete record, name included, because a caller goes on
    // reading right behind it.
    EXPECT_TRUE(StripRuntimeClass(ar));
    EXPECT_EQ(ar.BytesLeft(), 0u);
    QByteArray again = written;
    CArchive ar2(&again, CArchive::load);
    EXPECT_TRUE(ReadRuntimeClass(ar2, name, tag));
    EXPECT_EQ(name, QStringLiteral("CTestShape"));

    QByteArray out;
    CArchive storing(&out, CArchive::store);
    // On a storing archive the call returns false and does not try to read.
    EXPECT_FALSE(ReadRuntimeClass(storing, name, tag));
}

// ---- CArchiveStream --------------------------------------------------------------------------

TEST(VariantArchive, ArchiveStreamReadsWritesAndSeeksTheArchive)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        CArchiveStream stream(&ar);
        EXPECT_EQ(stream.AddRef(), 1u);
        // The stream lives on the stack and is used again below, so a count of 0 must not delete
        // it. Its lifetime belongs to the scope, not to the reference count.
        EXPECT_EQ(stream.Release(), 0u);
        void* p = nullptr;
        EXPECT_EQ(stream.QueryInterface(IStream::iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<IStream*>(&stream));
        EXPECT_EQ(stream.QueryInterface(IPersist::iid, &p), E_NOINTERFACE);
        ULONG written = 0;
        EXPECT_EQ(stream.Write("abcdef", 6, &written), S_OK);
        EXPECT_EQ(written, 6u);
        // A memory archive has no file to seek.
        EXPECT_EQ(stream.Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), E_NOTIMPL);
        EXPECT_EQ(stream.Stat(nullptr, 0), E_NOTIMPL);
        char c;
        EXPECT_EQ(stream.Read(&c, 1, nullptr), E_UNEXPECTED); // a storing archive does not read
        // Closed before the array is compared, so that buffered output has arrived in it.
        ar.Close();
    }
    EXPECT_EQ(bytes, QByteArray("abcdef"));

    CArchive ar(&bytes, CArchive::load);
    CArchiveStream stream(&ar);
    char buffer[10] = {};
    ULONG got = 0;
    // Asking for more than is left is no error: the call returns S_OK, and only the count, 6 of
    // 10, tells the caller that the data ended.
    EXPECT_EQ(stream.Read(buffer, 10, &got), S_OK);
    EXPECT_EQ(got, 6u);
}

TEST(VariantArchive, ArchiveStreamSeeksTheStreamUnderneath)
{
    ComPtr<IStream> memory;
    const QByteArray initial("0123456789");
    ASSERT_EQ(CreateStreamOnHGlobal(&initial, TRUE, memory.put()), S_OK);
    CArchive ar(memory.get(), CArchive::load);
    char c = 0;
    ar >> c; // the archive has read ahead into its buffer
    CArchiveStream stream(&ar);
    ULARGE_INTEGER pos;
    ASSERT_EQ(stream.Seek(makeLargeInteger(2), STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 3u); // from where the archive had read, not from its buffer's end
    // This offset needs more than 32 bits and is refused. The position must stay at 3, which the
    // read below confirms by returning "34".
    EXPECT_EQ(stream.Seek(makeLargeInteger(0x100000000LL), STREAM_SEEK_SET, &pos), E_NOTIMPL);
    ULONG got = 0;
    char buffer[2];
    ASSERT_EQ(stream.Read(buffer, 2, &got), S_OK);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("34"));
}

// ---- CVariant --------------------------------------------------------------------------------

TEST(VariantArchive, CVariantBuildsAndTakesApartArrays)
{
    const double values[] = {1.0, 2.5, -3.0};
    Variant v;
    CVariant::CreateSafeArrayVariant(v, values, 3);
    ASSERT_EQ(v.vt, VT_ARRAY | VT_R8);
    double* out = nullptr;
    // Returns the element count and hands over a new array that the caller frees with delete[].
    // The elements are taken out of the VARIANT, so a second call on it would find none.
    ASSERT_EQ(CVariant::CreateArrayFromVariant(v, &out), 3);
    EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(values, values + 3));
    delete[] out;
    // The descriptor stays, without elements.
    ASSERT_NE(v.parray, nullptr);
    EXPECT_EQ(v.parray->rgsabound[0].cElements, 0u);

    const float floats[] = {0.25f};
    Variant f;
    CVariant::CreateSafeArrayVariant(f, floats, 1);
    EXPECT_EQ(f.vt, VT_ARRAY | VT_R4);
    // Elements of another type are not copied as if they were doubles.
    EXPECT_EQ(CVariant::CreateArrayFromVariant(f, &out), 0);
    // out still held the address of the array deleted above, so null here shows that a refusal
    // resets the caller's pointer.
    EXPECT_EQ(out, nullptr);
    float* fout = nullptr;
    ASSERT_EQ(CVariant::CreateArrayFromVariant(f, &fout), 1);
    EXPECT_EQ(fout[0], 0.25f);
    delete[] fout;
    Variant notArray = Variant::fromLong(1);
    EXPECT_EQ(CVariant::CreateArrayFromVariant(notArray, &out), 0);

    Variant s;
    // An empty list is refused, and the VARIANT keeps its empty type instead of becoming an array
    // without elements.
    EXPECT_FALSE(CVariant::CreateSafeArrayVariant(s, QStringList()));
    EXPECT_EQ(s.vt, VT_EMPTY);
    ASSERT_TRUE(CVariant::CreateSafeArrayVariant(s, {QStringLiteral("a"), QStringLiteral("b")}));
    // The list starts with an entry because CreateCStringArray appends to it. Callers who want
    // only the array's strings must pass an empty list.
    QStringList texts{QStringLiteral("kept")};
    ASSERT_TRUE(CVariant::CreateCStringArray(s, texts));
    EXPECT_EQ(texts, QStringList({QStringLiteral("kept"), QStringLiteral("a"), QStringLiteral("b")}));
    // v is still an array, but of doubles, so the element type is checked as well as the VT_ARRAY
    // bit.
    EXPECT_FALSE(CVariant::CreateCStringArray(v, texts));
}
