/*
 * Exercises a report-style list: columns built from a specification string, typed sorting, export,
 * row moves, mouse drags and painting. A subclass records what the virtual hooks are called with
 * and passes the calls on, so tests see both the hook's arguments and the list's real result. Rows
 * are filled from delimited strings with item data that tells their first position, which shows
 * whether data travels with its row. The drag tests send mouse events straight to the viewport, as
 * press, moves and release in that order.
 */
#include "Common/TevUI/ListCtrlEx.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "TestSupport.h"
#include "Testing/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The list with its protected parts in reach and a record of what the drag did.
class TestList : public CListCtrlEx {
public:
    using CListCtrlEx::m_bOwnDragImage;
    // Counts calls, not exchanges: it goes up before the base class decides whether the rows are
    // valid.
    int swaps = 0;
    QList<QPair<int, int>> drops;
    // The cell that gets customColours; -1, -1 matches no cell, so custom drawing is off until a
    // test sets it.
    QPair<int, int> customCell{-1, -1};
    CColorPair customColours{QColor(Qt::yellow), QColor(Qt::darkGreen)};
    bool failWriting = false;

    void SwapRows(int a, int b) override
    {
        ++swaps;
        CListCtrlEx::SwapRows(a, b);
    }
    // The overload that writes to a file by path goes through this virtual one, so a failure made
    // here also reaches it. Overriding one overload hides the rest, which is why the using
    // declaration follows.
    BOOL Export(QIODevice* file, ExportFormat format, const QString& separator) const override
    {
        if (failWriting) {
            // Some bytes go out before the failure, so the caller has partial output to get rid
            // of.
            file->write("half a row");
            return FALSE;
        }
        return CListCtrlEx::Export(file, format, separator);
    }
    using CListCtrlEx::Export;

    // What each cell was drawn with: its text and format.
    mutable QMap<QPair<int, int>, QPair<QString, int>> cells;

protected:
    void DrawItem(QPainter* painter, int row, int column, const QString& text, int highlighted, QRect& rect,
                  int format) const override
    {
        // Records the text and alignment as the drawing step receives them, after any shortening.
        // The map is mutable because painting is const.
        cells[{row, column}] = {text, format};
        CListCtrlEx::DrawItem(painter, row, column, text, highlighted, rect, format);
    }
    void OnDropRow(int from, int to) override
    {
        // Noted before the base class acts, so the target is on record also when no row moves.
        drops.append({from, to});
        CListCtrlEx::OnDropRow(from, to);
    }
    BOOL CustomCell(int row, int column, int, CColorPair& colours) const override
    {
        // FALSE leaves the cell to the list's own colours.
        if (QPair<int, int>(row, column) != customCell)
            return FALSE;
        colours = customColours;
        return TRUE;
    }
};

class ListCtrlExTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Collation, number, currency and date reading follow the user's locale, so the expected
        // orders hold only with it fixed.
        ASSERT_TRUE(TevUITest::setUserLocale(QStringLiteral("en-US")));
    }

    // Rows from texts: one delimited string each; item data is the row's first index.
    static void fill(CListCtrlEx& list, const QStringList& rows)
    {
        for (const QString& row : rows) {
            const int index = list.AddRow(row);
            // The value stays with the row through sorts and moves: 102 still means the row that
            // was filled in third.
            list.SetItemData(index, std::uintptr_t(100 + index));
        }
    }
    static QStringList column(const CListCtrlEx& list, int c)
    {
        // Reads the rows in their present order, so comparing one column shows the whole effect of
        // a sort or a move.
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.append(list.GetItemText(row, c));
        return texts;
    }
};

// Asked of the style rather than the bar's own size, so it holds while the bar is hidden.
int scrollBarExtent(const CListCtrlEx& list)
{
    return list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list.verticalScrollBar());
}

