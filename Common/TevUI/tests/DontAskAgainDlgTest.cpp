/*
 * Checks the message box that carries a check box, first as plain lookups of buttons and icons,
 * then through DoMessageBox. DoMessageBox hands a message to the message service in scope, with
 * the dialog itself as presenter. A recording service answers from queued values, while
 * PresentingService calls the presenter back, which leads to ScriptedBox::RunModalLoop. There the
 * box's looks are copied and the test's script presses keys and buttons. Service scope, queued
 * answers and script must therefore be set before the message is shown, and the copied fields are
 * read afterwards, when the widgets are gone.
 */
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace TevUITest;
using namespace TevUI;

namespace {

// Runs the real box through the message service's default path, but drives it here instead of
// waiting in a modal loop: the script acts on the shown box, then the loop is over.
class ScriptedBox : public CDontAskAgainDlg {
public:
    // Runs once per box, after the looks have been copied. It may be left empty.
    std::function<void(ScriptedBox&)> script;
    // Read after the script, so false means that the script's last action closed the box.
    bool stillOpen = false;
    // Appended to without clearing, so an object shown twice would hold the texts of both boxes.
    QList<QString> buttonTexts;
    UINT icon = 0;
    // Stays -2 when no button is the default, which keeps it apart from the -1 that GetButtonType
    // gives for a default button that does not exist.
    int defaultIndex = -2;
    QSize boxSize;
    int textLines = 0;
    int textHeight = 0;
    int iconHeight = 0;

protected:
    // Everything is copied here because box() is null once DoMessageBox has returned. The returned
    // result() is 999 until a button or key has answered.
    int RunModalLoop() override
    {
        // A box has up to three buttons. The slots it does not use are null and skipped.
        for (int i = 0; i < 3; ++i)
            if (button(i)) {
                buttonTexts.append(button(i)->text());
                if (button(i)->isDefault())
                    defaultIndex = i;
            }
        icon = iconLabel()->property("iconName").toUInt();
        boxSize = box()->size();
        // Wrapped lines are separated by real line breaks in the label's text, so two breaks mean
        // three lines.
        textLines = int(textLabel()->text().count(u'\n')) + 1;
        textHeight = textLabel()->height();
        iconHeight = iconLabel()->height();
        if (script)
            script(*this);
        stillOpen = box()->isVisible();
        return result();
    }
};

// A service that lets a box that presents itself do so (the default service does the same).
class PresentingService : public TevUtil::MessageService {
public:
    // Keeps a copy of the message, then lets its presenter answer. A message without a presenter
    // counts as answered with OK.
    int show(const TevUtil::Message& m) override
    {
        shown.append(m);
        return m.presenter ? m.presenter->present(m) : IDOK;
    }
    QList<TevUtil::Message> shown;
};

TEST(DontAskAgainBox, ButtonSetsAndDefaults)
{
    // Results and texts are in button order, and the default is a zero-based index: MB_DEFBUTTON3
    // gives 2 with three buttons, but -1 with two. Escape is true in just those rows that have
    // IDCANCEL.
    const struct {
        UINT type;
        QList<int> results;
        QList<UINT> texts;
        int defaultButton;
        bool escape;
    } cases[] = {
        {MB_OK, {IDOK}, {IDS_TEVUI_OK}, 0, false},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {IDS_TEVUI_OK, IDS_TEVUI_CANCEL}, 0, true},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         {IDABORT, IDRETRY, IDIGNORE},
         {IDS_TEVUI_ABORT, IDS_TEVUI_RETRY, IDS_TEVUI_IGNORE},
         2,
         false},
        {MB_YESNOCANCEL | MB_DEFBUTTON2,
         {IDYES, IDNO, IDCANCEL},
         {IDS_TEVUI_YES, IDS_TEVUI_NO, IDS_TEVUI_CANCEL},
         1,
         true},
        {MB_YESNO, {IDYES, IDNO}, {IDS_TEVUI_YES, IDS_TEVUI_NO}, 0, false},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {IDS_TEVUI_RETRY, IDS_TEVUI_CANCEL}, 0, true},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, {IDS_TEVUI_OK}, -1, false}, // names a missing button
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, {IDS_TEVUI_YES, IDS_TEVUI_NO}, -1, false},
    };
    for (const auto& c : cases) {
        const auto b = CDontAskAgainDlg::GetButtonType(c.type);
        // Stops the test on a mismatch, because the loop below indexes the expected lists up to
        // b.count.
        ASSERT_EQ(b.count, c.results.size()) << c.type;
        for (int i = 0; i < b.count; ++i) {
            EXPECT_EQ(b.results[i], c.results[i]) << c.type;
            EXPECT_EQ(b.texts[i], TevUIString(c.texts[i])) << c.type;
        }
        EXPECT_EQ(b.defaultButton, c.defaultButton) << c.type;
        EXPECT_EQ(b.escapeCancels, c.escape) << c.type;
    }
}

