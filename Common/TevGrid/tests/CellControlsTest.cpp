/*
 * Checks how cell controls turn stored text into what a grid shows, and how typed readers turn it
 * back into numbers and flags. Stored numbers keep the C form with a dot; a number control
 * converts them to the user's locale for display and converts typed text back. The earlier tests
 * call a control or reader directly with a style, while the later ones put the control into a grid
 * and go through key events, the item model or a grabbed picture. The locale comes from registry
 * values, which a test has to write before it builds expectations on commas.
 */
#include "TestRows.h"

#include "Common/TevGrid/GridWnd.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace TevGridTest;

namespace CellControlsTesting {

// The control learns these ids in its constructor and looks up decimals, suffix and display text
// in the style under them, so both sides must use the same numbers. Where a test has no such
// attribute it passes 0.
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
        // Has to follow the three writes, so that the refresh finds the comma and dot already in
        // place.
        Platform::Locale::refreshUserLocale();
    }
    void TearDown() override
    {
        // The base class is torn down first, so the refresh afterwards reads the locale that is in
        // force once the test's environment has ended.
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // A bare store without a window, which is enough for controls and locks that are called
    // directly.
    CGXGridCore grid;
};

TEST_F(CellControlsTest, FloatShowsLocaleNumberWithDecimalsAndSuffixButNoSuffixWhileEditing)
{
    useCommaLocale();
    CGXFloat control(&grid, kDecimals, kSuffix, kText);
    CGXStyle style;
    style.SetValue("1234.5").SetUserAttribute(kDecimals, "2").SetUserAttribute(kSuffix, " nm");
    QString shown;
    // With a null fourth argument the value comes from the style: 1234.5 with two decimals gives
    // 1234,50, then the suffix follows. No group separator is put in for display.
    EXPECT_TRUE(control.GetControlText(shown, 1, 1, nullptr, style));
    EXPECT_EQ(shown, QStringLiteral("1234,50 nm"));
    const QString raw = style.GetValue();
    QString edited;
    // A value passed by pointer is formatted in place of the style's own. The number control then
    // leaves the suffix off, because the editor's text has to parse as a number again.
    EXPECT_TRUE(control.GetControlText(edited, 1, 1, &raw, style));
    EXPECT_EQ(edited, QStringLiteral("1234,50"));

    // Typed text is checked in the locale and stored in the C form.
    EXPECT_TRUE(control.ValidateString(QString()));
    // Here the dot groups thousands and the comma starts the decimals, so this text is accepted
    // and becomes 1234.75 in the stored form.
    EXPECT_TRUE(control.ValidateString(QStringLiteral("1.234,75")));
    EXPECT_FALSE(control.ValidateString(QStringLiteral("12x")));
    EXPECT_EQ(control.ValueFromEditText(QStringLiteral("1.234,75")), QStringLiteral("1234.75"));

    // A display text wins; without a value the plain text is shown.
    style.SetUserAttribute(kText, "n/a");
    EXPECT_TRUE(control.GetControlText(shown, 1, 1, nullptr, style));
    EXPECT_EQ(shown, QStringLiteral("n/a"));
    CGXStyle empty;
    // The text still holds n/a from the call before, so finding it empty proves that the control
    // clears it even when it returns FALSE.
    EXPECT_FALSE(control.GetControlText(shown, 1, 1, nullptr, empty));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CellControlsTest, DatasetCellShowsTheNameInItsFormatAndIgnoresUnknownFormats)
{
    CGXDataset control(&grid, TevUtil::CDatasetName::Dataset);
    // Neither 15 nor -1 may take effect, so the getter still has to give the format chosen in the
    // constructor.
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
    // The expected text is worked out by the name class itself, which ties the control to that
    // formatting. The check for the sample name then rules out that both sides are merely empty.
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
    // The cell covers x from 0 to 59. The scan starts at 62, which leaves two pixel columns of
    // tolerance at the edge, and the outer condition ends it once a coloured pixel is found.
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
    // A reader returns TRUE and stores only if the new value differs from the variable. The text
    // reads as 0 and the variable is 0 already, so nothing changes; with 5 in it the same call
    // reports a change.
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
    // A plain inequality test would report a change here, since NaN is unequal to everything. The
    // reader's comparison must therefore come out false for NaN.
    EXPECT_FALSE(in.get_float(f)); // not a number compares as unchanged

    // Cell values are C numbers whatever the process's LC_NUMERIC says.
    {
        const Testing::ScopedGermanNumericLocale german;
        // Without the comma locale in force the block would pass without proving anything, so the
        // test stops here if it could not be set.
        ASSERT_TRUE(german.active());
        CGXStyle half;
        // The number is written to text and read back under the German locale, so both directions
        // are covered. A conversion that followed LC_NUMERIC would stop at the dot and read 0.
        half.SetValue(0.5);
        EXPECT_EQ(half.GetDoubleValue(), 0.5);
        const CUpdateFromStyle halfIn(half);
        double h = 0;
        float hf = 0;
        EXPECT_TRUE(halfIn.get_double(h));
        EXPECT_TRUE(halfIn.get_float(hf));
        EXPECT_EQ(h, 0.5);
        EXPECT_EQ(hf, 0.5f);
    }
    QString s = QStringLiteral("abc");
    EXPECT_FALSE(in.get_CString(s));

    // Expected results of reading one text as several types. The text is cut to a whole number
    // toward zero, so -3.9 gives -3, and narrower types take the low 16 bits: 70000 becomes 4464.
    // The flag follows those low bits as well, which is why 65536 reads as false although the long
    // is not zero.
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
        // The start values differ from each expected result, and the two flags start as the
        // opposite, so a reader that stored nothing would be noticed.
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
        // The unsigned readers wrap negative numbers, so -3 is expected as 4294967293.
        EXPECT_EQ(vd, DWORD(c.asLong)) << c.text;
        r.get_UINT(vu);
        EXPECT_EQ(vu, UINT(c.asLong)) << c.text;
    }
}

