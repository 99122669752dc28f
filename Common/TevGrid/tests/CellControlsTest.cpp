#include "TestRows.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace TevGridTest;

namespace {

constexpr UINT kDecimals = 1001, kSuffix = 1002, kText = 1003;

class CellControlsTest : public Testing::TempEnvTest {
protected:
    void useCommaLocale()
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
        intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
        intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
        Platform::Locale::refreshUserLocale();
    }
    void TearDown() override
    {
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    CGXGridCore grid;
};

} // namespace

TEST_F(CellControlsTest, FloatShowsLocaleNumberWithDecimalsAndSuffixButNoSuffixWhileEditing)
{
    useCommaLocale();
    CGXFloat control(&grid, kDecimals, kSuffix, kText);
    CGXStyle style;
    style.SetValue("1234.5").SetUserAttribute(kDecimals, "2").SetUserAttribute(kSuffix, " nm");
    QString shown;
    EXPECT_TRUE(control.GetControlText(shown, 1, 1, nullptr, style));
    EXPECT_EQ(shown, QStringLiteral("1234,50 nm"));
    const QString raw = style.GetValue();
    QString edited;
    EXPECT_TRUE(control.GetControlText(edited, 1, 1, &raw, style));
    EXPECT_EQ(edited, QStringLiteral("1234,50"));

    // Typed text is checked in the locale and stored in the C form.
    EXPECT_TRUE(control.ValidateString(QString()));
    EXPECT_TRUE(control.ValidateString(QStringLiteral("1.234,75")));
    EXPECT_FALSE(control.ValidateString(QStringLiteral("12x")));
    EXPECT_EQ(control.ValueFromEditText(QStringLiteral("1.234,75")), QStringLiteral("1234.75"));

    // A display text wins; without a value the plain text is shown.
    style.SetUserAttribute(kText, "n/a");
    EXPECT_TRUE(control.GetControlText(shown, 1, 1, nullptr, style));
    EXPECT_EQ(shown, QStringLiteral("n/a"));
    CGXStyle empty;
    EXPECT_FALSE(control.GetControlText(shown, 1, 1, nullptr, empty));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CellControlsTest, DatasetCellShowsTheNameInItsFormatAndIgnoresUnknownFormats)
{
    CGXDataset control(&grid, TevUtil::CDatasetName::Dataset);
    control.SetFormat(15);
    EXPECT_EQ(control.GetFormat(), TevUtil::CDatasetName::Dataset);
    control.SetFormat(-1);
    EXPECT_EQ(control.GetFormat(), TevUtil::CDatasetName::Dataset);
    control.SetFormat(TevUtil::CDatasetName::StorageDataset);
    EXPECT_EQ(control.GetFormat(), TevUtil::CDatasetName::StorageDataset);

    CGXStyle style;
    style.SetValue("/data/run.kin?Storage1|Sample 3");
    QString text;
    EXPECT_TRUE(control.GetControlText(text, 1, 1, nullptr, style));
    EXPECT_EQ(text, TevUtil::CDatasetName(QStringLiteral("/data/run.kin?Storage1|Sample 3"))
                        .GetString(TevUtil::CDatasetName::StorageDataset));
    EXPECT_TRUE(text.contains(QStringLiteral("Sample 3")));
    const QString other = QStringLiteral("/x.kin?S|Other");
    EXPECT_TRUE(control.GetControlText(text, 1, 1, &other, style));
    EXPECT_TRUE(text.contains(QStringLiteral("Other")));

    // Drawn into a narrow cell, the text is shortened rather than spilling over.
    QImage image(400, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.Draw(&painter, QRect(0, 0, 60, 30), 1, 1, style, nullptr);
    painter.end();
    bool inkBeyond = false;
    for (int x = 62; x < 400 && !inkBeyond; ++x)
        for (int y = 0; y < 30; ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                inkBeyond = true;
                break;
            }
    EXPECT_FALSE(inkBeyond);
}

TEST_F(CellControlsTest, ReadersStoreOnlyChangedValues)
{
    CGXStyle style;
    style.SetValue("abc"); // no number: reads as 0
    const CUpdateFromStyle in(style);
    long l = 0;
    EXPECT_FALSE(in.get_long(l));
    l = 5;
    EXPECT_TRUE(in.get_long(l));
    EXPECT_EQ(l, 0);
    double d = 0;
    EXPECT_FALSE(in.get_double(d));
    d = 2.5;
    EXPECT_TRUE(in.get_double(d));
    EXPECT_EQ(d, 0.0);
    float f = NAN;
    EXPECT_FALSE(in.get_float(f)); // not a number compares as unchanged
    QString s = QStringLiteral("abc");
    EXPECT_FALSE(in.get_CString(s));

    struct Case {
        const char* text;
        long asLong;
        WORD asWord;
        short asShort;
        bool asBool;
    } const cases[] = {
        {"2", 2, 2, 2, true},
        {"0", 0, 0, 0, false},
        {"70000", 70000, WORD(70000 & 0xFFFF), short(70000), true},
        {"-3.9", -3, WORD(-3 & 0xFFFF), -3, true},
        {"65536", 65536, 0, 0, false},
    };
    for (const Case& c : cases) {
        CGXStyle st;
        st.SetValue(c.text);
        const CUpdateFromStyle r(st);
        long vl = 12345;
        WORD vw = 12345;
        short vs = 12345;
        bool vb = !c.asBool;
        BOOL vB = c.asBool ? FALSE : TRUE;
        DWORD vd = 12345;
        UINT vu = 12345;
        EXPECT_TRUE(r.get_long(vl));
        EXPECT_EQ(vl, c.asLong) << c.text;
        r.get_WORD(vw);
        EXPECT_EQ(vw, c.asWord) << c.text;
        r.get_short(vs);
        EXPECT_EQ(vs, c.asShort) << c.text;
        EXPECT_TRUE(r.get_bool(vb));
        EXPECT_EQ(vb, c.asBool) << c.text;
        EXPECT_TRUE(r.get_BOOL(vB));
        EXPECT_EQ(vB != 0, c.asBool) << c.text;
        r.get_DWORD(vd);
        EXPECT_EQ(vd, DWORD(c.asLong)) << c.text;
        r.get_UINT(vu);
        EXPECT_EQ(vu, UINT(c.asLong)) << c.text;
    }
}

TEST_F(CellControlsTest, LockReadOnlyClearsTheFlagAndSetsItAfterwards)
{
    EXPECT_FALSE(grid.IsReadOnly());
    {
        CLockReadOnly unlock(grid);
        EXPECT_FALSE(grid.IsReadOnly());
    }
    EXPECT_TRUE(grid.IsReadOnly()); // set, not restored
}
