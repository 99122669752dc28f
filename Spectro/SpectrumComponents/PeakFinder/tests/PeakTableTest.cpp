// What the peak finder shows of a data set: rows and their numbering under the listing flags, the
// Y heading by mode, mark texts by label type, and where a typed description belongs.
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

#include <gtest/gtest.h>

namespace PeakTableTesting {

using namespace PeakFinder;

// Three peaks and two valleys, a description each.
StoredDataSet results()
{
    // Descriptions run through the peaks first and then the valleys, so valley i has its text at
    // index 3 + i: "v1" at 3 and "v2" at 4.
    StoredDataSet d;
    d.peakX = {450.0, 540.0, 630.0};
    d.peakY = {0.9, 0.6, 0.45};
    d.valleyX = {500.0, 600.0};
    d.valleyY = {0.1, 0.12};
    d.descriptions = {"a", "b", "c", "v1", "v2"};
    return d;
}

// Stands in for the control's number format: X gets one decimal and Y three, so 450 becomes
// "450.0" and 0.1 becomes "0.100". QString::number does not follow the locale, which keeps the
// expected texts the same on every machine.
QString text(double value, bool isX)
{
    return QString::number(value, 'f', isX ? 1 : 3);
}

// The four lists are the columns of the expected table side by side: entry i of each one belongs
// to row i.
struct RowsCase {
    const char* name;
    bool listPeaks, listValleys;
    QStringList numbers, kinds, xs, descriptions;
};

// A valley's number counts on from the number of peaks found, not from the rows listed. With three
// peaks the first valley is 4 even when the peaks are hidden and it stands in the first row.
TEST(PeakTable, RowsFollowTheListingFlagsAndValleysAreNumberedAfterAllPeaks)
{
    const RowsCase cases[] = {
        {"Both",
         true,
         true,
         {"1", "2", "3", "4", "5"},
         {"P", "P", "P", "V", "V"},
         {"450.0", "540.0", "630.0", "500.0", "600.0"},
         {"a", "b", "c", "v1", "v2"}},
        {"ValleysOnly", false, true, {"4", "5"}, {"V", "V"}, {"500.0", "600.0"}, {"v1", "v2"}},
        {"PeaksOnly",
         true,
         false,
         {"1", "2", "3"},
         {"P", "P", "P"},
         {"450.0", "540.0", "630.0"},
         {"a", "b", "c"}},
        {"Neither", false, false, {}, {}, {}, {}},
    };
    for (const RowsCase& c : cases) {
        // Each case starts from fresh results, so the flags of one case cannot reach the next.
        StoredDataSet d = results();
        d.listPeaks = c.listPeaks;
        d.listValleys = c.listValleys;
        QStringList numbers, kinds, xs, descriptions;
        // The rows are taken apart into columns so that one list comparison covers the count, the
        // order and the content of the rows.
        for (const PeakTableRow& row : BuildTableRows(d, text)) {
            numbers << row.number;
            kinds << (row.peak ? "P" : "V");
            xs << row.x;
            descriptions << row.description;
        }
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(xs, c.xs) << c.name;
        EXPECT_EQ(descriptions, c.descriptions) << c.name;
    }
}

TEST(PeakTable, TheYHeadingFollowsThePhotometricMode)
{
    // Mode -1 has a heading of its own, IDS_HEADING_NONE. The modes 0, 6 and -2 lie just outside
    // the known ones and must give 0, which stands for no heading string.
    const std::pair<LONG, UINT> cases[] = {{1, IDS_HEADING_T},
                                           {2, IDS_HEADING_ABS},
                                           {3, IDS_HEADING_ENERGY},
                                           {4, IDS_HEADING_R},
                                           {5, IDS_HEADING_INTENSITY},
                                           {-1, IDS_HEADING_NONE},
                                           {0, 0},
                                           {6, 0},
                                           {-2, 0}};
    for (const auto& [mode, id] : cases)
        EXPECT_EQ(YHeadingStringId(mode), id) << mode;
}

TEST(PeakTable, MarkTextsHoldTheSelectedPartsWithoutTrailingSpaces)
{
    const StoredDataSet d = results();
    // The order of the parts is fixed as number, X, Y, description, whatever the order of the
    // flags, with two spaces between parts. The fourth case names X last, yet the first valley
    // reads "4  500.0  0.100  v1".
    struct {
        bool peaks;
        LONG type;
        QStringList expected;
    } const cases[] = {
        {true, 0, {"", "", ""}},
        {true, LabelNumber | LabelX, {"1  450.0", "2  540.0", "3  630.0"}},
        {false, LabelNumber, {"4", "5"}},
        {false,
         LabelNumber | LabelY | LabelDescription | LabelX,
         {"4  500.0  0.100  v1", "5  600.0  0.120  v2"}},
        {true, LabelDescription, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkTexts(d, c.peaks, c.type, text), c.expected) << c.type;
    // With number and description selected but the descriptions empty, the separator after the
    // number must go too: "1", not "1  ".
    StoredDataSet blank = d;
    blank.descriptions = {"", "", "", "", ""};
    EXPECT_EQ(MarkTexts(blank, true, LabelNumber | LabelDescription, text), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(MarkTexts(StoredDataSet{}, true, LabelNumber, text).isEmpty()); // no results, no marks
}

TEST(PeakTable, MarkEventsCarryEveryResultFoundAndNothingForAnEmptyKind)
{
    StoredDataSet d = results();
    // In order: label type for peaks, label type for valleys, mark style for peaks, mark style for
    // valleys. The values differ between the two kinds, so a mix-up shows in the expectations
    // below.
    d.marks = {LabelNumber | LabelX, LabelNumber, 9, 8};
    d.listPeaks = false; // listing does not change what is marked
    const QStringList peakKeys{"峰450", "峰540", "峰630"}, valleyKeys{"谷500", "谷600"};
    const std::optional<MarkPointArgs> peaks = BuildMarkPoint(d, peakKeys, true, text);
    // ASSERT rather than EXPECT, because the optional is dereferenced in the next lines.
    ASSERT_TRUE(peaks);
    EXPECT_EQ(peaks->count, 3);
    EXPECT_EQ(peaks->x, (QVector<double>{450.0, 540.0, 630.0}));
    EXPECT_EQ(peaks->labels, (QStringList{"1  450.0", "2  540.0", "3  630.0"}));
    EXPECT_EQ(peaks->markStyle, 9);
    EXPECT_EQ(peaks->keys, peakKeys);
    const std::optional<MarkPointArgs> valleys = BuildMarkPoint(d, valleyKeys, false, text);
    ASSERT_TRUE(valleys);
    EXPECT_EQ(valleys->labels, (QStringList{"4", "5"}));
    EXPECT_EQ(valleys->markStyle, 8);
    const std::optional<UnMarkPointArgs> off = BuildUnMarkPoint(d, valleyKeys, false);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->count, 2);

    // A kind without results gives an empty optional for marking and for withdrawing alike, so the
    // caller has no event to send.
    StoredDataSet none;
    EXPECT_FALSE(BuildMarkPoint(none, {}, true, text));
    EXPECT_FALSE(BuildUnMarkPoint(none, {}, false));
}

// Rows count from 1 and description indexes from 0. With peaks listed, row 4 is the first valley,
// index 3; with valleys only, row 1 is that same valley, since the three peaks still come before
// it in the descriptions.
TEST(PeakTable, ATypedDescriptionLandsOnTheResultOfItsRow)
{
    StoredDataSet d = results();
    struct {
        bool listPeaks;
        int row;
        bool peak;
        size_t index;
    } const cases[] = {
        {true, 1, true, 0},   {true, 3, true, 2},   {true, 4, false, 3},
        {true, 5, false, 4},  {false, 1, false, 3}, // valleys only: row 1 is valley 4
        {false, 2, false, 4},
    };
    // Only listPeaks changes between the cases; listValleys keeps its default, under which the
    // valleys are listed.
    for (const auto& c : cases) {
        d.listPeaks = c.listPeaks;
        const RowTarget target = DescriptionTarget(d, c.row);
        EXPECT_EQ(target.peak, c.peak) << c.row << " " << c.listPeaks;
        EXPECT_EQ(target.descriptionIndex, c.index) << c.row << " " << c.listPeaks;
    }
}

} // namespace PeakTableTesting
