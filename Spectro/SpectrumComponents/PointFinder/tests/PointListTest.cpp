// The point list: appending with snapping, the range test and ids; inserting without gaps; the
// stored form's bytes, round trips, legacy descriptions and damaged lists.
#include "Spectro/SpectrumComponents/PointFinder/PointList.h"

#include "Platform/CodePage/CodePage.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace PointListTesting {

using namespace PointFinder;

struct Spectrum {
    std::vector<double> x, y;
    explicit Spectrum(double from, double to, double step)
    {
        // Half a step is added to the end so that rounding gathered by v += step cannot drop the
        // last sample; 200 to 600 by 2 gives 201 samples.
        for (double v = from; v <= to + step / 2; v += step) {
            x.push_back(v);
            y.push_back(v / 1000);
        }
    }
    DataRange range() const { return DataRange(x.data(), y.data(), int(x.size())); }
};

// Builds the expected bytes by hand, independent of EncodePoints: numbers are little-endian on any
// machine, and raw() adds no length of its own, so that a test can state a wrong one.
struct Bytes {
    QByteArray b;
    Bytes& i32(qint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        char raw[8];
        // Takes the bits of the value as they are, so the sign of -0.0 survives.
        qToLittleEndian(std::bit_cast<quint64>(v), raw);
        b.append(raw, 8);
        return *this;
    }
    Bytes& raw(const QByteArray& t)
    {
        b.append(t);
        return *this;
    }
};

TEST(PointListTest, AppendSnapsRefusesOutsideAndNamesThePoint)
{
    const Spectrum s(200, 800, 1);
    PointList list;
    // Halves go up: 399.5 becomes 400. The id is the mode followed directly by the snapped X with
    // six decimals, so mode 2 gives 2400.000000, and 20.000000 for the entry point's 0.
    EXPECT_TRUE(list.AppendPoint({399.5, 0, "a", {}}, s.range(), 2));
    EXPECT_FALSE(list.AppendPoint({800.51, 0, "b", {}}, s.range(), 2));
    EXPECT_TRUE(list.AppendPoint({0, 0, "entry", {}}, s.range(), 2)); // the table's empty point
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0)->x, 400);
    EXPECT_EQ(list.at(0)->uniqueId, "2400.000000");
    EXPECT_EQ(list.at(1)->uniqueId, "20.000000");
    EXPECT_EQ(list.FindPoint(400), 0);
    EXPECT_EQ(list.FindPoint(400.2), -1);
    EXPECT_EQ(list.at(2), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
}

TEST(PointListTest, InsertNeverLeavesGapsAndRemoveReportsNothingRemoved)
{
    PointList list;
    struct Case {
        int index;
        double x;
        int landed;
    };
    // Beyond the end lands at the end; in front and inside shift the rest.
    const Case cases[] = {{5, 1, 0}, {7, 2, 1}, {0, 3, 0}, {1, 4, 1}, {-3, 5, 0}};
    // The order grows as 1; 1 2; 3 1 2; 3 4 1 2; 5 3 4 1 2. Index 7 with one point in the list
    // lands at 1, and -3 counts as the front.
    for (const Case& c : cases)
        EXPECT_EQ(list.InsertPoint(c.index, {c.x, 0, {}, {}}), c.landed) << c.x;
    std::vector<double> xs;
    for (const CDataPoint& p : list.points())
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{5, 3, 4, 1, 2}));
    EXPECT_FALSE(list.RemovePointAt(5));
    EXPECT_FALSE(list.RemovePointAt(-1));
    EXPECT_TRUE(list.RemovePointAt(1));
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(1)->x, 4);
}

