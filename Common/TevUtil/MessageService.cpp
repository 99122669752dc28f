#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <atomic>

namespace TevUtil {

QList<int> messageButtons(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

// The default-button bits hold a position: MB_YESNO with MB_DEFBUTTON2 is 0x104, which gives index
// 1 and IDNO. A position past the last button falls back to the first, so MB_OK with MB_DEFBUTTON3
// answers IDOK.
int defaultAnswer(UINT style)
{
    const QList<int> buttons = messageButtons(style);
    const int index = int((style & MB_DEFMASK) >> 8);
    return buttons.value(index, buttons.first());
}

MessageService::~MessageService() = default;
MessagePresenter::~MessagePresenter() = default;

namespace {

class QtMessageService : public MessageService {
public:
    // The focus widget is held in a QPointer because it may be destroyed while the box runs its
    // event loop; the pointer then reads null and nothing is refocused.
    int show(const Message& message) override
    {
        // The keys go back to where they were when the question came, whatever the box's closing
        // left behind (a window not activated again, a focus cleared meanwhile).
        const QPointer<QWidget> focus = QApplication::focusWidget();
        const int answer = ask(message);
        giveKeysBack(focus);
        return answer;
    }

private:
    int ask(const Message& message)
    {
        if (message.presenter)
            return message.presenter->present(message);
        // The cast also yields null for a plain QCoreApplication or no application object, where a
        // widget cannot be created.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            qWarning("%s", qUtf8Printable(message.text));
            return defaultAnswer(message.style);
        }
        QMessageBox box(iconOf(message.style),
                        message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption,
                        message.text, QMessageBox::NoButton,
                        message.parent ? message.parent : QApplication::activeWindow());
        // answers and buttons run in parallel: the button at an index stands for the answer at the
        // same index, which the lookups below rely on.
        const QList<int> answers = messageButtons(message.style);
        QList<QAbstractButton*> buttons;
        for (int answer : answers)
            buttons.append(box.addButton(standardButton(answer)));
        const int def = answers.indexOf(defaultAnswer(message.style));
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(def)));
        // Closing the box answers as its cancel button would, or the only button there is.
        if (answers.contains(IDCANCEL))
            box.setEscapeButton(buttons.value(answers.indexOf(IDCANCEL)));
        else if (answers.size() == 1)
            box.setEscapeButton(buttons.first());
        QCheckBox* check = nullptr;
        if (!message.checkText.isEmpty()) {
            check = new QCheckBox(message.checkText);
            check->setChecked(message.checked && *message.checked);
            // The box takes ownership of the check box, so its state must be read before box goes
            // out of scope.
            box.setCheckBox(check);
        }
        box.exec();
        // Written back whatever the answer was, also after a cancel. Without a checked pointer the
        // box starts unticked and its state is dropped.
        if (check && message.checked)
            *message.checked = check->isChecked();
        // When no listed button was clicked the index is -1, and the answer is IDCANCEL if
        // offered, else the last one, such as IDNO for MB_YESNO.
        const int index = buttons.indexOf(box.clickedButton());
        return index >= 0 ? answers.at(index) : (answers.contains(IDCANCEL) ? IDCANCEL : answers.last());
    }

    static void giveKeysBack(const QPointer<QWidget>& focus)
    {
        // Nothing is done when the widget is gone, hidden, disabled or already has the focus, or
        // when another modal window or popup is open and needs the keys itself.
        if (!focus || !focus->isVisible() || !focus->isEnabled() || QApplication::focusWidget() == focus ||
            QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        focus->window()->activateWindow();
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    // The icon is a number within its mask, not a set of flags: MB_ICONEXCLAMATION (0x30) contains
    // the bits of both MB_ICONHAND and MB_ICONQUESTION, so the whole masked value is compared.
    static QMessageBox::Icon iconOf(UINT style)
    {
        switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
        }
    }
    static QMessageBox::StandardButton standardButton(int answer)
    {
        switch (answer) {
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
        }
    }
};

QtMessageService& defaultService()
{
    static QtMessageService service;
    return service;
}

// Not owned; null stands for the default service.
std::atomic<MessageService*> g_current{nullptr};

} // namespace

MessageService& messageService()
{
    MessageService* s = g_current.load();
    return s ? *s : defaultService();
}

// The service is kept by address and must outlive this scope.
ScopedMessageService::ScopedMessageService(MessageService& service) : m_previous(g_current.exchange(&service))
{
}

ScopedMessageService::~ScopedMessageService()
{
    // Scopes must end in reverse order. If an outer one ended first, the inner one would
    // afterwards put the outer's service back.
    g_current.store(m_previous);
}

int AfxMessageBox(const QString& text, UINT style, QWidget* parent)
{
    Message message;
    message.text = text;
    message.style = style;
    message.parent = parent;
    return messageService().show(message);
}

int AfxMessageBox(UINT id, UINT style, QWidget* parent)
{
    Message message;
    message.text = TevUtilString(id);
    message.style = style;
    // Passed along so that a service can recognise the message by its resource and not only by its
    // text.
    message.id = id;
    message.parent = parent;
    return messageService().show(message);
}

} // namespace TevUtil
