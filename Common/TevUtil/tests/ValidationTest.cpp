/*
 * Tests the exchange of values between dialog edits and variables, with its checks and messages,
 * and also registry values and the cutting of rectangles. RunDataExchange loads the edits when its
 * flag is false and saves from them when it is true. While saving, a failed check reports through
 * the current message service and ends the exchange, which then returns false.
 * ScopedRecordingMessages takes the place of that service, so it has to exist before a check can
 * fail; the tests then read the ids, texts and styles it collected.
 */
#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/RegValue.h"
#include "Common/TevUtil/Slicer.h"
#include "Common/TevUtil/TevUtil.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

using namespace TevUtil;
using Platform::Registry::Key;

namespace {

// The two ids must differ, since the exchange finds an edit by its id alone.
constexpr int IDC_VALUE = 1001;
constexpr int IDC_OTHER = 1002;

// A dialog with two edits, the way the dialog bases give controls their ids.
class TwoEdits : public QDialog {
public:
    TwoEdits()
    {
        auto* layout = new QVBoxLayout(this);
        // The dialog is the parent of both edits and deletes them, so the pointers are valid only
        // as long as the dialog.
        layout->addWidget(value = new QLineEdit(this));
        layout->addWidget(other = new QLineEdit(this));
        SetControlId(value, IDC_VALUE);
        SetControlId(other, IDC_OTHER);
    }
    QLineEdit* value;
    QLineEdit* other;
};

// Runs one saving exchange that prepares the edit and applies check.
bool save(TwoEdits& dialog, const std::function<void(CDataExchange*)>& check)
{
    return RunDataExchange(&dialog, true, [&](CDataExchange* dx) {
        // Comes before the check, so that a failure knows which edit should get the focus.
        dx->PrepareEditCtrl(IDC_VALUE);
        check(dx);
    });
}

} // namespace

TEST(ValidationTest, TextExchangeMovesAnEditsTextAsItStands)
{
    TwoEdits dialog;
    // Blanks at the ends and inside, a null string and a comma must all pass through unchanged.
    // The null string shows as an empty edit.
    const QString texts[] = {QStringLiteral(" two  words "), QString(), QStringLiteral("3,4")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QString value = text;
        // Gives the second edit a text of its own, so that an exchange with the wrong control
        // would be noticed.
        dialog.other->setText(QStringLiteral("other"));
        ASSERT_TRUE(
            RunDataExchange(&dialog, false, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, value); }));
        EXPECT_EQ(dialog.value->text(), text);
        // The addition makes the edit differ from the variable, so the save has to read the edit
        // to pass.
        dialog.value->setText(dialog.value->text() + QStringLiteral(" typed"));
        ASSERT_TRUE(
            RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, value); }));
        EXPECT_EQ(value, text + QStringLiteral(" typed"));
        EXPECT_EQ(dialog.other->text(), QStringLiteral("other"));
    }
}

