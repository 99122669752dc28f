/*
 * Checks the Hill and inhibitor data sets, which fit their own rows with constants taken from an
 * earlier Michaelis-Menten fit. That earlier fit is seeded as one set of values per transform, and
 * each of the four transforms then gives its own result line, header and plot caption. Results are
 * computed when their text is asked for and dropped when an input changes, so several checks
 * depend on reading the text first. The last test pins the stored bytes, which hold the seeded
 * values but not the fitted ones.
 */
#include "EnzymeFitTestSupport.h"

#include "Testing/StorageHelpers.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <limits>

namespace SeededGdsTesting {

using namespace EnzymeFitTestSupport;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds data sets and keeps one reference to each until TearDown, so tests use the returned
// pointers freely and must not release them.
class SeededGdsTest : public ClassTest {
protected:
    // Seeds the set before any row is added; the callers then add the rows that suit their kind.
    template <class Set> Set* make(const MmResultArrays& seeded)
    {
        auto* set = new Set;
        set->SetName(QStringLiteral("A"));
        set->ResetResults();
        set->SetMmResults(seeded);
        sets.push_back(set);
        return set;
    }
    // Five rows pair the shared substrate values with v, so an array passed for v needs at least
    // five entries. The checks are EXPECT because ASSERT can't be used in a function that returns
    // a value.
    CHillGds* hill(const MmResultArrays& seeded, const double* v = kHillV)
    {
        CHillGds* set = make<CHillGds>(seeded);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(set->AddData(newRow(activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], v[i]))),
                      TevGrid::CGridDataset::added);
        return set;
    }
    // Four rows, each with 0 as its own substrate. The constants still come out finite, because
    // the fit takes [S] from the common substrate set here and not from the rows.
    CInhGds* inhibitor(const MmResultArrays& seeded, double substrate = 2, const double* v = kInhV)
    {
        CInhGds* set = make<CInhGds>(seeded);
        set->SetCommonSubstrate(substrate);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(set->AddData(newRow(activity(QStringLiteral("i%1").arg(i + 1), 0, v[i], 1, kInhI[i]))),
                      TevGrid::CGridDataset::added);
        return set;
    }
    // One text per transform, with the index as the transform number. Asking for the text is also
    // what makes the set fit, so call this before checking IsResultValid.
    static QStringList lines(CGdsBase& set)
    {
        QStringList out;
        for (int t = 0; t < 4; ++t)
            out << set.GetResultText(t);
        return out;
    }
    void TearDown() override
    {
        // The sets go before the base class tears down its own state.
        for (CGdsBase* set : sets)
            set->Release();
        ClassTest::TearDown();
    }

    std::vector<CGdsBase*> sets;
};

TEST_F(SeededGdsTest, HillRowsFittedWithEachTransformsSeededVmax)
{
    CHillGds* set = hill(setAResults());
    // The rows are the same for all four lines. Only the Vmax in log(v/(Vmax-v)) differs, and with
    // it n, K and r2.
    EXPECT_EQ(lines(*set),
              (QStringList{"n = 3.0214, K = 3.4966, r2 = 0.9210", "n = 1.9454, K = 3.9610, r2 = 0.9992",
                           "n = 2.1162, K = 3.7603, r2 = 0.9983", "n = 2.0498, K = 3.8261, r2 = 0.9994"}));
    EXPECT_EQ(set->HeaderLine(0), QStringLiteral("Vmax = 9.4181"));
    EXPECT_EQ(set->HeaderLine(1), QStringLiteral("Vmax = 10.0904"));
    EXPECT_EQ(set->GetPlotCaption(0), QStringLiteral("Lineweaver-Burk, Vmax = 9.4181"));
    EXPECT_EQ(set->GetPlotCaption(3), QStringLiteral("Eadie-Hofstee, Vmax = 9.8900"));
    // The seeded results are what the data set hands out; its own results are not.
    MmResultArrays out;
    ASSERT_TRUE(set->GetOutputs(0, out));
    // Half a unit in the fourth decimal, so this accepts what would print as 1.7771.
    EXPECT_NEAR(out.km[0], 1.7771, 5e-5);
    EXPECT_FALSE(set->GetOutputs(2, out));

    // Rows on an exact Hill curve (n 2, K 4) give its constants back with every transform's
    // line through Vmax 10 and Km 2.
    double exact[5];
    for (int i = 0; i < 5; ++i)
        exact[i] = 10 * kSetAS[i] * kSetAS[i] / (kSetAS[i] * kSetAS[i] + 4);
    // At [S] 1 the curve gives v = 10·1/(1+4) = 2, so v/(Vmax-v) = 2/8 = 1/4. In general the ratio
    // is [S]²/4, whose logarithm is 2·log[S] - log 4: slope n = 2 and K = 4.
    CHillGds* ideal = hill(linesThrough(10, 2), exact);
    EXPECT_EQ(lines(*ideal), QStringList(4, QStringLiteral("n = 2.0000, K = 4.0000, r2 = 1.0000")));
}

