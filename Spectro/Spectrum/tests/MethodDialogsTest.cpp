// The sample preparation page, the analyst and comment dialog, the baseline dialog and their date
// and time bar, driven offscreen by keys.
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Document/GotoWLDialog.h"
#include "Spectro/Spectrum/Method/AnalystCommentDlg.h"
#include "Spectro/Spectrum/Method/BaselineParamsDialog.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/Method/SampPrepPage.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace MethodDialogsTesting {

// Plays the document that the analyst dialog asks through m_pDocument. A test changes its state by
// setting store and glp between dialogs. The other answers are fixed, with no instrument, no
// report maker and security mode off.
class TestHost : public CMeasurePageHost {
public:
    CInstrument* GetInstrument() override { return nullptr; }
    // The host keeps its own reference in store and hands out the bare pointer. A null store is
    // how a test sets up the state without login.
    ITEVSecurityStore* GetSecurityStore() override { return store.get(); }
    BOOL IsGLPCompliant() override { return glp; }
    BOOL IsSecurityMode() override { return FALSE; }
    BOOL CanPrintReport() override { return TRUE; }
    ITEVReportMaker* GetReportMaker() override { return nullptr; }
    void SetStatusBarText(const QString& text) override { status = text; }

    ComPtr<Testing::FakeSecurityStore> store;
    BOOL glp = FALSE;
    QString status;
};

// Presses the bar's button for a command by keys, as a keyboard user would.
void pressBarButton(CDateTimeToolBar* bar, UINT command)
{
    // Actions are found by position: 0 is the time, and any other command takes 1, the date.
    // Reordering the bar's actions would press the wrong button here.
    QAction* action = bar->actions().value(command == ID_INSERT_TIME ? 0 : 1);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    // A failed ASSERT leaves this helper but not the calling test, which then goes on to its own
    // checks.
    ASSERT_NE(button, nullptr);
    // The focus leaves the edit before the press, so a test that expects text also checks that the
    // bar remembers which edit had the focus last.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
}

// The texts the time button may have inserted around the moment it was pressed.
QStringList timesAround(const std::function<void()>& action)
{
    // The time is formatted before and after the action because the clock may move on while the
    // button is pressed. Callers accept either text, so such a change does not fail a test.
    const QString before = TevUtil::CIntlDateTime::GetCurrentTime().TimeFormat();
    action();
    return {before, TevUtil::CIntlDateTime::GetCurrentTime().TimeFormat()};
}

// Saves the page through its own IPersistStreamInit into a fresh memory stream and returns the
// bytes, so a test can compare them or load them into a second page.
QByteArray savedStream(CModuleBasePropPage& page)
{
    ComPtr<IPersistStreamInit> persist;
    EXPECT_EQ(page.GetPersistStreamInit(persist.put()), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    QByteArray bytes;
    GetHGlobalFromStream(stream.get(), &bytes);
    return bytes;
}

// Each test gets a new fixture, hence an empty message list and a host without login or GLP.
// Messages are recorded here, so a refused OK can be checked by its id.
class MethodDialogsTest : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages;
    TestHost host;
};

TEST_F(MethodDialogsTest, SamplePreparationStoresFiveStringsAndKeepsLineBreaks)
{
    CSampPrepPPG page;
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(page.GetPersistStreamInit(persist.put()), S_OK);
    ASSERT_EQ(persist->InitNew(), S_OK);
    // After InitNew the five strings are empty and each takes a single zero byte in the stream, so
    // the whole page saves as five zero bytes.
    EXPECT_EQ(savedStream(page), QByteArray(5, '\0'));

    page.m_strWeight = QStringLiteral("1.5 g");
    // Both kinds of line break are mixed on purpose. If saving or loading turned "\r\n" into "\n",
    // or the reverse, the comparison after the load would fail.
    page.m_strAdditionalInfo = QStringLiteral("first line\r\nsecond line\nthird");
    page.m_strDilution = QStringLiteral("1:10");
    const QByteArray bytes = savedStream(page);
    CSampPrepPPG loaded;
    ComPtr<IPersistStreamInit> other;
    ASSERT_EQ(loaded.GetPersistStreamInit(other.put()), S_OK);
    ComPtr<IStream> stream;
    // This time the stream is opened on the saved bytes, so Load reads what the first page wrote.
    ASSERT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, stream.put()), S_OK);
    ASSERT_EQ(other->Load(stream.get()), S_OK);
    EXPECT_EQ(loaded.m_strAdditionalInfo, page.m_strAdditionalInfo);
    EXPECT_EQ(loaded.m_strWeight, page.m_strWeight);
    EXPECT_EQ(loaded.m_strDilution, page.m_strDilution);
    // The volume was never set on the first page, so this checks that an empty string among filled
    // ones loads as empty.
    EXPECT_TRUE(loaded.m_strVolume.isEmpty());
}

