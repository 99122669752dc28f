// The login, lock and reason dialogs, the lock that stays in front, and SetControlHelpId.
#include "DialogScript.h"

#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/tests/TestSupport.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Security;
using TevUITest::rightClick;
using TevUITest::saveShot;
using SecurityTest::Script;

namespace {

// A filled pixmap of exactly w by h, so that label sizes can be compared with known numbers.
QPixmap makeBitmap(int w, int h)
{
    QPixmap p(w, h);
    p.fill(QColor(30, 90, 160));
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Orvexa"));
    return p;
}

// Sends key presses straight to the widget, so input limits apply as for a user's typing, but the
// window's modality check is passed by. The key code is 0 because the edit takes the character
// from the event's text.
void typeInto(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// A click or a key as the window system delivers it: to the window, which checks modality.
void windowClick(QWidget* target)
{
    // The event goes to the top-level window with the position mapped into it, and Qt finds the
    // child under that point. The target must have been shown before, since a widget that has no
    // native window yet has no windowHandle().
    QWidget* top = target->window();
    const QPointF at = QPointF(target->mapTo(top, target->rect().center()));
    const QPointF global = QPointF(target->mapToGlobal(target->rect().center()));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(top->windowHandle(), &press);
    // A push button emits clicked on the release, so both halves are needed. On release the list
    // of buttons still held is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(top->windowHandle(), &release);
}

// No control is named here: the window passes the key to its focus widget, so a caller that means
// a certain button must focus it first.
void windowKey(QWidget* window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window->windowHandle(), &release);
}

// The lock and its copy are both CLockDialog, so the object name tells them apart. The result is
// null when no modal window is active, when it is some other dialog, or when it is the lock
// itself.
CLockDialog* activeCopy()
{
    auto* lock = qobject_cast<CLockDialog*>(QApplication::activeModalWidget());
    return lock && lock->objectName() == QLatin1String("LockDialogCopy") ? lock : nullptr;
}

class DialogsTest : public ::testing::Test {
protected:
    // Collects the messages shown during a test, so that their IDs, texts and styles can be
    // checked. Each test starts with an empty list.
    TevUtil::ScopedRecordingMessages messages;
};

// ---- login dialog

TEST_F(DialogsTest, LoginDialogTemplateAndBitmapLayout)
{
    struct Case {
        int bitmapWidth, bitmapHeight; // 0: no bitmap
        UINT templateId;
    };
    // No picture, one lower than the dialog and one higher than it: the last makes the dialog grow
    // in height as well.
    const Case cases[] = {{0, 0, IDD_LOGIN}, {90, 40, IDD_LOGIN_BITMAP}, {60, 400, IDD_LOGIN_BITMAP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmapWidth);
        const QPixmap bitmap = c.bitmapWidth ? makeBitmap(c.bitmapWidth, c.bitmapHeight) : QPixmap();
        const QIcon icon(makeBitmap(32, 32));
        CLoginDialog dlg(&icon, c.bitmapWidth ? &bitmap : nullptr);
        EXPECT_EQ(dlg.templateId(), c.templateId);
        // Size and positions are taken before InitDialog, which does the layout; afterwards the
        // template's values would be gone.
        const QSize templateSize = dlg.size();
        // The order matters: index 0 is the OK button and index 4 the icon, and the height of the
        // block is worked out from these two further down.
        QList<QWidget*> moved = {dlg.okButton(), dlg.cancelButton(), dlg.userEdit(), dlg.passwordEdit(),
                                 dlg.iconLabel()};
        // Controls carry their ID as object name, which is how these two labels are found.
        moved << dlg.findChild<QLabel*>(QStringLiteral("1012"))
              << dlg.findChild<QLabel*>(QStringLiteral("1013"));
        QList<QPoint> before;
        for (QWidget* w : moved)
            before << w->pos();
        const QRect pictureBefore = dlg.bitmapLabel() ? dlg.bitmapLabel()->geometry() : QRect();

        ASSERT_TRUE(dlg.InitDialog());
        // One picture, never clipped: the icon alone, or the bitmap alone.
        EXPECT_EQ(dlg.iconLabel()->isHidden(), c.bitmapWidth != 0);
        EXPECT_GE(dlg.iconLabel()->width(), dlg.iconLabel()->pixmap().deviceIndependentSize().width());
        EXPECT_GE(dlg.iconLabel()->height(), dlg.iconLabel()->pixmap().deviceIndependentSize().height());
        // Without a bitmap the layout must leave the template as it is: same size, same positions.
        if (!c.bitmapWidth) {
            EXPECT_EQ(dlg.bitmapLabel(), nullptr);
            EXPECT_EQ(dlg.size(), templateSize);
            for (int i = 0; i < moved.size(); ++i)
                EXPECT_EQ(moved[i]->pos(), before[i]);
            dlg.show();
            saveShot(&dlg, QStringLiteral("login-13402"));
            continue;
        }
        QLabel* picture = dlg.bitmapLabel();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pos(), pictureBefore.topLeft()); // top left, where the template has it
        EXPECT_GE(picture->width(), c.bitmapWidth);
        EXPECT_GE(picture->height(), c.bitmapHeight);
        const int growX = picture->width() - pictureBefore.width();
        // The picture keeps the same margin below as above. With a top margin of t, the 400-pixel
        // picture needs 400 + 2t, and the dialog grows by what its template height lacks; for the
        // 40-pixel picture the difference is negative and qMax makes it 0.
        const int needed = picture->height() + 2 * pictureBefore.top();
        const int growY = qMax(0, needed - templateSize.height());
        EXPECT_EQ(dlg.size(), templateSize + QSize(growX, growY));
        EXPECT_EQ(growY > 0, c.bitmapHeight > templateSize.height());
        const int block = before[0].y() + dlg.okButton()->height() - before[4].y(); // icon top to OK bottom
        // The seven controls move together by one offset: right by as much as the picture widened,
        // down by half of the height that the block leaves free. Equal offsets keep their
        // arrangement among themselves.
        const int down = (dlg.height() - block) / 2;
        for (int i = 0; i < moved.size(); ++i)
            EXPECT_EQ(moved[i]->pos(), before[i] + QPoint(growX, down)) << i;
        // Everything stays inside the dialog, right of the picture.
        for (QWidget* w : moved) {
            EXPECT_TRUE(dlg.rect().contains(w->geometry())) << w->objectName().toStdString();
            // QRect::right() is the last column inside the rectangle, so a greater x means no
            // overlap.
            EXPECT_GT(w->x(), picture->geometry().right());
        }
        dlg.show();
        saveShot(&dlg, QStringLiteral("login-13410-%1x%2").arg(c.bitmapWidth).arg(c.bitmapHeight));
    }
}