TEST_F(SeededGdsTest, OneDixonLineGivesAnInhibitionConstantPerTransform)
{
    Owner owner;
    owner.decimals = 4;
    CInhGds* set = inhibitor(setAResults());
    set->SetDecimalCallback(&owner);
    // 1/v against [I] is one line, so slope and r2 repeat and only KI changes with the seeded
    // pair. For the first transform 1.7771 / (9.4181 · 0.0335 · 2) is about 2.816.
    EXPECT_EQ(lines(*set),
              (QStringList{"KI=2.8161, 斜率=0.0335, r2=0.9988", "KI=3.0137, 斜率=0.0335, r2=0.9988",
                           "KI=2.9016, 斜率=0.0335, r2=0.9988", "KI=2.9311, 斜率=0.0335, r2=0.9988"}));
    EXPECT_EQ(set->GetPlotCaption(0),
              QStringLiteral("Lineweaver-Burk, [S]=2.00000, Km = 1.7771, Vmax = 9.4181"));
    // Five decimals for the concentration whatever the control's decimals are.
    owner.decimals = 1;
    EXPECT_EQ(set->GetPlotCaption(1), QStringLiteral("Hanes, [S]=2.00000, Km = 2.0, Vmax = 10.1"));
    EXPECT_EQ(set->HeaderLine(2), QStringLiteral("Km = 1.9, Vmax = 9.8"));
    // The set lives until TearDown but owner ends with this test body, so the callback has to be
    // taken back before that.
    set->SetDecimalCallback(nullptr);

    // 1/v = 0.2 + I/30 at [S] 2 with Vmax 10 and Km 2: KI = Km / (Vmax · slope · [S]) = 3.
    double exact[4];
    for (int i = 0; i < 4; ++i)
        exact[i] = 1 / (0.2 + kInhI[i] / 30);
    CInhGds* ideal = inhibitor(linesThrough(10, 2), 2, exact);
    for (const QString& line : lines(*ideal))
        EXPECT_TRUE(line.startsWith(QStringLiteral("KI=3.0000, "))) << line.toStdString();

    // A new concentration resets the results; the same one keeps them.
    EXPECT_TRUE(ideal->IsResultValid(0));
    ideal->SetCommonSubstrate(2);
    EXPECT_TRUE(ideal->IsResultValid(0));
    // The line itself stays as it was, but [S] is in the denominator, so doubling it halves the
    // constant: 2 / (10 · 1/30 · 4) = 1.5.
    ideal->SetCommonSubstrate(4);
    EXPECT_FALSE(ideal->IsResultValid(0));
    EXPECT_TRUE(ideal->GetResultText(0).startsWith(QStringLiteral("KI=1.5000, ")));
}

TEST_F(SeededGdsTest, WithoutValidSeededResultsNeitherKindHasResults)
{
    MmResultArrays none = setAResults();
    none.valid.fill(FALSE);
    CSeededGds* kinds[] = {hill(none), inhibitor(none)};
    for (CSeededGds* set : kinds) {
        EXPECT_EQ(lines(*set), QStringList(4, QString()));
        // -1 and 4 lie just outside the four transforms and must answer like an invalid one.
        for (int t = -1; t <= 4; ++t)
            EXPECT_EQ(set->HeaderLine(t), QStringLiteral("***Invalid***")) << t;
        EXPECT_TRUE(set->GetPlotCaption(0).endsWith(QStringLiteral(", ***Invalid***")));
    }
    // Two rows are too few, whatever was seeded.
    CInhGds* two = make<CInhGds>(setAResults());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(two->AddData(newRow(activity(QStringLiteral("i%1").arg(i), 0, kInhV[i], 1, kInhI[i]))),
                  TevGrid::CGridDataset::added);
    EXPECT_EQ(lines(*two), QStringList(4, QString()));
    // The header reports the seeded constants and needs no fit, so it stays filled while the
    // result lines are empty.
    EXPECT_EQ(two->HeaderLine(0), QStringLiteral("Km = 1.7771, Vmax = 9.4181"));
}