TEST_F(MethodDialogsTest, SamplePageButtonsInsertOnlyIntoTheAdditionalInformation)
{
    CSampPrepPPG page;
    page.resize(420, 360);
    page.show();
    ASSERT_TRUE(page.InitPage());
    // Setting the focus has a reliable effect only in an active window, and the bar's choice of
    // edit depends on the focus, so the test waits here first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_NE(page.dateTimeBar(), nullptr);
    auto* weight = qobject_cast<QLineEdit*>(TevUtil::FindControl(&page, CSampPrepPPG::IDC_WEIGHT));
    auto* info =
        qobject_cast<QPlainTextEdit*>(TevUtil::FindControl(&page, CSampPrepPPG::IDC_ADDITIONAL_INFO));
    ASSERT_TRUE(weight && info);

    // With the focus in the weight edit the press must change nothing: the text goes neither into
    // the weight nor, as a fallback, into the additional information.
    weight->setFocus();
    pressBarButton(page.dateTimeBar(), ID_INSERT_TIME);
    EXPECT_TRUE(weight->text().isEmpty());
    EXPECT_TRUE(info->toPlainText().isEmpty());

    info->setFocus();
    QTest::keyClicks(info, QStringLiteral("made "));
    const QStringList times = timesAround([&] { pressBarButton(page.dateTimeBar(), ID_INSERT_TIME); });
    // "made " is five characters long, so mid(5) is what the button inserted after it.
    EXPECT_TRUE(times.contains(info->toPlainText().mid(5))) << info->toPlainText().toStdString();
    page.grab().save(QStringLiteral("/tmp/spectrum-sample-preparation-page.png"));
}

TEST_F(MethodDialogsTest, AnalystDialogFollowsLoginAndGlpModes)
{
    // Login mode: the logged-in user's full name, not editable.
    host.store = Testing::FakeSecurityStore::create();
    host.store->fullName = QStringLiteral("Ada Analyst");
    {
        CAnalystCommentDlg dialog;
        dialog.m_pDocument = &host;
        // A name already in the dialog's data must give way to the full name from the security
        // store.
        dialog.m_strAnalyst = QStringLiteral("someone else");
        // InitDialog alone fills the controls, which is enough here, as only the edit's text and
        // enabled state are checked and no key is sent.
        ASSERT_TRUE(dialog.InitDialog());
        EXPECT_EQ(dialog.analystEdit()->text(), QStringLiteral("Ada Analyst"));
        EXPECT_FALSE(dialog.analystEdit()->isEnabled());
    }
    // GLP mode without login: OK with an empty analyst shows 21156 and stays open.
    host.store = nullptr;
    // With the store gone and GLP on, the analyst can be typed but may not be left empty. The
    // earlier dialog is already destroyed by its block, so it does not see the host change.
    host.glp = TRUE;
    CAnalystCommentDlg dialog;
    dialog.m_pDocument = &host;
    dialog.m_strComment = QStringLiteral("abcd");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.analystEdit()->isEnabled());
    dialog.analystEdit()->setFocus();
    // Return in the edit acts as OK. The refusal has to leave three traces: exactly one message, a
    // dialog that is still open, and the focus back on the empty analyst edit.
    QTest::keyClick(dialog.analystEdit(), Qt::Key_Return);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_ANALYST_REQUIRED});
    EXPECT_FALSE(dialog.hasEnded());
    EXPECT_TRUE(dialog.analystEdit()->hasFocus());

    // The time button replaces the comment's selection at the caret.
    QTextCursor cursor = dialog.commentEdit()->textCursor();
    // Positions lie between characters, so an anchor at 1 and a caret at 3 select the second and
    // third letters of "abcd". After the insertion only "a" and "d" of the old text remain, one on
    // each side of the time.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor); // "bc"
    dialog.commentEdit()->setTextCursor(cursor);
    const QStringList times = timesAround([&] { pressBarButton(dialog.dateTimeBar(), ID_INSERT_TIME); });
    const QString comment = dialog.commentEdit()->toPlainText();
    EXPECT_TRUE(comment.startsWith(u'a') && comment.endsWith(u'd')) << comment.toStdString();
    // Taking size - 2 characters from index 1 drops the "a" and the "d" and leaves just the
    // inserted time.
    EXPECT_TRUE(times.contains(comment.mid(1, comment.size() - 2))) << comment.toStdString();
    dialog.grab().save(QStringLiteral("/tmp/spectrum-analyst-dialog.png"));

    QTest::keyClicks(dialog.analystEdit(), QStringLiteral("Ada"));
    dialog.analystEdit()->setFocus();
    QTest::keyClick(dialog.analystEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.m_strAnalyst, QStringLiteral("Ada"));
    // OK copies the comment from the edit, so the stored text includes the inserted time and not
    // the "abcd" the dialog started with.
    EXPECT_EQ(dialog.m_strComment, comment);
}

