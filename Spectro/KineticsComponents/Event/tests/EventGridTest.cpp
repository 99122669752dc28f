// The event rows in the grid: the cells of each column, their alignment, the date in the user's
// locale, and the text export with the table's quoting.
#include "EventTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace EventGridTesting {

using namespace EventTestSupport;
using TevGrid::CGXStyle;

// Checks what the event grid shows and exports, using a control that stays unshown. A test hands
// its events to fill, which builds one list, and then reads cells through cell or an exported file
// through readAll to compare with expected text. Row names are read back from the list, since the
// numbers go on counting from rows made earlier in the same process. Each call of fill makes a new
// control, so no rows carry over between cases.
class EventGridTest : public EventTest {
protected:
    // One list "L" with the events, in an unshown control.
    struct Filled {
        // control is taken from host, so a Filled has to stay alive for as long as its control
        // pointer is used.
        std::unique_ptr<EventHost> host;
        CEventCtl* control;
        std::vector<QString> numbers; // the rows' names, in order
    };
    Filled fill(const std::vector<std::tuple<DATE, DATE, QString>>& events)
    {
        Filled f{newControl(false), nullptr, {}};
        f.control = f.host->control;
        EXPECT_TRUE(f.control->CreateEventData("L"));
        for (const auto& [start, end, text] : events)
            EXPECT_TRUE(f.control->AddEventItem("L", start, end, text));
        for (DWORD i = 0; i < f.control->List("L")->RowCount(); ++i)
            f.numbers.push_back(f.control->List("L")->DataByIndex(i)->RowName());
        return f;
    }
    static QString cell(CEventCtl* control, DWORD row, UINT field)
    {
        CEventGrid* grid = control->grid();
        // The row number sits in column 0, the header column, and is read there directly; for
        // other fields the grid is asked for the column. Row 0 holds the titles, so the first
        // event is row 1.
        return grid->GetValueRowCol(row, field == FieldNumber ? 0 : grid->FindCol(field));
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // The marker text makes a file that can't be opened fail the comparison visibly, where an
        // empty result could pass for an empty export.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
};

TEST_F(EventGridTest, LengthShowsHoursMinutesAndSecondsOfTheSpanOnly)
{
    // A DATE counts days, so 59.6 / 86400 is 59.6 seconds, which rounds to 60 and carries into the
    // minute as 00:01:00. An end before its start keeps the sign: 11:30 to 11:00 gives -00:30:00.
    const struct {
        DATE start, end;
        const char* length;
    } cases[] = {
        {at(10, 0), at(11, 30), "01:30:00"},
        {at(10, 0), at(11, 0, 1), "01:00:00"}, // 25 hours: the whole day is not shown
        {at(10, 0), at(10, 0), "00:00:00"},
        {at(10, 0), at(10, 0) + 59.6 / 86400, "00:01:00"}, // seconds round to the nearest
        {at(11, 30), at(11, 0), "-00:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Filled f = fill({{c.start, c.end, QStringLiteral("x")}});
        EXPECT_EQ(cell(f.control, 1, FieldLength), QString::fromLatin1(c.length));
        EXPECT_EQ(cell(f.control, 1, FieldNumber), f.numbers[0]);
        EXPECT_EQ(cell(f.control, 1, FieldDescription), "x");
    }
}

TEST_F(EventGridTest, RowsAreNumberedInCreationOrderAcrossLists)
{
    Filled f = fill({{at(10, 0), at(10, 5), "a"}, {at(10, 5), at(10, 9), "b"}});
    ASSERT_TRUE(f.control->CreateEventData("M"));
    ASSERT_TRUE(f.control->AddEventItem("M", at(11, 0), at(11, 1), "c"));
    // The first number depends on what ran before, so only the steps from it are fixed. toUInt
    // gives 0 for text that isn't a number, which the check for more than 0 also catches.
    const unsigned first = f.numbers[0].toUInt();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(f.numbers[1], QString::number(first + 1));
    // The count runs on across lists: if "a" is 5 and "b" is 6, the first row of "M" is 7, not 1.
    EXPECT_EQ(f.control->List("M")->DataByIndex(0)->RowName(), QString::number(first + 2));
}

TEST_F(EventGridTest, DateAndTimeFollowTheUsersLocale)
{
    // Five past one in the afternoon tells the clocks apart: the 24-hour text "13:05" does not
    // contain "1:05", so the en-US case can't pass with German formatting.
    const struct {
        const char* locale;
        const char* date;
        const char* time;
    } cases[] = {
        {"en-US", "12/15/25", "1:05"},
        {"de-DE", "15.12.25", "13:05"},
    };
    QStringList shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        useLocale(c.locale);
        Filled f = fill({{at(13, 5), at(14, 0), QString()}});
        const QString text = cell(f.control, 1, FieldDateTime);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.date))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.time))) << text.toStdString();
        shown << text;
    }
    // Both cases add their text even when an expectation in the loop fails, so the two indexes are
    // in range here.
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(EventGridTest, NumberCentredTimesRightDescriptionLeftAndNothingEditable)
{
    Filled f = fill({{at(10, 0), at(11, 30), "x"}});
    CEventGrid* grid = f.control->grid();
    const struct {
        ROWCOL col;
        CGXStyle::HorzAlign alignment;
    } cases[] = {
        {0, CGXStyle::center},
        {grid->FindCol(FieldDateTime), CGXStyle::right},
        {grid->FindCol(FieldLength), CGXStyle::right},
        {grid->FindCol(FieldDescription), CGXStyle::left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid->ComposeStyleRowCol(1, c.col).GetHorizontalAlignment(), c.alignment) << c.col;
    // EditCell has to refuse the text for each of the three columns; the cell read afterwards
    // confirms that the refusal also left the description as it was.
    for (UINT field : {FieldDateTime, FieldLength, FieldDescription})
        EXPECT_FALSE(grid->EditCell(1, grid->FindCol(field), "typed")) << field;
    EXPECT_EQ(cell(f.control, 1, FieldDescription), "x");
}

TEST_F(EventGridTest, TextExportQuotesOnlyWhatTheFormatAsks)
{
    Filled f = fill({{at(10, 0), at(11, 30), QStringLiteral("plain")},
                     {at(12, 0), at(12, 1), QStringLiteral("a, b; \"c\"")}});
    // The dates are taken from the grid, so the expected files hold in whatever locale the test
    // runs.
    const QString dt1 = cell(f.control, 1, FieldDateTime), dt2 = cell(f.control, 2, FieldDateTime);
    const QString n1 = f.numbers[0], n2 = f.numbers[1];
    QTemporaryDir dir;
    // The second description holds a comma, a semicolon and double quotes. With " as qualifier the
    // inner quotes are doubled, with ' they stay single, and delimited text adds no quoting at
    // all. Row numbers stay bare in CSV too. Of ";;" and "'x" only the first character is used.
    const struct {
        const char* name;
        bool csv;
        const char* delimiter;
        const char* qualifier;
        QString expected;
    } cases[] = {
        {"csv", true, ",", "\"",
         QStringLiteral("\"No.\",\"Date and Time\",\"Length\",\"Description\"\r\n"
                        "%1,\"%2\",\"01:30:00\",\"plain\"\r\n"
                        "%3,\"%4\",\"00:01:00\",\"a, b; \"\"c\"\"\"\r\n")
             .arg(n1, dt1, n2, dt2)},
        {"csv, the first character of each", true, ";;", "'x",
         QStringLiteral("'No.';'Date and Time';'Length';'Description'\r\n"
                        "%1;'%2';'01:30:00';'plain'\r\n"
                        "%3;'%4';'00:01:00';'a, b; \"c\"'\r\n")
             .arg(n1, dt1, n2, dt2)},
        {"delimited text", false, "\t", "",
         QStringLiteral("No.\tDate and Time\tLength\tDescription\r\n"
                        "%1\t%2\t01:30:00\tplain\r\n"
                        "%3\t%4\t00:01:00\ta, b; \"c\"\r\n")
             .arg(n1, dt1, n2, dt2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The list was created as "L" and is asked for as "l", so this also checks that the lookup
        // ignores case.
        ASSERT_TRUE(c.csv ? f.control->SaveAsCSV("l", path, c.delimiter, c.qualifier)
                          : f.control->SaveAsASCII("l", path, c.delimiter));
        EXPECT_EQ(QString::fromUtf8(readAll(path)), c.expected);
    }
    // An unknown list name has to fail before a file is created at the path.
    EXPECT_FALSE(f.control->SaveAsCSV("nobody", dir.filePath("none"), ",", "\""));
    EXPECT_FALSE(QFile::exists(dir.filePath("none")));
}

} // namespace EventGridTesting