TEST(ValidationTest, NumericChecksShowTheirOwnOrTheGivenMessageThroughTheService)
{
    using Check = std::function<void(CDataExchange*)>;
    struct Case {
        const char* what;
        Check check;
        bool passes;
        UINT message; // when it fails
    };
    // A message id of 0 selects the check's own message, which differs between integers and reals:
    // Positive gives 15501 for 0L but 15502 for -0.5. Zero fails Negative and Positive but passes
    // NotPositive and NotNegative. The last argument of NonEmpty tells whether blanks alone count
    // as content, so two blanks fail with false and pass with true.
    const Case cases[] = {
        {"Negative(0)", [](CDataExchange* dx) { DDV_Negative(dx, 0L, 0); }, false, 15503},
        {"Negative(-1)", [](CDataExchange* dx) { DDV_Negative(dx, -1L, 0); }, true, 0},
        {"Negative(0.0)", [](CDataExchange* dx) { DDV_Negative(dx, 0.0, 0); }, false, 15504},
        {"Positive(0)", [](CDataExchange* dx) { DDV_Positive(dx, 0L, 0); }, false, 15501},
        {"Positive(0.5)", [](CDataExchange* dx) { DDV_Positive(dx, 0.5, 0); }, true, 0},
        {"Positive(-0.5)", [](CDataExchange* dx) { DDV_Positive(dx, -0.5, 0); }, false, 15502},
        {"NotPositive(1)", [](CDataExchange* dx) { DDV_NotPositive(dx, 1L, 0); }, false, 15505},
        {"NotPositive(0.0)", [](CDataExchange* dx) { DDV_NotPositive(dx, 0.0, 0); }, true, 0},
        {"NotPositive(1e-9)", [](CDataExchange* dx) { DDV_NotPositive(dx, 1e-9, 0); }, false, 15506},
        {"NotNegative(-1)", [](CDataExchange* dx) { DDV_NotNegative(dx, -1L, 0); }, false, 15507},
        {"NotNegative(0.0)", [](CDataExchange* dx) { DDV_NotNegative(dx, 0.0, 0); }, true, 0},
        {"NotNegative(-0.1)", [](CDataExchange* dx) { DDV_NotNegative(dx, -0.1, 0); }, false, 15508},
        {"Negative(5, id)", [](CDataExchange* dx) { DDV_Negative(dx, 5L, 4711); }, false, 4711},
        {"NonEmpty('')", [](CDataExchange* dx) { DDV_NonEmptyString(dx, QString(), 0, true); }, false, 15500},
        {"NonEmpty('  ')", [](CDataExchange* dx) { DDV_NonEmptyString(dx, QStringLiteral("  "), 0, false); },
         false, 15500},
        {"NonEmpty('  ', blanks)",
         [](CDataExchange* dx) { DDV_NonEmptyString(dx, QStringLiteral("  "), 0, true); }, true, 0},
        {"NonEmpty('a', id)",
         [](CDataExchange* dx) { DDV_NonEmptyString(dx, QStringLiteral("a"), 12, false); }, true, 0},
        {"bool(false, id)", [](CDataExchange* dx) { DDV_bool(dx, false, 777); }, false, 777},
    };
    TwoEdits dialog;
    for (const Case& c : cases) {
        // A new recorder for each case, so the ids below belong to this check alone.
        ScopedRecordingMessages messages;
        EXPECT_EQ(save(dialog, c.check), c.passes) << c.what;
        if (c.passes) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.what;
        } else {
            // Exactly one message is expected. The next lines read the first entry, so this has to
            // stop the test when there is none.
            ASSERT_EQ(messages.ids(), QList<UINT>{c.message}) << c.what;
            EXPECT_EQ(messages.messages().first().style, MB_ICONEXCLAMATION | MB_OK);
            EXPECT_EQ(messages.messages().first().text, TevUtilString(c.message));
        }
    }
    // Loading never validates.
    ScopedRecordingMessages messages;
    // The value 1 would fail this check when saving, so only the direction lets it pass.
    EXPECT_TRUE(RunDataExchange(&dialog, false, [](CDataExchange* dx) { DDV_Negative(dx, 1L, 0); }));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(ValidationTest, FailureStopsTheExchangeAtTheFirstBadValue)
{
    TwoEdits dialog;
    dialog.show();
    ScopedRecordingMessages messages;
    bool reachedSecond = false;
    // The second edit is prepared first, against the order in the layout. The focus can then only
    // end up there because it was the edit prepared last before the failure.
    EXPECT_FALSE(RunDataExchange(&dialog, true, [&](CDataExchange* dx) {
        dx->PrepareEditCtrl(IDC_OTHER);
        DDV_Positive(dx, -1L, 0);
        // Never reached, as a failed check does not return to the code that called it. That is why
        // the second bad value adds no message.
        reachedSecond = true;
        dx->PrepareEditCtrl(IDC_VALUE);
        DDV_Positive(dx, -1L, 0);
    }));
    EXPECT_FALSE(reachedSecond);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_TEV_GREATER_THAN_ZERO});
    EXPECT_EQ(dialog.focusWidget(), dialog.other);
}