TEST_F(ListCtrlExTest, ColumnsFromTheSpecificationString)
{
    // In a specification the first character parts the columns, and each column then begins with
    // its own field separator: "|,A,300|;B;-1" uses a comma for A and a semicolon for B. The
    // fields are title, width and type, where -1 is the fill column and a percentage is taken of
    // the usable width.
    const struct {
        const char* spec;
        bool leaveRoom;
        QList<int> widths; // -1: the header's default width
        // Alignment as in the Win32 list view: 0 left, 1 right, 2 centre. Numeric types align
        // right unless a second letter says otherwise, so "$L" gives currency on the left.
        QList<int> formats;
        // The x in the last case is not one of the known letters, yet it is reported back as X.
        const char* types;
    } cases[] = {
        // 20 % of 385 pixels is 77; the fill column takes what is left.
        {"|,Name,-1|,Vmax,20%,F|,Km,20%,F|,r2,20%,F", true, {154, 77, 77, 77}, {0, 1, 1, 1}, "SFFF"},
        {"|,Name,-1|,Vmax,20%,F|,Km,20%,F|,r2,20%,F", false, {154, 77, 77, 77}, {0, 1, 1, 1}, "SFFF"},
        // Nothing left over: the fill column gets 100 pixels.
        {"|,A,300|;B;-1|,C,200,U", true, {300, 100, 200}, {0, 0, 1}, "SSU"},
        // No width, an empty width or 0: the default; the second type letter overrides alignment.
        {"|,A,0|,B|,C,,dc|,D,50,$L|,E,7,xr", true, {-1, -1, -1, 50, 7}, {0, 0, 2, 0, 1}, "SSD$X"},
    };
    for (const auto& c : cases) {
        TestList list;
        list.LeaveRoomForScrollbar(c.leaveRoom);
        const int frame = 2 * list.frameWidth();
        // The frame, and the scroll bar's width where room is left for it, are added on top. Both
        // settings thus leave 385 pixels for the columns, and the fill column gets 385 - 3 * 77 =
        // 154.
        list.resize(385 + frame + (c.leaveRoom ? scrollBarExtent(list) : 0), 200);
        ASSERT_TRUE(list.Initialize(QString::fromUtf8(c.spec))) << c.spec;
        ASSERT_EQ(list.GetColCount(), c.widths.size()) << c.spec;
        for (int k = 0; k < c.widths.size(); ++k) {
            const int expected = c.widths[k] < 0 ? list.header()->defaultSectionSize() : c.widths[k];
            EXPECT_EQ(list.GetColumnWidth(k), expected) << c.spec << " column " << k;
            EXPECT_EQ(list.GetColumnFormat(k), c.formats[k]) << c.spec << " column " << k;
        }
        EXPECT_EQ(list.DataTypes(), QString::fromLatin1(c.types)) << c.spec;
    }
    TestList list;
    // An empty specification is refused and creates no columns.
    EXPECT_FALSE(list.Initialize(QString()));
    EXPECT_EQ(list.GetColCount(), 0);
    // A string resource that does not exist.
    EXPECT_FALSE(list.Initialize(UINT(59999)));
    // The title may be empty.
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,")));
    EXPECT_EQ(list.GetColumnTitle(0), QString());
}

TEST_F(ListCtrlExTest, ASetUpBeforeTheFirstShowTakesTheShownWidth)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new TestList;
    layout->addWidget(list);
    // At this point the list has no final size. Its percentage and fill columns must be worked out
    // again when the dialog is laid out.
    ASSERT_TRUE(list->Initialize(QStringLiteral("|,Name,-1|,Vmax,25%,F|,Fixed,60")));
    dialog.resize(520, 300);
    dialog.show();
    TevUITest::processEvents();
    // The list is empty, so its bar is hidden, but room for it is left by default and has to be
    // taken off here.
    const int usable = list->viewport()->width() - scrollBarExtent(*list);
    ASSERT_GT(usable, 300);
    // Rounds to the nearest pixel in integers: at 402 usable pixels, (10050 + 50) / 100 gives 101
    // for 100.5, and at 401 it gives 100.
    EXPECT_EQ(list->GetColumnWidth(1), (usable * 25 + 50) / 100);
    EXPECT_EQ(list->GetColumnWidth(2), 60);
    EXPECT_EQ(list->GetColumnWidth(0), usable - list->GetColumnWidth(1) - 60);
}

TEST_F(ListCtrlExTest, DataTypeLettersAndSetDataType)
{
    EXPECT_EQ(CListCtrlEx::s_csDataTypes, QStringLiteral("SDUFT$"));
    EXPECT_EQ(CListCtrlEx::Char2DataType(u'$'), CListCtrlEx::Currency);
    EXPECT_EQ(CListCtrlEx::Char2DataType(u'x'), CListCtrlEx::String);
    // Values outside the enumeration map to the String letter, as unknown letters map to String.
    EXPECT_EQ(CListCtrlEx::DataType2Char(CListCtrlEx::DataType(9)), QChar(u'S'));
    EXPECT_EQ(CListCtrlEx::DataType2ListAlign(CListCtrlEx::DateTime), CListCtrlEx::LVCFMT_LEFT);

    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,a|,b")));
    EXPECT_TRUE(list.SetDataType(1, CListCtrlEx::Float));
    EXPECT_EQ(list.GetDataType(1), CListCtrlEx::Float);
    EXPECT_EQ(list.GetColumnFormat(1), CListCtrlEx::LVCFMT_RIGHT);
    // The third argument overrides the alignment that the type would bring with it.
    EXPECT_TRUE(list.SetDataType(1, CListCtrlEx::Long, CListCtrlEx::LVCFMT_CENTER));
    EXPECT_EQ(list.GetColumnFormat(1), CListCtrlEx::LVCFMT_CENTER);
    EXPECT_FALSE(list.SetDataType(2, CListCtrlEx::Float));
    // Column 2 does not exist and 6 is no data type. Both calls are refused and leave the types at
    // "SD".
    EXPECT_FALSE(list.SetDataType(0, CListCtrlEx::DataType(6)));
    EXPECT_EQ(list.DataTypes(), QStringLiteral("SD"));
    // Asking for a column that is not there gives String instead of failing.
    EXPECT_EQ(list.GetDataType(5), CListCtrlEx::String);
}

