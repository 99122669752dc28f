// CUserDialog: adds a user or edits one on the users page. It checks the entries in a fixed
// order, each refusal with its message and the focus on the field concerned, and asks the
// authentication server's password policy last. Passwords are never shown: for an existing user
// both password boxes start empty, and empty boxes mean that the password stays as it is.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QLineEdit;
class QPushButton;

namespace Security {

class CSecurityStore;
class CGroupComboBox;

inline constexpr int kMaxUserTextLength = 100;
inline constexpr int kMaxUserPasswordLength = 14;

class CUserDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    CUserDialog(CSecurityStore* store, QWidget* parent = nullptr);

    BOOL m_bNewUser = TRUE;
    BOOL m_bFullNameEditable = TRUE;
    BOOL m_bUserIdEditable = TRUE;
    QString m_strFullName;
    QString m_strPassword;
    QString m_strUserID;
    QString m_strConfirmation;
    QString m_strCaption;
    qint64 m_nGroupID = -1;
    qint64 m_nUserRecordID = -1;

    // TRUE when the password boxes were left empty for an existing user: the password stays.
    BOOL passwordUnchanged() const { return !m_bNewUser && m_strPassword.isEmpty() && m_strConfirmation.isEmpty(); }

    QLineEdit* userIdEdit() const { return m_userId; }
    QLineEdit* fullNameEdit() const { return m_fullName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* confirmationEdit() const { return m_confirmation; }
    CGroupComboBox* groupBox() const { return m_groups; }
    QPushButton* okButton() const { return m_ok; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The first check that fails: its message, the field to focus; 0 when all pass.
    bool check(UINT& message, UINT& style, QWidget*& focus);

    CSecurityStore* m_pStore;
    QString m_strInitialUserID;
    QString m_strInitialFullName;
    QLineEdit* m_userId;
    QLineEdit* m_fullName;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    CGroupComboBox* m_groups;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace Security
