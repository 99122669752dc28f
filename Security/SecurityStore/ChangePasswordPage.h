// CChangePasswordPropertyPage: the page of the administration sheet on which the logged-in user
// changes his own password. The change goes to the authentication server first and reaches the
// local Users table (as the hash of the new password) only when the server accepted it.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QLineEdit;
class QPushButton;

namespace Security {

class CSecurityStore;

inline constexpr int kMaxPagePasswordLength = 14;

class CChangePasswordPropertyPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CChangePasswordPropertyPage(CSecurityStore* store);

    QLineEdit* currentEdit() const { return m_current; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* confirmEdit() const { return m_confirm; }
    QPushButton* changeButton() const { return m_change; }

    BOOL OnKillActive() override;
    // Runs the change with what is typed; TRUE when the password was changed.
    BOOL ChangePassword();

protected:
    BOOL OnInitDialog() override;

private:
    void updateButton();

    QPushButton* m_change;
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    CSecurityStore* m_pOwner;
};

} // namespace Security