TEST_F(ListCtrlExTest, TwoHeaderClicksSortAscendingThenDescending)
{
    TestList list;
    list.resize(400, 300);
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,Name,100|,Value,100,D")));
    fill(list, {"|b|2", "|c|10", "|a|-1"});
    list.show();
    QHeaderView* header = list.header();
    // Clicks 10 pixels inside the section, away from its edge, where a press would start a resize.
    auto clickHeader = [&](int column) {
        TevUITest::click(header->viewport(),
                         QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };
    clickHeader(1);
    // The D type compares numbers; as text, 10 would come before 2.
    EXPECT_EQ(column(list, 1), (QStringList{"-1", "2", "10"}));
    EXPECT_TRUE(list.SortAscending());
    clickHeader(1);
    EXPECT_EQ(column(list, 1), (QStringList{"10", "2", "-1"}));
    EXPECT_FALSE(list.SortAscending());
    // A third click turns the order round again, so the direction alternates and does not stop at
    // descending.
    clickHeader(1);
    EXPECT_EQ(column(list, 1), (QStringList{"-1", "2", "10"}));
    // Another header sorts it ascending.
    clickHeader(0);
    EXPECT_EQ(column(list, 0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.SortColumn(), 0);
    // With header sort off a click sorts nothing.
    list.DisableHeaderSort(TRUE);
    clickHeader(1);
    EXPECT_EQ(column(list, 0), (QStringList{"a", "b", "c"}));
}

TEST_F(ListCtrlExTest, EachDataTypeHasItsOrder)
{
    const struct {
        const char* type;
        // Text that is only partly a number counts up to where it stops: in the D case " 7z" is 7
        // and "x" is 0, so x lands between -5 and 3.
        QStringList cells;
        QStringList ascending;
    } cases[] = {
        // The user's collation, case left aside (equal keys keep their order).
        {"S",
         {"b", "\xc3\xa4", "a", "Apple", "ab", "Zymo", "dna"},
         {"a", "\xc3\xa4", "ab", "Apple", "b", "dna", "Zymo"}},
        {"D", {"3", "-5", "10", "x", " 7z"}, {"-5", "x", "3", " 7z", "10"}},
        // The same numbers unsigned: -5 is 4294967291. Values above 2^31 keep their order.
        {"U", {"3", "-5", "10", "4000000000", "3000000000"}, {"3", "10", "3000000000", "4000000000", "-5"}},
        // In the user's locale (en-US): grouping is read; a text that is no number keys as 0.
        {"F",
         {"10.5", "-2", "abc", "1,234.5", "1e3", "0.25"},
         {"-2", "abc", "0.25", "10.5", "1e3", "1,234.5"}},
        {"T",
         {"2020-12-31", "2021-01-02", "no date", "2019-03-04"},
         {"no date", "2019-03-04", "2020-12-31", "2021-01-02"}},
        // Years written in full, with and without a time, beside the short form.
        {"T",
         {"3/18/2024 7:47 PM", "12/1/2023", "3/18/24 9:05 AM", "1/2/2025 12:00 AM", "2/29/2024"},
         {"12/1/2023", "2/29/2024", "3/18/24 9:05 AM", "3/18/2024 7:47 PM", "1/2/2025 12:00 AM"}},
        {"$",
         {"$1,000.00", "$5.50", "($2.00)", "-$3", "abc", "0.75"},
         {"-$3", "($2.00)", "abc", "0.75", "$5.50", "$1,000.00"}},
    };
    for (const auto& c : cases) {
        TestList list;
        ASSERT_TRUE(list.Initialize(QStringLiteral("|,Key,80,%1|,Row,40").arg(QString::fromLatin1(c.type))));
        // A row string names its separator with its first character. \x01 occurs in none of the
        // cells, so commas, dots and brackets stay part of the text.
        for (const QString& cell : c.cells)
            list.AddRow(QStringLiteral("\x01") + cell + QStringLiteral("\x01") +
                        QString::number(list.GetItemCount()));
        list.SortOn(0);
        EXPECT_EQ(column(list, 0), c.ascending) << c.type;
        // Sorting again on the same column reverses the direction.
        list.SortOn(0);
        QStringList descending = c.ascending;
        // A plain reversal is right here only because no two cells of a case have equal keys;
        // equal ones would keep their order in both directions.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(list, 0), descending) << c.type;
    }
}

TEST_F(ListCtrlExTest, DatesSortInTheUsersOwnForms)
{
    ASSERT_TRUE(TevUITest::setUserLocale(QStringLiteral("de-DE")));
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,When,120,T")));
    // Day comes before month, and a two-digit year is read as the full one: 18.03.24 08:05 falls
    // before 18.03.2024 19:47 on the same day.
    for (const char* when : {"18.03.2024 19:47", "01.12.2023", "18.03.24 08:05", "02.01.2025 00:00", "29.02.2024"})
        list.AddRow(QStringLiteral("|") + QString::fromLatin1(when));
    list.SortOn(0);
    EXPECT_EQ(column(list, 0), (QStringList{"01.12.2023", "29.02.2024", "18.03.24 08:05", "18.03.2024 19:47",
                                            "02.01.2025 00:00"}));
}

TEST_F(ListCtrlExTest, TheLastColumnReachesTheScrollBar)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new TestList;
    layout->addWidget(list);
    ASSERT_TRUE(list->Initialize(QStringLiteral("|,Name,-1|,Value,30%,F")));
    // Forty rows are more than a dialog 240 pixels high can show, so the vertical bar must appear.
    for (int i = 0; i < 40; ++i)
        fill(*list, {QStringLiteral("|row %1|%2").arg(i).arg(i * 0.5)});
    dialog.resize(420, 240);
    dialog.show();
    TevUITest::processEvents();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    const int viewport = list->viewport()->width();
    // The visible bar is already outside the viewport, so nothing more is taken off, unlike in the
    // case of the empty list.
    EXPECT_EQ(list->GetColumnWidth(1), (viewport * 30 + 50) / 100);
    EXPECT_EQ(list->GetColumnWidth(0) + list->GetColumnWidth(1), viewport);
    TevUITest::processEvents();
    // Columns even one pixel wider than the viewport would bring up the horizontal bar.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    TevUITest::saveShot(&dialog, QStringLiteral("listctrlex-scrollbar"));
}

TEST_F(ListCtrlExTest, EqualKeysKeepTheirOrderAndItemDataStaysWithItsRow)
{
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,Group,50,D|,Name,50")));
    fill(list, {"|2|w", "|1|x", "|2|y", "|1|z", "|3|q"});
    // Keyed by the name, which is unique in each row, since row numbers change with the sort.
    QMap<QString, std::uintptr_t> data;
    for (int row = 0; row < list.GetItemCount(); ++row)
        data[list.GetItemText(row, 1)] = list.GetItemData(row);
    list.selectionModel()->select(list.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows); // "y"
    list.SortOn(0);
    EXPECT_EQ(column(list, 1), (QStringList{"x", "z", "w", "y", "q"}));
    list.SortOn(0);
    // Groups run 3, 2, 1, but w still comes before y and x before z: the descending sort is stable
    // too and is no mere reversal of the ascending one.
    EXPECT_EQ(column(list, 1), (QStringList{"q", "w", "y", "x", "z"}));
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(list.GetItemData(row), data[list.GetItemText(row, 1)]) << row;
    // The selection follows its row.
    ASSERT_EQ(list.GetSelectedCount(), 1);
    // The selected y goes from row 2 to row 3 in the first sort and back to row 2 in the second.
    EXPECT_EQ(list.selectionModel()->selectedRows().first().row(), 2);
}

TEST_F(ListCtrlExTest, PlainAndCommaExportBytes)
{
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A,50|,B,50|,C,50")));
    list.AddRow(QStringLiteral("|ab|12.5|x"));
    list.AddRow(QStringLiteral("|abcde|say \"hi\", now|a\"b"));
    list.AddRow(QStringLiteral("|two\nlines||-3"));

    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    // The line break in "two\nlines" counts as one character, which makes that cell 9 long, and it
    // is written as it stands. Plain export quotes nothing.
    ASSERT_TRUE(list.Export(&plain, CListCtrlEx::Plain, QStringLiteral(" | ")));
    // Every cell padded to its column's longest text, the last column too; no titles; CR LF.
    // Column widths 9, 13 and 3.
    EXPECT_EQ(plain.data(), QByteArray("ab        | 12.5          | x  \r\n"
                                       "abcde     | say \"hi\", now | a\"b\r\n"
                                       "two\nlines |               | -3 \r\n"));

    QBuffer comma;
    comma.open(QIODevice::WriteOnly);
    // The separator argument is empty here; the Comma format puts in its own.
    ASSERT_TRUE(list.Export(&comma, CListCtrlEx::Comma, QString()));
    // The comma, a quote or a line break makes a field quoted with its quotes doubled; numbers
    // stay as they are.
    EXPECT_EQ(comma.data(), QByteArray("ab,12.5,x\r\n"
                                       "abcde,\"say \"\"hi\"\", now\",\"a\"\"b\"\r\n"
                                       "\"two\nlines\",,-3\r\n"));

    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    TestList none;
    ASSERT_TRUE(none.Initialize(QStringLiteral("|,A")));
    // A list without rows is a success with no output, as titles are not exported.
    EXPECT_TRUE(none.Export(&empty, CListCtrlEx::Comma, QString()));
    EXPECT_TRUE(empty.data().isEmpty());
}

TEST_F(ListCtrlExTest, ExportToAFileReplacesItOnlyWhenComplete)
{
    // Catches the messages that a failed export shows, so the test can count them and no box waits
    // for an answer.
    TevUtil::ScopedRecordingMessages messages;
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A|,B")));
    list.AddRow(QStringLiteral("|1,5|2"));
    const QString path = QDir(env().homeDir()).filePath(QStringLiteral("rows.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous contents\r\n");
    }
    ASSERT_TRUE(list.Export(path, CListCtrlEx::Comma));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old contents are gone completely. The cell 1,5 holds a comma and is therefore quoted,
    // while the 2 is not.
    EXPECT_EQ(file.readAll(), QByteArray("\"1,5\",2\r\n"));
    file.close();
    EXPECT_TRUE(messages.messages().isEmpty());

    // A failure half-way leaves the file as it was, and says so.
    list.failWriting = true;
    // Goes through the overridden writer, which puts out a few bytes and then fails; those bytes
    // must not reach rows.csv.
    EXPECT_FALSE(list.Export(path, CListCtrlEx::Plain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"1,5\",2\r\n"));
    file.close();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("rows.csv")));
    // The failed attempt leaves no partial or temporary file beside the old one.
    EXPECT_EQ(QDir(env().homeDir()).entryList(QDir::Files), QStringList{QStringLiteral("rows.csv")});

    // A folder that does not exist.
    list.failWriting = false;
    EXPECT_FALSE(
        list.Export(QDir(env().homeDir()).filePath(QStringLiteral("no/such/rows.txt")), CListCtrlEx::Plain));
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(ListCtrlExTest, RowOperations)
{
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A|,B")));
    // An empty string has no separator to read, so no row is added and -1 comes back.
    EXPECT_EQ(list.AddRow(QString()), -1);
    fill(list, {"|a|1", "|b|2", "|c|3", "|d"});
    // The row "|d" has one cell for two columns; the missing one reads as empty text.
    EXPECT_EQ(list.GetItemText(3, 1), QString());
    // Cells beyond the columns are kept but not shown.
    EXPECT_EQ(list.AddRow(QStringLiteral("|e|5|extra")), 4);
    EXPECT_EQ(list.GetItemText(4, 2), QStringLiteral("extra"));

    list.SwapRows(0, 2);
    EXPECT_EQ(column(list, 0), (QStringList{"c", "b", "a", "d", "e"}));
    // Item data is exchanged with the row: c was the third row filled in, hence 102.
    EXPECT_EQ(list.GetItemData(0), std::uintptr_t(102));
    const int swaps = list.swaps;
    // With five rows, -1 and 5 are out of range, and 1 with 1 is no exchange. Each call leaves the
    // order alone, though the counter still goes up by three.
    for (auto [a, b] : {std::pair{-1, 0}, std::pair{0, 5}, std::pair{1, 1}})
        list.SwapRows(a, b);
    EXPECT_EQ(column(list, 0), (QStringList{"c", "b", "a", "d", "e"}));
    EXPECT_EQ(list.swaps, swaps + 3);

    // Down: the row lands before the row it was moved to; up: at that row; to the count: last.
    ASSERT_TRUE(list.MoveRow(0, 3));
    // Moving c from row 0 to 3 puts it in front of d. As its old place closes up, it ends at row
    // 2, not 3.
    EXPECT_EQ(column(list, 0), (QStringList{"b", "a", "c", "d", "e"}));
    ASSERT_TRUE(list.MoveRow(4, 1));
    EXPECT_EQ(column(list, 0), (QStringList{"b", "e", "a", "c", "d"}));
    ASSERT_TRUE(list.MoveRow(0, list.GetItemCount()));
    // The item count is a valid target and means behind the last row; b arrives there with its
    // data 101 and its second cell.
    EXPECT_EQ(column(list, 0), (QStringList{"e", "a", "c", "d", "b"}));
    EXPECT_EQ(list.GetItemData(4), std::uintptr_t(101));
    EXPECT_EQ(list.GetItemText(4, 1), QStringLiteral("2"));

    QList<DWORD> widths;
    // Gives the longest text of each column in characters. Only the two real columns are measured,
    // so "extra" in the hidden third cell does not count.
    list.ScanColumns(widths);
    EXPECT_EQ(widths, (QList<DWORD>{1, 1}));
}

