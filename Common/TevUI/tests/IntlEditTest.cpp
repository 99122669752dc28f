/*
 * Drives a number-entry field and its formatting helpers with Qt events and checks the text,
 * notices and beeps that come of them. A recorder installed as event filter on the parent widget
 * plays the part of a dialog. Refused characters reach it as command events and keystrokes offered
 * by the edit filter reach it as notify events; its answer decides whether a beep sounds or a key
 * is swallowed. The fixture starts in the en-US user locale, so a test that needs another
 * convention sets it, or passes a locale id, before it types.
 */
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "TestSupport.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace IntlEditTesting {

// A parent that records the notices of its children and answers them.
class NoticeRecorder : public QObject {
public:
    // Given back as the result of each command event; -1 is the one answer that keeps the field
    // from beeping.
    LRESULT answer = 0;
    QList<UINT> commands;
    QList<QWidget*> senders;
    QList<EDFILTER> filters;
    // Written into the result of each EDFILTER record: true makes the filter report the keystroke
    // as swallowed.
    bool swallow = false;

protected:
    // Runs before the parent's own event handling. Returning true ends the delivery, so the parent
    // never overwrites the answer; other events go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == CCommandEvent::eventType()) {
            auto* command = static_cast<CCommandEvent*>(event);
            commands.append(command->wParam);
            senders.append(command->control);
            command->result = answer;
            return true;
        }
        if (event->type() == CNotifyEvent::eventType()) {
            auto* notice = static_cast<CNotifyEvent*>(event);
            if (notice->header->code == EDFILTER::Code) {
                auto* record = reinterpret_cast<EDFILTER*>(notice->header);
                // The record is copied before the answer is written into it, so the stored copy
                // keeps the result the sender put there. That is why a test can expect 0 in it
                // although the keystroke was swallowed.
                filters.append(*record);
                record->result = swallow;
                // Marks the notice as handled, apart from the swallow answer, which travels in the
                // record itself.
                notice->result = 1;
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Sends one key press per character with key code 0, so the field can judge the character only by
// the event's text. No release events follow.
void type(QWidget* edit, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// For keys whose code or modifiers matter. The text is empty unless given, as with Ctrl+V, where
// the code and the modifier alone make the paste.
void key(QWidget* edit, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(edit, &press);
}

// The parent owns the fields that tests create with new and deletes them with itself. Fields on
// the stack leave the parent when their scope ends, which is before the fixture goes.
struct Fixture : Testing::TempEnvTest {
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The suite's own locale: "." and "-".
        ASSERT_TRUE(TevUITest::setUserLocale(QStringLiteral("en-US")));
        parent.installEventFilter(&recorder);
    }
    QWidget parent;
    NoticeRecorder recorder;
    QList<UINT> beeps;
    // Declared after the list of beeps, so it is destroyed first and its lambda never appends to a
    // list that is gone.
    TevUI::ScopedBeepHandler beeper{[this](UINT type) { beeps.append(type); }};
};

using IntlEditTest = Fixture;

TEST_F(IntlEditTest, LettersAreDroppedWithANoticeAndABeep)
{
    auto* edit = new CIntlEdit(&parent);
    TevUtil::SetControlId(edit, 1017);
    type(edit, QStringLiteral("1a2.5x-"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5-"));
    // Of the seven characters typed, a and x are refused. The minus at the end passes because
    // single characters are checked, not whether the whole text is a number.
    ASSERT_EQ(recorder.commands.size(), 2);
    // Notification code 0x8000 in the high word, the control id in the low word.
    EXPECT_EQ(recorder.commands[0], 0x80000000u | 1017u);
    EXPECT_EQ(recorder.senders[0], edit);
    EXPECT_EQ(beeps, (QList<UINT>{0xFFFFFFFF, 0xFFFFFFFF}));

    // Control keys still work: backspace deletes, Ctrl+V pastes without being checked.
    key(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // The backspace event carries the text "\b", which is none of the valid characters, so control
    // characters have to pass the check for the key to work.
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    // The paste below proves nothing unless the clipboard really took the text, hence the fatal
    // check.
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
    key(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12.5ab"));
    // Still the two notices from typing: the pasted letters raised none.
    EXPECT_EQ(recorder.commands.size(), 2);
}

TEST_F(IntlEditTest, TextFromAnInputMethodIsFilteredToo)
{
    auto* edit = new CIntlEdit(&parent);
    QInputMethodEvent commit;
    // A committed string arrives whole, not key by key, and is filtered character by character: 4
    // and 2 stay, and x costs one notice and one beep.
    commit.setCommitString(QStringLiteral("4x2"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    EXPECT_EQ(recorder.commands.size(), 1);
    EXPECT_EQ(beeps.size(), 1);
}

TEST_F(IntlEditTest, AParentAnsweringMinusOneSuppressesTheBeep)
{
    // The neighbours of -1 are tried to show that the comparison is exact: -2 is negative too and
    // still beeps.
    const struct {
        LRESULT answer;
        int beeps;
    } cases[] = {{0, 1}, {1, 1}, {-1, 0}, {-2, 1}};
    for (const auto& c : cases) {
        beeps.clear();
        recorder.commands.clear();
        recorder.answer = c.answer;
        CIntlEdit edit(&parent);
        type(&edit, QStringLiteral("q"));
        EXPECT_EQ(recorder.commands.size(), 1) << c.answer;
        EXPECT_EQ(beeps.size(), c.beeps) << c.answer;
        // The parent's answer governs only the sound; the character is refused whatever it says.
        EXPECT_TRUE(edit.text().isEmpty());
    }
    // Without a parent nothing answers: the beep sounds.
    beeps.clear();
    CIntlEdit orphan;
    type(&orphan, QStringLiteral("z"));
    EXPECT_EQ(beeps.size(), 1);
}

TEST_F(IntlEditTest, GetFloatReadsOneCompleteNumber)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5},      {" \t12.5  ", true, 12.5}, {"12.5a", false, 0}, {"", false, 0},
        {"   ", false, 0},         {"0", true, 0.0},          {"0.0", true, 0.0},  {"-0", false, 0},
        {"-3.25", true, -3.25},    {"+2", true, 2.0},         {".5", true, 0.5},   {"1e3", true, 1000.0},
        {"1.5e-05", true, 1.5e-5}, {"1e", false, 0},          {"nan", false, 0},   {"inf", false, 0},
        {"0x10", false, 0},        {"1e999", false, 0},       {"12 3", false, 0},  {"-", false, 0},
    };
    // One field serves all the cases. setText puts the text in directly, without the typing
    // filter, so letters can get in for GetFloat to judge.
    CIntlEdit edit(&parent);
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        // A marker value: on failure GetFloat must leave its argument alone, so 42 has to survive.
        // Among the refused texts are "-0", although "0" and "0.0" pass, and "1e999", which
        // overflows a double.
        double value = 42.0;
        EXPECT_EQ(bool(edit.GetFloat(value)), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 42.0) << c.text;
    }
    // Only the first 31 characters are read.
    edit.setText(QString(30, u'1') + QStringLiteral("x"));
    // With 30 digits the x is character 31 and is still read, so the number is refused. With 31
    // digits it is character 32, falls outside the part that is read, and the digits alone count.
    double value = 0;
    EXPECT_FALSE(edit.GetFloat(value));
    edit.setText(QString(31, u'1') + QStringLiteral("x"));
    EXPECT_TRUE(edit.GetFloat(value));
    EXPECT_DOUBLE_EQ(value, 1111111111111111111111111111111.0);
}

TEST_F(IntlEditTest, SetFloatWritesTheSignificantDigits)
{
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234567.8, 7, "1234568"},
        {1234567.8, 3, "1.23e+06"},
        {3.5, 7, "3.5"},
        {-0.00015, 7, "-0.00015"},
        {0.0, 7, "0"},
        {2.0 / 3.0, 4, "0.6667"},
        {1e-7, 7, "1e-07"},
    };
    CIntlEdit edit(&parent);
    // A new field starts with 7 digits, before any SetNumSigDigits.
    EXPECT_DOUBLE_EQ(edit.GetNumSigDigits(), 7.0);
    // The same texts when the process's LC_NUMERIC has a decimal comma (the user's locale here
    // has the point).
    for (bool germanNumeric : {false, true}) {
        // Lives for one pass of the loop: empty in the first, holding the German numeric locale in
        // the second and putting an end to it when the pass ends.
        std::optional<Testing::ScopedGermanNumericLocale> german;
        if (germanNumeric) {
            german.emplace();
            ASSERT_TRUE(german->active());
        }
        for (const auto& c : cases) {
            edit.SetNumSigDigits(c.digits);
            EXPECT_TRUE(edit.SetFloat(c.value));
            EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.value << " " << c.digits;
            double back = 0;
            EXPECT_TRUE(edit.GetFloat(back)) << c.text;
            // Compared at the digits written, since the text is rounded: 2/3 at 4 digits is shown
            // as 0.6667 and reads back as 0.6667, which differs from the original double.
            EXPECT_EQ(QString::number(back, 'g', c.digits), QString::number(c.value, 'g', c.digits));
        }
    }
    edit.SetNumSigDigits(5);
    EXPECT_DOUBLE_EQ(edit.GetNumSigDigits(), 5.0);
}

TEST(IntlEditFormat, TextFloatFormatNeverShowsAnExponent)
{
    // The digits argument is not a plain count of significant digits: -2.25 at 1 still shows two
    // of them, and 1234567 at 7 ends in a zero. Trailing zeros after the separator are dropped, so
    // 100 stays "100".
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {3.5, 7, "3.5"},
        {100.0, 7, "100"},
        {1.5e-05, 7, "0.000015"},
        {-1.5e-05, 7, "-0.000015"},
        {1234567.0, 7, "1234570"},
        {1.5e9, 7, "1500000000"},
        {0.0, 7, "0"},
        {-2.25, 1, "-2.2"},
        {12.0, 0, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIntlEdit::TextFloatFormat(c.value, c.digits), QString::fromLatin1(c.text)) << c.value;
}

TEST(IntlEditFormat, SignificantPlainFormatCountsSignificantDigitsWithoutExponent)
{
    // Here the argument does count significant digits: 12345 at 3 becomes 12300, with zeros
    // holding the places, and leading zeros do not count, so -0.000012345 at 3 gives -0.0000123.
    // Short values are not padded: 0.29 stays as it is.
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {12345.0, 3, "12300"},
        {0.000012, 2, "0.000012"},
        {-0.000012345, 3, "-0.0000123"},
        {0.29, 3, "0.29"},
        {1.5e9, 2, "1500000000"},
        {123456.0, 7, "123456"},
        {9.99, 3, "9.99"},
        {0.0, 3, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIntlEdit::SignificantPlainFormat(c.value, c.digits), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(IntlEditTest, ALocaleWithACommaTypesAndShowsTheComma)
{
    CIntlEdit edit(0x0407, &parent); // German: "," decimal separator
    EXPECT_EQ(edit.DecimalSeparator(), QStringLiteral(","));
    // The point is not in the valid set for German; typing it works only because it is turned into
    // the comma first, and so it raises no notice below.
    EXPECT_EQ(edit.ValidChars(), QStringLiteral("0123456789,-"));
    type(&edit, QStringLiteral("3.5x"));
    EXPECT_EQ(edit.text(), QStringLiteral("3,5")); // the "." is the separator meant
    EXPECT_EQ(recorder.commands.size(), 1);        // the "x"
    double value = 0;
    ASSERT_TRUE(edit.GetFloat(value));
    EXPECT_DOUBLE_EQ(value, 3.5);

    edit.SetFloat(-0.25);
    EXPECT_EQ(edit.text(), QStringLiteral("-0,25"));
    ASSERT_TRUE(edit.GetFloat(value));
    EXPECT_DOUBLE_EQ(value, -0.25);

    // A change of locale re-expresses the text in the new one.
    EXPECT_EQ(edit.SetLocale(0x0409), 0x0407u);
    EXPECT_EQ(edit.text(), QStringLiteral("-0.25"));
    // SetLocale returns the locale id it replaces: first the German one given to the constructor,
    // now the 0x0409 set just before.
    EXPECT_EQ(edit.SetLocale(0x0407), 0x0409u);
    EXPECT_EQ(edit.text(), QStringLiteral("-0,25"));
    // A text that is not a number becomes 0.
    edit.setText(QStringLiteral("abc"));
    edit.SetLocale(0x0409);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
}

TEST_F(IntlEditTest, EditFilterLetsTheParentSwallowKeystrokes)
{
    // A plain QLineEdit, since the filter needs only a widget with a parent and a control id, not
    // a CIntlEdit.
    auto* edit = new QLineEdit(&parent);
    TevUtil::SetControlId(edit, 2001);
    const CEditFilter filter(*edit);

    recorder.swallow = true;
    EXPECT_TRUE(filter.ProcessChar('x', 3, 0x1E));
    ASSERT_EQ(recorder.filters.size(), 1);
    const EDFILTER& record = recorder.filters[0];
    EXPECT_EQ(record.hdr.hwndFrom, edit);
    EXPECT_EQ(record.hdr.idFrom, 2001u);
    EXPECT_EQ(record.hdr.code, 0x700u);
    // Kind 0 marks a character and kind 1, further down, a key; the other fields carry the call's
    // arguments unchanged.
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.ch, UINT('x'));
    EXPECT_EQ(record.repeat, 3u);
    EXPECT_EQ(record.flags, 0x1Eu);

    recorder.swallow = false;
    // The copy works for the same edit control, as the sender in its record shows.
    const CEditFilter copy(filter);
    EXPECT_FALSE(copy.ProcessKey(0x2E, 1, 0));
    ASSERT_EQ(recorder.filters.size(), 2);
    EXPECT_EQ(recorder.filters[1].kind, 1);
    EXPECT_EQ(recorder.filters[1].hdr.hwndFrom, edit);

    // A parent that does not handle the notice swallows nothing.
    QWidget deaf;
    auto* other = new QLineEdit(&deaf);
    EXPECT_FALSE(CEditFilter(*other).ProcessChar('y', 1, 0));
}

// The decimal point of the other convention, as the keypad or a habit types it, is entered as the
// locale's separator while the number has none; anything more is refused as before.
TEST_F(IntlEditTest, TheOtherConventionsDecimalPointIsTakenAsTheSeparator)
{
    // For "1.5.3" in de-DE the first point becomes the comma. The second is refused because the
    // number has its separator, and the 3 then joins on: "1,53" with one refusal.
    const struct {
        const char* locale;
        const char* typed;
        QString shown;
        bool ok;
        double value;
        int refused;
    } cases[] = {
        {"de-DE", "1.5", "1,5", true, 1.5, 0},    {"de-DE", "1,5", "1,5", true, 1.5, 0},
        {"de-DE", "1.5.3", "1,53", true, 1.53, 1}, {"de-DE", "1,5.3", "1,53", true, 1.53, 1},
        {"de-DE", "-0.25", "-0,25", true, -0.25, 0}, {"en-US", "1,5", "1.5", true, 1.5, 0},
        {"en-US", "1.5,3", "1.53", true, 1.53, 1}, {"fr-FR", "2.75", "2,75", true, 2.75, 0},
        {"ja-JP", "0,125", "0.125", true, 0.125, 0}, {"ja-JP", "7.5", "7.5", true, 7.5, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TevUITest::setUserLocale(QString::fromLatin1(c.locale)));
        recorder.commands.clear();
        // Built after the locale is set: without a locale id of its own, the field takes the
        // user's.
        CIntlEdit edit(&parent);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), c.shown) << c.locale << " " << c.typed;
        EXPECT_EQ(recorder.commands.size(), c.refused) << c.locale << " " << c.typed;
        double value = 0;
        EXPECT_EQ(bool(edit.GetFloat(value)), c.ok) << c.locale << " " << c.typed;
        EXPECT_DOUBLE_EQ(value, c.value) << c.locale << " " << c.typed;
    }

    // The keypad's point in de-DE; a selection that held the separator is replaced.
    CIntlEdit edit(&parent);
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12.5")); // ja-JP is still the locale
    // The 3 replaces the whole selection, and the old separator with it. The comma is then the
    // number's first separator again and is entered as the point.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("3,5"));
    EXPECT_EQ(edit.text(), QStringLiteral("3.5"));
}

} // namespace IntlEditTesting
