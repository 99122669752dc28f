// The control's own password-change dialog: the current password, the new one and its
// confirmation. OK offers the change; a refusal is shown in the dialog, which stays open for
// another try until the change is made or the user cancels.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace Attest {

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    // attempt(old, new, confirmation) answers an empty text when the change was made, else why not.
    using Attempt = std::function<QString(const QString&, const QString&, const QString&)>;
    ChangePasswordDialog(const QString& userName, Attempt attempt, QWidget* parent = nullptr);

    void accept() override;

private:
    Attempt m_attempt;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QLabel* m_message;
};

} // namespace Attest