TEST_F(ListCtrlExTest, SelectionMarksTheRowWithOverlayOne)
{
    TestList list;
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A")));
    fill(list, {"|a", "|b"});
    QList<QPair<int, bool>> spy;
    QObject::connect(&list, &CListCtrlEx::rowSelectionChanged, [&](int row, bool selected) {
        spy.append({row, selected});
    });
    list.SetItemState(1, CListCtrlEx::LVIS_SELECTED, CListCtrlEx::LVIS_SELECTED);
    // 0x0100 is overlay image 1, held in the overlay bits of the state, and 0x0002 is
    // LVIS_SELECTED. Deselecting must clear both.
    EXPECT_EQ(list.GetItemState(1, CListCtrlEx::LVIS_OVERLAYMASK | CListCtrlEx::LVIS_SELECTED), 0x0102u);
    list.SetItemState(1, 0, CListCtrlEx::LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(1, CListCtrlEx::LVIS_OVERLAYMASK | CListCtrlEx::LVIS_SELECTED), 0u);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0], (QPair<int, bool>{1, true}));
    EXPECT_EQ(spy[1], (QPair<int, bool>{1, false}));
}

// ---- row drag

class ListDragTest : public ListCtrlExTest {
protected:
    // The base set-up runs first because it fixes the locale before the list is filled.
    void SetUp() override
    {
        ListCtrlExTest::SetUp();
        list.resize(300, 300);
        ASSERT_TRUE(list.Initialize(QStringLiteral("|,Name,100|,Value,100")));
        fill(list, {"|r0|0", "|r1|1", "|r2|2", "|r3|3"});
        list.show();
        TevUITest::processEvents();
        // The move test drops a row 20 pixels below the last one and needs that point to be inside
        // the list.
        ASSERT_LT(list.rowRect(3).bottom() + 40, list.viewport()->height());
    }
    QPoint centre(int row) const { return list.rowRect(row).center(); }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* vp = list.viewport();
        const QPointF global = vp->mapToGlobal(QPointF(at));
        // A move names no button of its own and only reports those held; press and release name
        // the left one.
        QMouseEvent event(type, QPointF(at), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        // Sent directly to the viewport, so a point above it, such as y = -5, arrives as it would
        // while the mouse is captured.
        QApplication::sendEvent(vp, &event);
    }
    // Presses on one row, moves over the points and releases at the last one.
    void drag(QPoint from, const QList<QPoint>& path)
    {
        // The path must not be empty, as the release happens at its last point.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (const QPoint& p : path)
            send(QEvent::MouseMove, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, path.last(), Qt::NoButton);
    }