TEST(ValidationTest, NumberAndDateExchangeWithEdits)
{
    TwoEdits dialog;
    // The 2 is the number of decimals shown, so 1.5 loads as 1.50.
    CIntlNumber number(0x0409, 1.5, 2);
    ASSERT_TRUE(
        RunDataExchange(&dialog, false, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, number, 15502); }));
    EXPECT_EQ(dialog.value->text(), QStringLiteral("1.50"));

    ScopedRecordingMessages messages;
    // The comma separates thousands here, so the text reads as 1234.5.
    dialog.value->setText(QStringLiteral("1,234.5"));
    EXPECT_TRUE(
        RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, number, 15502); }));
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1234.5);

    // A text that is no number shows the given message and marks the object invalid, but the last
    // good number, 1234.5, stays in it.
    dialog.value->setText(QStringLiteral("1-2"));
    EXPECT_FALSE(
        RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, number, 15502); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{15502});
    // No icon here, unlike the checks on plain numbers, which add MB_ICONEXCLAMATION.
    EXPECT_EQ(messages.messages().first().style, MB_OK);
    EXPECT_FALSE(number.IsValid());
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1234.5);

    // Without a prompt a bad text passes silently and leaves the number invalid.
    messages.clear();
    EXPECT_TRUE(
        RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, number, 0); }));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(number.IsValid());

    CIntlDateTime when;
    dialog.value->setText(QStringLiteral("someday"));
    // The call reads the edit and fills the date in one step, so no separate DDX_Text goes before
    // it.
    EXPECT_FALSE(
        RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDV_IsValidDateTime(dx, IDC_VALUE, when); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_TEV_PARSE_DATETIME});
    dialog.value->setText(QStringLiteral("2002-12-25T12:00:00"));
    EXPECT_TRUE(
        RunDataExchange(&dialog, true, [&](CDataExchange* dx) { DDV_IsValidDateTime(dx, IDC_VALUE, when); }));
    // A DATE counts days from 30 December 1899, with the time as a fraction: 37615 is 25 December
    // 2002 and noon adds 0.5.
    EXPECT_DOUBLE_EQ(DATE(when), 37615.5);
}

TEST(ValidationTest, NewFileNamesMayNotHoldTheDatasetSeparators)
{
    TwoEdits dialog;
    // Slashes, backslashes, a drive's colon, blanks and accented letters are all allowed.
    for (const char* good : {"/data/sample.spc", "C:\\data\\a b.spc", "r\xc3\xa9sum\xc3\xa9.spc"})
        EXPECT_TRUE(IsValidNewFileName(QString::fromUtf8(good))) << good;
    // The characters are refused anywhere in the path, as the last name has one in its folder.
    for (const char* bad : {"/data/a?b.spc", "/data/a|b.spc", "/da|ta/x.spc"}) {
        QString message;
        EXPECT_FALSE(IsValidNewFileName(QString::fromUtf8(bad), &message)) << bad;
        EXPECT_TRUE(message.contains(QString::fromUtf8(bad))) << message.toStdString();
        ScopedRecordingMessages messages;
        EXPECT_FALSE(save(dialog, [&](CDataExchange* dx) { DDV_NewFileName(dx, QString::fromUtf8(bad)); }));
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_TEV_RESERVED_FILE_CHARS});
        // The check shows the same text that IsValidNewFileName hands back, with the refused name
        // in it.
        EXPECT_EQ(messages.messages().first().text, message);
    }
}