TEST_F(DialogsTest, LoginDialogCaptionLimitsAndFocus)
{
    for (const QString& proposed : {QString(), QStringLiteral("Tanaka")}) {
        CLoginDialog dlg(nullptr, nullptr);
        // The members are filled in before show(), which carries them into the title and the
        // edits.
        dlg.m_strCaption = QStringLiteral("Orvexa ﾛｸﾞｲﾝ");
        dlg.m_strUserID = proposed;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Orvexa ﾛｸﾞｲﾝ"));
        EXPECT_EQ(dlg.userEdit()->text(), proposed);
        EXPECT_FALSE(dlg.userEdit()->isReadOnly());
        // The focus goes to the first field still to be filled: the user name if none was
        // proposed, otherwise the password.
        EXPECT_EQ(dlg.focusWidget(), proposed.isEmpty() ? static_cast<QWidget*>(dlg.userEdit())
                                                        : static_cast<QWidget*>(dlg.passwordEdit()));
        for (QLineEdit* edit : {dlg.userEdit(), dlg.passwordEdit()}) {
            edit->clear();
            // One character more than the limit is typed; the last one is refused.
            typeInto(edit, QString(101, QLatin1Char('x')));
            EXPECT_EQ(edit->text().size(), 100);
        }
        EXPECT_EQ(dlg.passwordEdit()->echoMode(), QLineEdit::Password);
        dlg.userEdit()->setText(QStringLiteral("ADMINISTRATOR"));
        dlg.passwordEdit()->setText(QStringLiteral("pw"));
        // OK copies the edits back into the members. The dialog does not check the name or
        // password itself; it hands them to its caller as typed.
        dlg.okButton()->click();
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(dlg.m_strUserID, QStringLiteral("ADMINISTRATOR"));
        EXPECT_EQ(dlg.m_strPassword, QStringLiteral("pw"));
    }
    CLoginDialog cancelled(nullptr, nullptr);
    cancelled.show();
    cancelled.cancelButton()->click();
    EXPECT_EQ(cancelled.result(), IDCANCEL);
}