    TestList list;
};

TEST_F(ListDragTest, ModeZeroDragsNothing)
{
    // No drag mode has been set, so this is the default of a new list.
    drag(centre(1), {centre(2), centre(3)});
    EXPECT_EQ(column(list, 0), (QStringList{"r0", "r1", "r2", "r3"}));
    EXPECT_TRUE(list.drops.isEmpty());
    // The pressed row is selected, and the drag did not extend the selection.
    ASSERT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetItemState(1, CListCtrlEx::LVIS_SELECTED), CListCtrlEx::LVIS_SELECTED);
}

TEST_F(ListDragTest, ModeTwoMovesTheRowWhereItIsDropped)
{
    list.SetDragMode(CListCtrlEx::DragMove);
    drag(centre(0), {centre(1), centre(2)});
    // Dropped on row 2, r0 lands in front of r2, the same rule as for MoveRow downwards, and so
    // ends at row 1.
    EXPECT_EQ(column(list, 0), (QStringList{"r1", "r0", "r2", "r3"}));
    EXPECT_EQ(list.drops, (QList<QPair<int, int>>{{0, 2}}));
    EXPECT_EQ(list.GetItemState(2, CListCtrlEx::LVIS_DROPHILITED), 0u);
    // The drag state is reset after the drop, so the next press starts afresh.
    EXPECT_EQ(list.DraggedRow(), -1);

    // Below the last row, still inside the list: to the end.
    const QPoint below(centre(3).x(), list.rowRect(3).bottom() + 20);
    drag(centre(0), {centre(1), below});
    EXPECT_EQ(column(list, 0), (QStringList{"r0", "r2", "r3", "r1"}));
    // Empty space below the rows gives the item count, 4, as target, which moves the row to the
    // end.
    EXPECT_EQ(list.drops.last(), (QPair<int, int>{0, 4}));
    EXPECT_EQ(list.GetItemData(3), std::uintptr_t(101));

    // Above the list: nothing moves.
    drag(centre(1), {centre(2), QPoint(centre(0).x(), -5)});
    EXPECT_EQ(column(list, 0), (QStringList{"r0", "r2", "r3", "r1"}));
    // A release outside the list is still reported, with -1 as target, and the base class then
    // moves nothing.
    EXPECT_EQ(list.drops.last(), (QPair<int, int>{1, -1}));
}

