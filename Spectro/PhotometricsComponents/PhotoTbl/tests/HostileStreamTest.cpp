// Damaged column streams, seeded from written ones: every truncation and bit flips spread over
// every byte. None may crash, allocate beyond what the bytes left can hold, or change the column;
// each failure names the stream.
#include "TableTestSupport.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Testing/TestEnvironment.h"

#include <cstdlib>
#include <functional>

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace HostileStreamTesting {

// Each test here writes a good record, damages its bytes, reads it back and checks the result and
// the figure of the allocation watch. For the column tests, a Seed builds the same column anew on
// each call, written() turns it into reference bytes, and readDamaged() puts the damaged bytes
// before another fresh column and compares what that column writes after a refusal with the
// reference. The calibration test drives Serialize directly and expects an exception instead of a
// result code. The recorded messages are shared with readDamaged(), which clears them before each
// read.
class HostileStreamTest : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages;
};

// make is called once for the reference bytes and again for each damaged read, so it must give the
// same content every time; otherwise a refused read would look like a changed column.
struct Seed {
    const char* what;
    std::function<std::unique_ptr<CColumnNode>()> make;
};

// Takes the column over and hands it back with the cells S1 to S3 added, S2 then being deleted, so
// that the stream is written by a column that has seen a deletion. add casts to the concrete
// class, so it must match the column passed in.
std::unique_ptr<CColumnNode> filled(std::unique_ptr<CColumnNode> column,
                                    const std::function<void(CColumnNode&, int)>& add)
{
    // readDamaged() stores and reads under this same name, and the offset sums further down count
    // it as 4 bytes: a length byte and three characters.
    column->m_strName = QStringLiteral("Col");
    for (int i = 1; i <= 3; ++i)
        add(*column, i);
    column->DeleteCell(QStringLiteral("S2"));
    return column;
}

QString id(int i)
{
    return QStringLiteral("S%1").arg(i);
}

// The order matters: WavelengthStreamRefusesInflatedCounts takes the wavelength seed by its index,
// 7. A new entry belongs at the end, or that index has to move with it.
const Seed kSeeds[] = {
    {"concentration",
     [] {
         return filled(
             std::make_unique<CConcColNode>(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE),
             [](CColumnNode& c, int i) {
                 static_cast<CConcColNode&>(c).AddCell(id(i), short(i), QString(), i * 0.5, FALSE, 3);
             });
     }},
    {"factor",
     [] {
         return filled(
             std::make_unique<CFactorColNode>(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE),
             [](CColumnNode& c, int i) {
                 static_cast<CFactorColNode&>(c).AddCell(id(i), short(i), QString(), i * 2.0, FALSE, 3);
             });
     }},
    {"exclude",
     [] {
         return filled(
             std::make_unique<CExcludeColNode>(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE),
             [](CColumnNode& c, int i) {
                 // i & 1 gives 1, 0, 1 for the three rows, so both values occur in the stream.
                 static_cast<CExcludeColNode&>(c).AddCell(id(i), short(i & 1), short(i), FALSE);
             });
     }},
    {"sample ID",
     [] {
         auto column = filled(
             std::make_unique<CSampleIDColNode>(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE),
             [](CColumnNode& c, int i) {
                 static_cast<CSampleIDColNode&>(c).AddCell(id(i), 0, short(i), TRUE, i);
             });
         const QString next = id(3);
         // Sets state beyond the cells, so that the comparison after a refused read covers it as
         // far as the column writes it.
         static_cast<CSampleIDColNode&>(*column).SetCurrentSample(&next, 3);
         return column;
     }},
    {"type",
     [] {
         return filled(std::make_unique<CTypeColNode>(colType, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE),
                       [](CColumnNode& c, int i) {
                           static_cast<CTypeColNode&>(c).AddCell(id(i), 0, short(i),
                                                                 QStringLiteral("Unknown"));
                       });
     }},
    {"date",
     [] {
         return filled(std::make_unique<CDateColNode>(colDate, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE),
                       [](CColumnNode& c, int i) {
                           static_cast<CDateColNode&>(c).AddCell(id(i), short(i),
                                                                 QStringLiteral("2026-12-14"));
                       });
     }},
    {"time",
     [] {
         return filled(std::make_unique<CTimeColNode>(colTime, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE),
                       [](CColumnNode& c, int i) {
                           static_cast<CTimeColNode&>(c).AddCell(id(i), short(i), QStringLiteral("03:25"));
                       });
     }},
    {"wavelength",
     [] {
         auto column = filled(
             std::make_unique<CWavelengthColNode>(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE),
             [](CColumnNode& c, int i) {
                 static_cast<CWavelengthColNode&>(c).AddCell(id(i), short(i), QString(), i * 0.1, 3, FALSE, 0,
                                                             0);
             });
         // Three values and three wavelengths: each array takes a 4-byte count and 24 bytes of
         // doubles, which the offsets in WavelengthStreamRefusesInflatedCounts rely on.
         static_cast<CWavelengthColNode&>(*column).SetSpectrum({0.1, 0.2, 0.3}, {500, 499, 498});
         return column;
     }},
    {"equation",
     [] {
         auto column =
             filled(std::make_unique<CEquationColNode>(colEquation, VT_R8, 0, kAlignVCenter, kAlignRight,
                                                       FALSE, QStringLiteral("(A*2)"), QStringLiteral("A*2")),
                    [](CColumnNode& c, int i) {
                        static_cast<CEquationColNode&>(c).AddCell(id(i), short(i), QString(), i * 1.5, 3);
                    });
         auto& eq = static_cast<CEquationColNode&>(*column);
         // The stored values and used samples are set apart from the cells, and the two lists have
         // a different length from the three rows added.
         eq.m_storedValues = {1.0, 2.0};
         eq.SetUsedSamples({id(1), id(3)});
         return column;
     }},
    {"comments",
     [] {
         return filled(
             std::make_unique<CCommentsColNode>(colComments, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE),
             [](CColumnNode& c, int i) {
                 static_cast<CCommentsColNode&>(c).AddCell(id(i), short(i), QStringLiteral("note"));
             });
     }},
};