// What automation can hand over beyond the pages' checks: a common substrate that is not finite
// or not positive, seeded values that are not finite. Nothing shows "nan" or "inf"; a negative
// substrate gives the negative constant the formula gives.
TEST_F(SeededGdsTest, ValuesThatAreNotFiniteLeaveNoResultAndNeverShowAsNumbers)
{
    const struct {
        const char* what;
        double substrate;
        // An empty initializer means all four are false.
        std::array<bool, 4> valid;
        const char* firstLine;
        const char* firstCaption;
    } substrates[] = {
        {"NaN", kNaN, {}, "", "Lineweaver-Burk, [S]=***, ***Invalid***"},
        {"+inf", kInf, {}, "", "Lineweaver-Burk, [S]=***, ***Invalid***"},
        {"-inf", -kInf, {}, "", "Lineweaver-Burk, [S]=***, ***Invalid***"},
        {"-2",
         -2,
         {true, true, true, true},
         "KI=-2.8161, 斜率=0.0335, r2=0.9988",
         "Lineweaver-Burk, [S]=-2.00000, Km = 1.7771, Vmax = 9.4181"},
    };
    for (const auto& c : substrates) {
        SCOPED_TRACE(c.what);
        CInhGds* set = inhibitor(setAResults(), c.substrate);
        // Fills the results before the validity checks below. Entries 0 to 3 are the result lines,
        // 4 is the caption and 5 the header.
        const QStringList shown = lines(*set) << set->GetPlotCaption(0) << set->HeaderLine(0);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(set->IsResultValid(t) != FALSE, c.valid[size_t(t)]) << t;
        EXPECT_EQ(shown[0], QString::fromUtf8(c.firstLine));
        EXPECT_EQ(shown[4], QString::fromUtf8(c.firstCaption));
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                         text.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
                << text.toStdString();
    }

    // Seeded arrays with a value that is not finite: that transform has nothing, the others fit.
    const struct {
        const char* what;
        // Each function damages one value of transform 1 only, so transform 0 can prove that the
        // others are untouched.
        void (*spoil)(MmResultArrays&);
    } seeds[] = {
        {"intercept +inf", [](MmResultArrays& r) { r.intercept[1] = kInf; }},
        {"slope NaN", [](MmResultArrays& r) { r.slope[1] = kNaN; }},
        {"Vmax -inf", [](MmResultArrays& r) { r.vmax[1] = -kInf; }},
        {"Km NaN", [](MmResultArrays& r) { r.km[1] = kNaN; }},
        {"r2 +inf", [](MmResultArrays& r) { r.r2[1] = kInf; }},
    };
    for (const auto& c : seeds) {
        SCOPED_TRACE(c.what);
        MmResultArrays seeded = setAResults();
        c.spoil(seeded);
        CHillGds* h = hill(seeded);
        CInhGds* i = inhibitor(seeded);
        // Both kinds must drop the transform for any of the five values, even one they don't show:
        // the Hill header and caption name only Vmax, yet a bad Km, slope, intercept or r2
        // invalidates it too.
        for (CSeededGds* set : {static_cast<CSeededGds*>(h), static_cast<CSeededGds*>(i)}) {
            EXPECT_EQ(set->GetResultText(1), QString());
            EXPECT_EQ(set->HeaderLine(1), QStringLiteral("***Invalid***"));
            EXPECT_TRUE(set->GetPlotCaption(1).endsWith(QStringLiteral("***Invalid***")));
            EXPECT_FALSE(set->GetResultText(0).isEmpty());
            MmResultArrays out;
            ASSERT_TRUE(set->GetOutputs(0, out));
            // The seeded results are still handed out as a whole, with the flag of the damaged
            // transform cleared.
            EXPECT_FALSE(out.valid[1]);
        }
    }
}