TEST_F(ListDragTest, ModeThreeCarriesTheRowAlong)
{
    list.SetDragMode(CListCtrlEx::DragSwap);
    drag(centre(0), {centre(1), centre(2), centre(3)});
    // One swap for each row crossed: from 0 to 1, 1 to 2 and 2 to 3.
    EXPECT_EQ(list.swaps, 3);
    EXPECT_EQ(column(list, 0), (QStringList{"r1", "r2", "r3", "r0"}));
    EXPECT_EQ(list.GetItemData(3), std::uintptr_t(100));
    // The dragged row's index follows it during the drag. At the release it is already at row 3,
    // so source and target are the same and nothing is left to move.
    EXPECT_EQ(list.drops, (QList<QPair<int, int>>{{3, 3}}));
}

TEST_F(ListDragTest, OtherModesHighlightTheTargetAndLeaveTheMoveToTheSubclass)
{
    list.SetDragMode(7);
    // Selects a row other than the one dragged, so that the start of the drag has something to
    // clear.
    list.SetItemState(1, CListCtrlEx::LVIS_SELECTED, CListCtrlEx::LVIS_SELECTED);
    send(QEvent::MouseButtonPress, centre(0), Qt::LeftButton);
    send(QEvent::MouseMove, centre(2), Qt::LeftButton);
    EXPECT_EQ(list.DraggedRow(), 0);
    EXPECT_EQ(list.DropTargetRow(), 2);
    EXPECT_EQ(list.GetItemState(2, CListCtrlEx::LVIS_DROPHILITED), CListCtrlEx::LVIS_DROPHILITED);
    // A drag starts by clearing the selection.
    EXPECT_EQ(list.GetSelectedCount(), 0);
    send(QEvent::MouseMove, centre(3), Qt::LeftButton);
    // Only the present target is highlighted: moving on to row 3 takes the mark off row 2.
    EXPECT_EQ(list.GetItemState(2, CListCtrlEx::LVIS_DROPHILITED), 0u);
    EXPECT_EQ(list.GetItemState(3, CListCtrlEx::LVIS_DROPHILITED), CListCtrlEx::LVIS_DROPHILITED);
    send(QEvent::MouseButtonRelease, centre(3), Qt::NoButton);
    EXPECT_EQ(list.drops, (QList<QPair<int, int>>{{0, 3}}));
    // In this mode the drop is reported but the base class moves nothing; a subclass would do so
    // in OnDropRow.
    EXPECT_EQ(column(list, 0), (QStringList{"r0", "r1", "r2", "r3"}));
    EXPECT_EQ(list.GetItemState(3, CListCtrlEx::LVIS_DROPHILITED), 0u);
}

