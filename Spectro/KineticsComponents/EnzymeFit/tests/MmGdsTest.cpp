/*
 * Tests the data set that fits Km and Vmax to activity rows through four straight-line transforms
 * and words each fit as a line of text. The fixture holds one reference-counted set; the tests
 * fill it directly, without a grid, and read the lines by transform index, 0 to 3. Because no grid
 * is there to refit, a test that changes rows or locale after results were read calls ResetResults
 * before reading again. Other tests cover rows a transform cannot use, starting results, and a
 * round trip through storage.
 */
#include "EnzymeFitTestSupport.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/StorageHelpers.h"

namespace MmGdsTesting {

using namespace EnzymeFitTestSupport;

class MmGdsTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        set = new CMmGds;
    }
    void TearDown() override
    {
        set->Release();
        ClassTest::TearDown();
        // Read again after the base class has cleaned up, so a locale set by useGermanLocale does
        // not stay in force for later tests.
        Platform::Locale::refreshUserLocale();
    }
    void useGermanLocale()
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        // The setting is only stored here; the refresh on the next line makes the running process
        // take it up.
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
        Platform::Locale::refreshUserLocale();
    }
    QStringList resultLines()
    {
        QStringList lines;
        for (int t = 0; t < 4; ++t)
            lines << set->GetResultText(t);
        return lines;
    }

    CMmGds* set = nullptr;
};

// In transform order. The slope ties each line to its own plot: Km/Vmax for the first
// (1.7771/9.4181 = 0.1887), 1/Vmax for the second (1/10.0904 = 0.0991), -Km for the third and
// -1/Km for the fourth (-1/1.9424 = -0.5148).
const QStringList kSetALines = {
    QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"),
    QStringLiteral("Km=2.0376, Vmax=10.0904,斜率=0.0991, r2=0.9980"),
    QStringLiteral("Km=1.9041, Vmax=9.7936,斜率=-1.9041, r2=0.9803"),
    QStringLiteral("Km=1.9424, Vmax=9.8900,斜率=-0.5148, r2=0.9803"),
};

TEST_F(MmGdsTest, ReferenceSetAGivesTheResultLineOfEveryTransform)
{
    addSetA(*set);
    EXPECT_EQ(resultLines(), kSetALines);
    // The results behind the lines are those GetOutputs hands out (kind 0 only).
    MmResultArrays out;
    ASSERT_TRUE(set->GetOutputs(0, out));
    // The tolerance is half a unit of the fourth decimal, the most by which the rounded text can
    // differ from the number behind it.
    EXPECT_NEAR(out.km[0], 1.7771, 5e-5);
    EXPECT_NEAR(out.vmax[1], 10.0904, 5e-5);
    EXPECT_TRUE(out.valid[3]);
    EXPECT_FALSE(set->GetOutputs(1, out));
    // An index just outside either end gives empty text, not an error.
    EXPECT_EQ(set->GetResultText(4), QString());
    EXPECT_EQ(set->GetResultText(-1), QString());
}

TEST_F(MmGdsTest, ResultLinesFollowTheDecimalsAndTheUsersLocale)
{
    addSetA(*set);
    Owner owner;
    owner.decimals = 2;
    set->SetDecimalCallback(&owner);
    EXPECT_EQ(set->GetResultText(0), QStringLiteral("Km=1.78, Vmax=9.42,斜率=0.19, r2=0.99"));
    set->SetDecimalCallback(nullptr);
    useGermanLocale();
    // The line was already built with the old number format, so it has to be dropped before it is
    // asked for again.
    set->ResetResults();
    EXPECT_EQ(set->GetResultText(0), QStringLiteral("Km=1,7771, Vmax=9,4181,斜率=0,1887, r2=0,9949"));
}