// The stored form after the grid layer's contents, written out here byte by byte: the common
// substrate (inhibitor only), then per transform the valid flag (int32) and Vmax, Km, intercept,
// slope, r2 (doubles), little-endian.
TEST_F(SeededGdsTest, StoredFormHoldsTheSeededResultsAndAReloadRecomputesTheLines)
{
    const MmResultArrays seeded = setAResults();
    // Pass no substrate for Hill, and -1 as spoiled when no transform is to be damaged. Each
    // transform takes 4 + 5·8 = 44 bytes, so the tail is 176 bytes for Hill and 184 for the
    // inhibitor with its leading double.
    auto handWritten = [&](std::optional<double> substrate, int spoiled) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream writes big-endian unless told otherwise.
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        if (substrate)
            out << *substrate;
        for (size_t t = 0; t < 4; ++t)
            out << qint32(1) << (int(t) == spoiled ? kNaN : seeded.vmax[t]) << seeded.km[t]
                << seeded.intercept[t] << seeded.slope[t] << seeded.r2[t];
        return bytes;
    };
    // The grid layer's contents of a data set with the same name and rows.
    auto gridContents = [&](CGdsBase& like) {
        // A plain Michaelis-Menten set with the same name and rows supplies the expected prefix,
        // which works because it stores nothing after the grid layer. It is not in the fixture's
        // list, so it is released here.
        auto* plain = new CMmGds;
        plain->SetName(like.Name());
        for (DWORD r = 0; r < like.RowCount(); ++r)
            EXPECT_EQ(plain->AddData(newRow(dynamic_cast<const CMmData*>(like.DataByIndex(r))->Values())),
                      TevGrid::CGridDataset::added);
        ComPtr<IStorage> storage = Testing::memoryStorage();
        EXPECT_EQ(plain->SaveHelper(storage.get(), QString()), S_OK);
        plain->Release();
        return Testing::streamBytes(storage.get(), QStringLiteral("DatasetContents"));
    };

    CSeededGds* kinds[] = {hill(seeded), inhibitor(seeded, 2.5)};
    for (CSeededGds* set : kinds) {
        const bool isInhibitor = dynamic_cast<CInhGds*>(set) != nullptr;
        SCOPED_TRACE(isInhibitor ? "inhibitor" : "Hill");
        const std::optional<double> substrate = isInhibitor ? std::optional<double>(2.5) : std::nullopt;
        ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(set->SaveHelper(storage.get(), QString()), S_OK);
        const QByteArray prefix = gridContents(*set);
        ASSERT_FALSE(prefix.isEmpty());
        // The comparison covers the whole stream, so an extra field, a missing one or a changed
        // order fails here.
        EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("DatasetContents")),
                  prefix + handWritten(substrate, -1));

        TevGrid::CGridDataset* loaded = nullptr;
        // The loader creates the object itself and hands over a reference, hence the Release after
        // the checks.
        ASSERT_EQ(TevGrid::CGridDataset::LoadHelper(storage.get(), QString(), &loaded), S_OK);
        auto* back = dynamic_cast<CSeededGds*>(loaded);
        ASSERT_NE(back, nullptr);
        // Nothing of the data set's own results was stored: they are fitted again.
        EXPECT_FALSE(back->IsResultValid(0));
        EXPECT_EQ(lines(*back), lines(*set));
        EXPECT_EQ(back->GetPlotCaption(2), set->GetPlotCaption(2));
        loaded->Release();

        // A stored Vmax that is not a number is read as no result for its transform.
        {
            // The inner block drops the stream before the storage is loaded again; it is opened
            // for exclusive use, and STGM_CREATE replaces the earlier contents.
            ComPtr<IStream> stream;
            ASSERT_EQ(storage->CreateStream(olestr(QStringLiteral("DatasetContents")),
                                            STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            stream.put()),
                      S_OK);
            // The damaged transform keeps its valid flag of 1, so the reader has to look at the
            // value and can't rely on the flag.
            const QByteArray spoiled = prefix + handWritten(substrate, 3);
            ULONG written = 0;
            ASSERT_EQ(stream->Write(spoiled.constData(), ULONG(spoiled.size()), &written), S_OK);
        }
        ASSERT_EQ(TevGrid::CGridDataset::LoadHelper(storage.get(), QString(), &loaded), S_OK);
        back = dynamic_cast<CSeededGds*>(loaded);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->HeaderLine(3), QStringLiteral("***Invalid***"));
        EXPECT_EQ(back->GetResultText(3), QString());
        EXPECT_EQ(back->GetResultText(0), set->GetResultText(0));
        loaded->Release();
    }
}

} // namespace SeededGdsTesting
