// The store's own dialogs: the login dialog, the lock dialog that only the right password ends,
// and the reason dialog of the users page; SetControlHelpId for every item of the store's dialogs
// and pages.
//
// The lock dialog stays in front of the user. When another window goes modal over a running lock
// dialog (a module's message box), the lock dialog hides and a copy of it (same caption, icon,
// bitmap, read-only user ID and verifier) opens modally above that window, over a cover the size
// of the main window. Nothing else takes input until the right password is typed in the copy; copy
// and cover then go, the other window is usable again, and when it closes the first lock dialog
// finds the confirmation and ends with OK. Everything runs on the GUI thread: the copy is a nested
// modal loop, and the confirmation is one object that the dialog and its copies share. A copy is
// itself a lock dialog, so a window that goes modal over the copy is answered the same way.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/WaitCursor.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CListCtrlEx;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Security {

// Gives the dialog's item its context-help id; FALSE when the dialog has no such item.
BOOL SetControlHelpId(QWidget* dialog, UINT itemId, UINT helpId);

// The wait cursor for a scope.
using WaitCursor = TevUtil::CWaitCursor;

// A click on a list header: the sort column again flips the direction (1 ascending), another
// column becomes the sort column, ascending.
void headerClicked(int column, int& sortColumn, int& sortAscending);
// Texts compared byte for byte in UTF-8: <0, 0, >0.
int compareUtf8(const QString& a, const QString& b);

// A double click on a row of the list selects it and, when the selection took (selectedRow()
// answers that row), runs the action: the Properties of the administration pages.
void onRowDoubleClick(CListCtrlEx* list, std::function<int()> selectedRow, std::function<void()> action);

// A field the user cannot change looks it: the dialog's face colour behind the text, out of the
// tab order, and its label without a mnemonic that would lead nowhere. false undoes it.
void showReadOnly(QLineEdit* edit, bool readOnly = true);

inline constexpr int kMaxCredentialLength = 100;
inline constexpr int kMaxReasonLength = 255;

class CLoginDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    // Template 13410 when a bitmap is given, else 13402. Null or empty icon: the built-in one.
    CLoginDialog(const QIcon* icon, const QPixmap* bitmap, QWidget* parent = nullptr);

    QString m_strUserID;   // in: proposed; out: typed
    QString m_strPassword; // out: typed
    QString m_strCaption;  // empty: the template's
    BOOL m_bReadOnlyUser = FALSE;

    QLineEdit* userEdit() const { return m_userEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* bitmapLabel() const { return m_bitmap; } // null with template 13402

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    // The steps that the lock dialog shares: caption, icon, bitmap layout, limits, read-only user.
    void InitCommon();

    QIcon m_hIcon;
    QPixmap m_hBitmap;

    QLineEdit* m_passwordEdit;
    QLineEdit* m_userEdit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_userLabel;
    QLabel* m_passwordLabel;
    QLabel* m_icon;
    QLabel* m_bitmap = nullptr;

private:
    void build();
    void layOutForBitmap();
};

// Checks a user ID and password; the lock dialog never sees a stored password.
using CredentialVerifier = std::function<bool(const QString& userId, const QString& password)>;

// The outcome that a lock dialog and its copies share.
struct LockConfirmation {
    bool confirmed = false;
};

class CLockDialog : public CLoginDialog {
    Q_OBJECT
public:
    CLockDialog(const QIcon* icon, const QPixmap* bitmap, QWidget* parent = nullptr);
    ~CLockDialog() override;

    CredentialVerifier m_verifier;
    // After a refusal: a text to show instead of the wrong-password message (a lockout), or empty.
    std::function<QString(const QString& userId)> m_refusalText;

    // Runs modally in a loop of its own, so that hiding the dialog while a copy stands in for it
    // does not end the run.
    int DoModal() override;

    bool isConfirmed() const { return m_confirmation->confirmed; }
    // The copy shown while another modal window is over this dialog; null when none.
    CLockDialog* activeCopy() const { return m_copy; }
    QWidget* cover() const { return m_cover; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void blockedChanged(bool blocked);
    void runCopy();

    std::shared_ptr<LockConfirmation> m_confirmation;
    QPointer<QWidget> m_mainWindow; // what the cover covers; found when the first copy opens
    BOOL m_bBusy = FALSE;           // its own message is shown
    bool m_blocked = false;         // another modal window is over it
    bool m_copyPending = false;
    QPointer<CLockDialog> m_copy;
    QPointer<QWidget> m_cover;
};

// Asks why a user is disabled or enabled (1 to 255 characters).
class CEditDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    explicit CEditDialog(QWidget* parent = nullptr);

    QString m_strReason;

    QLineEdit* reasonEdit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
};

} // namespace Security