// Serves both for the reference and for the check after a refusal, so two columns count as equal
// when they write the same bytes. State that is not written goes unnoticed.
QByteArray written(CColumnNode& column)
{
    auto storage = memoryStorage();
    EXPECT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    return streamBytes(storage.get(), column.m_strName);
}

// Reads damaged bytes into a column holding the seed's state; returns the result.
HRESULT readDamaged(const Seed& seed, const QByteArray& damaged, const QByteArray& reference,
                    TevUtil::RecordingMessageService& messages, size_t& largest)
{
    // The target is already filled, not empty, so a read that replaces part of it before failing
    // shows up in the comparison.
    auto target = seed.make();
    auto storage = memoryStorage();
    putStream(storage.get(), QStringLiteral("Col"), damaged);
    // Without this, a message left from an earlier read could pass for the one this read must
    // give.
    messages.clear();
    // The watch spans the read alone: building the target and storing the bytes come before it,
    // and the comparison, which allocates too, comes after it is stopped.
    Testing::startAllocationWatch();
    const HRESULT hr = target->ReadColFromStg(storage.get(), QStringLiteral("Col"));
    largest = Testing::stopAllocationWatch();
    // The refusal is the result 1, which is not negative, so a SUCCEEDED test would take it for
    // success; hence the comparison with S_OK.
    if (hr != S_OK) {
        EXPECT_EQ(written(*target), reference) << seed.what << ": a failed read changed the column";
        bool named = false;
        for (const auto& m : messages.messages())
            named = named || m.text.contains(QStringLiteral("Col"));
        EXPECT_TRUE(named) << seed.what << ": no message names the stream";
    }
    return hr;
}

TEST_F(HostileStreamTest, TruncatedAndFlippedStreamsFailCleanly)
{
    // Bit flips per seed: every byte, one bit each, cycling through the bit positions.
    int reads = 0;
    for (const Seed& seed : kSeeds) {
        auto original = seed.make();
        const QByteArray bytes = written(*original);
        ASSERT_GT(bytes.size(), 80) << seed.what;
        // The limit grows with the stream: for 200 bytes it is 65536 + 800 = 66336. A count
        // believed without a look at the bytes left would soon exceed it.
        const size_t bound = 64 * 1024 + 4 * size_t(bytes.size());
        // Runs from the empty stream to one byte short of the whole. Each such prefix must be
        // refused, so no trailing field of a record may be treated as optional.
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            size_t largest = 0;
            EXPECT_EQ(readDamaged(seed, bytes.left(cut), bytes, messages, largest), HRESULT(1))
                << seed.what << " cut at " << cut;
            EXPECT_LE(largest, bound) << seed.what << " cut at " << cut;
            ++reads;
        }
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            // The second flip hits the top bit, which turns a length byte of 3 into 131, or
            // changes the sign when it is the high byte of a number. At byte 10 the masks are 4
            // and 128; at byte 7 both passes flip the same bit.
            for (int bit : {int(at % 8), 7}) {
                QByteArray damaged = bytes;
                damaged[at] = char(damaged[at] ^ (1 << bit));
                size_t largest = 0;
                const HRESULT hr = readDamaged(seed, damaged, bytes, messages, largest);
                // A flip inside a cell's value can leave a well-formed record, so acceptance is
                // allowed here, unlike for a cut; a crash or any other result is not.
                EXPECT_TRUE(hr == S_OK || hr == 1) << seed.what << " byte " << at;
                EXPECT_LE(largest, bound) << seed.what << " byte " << at;
                ++reads;
            }
        }
    }
    EXPECT_GT(reads, 1000);
}