TEST_F(DialogsTest, HelpIdsOfTheDialogsAnswerRightClicks)
{
    struct Case {
        int controlId;
        // The help ID each dialog gives the control; 0 means none, as for Cancel in the lock
        // dialog.
        UINT login, lock;
    };
    const Case cases[] = {
        {IDC_USER_LABEL, 3001, 3053}, {IDC_USER_ID, 3001, 3053}, {IDC_PASSWORD_LABEL, 3002, 3054},
        {IDC_PASSWORD, 3002, 3054},   {IDOK, 3003, 3055},        {IDCANCEL, 3004, 0}};
    // Catches the help requests while it exists, so a right click can be checked by the call it
    // causes.
    TevUI::RecordingHelpHandler help;
    CLoginDialog login(nullptr, nullptr);
    CLockDialog lock(nullptr, nullptr);
    login.setModal(false); // both shown at once, neither blocking the other
    lock.setModal(false);
    login.show();
    lock.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlId);
        for (const auto& [dialog, helpId] : {std::pair<QWidget*, UINT>{&login, c.login}, {&lock, c.lock}}) {
            QWidget* control = TevUtil::FindControl(dialog, c.controlId);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->objectName(), QString::number(c.controlId));
            EXPECT_EQ(TevUI::GetWindowContextHelpId(control), helpId);
            // Calls from the previous control are dropped, so the count below belongs to this
            // click alone.
            help.clear();
            rightClick(control, QPoint(3, 3));
            // A control without a help ID must not cause a request at all, not even one with ID 0.
            if (helpId == 0) {
                EXPECT_TRUE(help.calls().isEmpty());
            } else {
                ASSERT_EQ(help.calls().size(), 1);
                EXPECT_EQ(help.calls()[0].helpId, helpId);
                EXPECT_EQ(help.calls()[0].controlId, DWORD(c.controlId));
            }
        }
    }
    // The lock ignores close(), Escape and Cancel, so done() is what ends it without a password.
    lock.done(0);
}

TEST_F(DialogsTest, SetControlHelpIdAnswersWhetherTheItemExists)
{
    CEditDialog dlg;
    EXPECT_TRUE(SetControlHelpId(&dlg, IDC_REASON, 4711));
    EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&dlg, IDC_REASON)), 4711u);
    // IDC_PASSWORD is a valid ID, but of a control that other dialogs have. What counts is whether
    // this dialog contains the item.
    EXPECT_FALSE(SetControlHelpId(&dlg, IDC_PASSWORD, 4712));
    EXPECT_FALSE(SetControlHelpId(&dlg, 0x7777, 4712));
}

// ---- lock dialog