TEST_F(MmGdsTest, TwoRowsGiveNoResultsAndTheThirdBringsThem)
{
    addSetA(*set, 2);
    EXPECT_EQ(resultLines(), QStringList(4, QString()));
    for (int t = 0; t < 4; ++t)
        EXPECT_FALSE(set->IsResultValid(t));
    ASSERT_EQ(set->AddData(newRow(activity(QStringLiteral("r3"), kSetAS[2], kSetAV[2]))),
              TevGrid::CGridDataset::added);
    // The row went straight into the set after the results had been asked for, so they are reset
    // by hand to let the third row count.
    set->ResetResults();
    for (const QString& line : resultLines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Km="))) << line.toStdString();
}

TEST_F(MmGdsTest, ARowWithoutAValueFailsOnlyTheTransformsThatNeedIt)
{
    struct Case {
        const char* what;
        ActivityValues extra;
        std::array<bool, 4> fitted; // per transform
    } cases[] = {
        // 1/v and [S]/v need v; Woolf and Eadie-Hofstee still use the row.
        {"v = 0", activity(QStringLiteral("zero v"), 3, 0), {false, false, true, true}},
        // 1/[S] and v/[S] need [S]; Hanes still uses the row.
        {"[S] = 0", activity(QStringLiteral("zero S"), 0, 3), {false, true, false, false}},
        {"[S] subnormal", activity(QStringLiteral("tiny S"), 1e-310, 3), {false, true, false, false}},
    };
    // A set of its own for each case keeps one bad row from spoiling the next. The subnormal case
    // fails like zero although it is not zero: 1/1e-310 is about 1e310, beyond the largest double
    // of about 1.8e308.
    for (const Case& c : cases) {
        auto* one = new CMmGds;
        addSetA(*one);
        ASSERT_EQ(one->AddData(newRow(c.extra)), TevGrid::CGridDataset::added);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(!one->GetResultText(t).isEmpty(), c.fitted[size_t(t)]) << c.what << ", transform " << t;
        one->Release();
    }
}

TEST_F(MmGdsTest, SeededResultsAreIgnoredAndCaptionsNameThePlots)
{
    MmResultArrays seeded;
    // All four starting results are marked valid, yet a set without rows must still report none:
    // only a fit of its own rows counts.
    seeded.valid.fill(TRUE);
    seeded.vmax.fill(5);
    seeded.km.fill(1);
    seeded.intercept.fill(0.2);
    seeded.slope.fill(0.2);
    seeded.r2.fill(1);
    set->SetMmResults(seeded);
    for (int t = 0; t < 4; ++t)
        EXPECT_FALSE(set->IsResultValid(t));
    const QStringList captions = {QStringLiteral("Lineweaver-Burk"), QStringLiteral("Hanes"),
                                  QStringLiteral("Woolf"), QStringLiteral("Eadie-Hofstee")};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(set->GetPlotCaption(t), captions[t]);
    // -1 stands for the plain curve, which has a caption but, as tested above, no result line.
    EXPECT_EQ(set->GetPlotCaption(-1), QStringLiteral("Michaelis-Menten"));
}

TEST_F(MmGdsTest, RowsComeBackByClassIdWithTheirValuesAndTheResultsAreRecomputed)
{
    addSetA(*set);
    ASSERT_EQ(set->AddData(newRow(activity(QStringLiteral("heavy"), 16, 9.0, 2147483647, 0.25))),
              TevGrid::CGridDataset::added);
    set->SetName(QStringLiteral("A"));
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(set->SaveHelper(storage.get(), QStringLiteral("A")), S_OK);
    TevGrid::CGridDataset* loaded = nullptr;
    // The loader creates the object from the class id in the storage and hands over a reference,
    // which the Release at the end gives back.
    ASSERT_EQ(TevGrid::CGridDataset::LoadHelper(storage.get(), QStringLiteral("A"), &loaded), S_OK);
    auto* back = dynamic_cast<CMmGds*>(loaded);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->RowCount(), 6u);
    for (DWORD i = 0; i < 6; ++i) {
        const auto* a = dynamic_cast<const CMmData*>(set->DataByIndex(i));
        const auto* b = dynamic_cast<const CMmData*>(back->DataByIndex(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Values().name, a->Values().name);
        // Compared exactly, without a tolerance: the doubles must come back from storage
        // unchanged.
        EXPECT_EQ(b->Values().substrate, a->Values().substrate);
        EXPECT_EQ(b->Values().inhibitor, a->Values().inhibitor);
        EXPECT_EQ(b->Values().velocity, a->Values().velocity);
        EXPECT_EQ(b->Values().weight, a->Values().weight);
    }
    // Nothing but rows is stored: the results are fitted again from them.
    EXPECT_FALSE(back->IsResultValid(0));
    set->ResetResults();
    EXPECT_EQ(back->GetResultText(1), set->GetResultText(1));
    EXPECT_FALSE(back->GetResultText(1).isEmpty());
    loaded->Release();
}

} // namespace MmGdsTesting