// ---- painting

TEST_F(ListCtrlExTest, ShortStringsEndInDots)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Absorbance at 260 nm");
    const int full = metrics.horizontalAdvance(text);
    // The last argument is a margin added to the text's width. At exactly text plus margin the
    // string still fits and is returned whole.
    EXPECT_EQ(CListCtrlEx::MakeShortString(metrics, text, full + 4, 4), text);
    EXPECT_EQ(CListCtrlEx::MakeShortString(metrics, QString(), 0, 4), QString());
    const QString cut = CListCtrlEx::MakeShortString(metrics, text, full / 2, 4);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(text.startsWith(kept));
    // Dots and margin are part of the sum, so the shortened text fits with both.
    EXPECT_LE(metrics.horizontalAdvance(cut) + 4, full / 2);
    // One more character would not fit.
    EXPECT_GT(metrics.horizontalAdvance(text.left(kept.size() + 1) + QStringLiteral("...")) + 4, full / 2);
    // However narrow, the first character stays.
    EXPECT_EQ(CListCtrlEx::MakeShortString(metrics, text, 1, 4), QStringLiteral("A..."));
}

TEST_F(ListCtrlExTest, AShortenedTextStartsAtTheLeftOfARightAlignedColumn)
{
    TestList list;
    list.resize(400, 200);
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A,100|,B,80,F|,C,80,SC")));
    // The second row overflows a right-aligned and a centred column, while the first row fits in
    // both and shows their normal alignment.
    fill(list, {"|a|1|c", "|b|123456789012345678901234567890|a long text that cannot fit"});
    list.show();
    TevUITest::processEvents();
    // Rendering a row to a bitmap runs DrawItem for its cells, which fills the record of texts and
    // formats.
    list.GetItemBitmap(0, TRUE);
    list.GetItemBitmap(1, TRUE);
    // The format also has room for other flags; only the horizontal ones are compared.
    const Qt::Alignment horizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
    auto alignment = [&](int row, int column) {
        return Qt::Alignment(list.cells[{row, column}].second) & horizontal;
    };
    EXPECT_EQ(alignment(0, 0), Qt::AlignLeft);
    EXPECT_EQ(alignment(0, 1), Qt::AlignRight);
    EXPECT_EQ(alignment(0, 2), Qt::AlignHCenter);
    const QString shortened = list.cells[{1, 1}].first;
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("..."))) << shortened.toStdString();
    // Cut text drops the column's alignment, so its beginning is what shows.
    EXPECT_EQ(alignment(1, 1), Qt::AlignLeft);
    EXPECT_EQ(alignment(1, 2), Qt::AlignLeft);
}