TEST_F(DialogsTest, LockDialogEndsOnlyWithTheRightPassword)
{
    const QIcon icon(makeBitmap(32, 32));
    const QPixmap bitmap = makeBitmap(64, 64);
    CLockDialog lock(&icon, &bitmap);
    lock.m_strUserID = QStringLiteral("Tanaka");
    lock.m_strCaption = QStringLiteral("ﾛｯｸ");
    QList<std::pair<QString, QString>> checked;
    // Records what is asked besides answering, so the test can count the attempts. The comparison
    // respects case, so "secret1" is wrong.
    lock.m_verifier = [&checked](const QString& user, const QString& password) {
        checked.append({user, password});
        return user == QLatin1String("Tanaka") && password == QLatin1String("Secret1");
    };
    // The script has to exist before DoModal, which does not return until the lock ends; its timer
    // then runs the step from inside that loop.
    Script script({
        {[&] { return lock.isVisible(); },
         [&] {
             saveShot(&lock, QStringLiteral("lock"));
             EXPECT_EQ(lock.windowTitle(), QStringLiteral("ﾛｯｸ"));
             EXPECT_EQ(lock.userEdit()->text(), QStringLiteral("Tanaka"));
             EXPECT_TRUE(lock.userEdit()->isReadOnly());
             EXPECT_EQ(lock.userEdit()->palette().color(QPalette::Base), lock.palette().color(QPalette::Window));
             EXPECT_FALSE(lock.cancelButton()->isEnabled());
             EXPECT_FALSE(lock.windowFlags() & Qt::WindowCloseButtonHint);
             EXPECT_EQ(lock.focusWidget(), lock.passwordEdit());
             // Three ways to leave without a password. None may hide the lock, and none may bring
             // up a message.
             lock.close();
             windowKey(&lock, Qt::Key_Escape);
             lock.cancelButton()->click();
             EXPECT_TRUE(lock.isVisible());
             EXPECT_TRUE(messages.messages().isEmpty());
             // A wrong password stays in the field and is selected, so the next typing replaces
             // it. An empty one is treated as wrong too, and the selection is then empty as well.
             for (const QString& wrong : {QStringLiteral("secret1"), QString()}) {
                 lock.passwordEdit()->setText(wrong);
                 lock.okButton()->click();
                 EXPECT_TRUE(lock.isVisible());
                 EXPECT_EQ(lock.passwordEdit()->selectedText(), wrong);
             }
             ASSERT_EQ(messages.ids(), (QList<UINT>{IDS_INVALID_PASSWORD, IDS_INVALID_PASSWORD}));
             EXPECT_EQ(messages.messages()[0].text, QStringLiteral("無効なﾊﾟｽﾜｰﾄﾞです。"));
             EXPECT_EQ(messages.messages()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
             lock.passwordEdit()->setText(QStringLiteral("Secret1"));
             lock.okButton()->click();
         }},
    });
    EXPECT_EQ(lock.DoModal(), IDOK);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(lock.isConfirmed());
    // Two wrong attempts and the right one: the empty password reached the verifier, while close,
    // Escape and Cancel did not.
    EXPECT_EQ(checked.size(), 3);
    EXPECT_TRUE(lock.passwordEdit()->text().isEmpty());
}

TEST_F(DialogsTest, AFieldThatCannotChangeLooksItAndItsLabelLeadsNowhere)
{
    QDialog dialog;
    // A single ampersand marks the shortcut key that leads to the buddy, while a double one stands
    // for a real ampersand. Read-only must remove the first and keep the pair: "&User ID && name:"
    // becomes "User ID && name:".
    auto* label = new QLabel(QStringLiteral("&User ID && name:"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    label->setBuddy(edit);
    const QColor editable = edit->palette().color(QPalette::Base);
    // If both colors were equal, the background checks below would prove nothing.
    ASSERT_NE(editable, dialog.palette().color(QPalette::Window));
    const struct {
        bool readOnly;
        Qt::FocusPolicy focus;
        QColor background;
        QString label;
    } steps[] = {
        {true, Qt::NoFocus, dialog.palette().color(QPalette::Window), QStringLiteral("User ID && name:")},
        {true, Qt::NoFocus, dialog.palette().color(QPalette::Window), QStringLiteral("User ID && name:")},
        {false, Qt::StrongFocus, editable, QStringLiteral("&User ID && name:")},
    };
    // Read-only is set twice in a row before it is taken back. The second call must not remember
    // the grey background as the editable one, or the last step could not restore the first color
    // and the shortcut.
    for (const auto& step : steps) {
        showReadOnly(edit, step.readOnly);
        EXPECT_EQ(edit->isReadOnly(), step.readOnly);
        EXPECT_EQ(edit->focusPolicy(), step.focus);
        EXPECT_EQ(edit->palette().color(QPalette::Base), step.background);
        EXPECT_EQ(label->text(), step.label);
    }
}

// A plain modal dialog with a button that counts its clicks.
class OtherDialog : public QDialog {
public:
    explicit OtherDialog(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Module message"));
        button = new QPushButton(QStringLiteral("Count"), this);
        button->setGeometry(10, 10, 120, 30);
        resize(200, 80);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QPushButton* button;
    int clicks = 0;
};

// A modal window opened over the lock would take the input from it. The lock then hides, and a
// copy of it appears in front until the password is right. With depth 2 a second window opens from
// the first one's loop.
TEST_F(DialogsTest, LockStaysInFrontOfModalWindowsOpenedOverIt)
{
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        messages.clear();
        QMainWindow main;
        auto* mainButton = new QPushButton(QStringLiteral("Main"), &main);
        main.setCentralWidget(mainButton);
        int mainClicks = 0;
        QObject::connect(mainButton, &QPushButton::clicked, [&mainClicks] { ++mainClicks; });
        main.setGeometry(100, 100, 640, 480);
        main.show();

        const QIcon icon(makeBitmap(32, 32));
        const QPixmap bitmap = makeBitmap(48, 48);
        CLockDialog lock(&icon, &bitmap);
        lock.m_strUserID = QStringLiteral("Tanaka");
        lock.m_strCaption = QStringLiteral("ﾛｯｸ");
        lock.m_verifier = [](const QString& user, const QString& password) {
            return user == QLatin1String("Tanaka") && password == QLatin1String("Secret1");
        };
        std::vector<std::unique_ptr<OtherDialog>> others;
        // The next dialog is scheduled before exec(), because exec() does not return while this
        // one is open. The timer fires inside its loop, which nests the dialogs, each being the
        // parent of the next.
        std::function<void()> openNext = [&] {
            QWidget* parent = others.empty() ? static_cast<QWidget*>(&main) : others.back().get();
            others.push_back(std::make_unique<OtherDialog>(parent));
            if (int(others.size()) < depth)
                QTimer::singleShot(0, openNext);
            others.back()->exec();
        };
        bool outermostClosing = false, lockEndedEarly = false;
        // The lock may finish only once the outermost dialog is closing. The flag is set just
        // before that, so an earlier signal is noted as too early.
        QObject::connect(&lock, &QDialog::finished, [&] { lockEndedEarly = !outermostClosing; });

        // The first step starts the dialogs through a timer. Calling openNext directly would keep
        // the step inside exec(), and the script starts no further step until the current one has
        // returned.
        Script script({
            {[&] { return lock.isVisible(); }, [&] { QTimer::singleShot(0, openNext); }},
            {[&] { return int(others.size()) == depth && activeCopy(); },
             [&] {
                 CLockDialog* copy = activeCopy();
                 // The lock is hidden while the copy takes its place, but it has not ended: its
                 // DoModal is still running below the other dialogs.
                 EXPECT_FALSE(lock.isVisible());
                 EXPECT_FALSE(lock.hasEnded());
                 EXPECT_EQ(copy->windowTitle(), lock.windowTitle());
                 EXPECT_EQ(copy->userEdit()->text(), QStringLiteral("Tanaka"));
                 EXPECT_TRUE(copy->userEdit()->isReadOnly());
                 EXPECT_NE(copy->bitmapLabel(), nullptr);
                 // The cover lies over the main window, frame included, as long as the copy is up.
                 QWidget* cover = lock.cover();
                 ASSERT_NE(cover, nullptr);
                 EXPECT_TRUE(cover->isVisible());
                 EXPECT_EQ(cover->geometry(), main.frameGeometry());
                 saveShot(copy, QStringLiteral("lock-copy-%1").arg(depth));
                 if (depth == 1) {
                     // Grabbing the main window does not include the copy, which is a window of
                     // its own, so it is painted in at its offset from the main window. The
                     // picture is saved only if the directory is set in the environment.
                     QPixmap shot = main.grab();
                     QPainter p(&shot);
                     p.drawPixmap(copy->geometry().topLeft() - main.geometry().topLeft(), copy->grab());
                     p.end();
                     const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
                     if (!dir.isEmpty())
                         shot.save(dir + QStringLiteral("/lock-copy-over-main.png"));
                 }
                 // Nothing else takes input.
                 windowClick(mainButton);
                 for (auto& other : others) {
                     windowClick(other->button);
                     // With the button focused, Space would press it if the window let the key
                     // through.
                     other->button->setFocus();
                     windowKey(other.get(), Qt::Key_Space);
                 }
                 EXPECT_EQ(mainClicks, 0);
                 for (auto& other : others)
                     EXPECT_EQ(other->clicks, 0);
                 // A wrong password gives the message and leaves the very same copy standing; the
                 // right one then closes it.
                 copy->passwordEdit()->setText(QStringLiteral("secret1"));
                 copy->okButton()->click();
                 EXPECT_EQ(messages.ids(), QList<UINT>{IDS_INVALID_PASSWORD});
                 EXPECT_EQ(activeCopy(), copy);
                 copy->passwordEdit()->setText(QStringLiteral("Secret1"));
                 copy->okButton()->click();
             }},
            {[&] { return !activeCopy() && QApplication::activeModalWidget() == others.back().get(); },
             [&] {
                 // Confirmed and ended are two states. The password has been accepted, but DoModal
                 // cannot return before the loops started on top of it have, so the lock counts as
                 // not ended yet.
                 EXPECT_TRUE(lock.isConfirmed());
                 EXPECT_FALSE(lock.hasEnded());
                 // The other windows are usable again, from the innermost out.
                 for (auto it = others.rbegin(); it != others.rend(); ++it) {
                     EXPECT_EQ(QApplication::activeModalWidget(), it->get());
                     windowClick((*it)->button);
                     EXPECT_EQ((*it)->clicks, 1);
                     // Set before accept(), because the lock may finish as soon as the outermost
                     // dialog closes.
                     outermostClosing = it->get() == others.front().get();
                     (*it)->accept();
                     // This step holds up the modal loops until it returns, so pending events are
                     // handled here before the next dialog is checked.
                     QApplication::processEvents();
                 }
             }},
        });
        EXPECT_EQ(lock.DoModal(), IDOK);
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(lockEndedEarly);
        // The cover goes with the lock. The main window has had no click so far and takes the next
        // one again.
        EXPECT_EQ(lock.cover(), nullptr);
        EXPECT_EQ(mainClicks, 0);
        windowClick(mainButton);
        EXPECT_EQ(mainClicks, 1);
        // Destroying the outer dialog first would delete the inner one as its child, and the inner
        // one's unique_ptr would then delete it a second time.
        while (!others.empty()) // innermost first: each is its parent's child
            others.pop_back();
    }
}

TEST_F(DialogsTest, LockDialogsOwnMessageBoxStartsNoCopy)
{
    // A message service that opens a real modal box, as the default one does.
    class ModalMessages : public TevUtil::MessageService {
    public:
        int show(const TevUtil::Message& message) override
        {
            QDialog box(message.parent);
            box.setObjectName(QStringLiteral("InvalidPasswordBox"));
            // The box looks for a copy after 30 ms, while its own loop is running, and then closes
            // itself so that show() can return.
            QTimer::singleShot(30, &box, [this, &box] {
                sawCopy = sawCopy || activeCopy() != nullptr;
                box.accept();
            });
            return box.exec();
        }
        bool sawCopy = false;
    } modal;
    // Takes the place of the fixture's recording service until the test ends.
    TevUtil::ScopedMessageService scope(modal);
    CLockDialog lock(nullptr, nullptr);
    lock.m_verifier = [](const QString&, const QString& password) { return password == QLatin1String("ok"); };
    // The click in the first step returns only after the message box has closed. Until then the
    // script starts no further step, so the second one finds the lock itself as the active modal
    // window.
    Script script({{[&] { return lock.isVisible(); },
                    [&] {
                        lock.passwordEdit()->setText(QStringLiteral("wrong"));
                        lock.okButton()->click();
                    }},
                   {[&] { return QApplication::activeModalWidget() == &lock; },
                    [&] {
                        EXPECT_TRUE(lock.isVisible());
                        EXPECT_EQ(lock.activeCopy(), nullptr);
                        lock.passwordEdit()->setText(QStringLiteral("ok"));
                        lock.okButton()->click();
                    }}});
    EXPECT_EQ(lock.DoModal(), IDOK);
    EXPECT_TRUE(script.finished());
    // The box is modal and opened over the lock like the dialogs of the previous test, but as it
    // belongs to the lock it must not set off a copy.
    EXPECT_FALSE(modal.sawCopy);
}

// ---- reason dialog

TEST_F(DialogsTest, ReasonDialogNeedsOneToTwoHundredFiftyFiveCharacters)
{
    CEditDialog dlg;
    dlg.show();
    saveShot(&dlg, QStringLiteral("reason"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("理由の入力"));
    EXPECT_EQ(TevUI::GetWindowContextHelpId(dlg.reasonEdit()), 3051u);
    EXPECT_EQ(dlg.focusWidget(), dlg.reasonEdit());
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    // A click on a disabled button does nothing, so the dialog stays open with an empty reason.
    dlg.okButton()->click();
    EXPECT_FALSE(dlg.hasEnded());
    typeInto(dlg.reasonEdit(), QStringLiteral("x"));
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    // The button follows the text in both directions: clearing the field disables it again.
    dlg.reasonEdit()->clear();
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    // The limit counts characters, not bytes: of 256 typed 255 remain, although each takes three
    // bytes in UTF-8. OK then hands over the full 255.
    typeInto(dlg.reasonEdit(), QString(256, QChar(0x7406)));
    EXPECT_EQ(dlg.reasonEdit()->text().size(), 255);
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_strReason, QString(255, QChar(0x7406)));
}

} // namespace
