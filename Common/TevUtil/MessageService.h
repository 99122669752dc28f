// Every message box and prompt of the suite goes through one replaceable service, so that logic
// never blocks on a modal box in tests: a test installs a service that answers and records.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QString>

class QWidget;

namespace TevUtil {
struct Message;

// A box of the suite's own making that shows a message itself (the don't-ask-again box). The
// default service runs it; a test service answers for it instead.
class ORVEXA_EXPORT MessagePresenter {
public:
    virtual ~MessagePresenter();
    virtual int present(const Message& message) = 0;
};
} // namespace TevUtil

// Style flags of a message box (the Win32 values): buttons, icon and default button.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers (the Win32 values).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace TevUtil {

// One message to show. id is the string resource the text came from, 0 for a text given directly.
struct Message {
    QString text;
    QString caption; // empty: the application's name
    UINT style = MB_OK;
    UINT id = 0;
    QWidget* parent = nullptr;
    // A box with a check box: its text, and its state, read when the box opens and written when
    // it closes. Empty text: no check box.
    QString checkText;
    bool* checked = nullptr;
    // The box that shows this message, when the caller brings its own; null: a standard box.
    MessagePresenter* presenter = nullptr;
};

// The buttons a style offers, in their order on the box; the default button's answer.
ORVEXA_EXPORT QList<int> messageButtons(UINT style);
ORVEXA_EXPORT int defaultAnswer(UINT style);

class ORVEXA_EXPORT MessageService {
public:
    virtual ~MessageService();
    // Shows the message and returns the answer (IDOK, IDYES, ...).
    virtual int show(const Message& message) = 0;
};

// The process-wide service; the default one shows a QMessageBox (without a QApplication it logs
// the text and answers the default button).
ORVEXA_EXPORT MessageService& messageService();

// Installs a service for its lifetime and restores the previous one (scopes nest).
class ORVEXA_EXPORT ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* m_previous;
};

// AfxMessageBox: shows a text, or the string resource id (looked up along the resource chain).
ORVEXA_EXPORT int AfxMessageBox(const QString& text, UINT style = MB_OK, QWidget* parent = nullptr);
ORVEXA_EXPORT int AfxMessageBox(UINT id, UINT style = MB_OK, QWidget* parent = nullptr);

} // namespace TevUtil