TEST(DontAskAgainBox, IconsAndTheExclamationAdded)
{
    const struct {
        UINT type;
        UINT icon;
    } cases[] = {
        {MB_YESNO, IDI_EXCLAMATION}, // no icon flag: exclamation added
        {MB_OK, IDI_EXCLAMATION},
        {MB_OKCANCEL, IDI_EXCLAMATION},
        {MB_YESNOCANCEL, IDI_EXCLAMATION},
        {MB_RETRYCANCEL, IDI_HAND}, // no icon flag and not one of those four: hand
        {MB_ABORTRETRYIGNORE, IDI_HAND},
        {MB_YESNO | MB_ICONQUESTION, IDI_QUESTION},
        {MB_OK | MB_ICONASTERISK, IDI_ASTERISK},
        {MB_OK | MB_ICONHAND, IDI_HAND},
    };
    for (const auto& c : cases) {
        TevUtil::ScopedRecordingMessages messages;
        // A new recorder and a new dialog for each row, so exactly one message is expected every
        // time.
        CDontAskAgainDlg dlg;
        dlg.DoMessageBox(QStringLiteral("Overwrite the method file?"), QString(), c.type);
        // boxStyle() already includes the icon that DoMessageBox added, and the service must
        // receive that same completed style.
        EXPECT_EQ(CDontAskAgainDlg::GetIconName(dlg.boxStyle()), c.icon) << c.type;
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].style, dlg.boxStyle());
    }
}

TEST(DontAskAgainBox, AnsweredThroughTheMessageService)
{
    TevUtil::ScopedRecordingMessages messages;
    CDontAskAgainDlg dlg;
    // 999 marks a dialog that has not been answered yet.
    EXPECT_EQ(dlg.result(), 999);
    EXPECT_FALSE(dlg.OptionSelected());
    // Both are queued before the call, which takes them as the pressed button and the state of the
    // check box.
    messages.queueAnswer(IDNO);
    messages.queueCheck(true);
    EXPECT_EQ(dlg.DoMessageBox(QStringLiteral("Save the changes?"), QString(), MB_YESNOCANCEL), IDNO);
    EXPECT_TRUE(dlg.OptionSelected());
    ASSERT_EQ(messages.messages().size(), 1);
    const TevUtil::Message& m = messages.messages()[0];
    EXPECT_EQ(m.text, QStringLiteral("Save the changes?"));
    // The empty second argument selects the standard check box text. The call further down passes
    // its own.
    EXPECT_EQ(m.checkText, TevUIString(IDS_TEVUI_DONT_ASK_AGAIN));
    EXPECT_EQ(m.presenter, &dlg);

    // The next box on the same object starts with the check box as the last one left it.
    bool seen = false;
    // A local class cannot use the function's local variables, so it reaches the flag through a
    // pointer. The message's checked pointer may be null and is tested before it is read.
    class Peek : public TevUtil::MessageService {
    public:
        bool* seen;
        int show(const TevUtil::Message& m) override
        {
            *seen = m.checked && *m.checked;
            return IDOK;
        }
    } peek;
    peek.seen = &seen;
    // This inner scope takes over from the recorder, so the second call goes to Peek.
    TevUtil::ScopedMessageService scope(peek);
    EXPECT_EQ(dlg.DoMessageBox(QStringLiteral("Again"), QStringLiteral("Never again"), MB_OK), IDOK);
    EXPECT_TRUE(seen);
    // Peek leaves the check state alone, so the tick from the first box is still there.
    EXPECT_TRUE(dlg.OptionSelected());
}