TEST(MessageServiceTest, ScopesNestAndAnswersComeFromTheQueueOrTheDefaultButton)
{
    RecordingMessageService outer;
    ScopedMessageService outerScope(outer);
    {
        ScopedRecordingMessages inner;
        // Used up by the first box. A Yes/No box would answer Yes by default, so the No proves
        // that the queue goes first.
        inner.queueAnswer(IDNO);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Save?"), MB_YESNO | MB_ICONQUESTION), IDNO);
        // The queue is empty by now, so the third button, Cancel, answers.
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Again?"), MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
        EXPECT_EQ(AfxMessageBox(IDS_TEV_EMPTY_VALUE), IDOK);
        ASSERT_EQ(inner.messages().size(), 3);
        EXPECT_EQ(inner.messages().at(0).text, QStringLiteral("Save?"));
        // A message given as text has no id and records 0, while one given by id keeps it.
        EXPECT_EQ(inner.messages().at(0).id, 0u);
        EXPECT_EQ(inner.messages().at(2).id, UINT(IDS_TEV_EMPTY_VALUE));
    }
    // The end of the inner scope brings the outer service back, which has seen none of the three
    // messages so far.
    EXPECT_EQ(&messageService(), &outer);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("x"), MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(outer.messages().size(), 1);

    // The order matters, because MB_DEFBUTTON2 and MB_DEFBUTTON3 pick a button by its place in
    // this list.
    EXPECT_EQ(messageButtons(MB_ABORTRETRYIGNORE), QList<int>({IDABORT, IDRETRY, IDIGNORE}));
    EXPECT_EQ(defaultAnswer(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(defaultAnswer(MB_OK | MB_DEFBUTTON3), IDOK); // no third button
}

TEST(MessageServiceTest, TheDefaultServiceShowsAMessageBoxWithTheStylesButtons)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText, text;
    int buttonCount = 0;
    // Answers the box once it is up: looks at it, then presses No.
    QTimer::singleShot(0, [&] {
        // AfxMessageBox waits in an event loop of its own, so a timer started before the call
        // fires while the box is open. Started after it, the timer would come too late to close
        // the box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        buttonCount = int(box->buttons().size());
        // The label is copied because the box no longer exists when the checks below run.
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Ends the box's event loop, which lets AfxMessageBox return with IDNO.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Overwrite?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(text, QStringLiteral("Overwrite?"));
    EXPECT_EQ(buttonCount, 2);
    // The label of a standard button depends on style and language, so it is taken from a real
    // button instead of being written out.
    QMessageBox probe;
    EXPECT_EQ(defaultText, probe.addButton(QMessageBox::No)->text());

    // Closing a box with a Cancel button answers Cancel.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Retry?"), MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
}

class RegValueTest : public Testing::TempEnvTest {};

TEST_F(RegValueTest, WritesAndReadsValuesUnderOptionalSubkeys)
{
    const Key root = Key::currentUser();
    EXPECT_TRUE(SetRegValue(root, QStringLiteral("Software\\Orvexa\\Grid"), QStringLiteral("Font"),
                            QStringLiteral("Arial,10")));
    const DWORD width = 120;
    // An empty subkey means the root key itself. This form takes raw bytes, so the size and the
    // type have to be given.
    EXPECT_TRUE(
        SetRegValue(root, QString(), QStringLiteral("Width"), &width, sizeof width, 4 /* REG_DWORD */));

    QString text;
    CRegResults results;
    EXPECT_TRUE(GetRegValue(root, QStringLiteral("Software\\Orvexa\\Grid"), QStringLiteral("Font"), text,
                            QString(), &results));
    EXPECT_EQ(text, QStringLiteral("Arial,10"));
    // Type 1 is REG_SZ, chosen by the form that takes a string.
    EXPECT_EQ(results.type, 1u);

    DWORD read = 0;
    EXPECT_TRUE(GetRegValue(root, QString(), QStringLiteral("Width"), &read, sizeof read, &results));
    EXPECT_EQ(read, 120u);
    EXPECT_EQ(results.size, 4u);
    EXPECT_EQ(results.type, 4u);
    // A null buffer asks for the size only.
    EXPECT_TRUE(GetRegValue(root, QString(), QStringLiteral("Width"), nullptr, 0, &results));
    EXPECT_EQ(results.size, 4u);
    // Too small a buffer fails but reports the size.
    WORD small = 0;
    // A WORD has 2 bytes and the stored DWORD 4, so a caller can learn from the result how much
    // room is needed.
    EXPECT_FALSE(GetRegValue(root, QString(), QStringLiteral("Width"), &small, sizeof small, &results));
    EXPECT_EQ(results.size, 4u);

    // Missing values: the default when there is one, else false with the text untouched.
    text = QStringLiteral("untouched");
    EXPECT_FALSE(
        GetRegValue(root, QStringLiteral("Software\\Orvexa\\Grid"), QStringLiteral("Missing"), text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    // A missing key is treated like a missing value.
    EXPECT_FALSE(GetRegValue(root, QStringLiteral("No\\Such\\Key"), QStringLiteral("Font"), text));
    EXPECT_TRUE(GetRegValue(root, QStringLiteral("No\\Such\\Key"), QStringLiteral("Font"), text,
                            QStringLiteral("Courier"), &results));
    EXPECT_EQ(text, QStringLiteral("Courier"));
    // The results describe the default as if it had been stored: seven characters and the closing
    // zero make 8, with the type of a string.
    EXPECT_EQ(results.size, 8u);
    EXPECT_EQ(results.type, 1u);
    Key none;
    EXPECT_NE(root.open(QStringLiteral("No\\Such\\Key"), none), ERROR_SUCCESS); // reading created nothing
}

TEST(SlicerTest, PiecesAgainstTheRemainingRectangle)
{
    struct Case {
        RECT remaining;
        RECT piece;
        UINT flags;
        RECT expected;
        RECT remainingAfter;
    };
    // Flag 0x1 cuts along the height and 0x2 along the width; 0x8 measures from the bottom instead
    // of the top, 0x4 from the right instead of the left. A side without its flag keeps the full
    // extent. For the header, left is 10 + 2 = 12, top 20 + 3 = 23 and bottom 20 + 8 = 28, right
    // stays 110, and the rest begins at 28. An offset in the cutting direction is used up too: the
    // left column starts at 5, yet the rest begins at 25. In the mirrored case 5 and 25 count down
    // from 100, giving 95 and 75.
    const Case cases[] = {
        // Footer strip from the bottom.
        {{0, 0, 100, 50}, {0, 0, 100, 10}, 0x9, {0, 40, 100, 50}, {0, 0, 100, 40}},
        // Column on the left.
        {{0, 0, 100, 50}, {5, 0, 25, 50}, 0x2, {5, 0, 25, 50}, {25, 0, 100, 50}},
        // Header strip at the top with offsets.
        {{10, 20, 110, 80}, {2, 3, 0, 8}, 0x1, {12, 23, 110, 28}, {10, 28, 110, 80}},
        // Column on the right.
        {{0, 0, 100, 50}, {0, 0, 30, 0}, 0x6, {70, 0, 100, 50}, {0, 0, 70, 50}},
        // Corner boxes.
        {{0, 0, 100, 50}, {0, 0, 20, 10}, 0x3, {0, 0, 20, 10}, {20, 10, 100, 50}},
        {{0, 0, 100, 50}, {0, 0, 20, 10}, 0xF, {80, 40, 100, 50}, {0, 0, 80, 40}},
        // A mirrored remaining rectangle measures the other way.
        {{100, 0, 0, 50}, {5, 0, 25, 50}, 0x2, {95, 0, 75, 50}, {75, 0, 0, 50}},
    };
    for (const Case& c : cases) {
        CSlicer slicer(c.remaining);
        CRect piece = c.piece;
        // With true as the last argument the slicer gives up the part that was cut off.
        ASSERT_TRUE(slicer.Slice(piece, c.flags, true)) << c.flags;
        EXPECT_EQ(piece, c.expected) << "flags " << c.flags;
        EXPECT_EQ(static_cast<const RECT&>(slicer), c.remainingAfter) << "flags " << c.flags;

        CSlicer unchanged(c.remaining);
        CRect again = c.piece;
        // As a const object the slicer computes the same piece but keeps its own rectangle.
        ASSERT_TRUE(std::as_const(unchanged).Slice(again, c.flags));
        EXPECT_EQ(again, c.expected);
        EXPECT_EQ(static_cast<const RECT&>(unchanged), c.remaining);
    }
    // None of these values has 0x1 or 0x2, so there is no direction to cut in. The call fails and
    // must leave both the piece and the slicer as they were.
    for (UINT flags : {0x0u, 0x4u, 0x8u, 0xCu}) {
        CSlicer slicer(RECT{0, 0, 100, 50});
        CRect piece{1, 2, 3, 4};
        EXPECT_FALSE(slicer.Slice(piece, flags, true)) << flags;
        EXPECT_EQ(piece, (RECT{1, 2, 3, 4}));
        EXPECT_EQ(static_cast<const RECT&>(slicer), (RECT{0, 0, 100, 50}));
    }
}

TEST(ValidationTest, StandardExchangeParsesNumbersAndChecksRanges)
{
    TwoEdits dialog;
    struct Case {
        QString text;
        bool real; // a double (else an int)
        // Held as doubles for both kinds and cast to int for the integer check, so integer cases
        // need whole numbers here.
        double low, high;
        bool passes;
        double value;     // when it passes
        UINT message;     // when it fails
        QString shown;    // the message's text
    };
    // Both limits belong to the range, so 64 passes and 65 does not. The text nan is read as a
    // number but lies in no range, so it gets the range message. A comma is refused here, unlike
    // in the exchange with CIntlNumber. 4294967296 is 2 to the power of 32 and does not fit an
    // int; cut to 32 bits it would become 0 and pass, so it has to fail while being read.
    const Case cases[] = {
        {" 340.85 ", true, 295, 364, true, 340.85, 0, {}},
        {"-2.5e1", true, -30, 0, true, -25, 0, {}},
        {"294.9", true, 295, 364, false, 0, IDS_TEV_PARSE_REAL_RANGE, "Please enter a number between 295 and 364."},
        {"364.1", true, 295, 364, false, 0, IDS_TEV_PARSE_REAL_RANGE, "Please enter a number between 295 and 364."},
        {"nan", true, 295, 364, false, 0, IDS_TEV_PARSE_REAL_RANGE, "Please enter a number between 295 and 364."},
        {"3,4", true, 0, 9, false, 0, IDS_TEV_PARSE_REAL, "Please enter a number."},
        {"", true, 0, 9, false, 0, IDS_TEV_PARSE_REAL, "Please enter a number."},
        {"64", false, 0, 64, true, 64, 0, {}},
        {"65", false, 0, 64, false, 0, IDS_TEV_PARSE_INT_RANGE, "Please enter an integer between 0 and 64."},
        {"1.5", false, 0, 64, false, 0, IDS_TEV_PARSE_INT, "Please enter an integer."},
        {"4294967296", false, 0, 64, false, 0, IDS_TEV_PARSE_INT, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ScopedRecordingMessages messages;
        dialog.value->setText(c.text);
        double real = -1;
        int whole = -1;
        const bool passed = RunDataExchange(&dialog, true, [&](CDataExchange* dx) {
            if (c.real) {
                // The exchange comes before the range check, which tests the variable and not the
                // edit. A text that cannot be read ends the run here, so the range check adds no
                // second message.
                DDX_Text(dx, IDC_VALUE, real);
                DDV_MinMaxDouble(dx, real, c.low, c.high);
            } else {
                DDX_Text(dx, IDC_VALUE, whole);
                DDV_MinMaxInt(dx, whole, int(c.low), int(c.high));
            }
        });
        EXPECT_EQ(passed, c.passes);
        if (c.passes) {
            // An exact comparison works, as the edit's text and the literal in the table give the
            // same double.
            EXPECT_EQ(c.real ? real : double(whole), c.value);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
            EXPECT_EQ(messages.messages().first().text, c.shown);
        }
    }
    // Loading writes the value in its shortest form.
    double value = 340.8;
    ASSERT_TRUE(RunDataExchange(&dialog, false, [&](CDataExchange* dx) { DDX_Text(dx, IDC_VALUE, value); }));
    EXPECT_EQ(dialog.value->text(), QStringLiteral("340.8"));
}