TEST_F(CellControlsTest, LockReadOnlyClearsTheFlagAndSetsItAfterwards)
{
    // The grid starts out writable. That it is read-only after the block shows that the lock's end
    // sets the flag whatever it was before.
    EXPECT_FALSE(grid.IsReadOnly());
    {
        CLockReadOnly unlock(grid);
        EXPECT_FALSE(grid.IsReadOnly());
    }
    EXPECT_TRUE(grid.IsReadOnly()); // set, not restored
}

// Numbers typed into a shown grid's number cell, in the user's locale: a group separator out of
// place is refused with value and text unchanged, never read as a larger number.
TEST_F(CellControlsTest, TypedNumbersAreNeverSilentlyChanged)
{
    useCommaLocale();
    CGXGridWnd w;
    w.resize(360, 160);
    w.SetRowCount(1);
    w.SetColCount(2);
    // The grid takes ownership of the control and finds it by the number 100, which the column's
    // style then names.
    w.RegisterControl(100, std::make_unique<CGXFloat>(&w, kDecimals, 0, 0));
    w.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetControl(100).SetUserAttribute(kDecimals, "2"));
    w.SetValueRange(CGXRange(1, 2), "2.5");
    w.show();
    // In this locale a dot must be followed by a full group of three digits. So 1.234,5 passes,
    // while 1.5 and 12.34 are refused; simply dropping the dot would turn 1.5 into 15.
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"0.75", nullptr}, {"1.5", nullptr}, {"0,75", "0.75"}, {"1.234,5", "1234.5"}, {"12.34", nullptr},
    };
    for (const auto& c : cases) {
        // Puts the starting value back, so that a refused entry can be told from one left over
        // from the case before.
        w.SetValueRange(CGXRange(1, 2), "2.5");
        const QModelIndex cell = w.IndexOf(1, 2);
        w.setCurrentIndex(cell);
        w.setFocus();
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClick(&w, typed.at(0).toLatin1()); // typing starts the editor
        auto* editor = w.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.typed;
        QTest::keyClicks(editor, typed.mid(1));
        // The wrong text is still allowed while typing; the refusal comes with the Return key.
        EXPECT_EQ(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Qt deletes a closed editor later, and processEvents alone may leave that deletion
        // pending. Without this call the next pass could find the old editor instead of the new
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.GetValueRowCol(1, 2), QString::fromLatin1(c.stored ? c.stored : "2.5")) << c.typed;
        if (!c.stored) {
            EXPECT_EQ(w.GetTextRowCol(1, 2), QStringLiteral("2,50")) << c.typed;
        }
    }
}

TEST_F(CellControlsTest, NumberCellsStandOnTheRightUnlessTheirColumnSaysOtherwise)
{
    CGXGridWnd w;
    w.SetRowCount(2);
    w.SetColCount(3);
    w.RegisterControl(100, std::make_unique<CGXFloat>(&w, 0, 0, 0));
    w.SetStyleRange(CGXRange().SetCols(2, 3), CGXStyle().SetControl(100).SetValue("1.5"));
    w.SetStyleRange(CGXRange().SetCols(3), CGXStyle().SetHorizontalAlignment(CGXStyle::center));
    // Takes grid coordinates, which count from 1, to the model's, which count from 0, and drops
    // the vertical part of the alignment.
    auto alignment = [&](ROWCOL row, ROWCOL col) {
        return w.gridModel()->index(int(row - 1), int(col - 1)).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1, 1), Qt::AlignLeft);    // text
    EXPECT_EQ(alignment(1, 2), Qt::AlignRight);   // number
    EXPECT_EQ(alignment(1, 3), Qt::AlignHCenter); // the column's choice
    w.SetStyleRange(CGXRange(2, 2), CGXStyle().SetHorizontalAlignment(CGXStyle::left));
    EXPECT_EQ(alignment(2, 2), Qt::AlignLeft); // the cell's own choice
    // The number cell's composed style has no horizontal alignment of its own. The right side seen
    // above is thus a default worked out for display, which leaves room for a column's or cell's
    // own choice.
    EXPECT_FALSE(w.ComposeStyleRowCol(1, 2).GetIncludeHorizontalAlignment());
}

TEST_F(CellControlsTest, TheCornerCellShowsColumnZerosTitle)
{
    CGXGridWnd w;
    w.resize(300, 120);
    w.SetRowCount(2);
    w.SetColCount(2);
    w.SetColWidth(0, 0, 70);
    w.show();
    QAbstractButton* corner = w.cornerButton();
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(corner->isVisible());
    // Taken before the title is set, as the picture to compare with.
    const QImage blank = corner->grab().toImage();
    w.SetValueRange(CGXRange(0, 0), "Sample");
    EXPECT_EQ(w.GetTextRowCol(0, 0), QStringLiteral("Sample"));
    EXPECT_EQ(corner->width(), 70); // column 0's width
    const QImage titled = corner->grab().toImage();
    EXPECT_NE(titled, blank);
    // The title is drawn in the text colour: some pixels are dark.
    int dark = 0;
    // A difference from the blank picture alone could come from any repaint. Counting pixels with
    // a gray value under 100 shows that text was really drawn.
    for (int y = 0; y < titled.height(); ++y)
        for (int x = 0; x < titled.width(); ++x)
            dark += qGray(titled.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
    // The picture is saved for people to look at if the variable names a folder; the test's result
    // does not depend on it.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/grid-corner.png"));
}

} // namespace CellControlsTesting