TEST(DontAskAgainBox, EscapeClosesOnlyBoxesWithCancel)
{
    PresentingService service;
    TevUtil::ScopedMessageService scope(service);
    ScriptedBox yesNoCancel;
    yesNoCancel.script = [](ScriptedBox& b) { key(b.box(), Qt::Key_Escape); };
    EXPECT_EQ(yesNoCancel.DoMessageBox(QStringLiteral("Save?"), QString(), MB_YESNOCANCEL), IDCANCEL);
    EXPECT_FALSE(yesNoCancel.stillOpen);

    ScriptedBox yesNo;
    yesNo.script = [](ScriptedBox& b) {
        key(b.box(), Qt::Key_Escape); // ignored: the box stays
        EXPECT_TRUE(b.box()->isVisible());
        // Still the unanswered value: the key neither closed the box nor left a result behind.
        EXPECT_EQ(b.result(), 999);
        b.button(1)->click();
    };
    EXPECT_EQ(yesNo.DoMessageBox(QStringLiteral("Delete?"), QString(), MB_YESNO), IDNO);

    ScriptedBox ok; // Escape does nothing in an OK box either; Enter presses OK
    ok.script = [](ScriptedBox& b) {
        key(b.box(), Qt::Key_Escape);
        EXPECT_TRUE(b.box()->isVisible());
        // Sent to the focused widget, as a real key press would be.
        key(b.box()->focusWidget(), Qt::Key_Return);
    };
    EXPECT_EQ(ok.DoMessageBox(QStringLiteral("Done."), QString(), MB_OK), IDOK);
    EXPECT_EQ(service.shown.size(), 3);
}

TEST(DontAskAgainBox, RealBoxButtonsIconsAndCheckBox)
{
    PresentingService service;
    TevUtil::ScopedMessageService scope(service);
    ScriptedBox dlg;
    dlg.script = [](ScriptedBox& b) {
        saveShot(b.box(), QStringLiteral("dont-ask-again"));
        b.checkBox()->click();
        EXPECT_TRUE(b.checkBox()->isChecked());
        // Button 2 is Cancel. The tick is kept even so, as the check after the call shows.
        b.button(2)->click();
    };
    EXPECT_EQ(dlg.DoMessageBox(QStringLiteral("The instrument is warming up. Measure anyway?"), QString(),
                               MB_YESNOCANCEL | MB_DEFBUTTON2),
              IDCANCEL);
    EXPECT_TRUE(dlg.OptionSelected());
    EXPECT_EQ(dlg.buttonTexts, (QList<QString>{TevUIString(IDS_TEVUI_YES), TevUIString(IDS_TEVUI_NO),
                                               TevUIString(IDS_TEVUI_CANCEL)}));
    EXPECT_EQ(dlg.defaultIndex, 1);
    EXPECT_EQ(dlg.icon, IDI_EXCLAMATION);
    EXPECT_EQ(dlg.box(), nullptr); // taken down after the box closed
    // Three buttons of 75 pixels with 7 between them fit: width at least 82 * 3 - 7 + 30.
    EXPECT_GE(dlg.boxSize.width(), 82 * 3 - 7 + 30);

    ScriptedBox enter; // Enter away from any button presses the default one
    enter.script = [](ScriptedBox& b) {
        // With the focus on the check box no button takes the key itself, so the box has to find
        // its default, here No at index 1.
        b.checkBox()->setFocus();
        key(b.box(), Qt::Key_Enter);
    };
    EXPECT_EQ(enter.DoMessageBox(QStringLiteral("Continue?"), QString(), MB_YESNO | MB_DEFBUTTON2), IDNO);
}