TEST_F(MethodDialogsTest, BaselineEndsRoundToOneDecimalMustDifferAndStayInRange)
{
    struct Case {
        const char* start;
        const char* end;
        bool closes;
        QList<UINT> messages; // empty list with closes false: the range check refused
        double startValue, endValue;
    };
    // Rounding comes before the comparison: 500.04 becomes 500.0, equals the other end and is
    // refused, while 500.05 becomes 500.1. The ends may come in either order, as 300 to 700 and
    // 500.1 to 400 both pass. 1200 lies above the limit of 1100, and "abc" is no number.
    const Case cases[] = {
        {"500.04", "500.0", false, {IDS_WAVELENGTHS_MUST_DIFFER}, 500.0, 500.0},
        {"500.05", "400", true, {}, 500.1, 400.0},
        {"300", "700", true, {}, 300.0, 700.0},
        {"1200", "400", false, {}, 0, 0},
        {"abc", "400", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // The recorder lives as long as the test, so without this the messages of earlier rows
        // would be counted again.
        messages.clear();
        CBaselineParamsDialog dialog(190.0, 1100.0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.startEdit()->setFocus();
        dialog.startEdit()->selectAll();
        QTest::keyClicks(dialog.startEdit(), QString::fromLatin1(c.start));
        QTest::keyClick(dialog.startEdit(), Qt::Key_Tab);
        EXPECT_TRUE(dialog.endEdit()->hasFocus());
        dialog.endEdit()->selectAll();
        QTest::keyClicks(dialog.endEdit(), QString::fromLatin1(c.end));
        if (QString::fromLatin1(c.start) == QStringLiteral("500.04"))
            dialog.grab().save(QStringLiteral("/tmp/spectrum-baseline-dialog.png"));
        QTest::keyClick(dialog.endEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.hasEnded(), c.closes) << c.start;
        // The rounded values are in the members after OK and also after the refusal of equal ends.
        // When the range or number check refuses, only the number of messages is compared, so the
        // zeros in those rows are not used.
        if (c.closes || !c.messages.isEmpty()) {
            EXPECT_EQ(messages.ids(), c.messages) << c.start;
            EXPECT_DOUBLE_EQ(dialog.m_dStart, c.startValue) << c.start;
            EXPECT_DOUBLE_EQ(dialog.m_dEnd, c.endValue) << c.start;
        } else {
            EXPECT_EQ(messages.messages().size(), 1) << c.start; // the range or number message
        }
    }
}

TEST_F(MethodDialogsTest, AskingForABaselineRangeAnswersTheUsersRangeOrFalse)
{
    struct Case {
        const char* what;
        const char* start; // typed over the offered value (null: kept)
        const char* end;
        Qt::Key key; // Return: OK, Escape: Cancel
        bool answered;
        double startAfter, endAfter;
    };
    // The offered start is above the end and is still accepted unchanged. The cancelled row types
    // the same values as the one before it, which shows that typed text reaches the caller only
    // through OK.
    const Case cases[] = {
        {"offered range taken", nullptr, nullptr, Qt::Key_Return, true, 700.0, 300.0},
        {"typed range", "650.5", "250", Qt::Key_Return, true, 650.5, 250.0},
        {"cancelled", "650.5", "250", Qt::Key_Escape, false, 700.0, 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shownStart, shownEnd;
        // AskRange does not return until its dialog closes, so the keys must be queued before the
        // call. The timer fires inside the dialog's event loop, and the locals captured by
        // reference are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CBaselineParamsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownStart = dialog->startEdit()->text();
            shownEnd = dialog->endEdit()->text();
            if (c.start) {
                dialog->startEdit()->setFocus();
                dialog->startEdit()->selectAll();
                QTest::keyClicks(dialog->startEdit(), QString::fromLatin1(c.start));
                QTest::keyClick(dialog->startEdit(), Qt::Key_Tab);
                dialog->endEdit()->selectAll();
                QTest::keyClicks(dialog->endEdit(), QString::fromLatin1(c.end));
            }
            if (c.key == Qt::Key_Return && !c.start)
                dialog->grab().save(QStringLiteral("/tmp/orvexa-baseline-range.png"));
            // The key goes to the widget with the focus, as a real key press would, and to the
            // dialog itself if nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, c.key);
        });
        // Both variables carry the offered range in and the answer out. They are reset for each
        // row, and after Escape they must still hold 700 and 300.
        double start = 700.0, end = 300.0;
        EXPECT_EQ(CBaselineParamsDialog::AskRange(nullptr, 190.0, 1100.0, start, end), c.answered);
        // The offered 700.0 is shown without a decimal part. The texts were read inside the timer,
        // because the dialog is gone by now.
        EXPECT_EQ(shownStart, QStringLiteral("700"));
        EXPECT_EQ(shownEnd, QStringLiteral("300"));
        EXPECT_DOUBLE_EQ(start, c.startAfter);
        EXPECT_DOUBLE_EQ(end, c.endAfter);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST_F(MethodDialogsTest, GoToWavelengthRoundsToOneDecimalAndStaysInRange)
{
    struct Case {
        double minimum, maximum;
        const char* typed;
        bool closes;
        double wavelength; // after OK
    };
    // The range is checked after rounding: 199.94 becomes 199.9 and is refused, while 199.95
    // becomes 200.0 and passes; 1100.05 becomes 1100.1 and is too high. Halves round away from
    // zero, so -0.05 gives -0.1. Of "12345678" the edit keeps seven characters, which gives
    // 1234567.
    const Case cases[] = {
        {200.0, 1100.0, "500.25", true, 500.3},  {-10.0, 1100.0, "-0.05", true, -0.1},
        {200.0, 1100.0, "199.94", false, 0},     {200.0, 1100.0, "199.95", true, 200.0},
        {200.0, 1100.0, "1100", true, 1100.0},   {200.0, 1100.0, "1100.05", false, 0},
        {200.0, 1100.0, "abc", true, 486.0}, // letters are not taken: the current wavelength stays
        {0.0, 1e7, "12345678", true, 1234567.0},
    };
    for (const Case& c : cases) {
        messages.clear();
        CGotoWLDialog dialog(GotoWLTemplate(), c.minimum, c.maximum);
        // The second decimal shows that OK reads the edit and not the old value: with "abc"
        // nothing is typed, the edit still says "486", and the result is 486.0 and not 486.04.
        dialog.m_dWavelength = 486.04;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The edit opens with the focus on the current wavelength, all of it selected.
        ASSERT_TRUE(dialog.wavelengthEdit()->hasFocus());
        EXPECT_EQ(dialog.wavelengthEdit()->selectedText(), QStringLiteral("486"));
        // The typed text replaces the selected "486", so no clearing is needed first.
        QTest::keyClicks(dialog.wavelengthEdit(), QString::fromLatin1(c.typed));
        EXPECT_LE(dialog.wavelengthEdit()->text().size(), 7) << c.typed;
        QTest::keyClick(dialog.wavelengthEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.hasEnded(), c.closes) << c.typed;
        if (c.closes) {
            EXPECT_DOUBLE_EQ(dialog.m_dWavelength, c.wavelength) << c.typed;
            EXPECT_TRUE(messages.messages().isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(messages.messages().size(), 1) << c.typed; // the range or number message
            EXPECT_TRUE(dialog.wavelengthEdit()->hasFocus()) << c.typed;
        }
    }
    // Escape closes without a move.
    CGotoWLDialog dialog(GotoWLTemplate(), 200.0, 1100.0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.wavelengthEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.hasEnded());
    // The last row of the table closed without a message, so anything recorded by now would come
    // from Escape.
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace MethodDialogsTesting