TEST_F(ListCtrlExTest, RowsArePaintedInTheirOwnColours)
{
    TestList list;
    list.resize(400, 200);
    ASSERT_TRUE(list.Initialize(QStringLiteral("|,A,100|,B,100")));
    fill(list, {"|a|1", "|b|2"});
    list.customCell = {1, 1};
    list.SetTextBkColor(QColor(Qt::white));
    list.show();
    TevUITest::processEvents();

    // With two rows, -1 and 2 lie just outside either end, and both give a null pixmap.
    EXPECT_TRUE(list.GetItemBitmap(-1, TRUE).isNull());
    EXPECT_TRUE(list.GetItemBitmap(2, TRUE).isNull());
    QSize size;
    const QImage row = list.GetItemBitmap(1, TRUE, &size).toImage();
    ASSERT_EQ(size, list.rowRect(1).size());
    // The custom cell (inset by 6 pixels) in its own background; the first cell in the list's.
    EXPECT_EQ(row.pixelColor(200 - 8, 2), QColor(Qt::darkGreen));
    EXPECT_EQ(row.pixelColor(1, 1), QColor(Qt::white));

    // Wide selection carries the highlight past the last column to the client's right edge.
    list.SetItemState(0, CListCtrlEx::LVIS_SELECTED, CListCtrlEx::LVIS_SELECTED);
    const int y = list.rowRect(0).center().y();
    // The two columns end at pixel 200, so a point 5 pixels from the viewport's right edge lies
    // well past them.
    const int beyond = list.viewport()->width() - 5;
    QImage shot = list.viewport()->grab().toImage();
    // Sampled one pixel below the row's top, inside the second column; without wide selection the
    // highlight ends with the columns.
    EXPECT_EQ(shot.pixelColor(150, list.rowRect(0).top() + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(shot.pixelColor(beyond, y), GetSysColor(COLOR_HIGHLIGHT));
    list.WideSelection(TRUE);
    shot = list.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(beyond, y), GetSysColor(COLOR_HIGHLIGHT));
    TevUITest::saveShot(&list, QStringLiteral("listctrlex-wide-selection"));

    // Without "show selection always", an unfocused list shows no highlight.
    list.SelAlways(FALSE);
    // Both conditions are needed for the highlight to go: the setting is off and the list does not
    // have the focus. The row itself is still selected.
    list.clearFocus();
    shot = list.viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(150, list.rowRect(0).top() + 1), GetSysColor(COLOR_HIGHLIGHT));
}

} // namespace