// A caller that hands the box to the service as the message's presenter: the box shows the
// message's words, buttons, icon and check box, owned by the window that asked.
TEST(DontAskAgainBox, HandedToTheServiceShowsTheMessage)
{
    PresentingService service;
    TevUtil::ScopedMessageService scope(service);
    QWidget asking;
    asking.show();
    // The window must really be active before the message is shown, because the box takes the
    // active window as its owner.
    QApplication::setActiveWindow(&asking);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
    ScriptedBox dlg;
    QString shownText, shownCheck;
    QWidget* owner = nullptr;
    dlg.script = [&](ScriptedBox& b) {
        owner = b.box()->parentWidget();
        shownText = b.textLabel()->text();
        shownCheck = b.checkBox()->text();
        EXPECT_TRUE(b.checkBox()->isChecked());
        b.checkBox()->click();
        // Yes is clicked although No is the default, so IDYES can only come from this click.
        b.button(0)->click();
    };
    // The box reads its first state from here and writes the last one back: it opens ticked, the
    // script unticks it, and false must arrive.
    bool ticked = true;
    TevUtil::Message message;
    message.text = QStringLiteral("This file is loaded already. Load it again?");
    message.style = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
    message.checkText = QStringLiteral("Never ask");
    message.checked = &ticked;
    message.presenter = &dlg;
    EXPECT_EQ(TevUtil::messageService().show(message), IDYES);
    EXPECT_EQ(shownText, message.text);
    EXPECT_EQ(shownCheck, message.checkText);
    EXPECT_EQ(dlg.buttonTexts, (QList<QString>{TevUIString(IDS_TEVUI_YES), TevUIString(IDS_TEVUI_NO)}));
    EXPECT_EQ(dlg.defaultIndex, 1);
    // MB_ICONINFORMATION and MB_ICONASTERISK are the same flag, hence the asterisk.
    EXPECT_EQ(dlg.icon, IDI_ASTERISK);
    EXPECT_FALSE(ticked);
    EXPECT_EQ(owner, &asking);
}

TEST(DontAskAgainBox, LongMessagesWrapAtSpacesAndTheBoxGrows)
{
    PresentingService service;
    TevUtil::ScopedMessageService scope(service);
    ScriptedBox shortBox;
    // The one-line box is the baseline for the height comparison at the end.
    shortBox.script = [](ScriptedBox& b) { b.button(0)->click(); };
    shortBox.DoMessageBox(QStringLiteral("One line."), QString(), MB_OK);

    QStringList words;
    // 60 words of 10 letters with 59 spaces make 659 characters, meant to be far too long for one
    // line.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("absorbance");
    ScriptedBox longBox;
    longBox.script = [](ScriptedBox& b) {
        // No line may be wider than half the primary screen, measured in the box's own font.
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        const QFontMetrics fm(b.box()->font());
        for (const QString& line : b.textLabel()->text().split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(line), half);
        b.button(0)->click();
    };
    longBox.DoMessageBox(words.join(u' '), QString(), MB_OK);
    ASSERT_GT(longBox.textLines, 2);
    const int lineHeight = QFontMetrics(QApplication::font()).height();
    EXPECT_EQ(longBox.textHeight, longBox.textLines * lineHeight);
    // The row that holds icon and text is as high as the taller of the two. With lines of 16
    // pixels, an icon of 32 and 20 lines of text, the box would grow by 320 - 32 = 288. This
    // counts on the long text being taller than the icon, which the line count above is there to
    // support.
    EXPECT_EQ(longBox.boxSize.height() - shortBox.boxSize.height(),
              longBox.textHeight - std::max(shortBox.textHeight, shortBox.iconHeight));
}

} // namespace