TEST_F(HostileStreamTest, InflatedCountsAndLengthsAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        qsizetype at;     // offset from the end of the record
        QByteArray value; // written over the bytes there
    };
    CConcColNode conc(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
    conc.m_strName = QStringLiteral("Col");
    conc.AddCell(QStringLiteral("S1"), 1, QString(), 1.0, FALSE, 3);
    const QByteArray bytes = written(conc);
    // Where the cell count starts, from the start of the stream: 62 bytes of fixed fields, 4 for
    // the name "Col", and the description with its length byte. A change of the record layout
    // moves it.
    const qsizetype record = 62 + 4 + 1 + conc.m_strDescription.size();
    // The row name lies behind the 2-byte cell count and 24 bytes of its cell. Its length is one
    // byte, or ff and a 16-bit length, or ff ffff and a 32-bit one: ff e8 fd reads as 0xFDE8 =
    // 65000, and seven ff bytes as 4294967295.
    const Case cases[] = {
        {"cell count 32767", record, Bytes().i16(0x7FFF)},
        {"negative cell count", record, Bytes().i16(-2)},
        {"row name of 4 GB", record + 2 + 24, QByteArray::fromHex("ffffffffffffff")},
        {"row name of 65000", record + 2 + 24, QByteArray::fromHex("ffe8fd")},
    };
    // Must build the same column as conc above, since the bytes written from conc are the
    // reference for the comparison after the refusal.
    const Seed seed{"concentration", [&] {
                        auto c = std::make_unique<CConcColNode>(colConcentration, VT_R8, 0, kAlignVCenter,
                                                                kAlignRight, TRUE);
                        c->m_strName = QStringLiteral("Col");
                        c->AddCell(QStringLiteral("S1"), 1, QString(), 1.0, FALSE, 3);
                        return std::unique_ptr<CColumnNode>(std::move(c));
                    }};
    for (const Case& c : cases) {
        QByteArray damaged = bytes;
        // Replaces as many bytes as it writes, so the stream is not lengthened to fit the inflated
        // count.
        damaged.replace(c.at, c.value.size(), c.value);
        size_t largest = 0;
        EXPECT_EQ(readDamaged(seed, damaged, bytes, messages, largest), HRESULT(1)) << c.what;
        EXPECT_LE(largest, 64u * 1024u) << c.what;
    }
}

TEST_F(HostileStreamTest, CalibrationRecordRefusesAnInflatedNameCount)
{
    CTableCalibrationData d;
    d.m_standardNames = {QStringLiteral("A")};
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        d.Serialize(ar);
    }
    // The record ends with the list of names: a 4-byte count, then a length byte and "A", 6 bytes
    // in all. The count of 1 becomes 2147483647 with only 2 bytes behind it.
    bytes.replace(bytes.size() - 6, 4, Bytes().i32(0x7FFFFFFF).get());
    CTableCalibrationData back;
    CArchive in(&bytes, CArchive::load, QStringLiteral("Calibration"));
    Testing::startAllocationWatch();
    // The macro catches the exception, so the watch is still stopped on the next line.
    EXPECT_THROW(back.Serialize(in), CArchiveException);
    EXPECT_LE(Testing::stopAllocationWatch(), 64u * 1024u);
}

TEST_F(HostileStreamTest, WavelengthStreamRefusesInflatedCounts)
{
    const Seed& seed = kSeeds[7];
    ASSERT_STREQ(seed.what, "wavelength");
    auto column = seed.make();
    const QByteArray bytes = written(*column);
    const qsizetype record = 62 + 4 + 1 + column->m_strDescription.size();
    // The fixed fields between the common part and the spectrum add up to 81 bytes.
    const qsizetype spectrum = record + 4 + 2 + 8 + 8 + 6 + 5 + 8 + 8 + 8 + 4 + 2 + 2 + 4 + 4 + 4 + 4;
    // Proves the offset before anything is damaged: the count of three spectrum values must stand
    // here. After a layout change the test stops at this point instead of damaging some other
    // field.
    ASSERT_EQ(bytes.mid(spectrum, 4), Bytes().i32(3).get());
    struct Case {
        const char* what;
        qsizetype at;
        QByteArray value;
    };
    // Each offset steps over what precedes it: the wavelength count is 4 + 24 = 28 bytes past the
    // first count, the cell count 56. 0x10000000 doubles would take 2147483648 bytes, one more
    // than a signed 32-bit size can hold.
    const Case cases[] = {
        {"spectrum values", spectrum, Bytes().i32(0x7FFFFFFF)},
        {"negative spectrum count", spectrum, Bytes().i32(-1)},
        {"spectrum wavelengths", spectrum + 4 + 24, Bytes().i32(0x10000000)},
        {"cell count", spectrum + 4 + 24 + 4 + 24, Bytes().i16(0x7FFF)},
    };
    for (const Case& c : cases) {
        QByteArray damaged = bytes;
        damaged.replace(c.at, c.value.size(), c.value);
        size_t largest = 0;
        EXPECT_EQ(readDamaged(seed, damaged, bytes, messages, largest), HRESULT(1)) << c.what;
        EXPECT_LE(largest, 64u * 1024u) << c.what;
    }
}

} // namespace HostileStreamTesting