TEST(PointListTest, StoredFormBytes)
{
    EXPECT_EQ(EncodePoints({}), Bytes().i32(0).b);
    // A count, then for each point its X, the length of the description and the description. Y and
    // the id are not stored; ApplyStoredPoints works them out again from the data.
    EXPECT_EQ(EncodePoints({{400, 0.4, "AB", "1400.000000"}}), Bytes().i32(1).f64(400).i32(2).raw("AB").b);
    const std::vector<CDataPoint> two = {{250.5, 0, QString::fromUtf8("µ-peak"), {}}, {-0.0, 0, {}, {}}};
    // The length counts UTF-8 bytes and not characters: µ takes two, so the six characters of
    // µ-peak make 7.
    EXPECT_EQ(EncodePoints(two), Bytes().i32(2).f64(250.5).i32(7).raw("\xc2\xb5-peak").f64(-0.0).i32(0).b);
    std::vector<StoredPoint> back;
    ASSERT_TRUE(DecodePoints(EncodePoints(two), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (StoredPoint{250.5, QString::fromUtf8("µ-peak")}));
    // -0.0 and 0.0 compare equal, so it takes the sign bit to show that the value came back
    // exactly.
    EXPECT_TRUE(std::signbit(back[1].x));
}

TEST(PointListTest, DescriptionsThatAreNotUtf8AreReadThroughTheLegacyCodePage)
{
    Platform::setLegacyCodePage(1252);
    std::vector<StoredPoint> back;
    // B5 cannot start a UTF-8 sequence, so the bytes are read through code page 1252, where B5 is
    // µ and E9 is é.
    ASSERT_TRUE(DecodePoints(Bytes().i32(1).f64(400).i32(3).raw("\xb5m\xe9").b, back));
    EXPECT_EQ(back[0].description, QString::fromUtf8("µmé"));
}

TEST(PointListTest, DamagedListsAreRefusedAndLeaveTheOutputAlone)
{
    const QByteArray one = Bytes().i32(1).f64(400).i32(2).raw("AB").b;
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x01\x00\x00", 3),
        Bytes().i32(-1).b,
        Bytes().i32(1).b,
        Bytes().i32(0x7fffffff).f64(1).i32(0).b, // a count the bytes cannot hold
        Bytes().i32(1).f64(400).i32(-2).b,
        Bytes().i32(1).f64(400).i32(3).raw("AB").b,
        Bytes().i32(1).f64(400).i32(0x7fffffff).raw("AB").b,
        Bytes().i32(2).f64(400).i32(0).raw("0123").b, // second point short
        one.left(one.size() - 1),
    };
    for (const QByteArray& bytes : cases) {
        // Filled beforehand, so that a decoder writing points as it goes would be caught, as in
        // the case whose first point is whole and whose second is cut short.
        std::vector<StoredPoint> out = {{1, "kept"}};
        EXPECT_FALSE(DecodePoints(bytes, out)) << bytes.toHex().toStdString();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].description, "kept");
    }
}

TEST(PointListTest, StoredPointsSnapOntoOtherDataAndDropWhatIsOutside)
{
    // Saved on 1 nm data, loaded on 2 nm data from 200 to 600: 401 moves to 402 (half up), 601 is
    // inside the range plus half a step, 601.5 is not; a stored 0 passes without the range test,
    // as the table's entry point does, with the Y the data has there (none: 0).
    const Spectrum coarse(200, 600, 2);
    // The margin is half of the 2 nm step, so the range accepts 199 to 601, and 199 snaps to 200.
    // 601.5 is the one point dropped, which makes ApplyStoredPoints return false while the other
    // four are kept in their order.
    const std::vector<StoredPoint> stored = {{401, "a"}, {601, "b"}, {601.5, "c"}, {0, "d"}, {199, "e"}};
    PointList list;
    EXPECT_FALSE(ApplyStoredPoints(stored, coarse.range(), 5, list));
    struct Row {
        double x, y;
        const char* description;
        const char* uniqueId;
    };
    const Row rows[] = {
        {402, 0.402, "a", "5402.000000"},
        {600, 0.6, "b", "5600.000000"},
        {0, 0, "d", "50.000000"},
        {200, 0.2, "e", "5200.000000"},
    };
    ASSERT_EQ(list.size(), int(std::size(rows)));
    for (int i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(rows[i].description);
        EXPECT_EQ(list.at(i)->x, rows[i].x);
        EXPECT_DOUBLE_EQ(list.at(i)->y, rows[i].y);
        EXPECT_EQ(list.at(i)->description, QString::fromLatin1(rows[i].description));
        EXPECT_EQ(list.at(i)->uniqueId, rows[i].uniqueId);
    }
    PointList all;
    EXPECT_TRUE(ApplyStoredPoints({{300, {}}}, coarse.range(), 1, all));
    EXPECT_EQ(all.size(), 1);
}

} // namespace PointListTesting
