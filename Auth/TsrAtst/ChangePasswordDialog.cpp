/*
 * Builds a form whose OK button hands the three typed texts to a callback and closes the dialog
 * only on an empty answer. The dialog judges nothing itself, not even whether the two new
 * passwords match: rules and refusal wording come from the callback, which must not be an empty
 * function. Cancel ends the dialog without calling it.
 */
#include "Auth/TsrAtst/ChangePasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Attest {

ChangePasswordDialog::ChangePasswordDialog(const QString& userName, Attempt attempt, QWidget* parent)
    : QDialog(parent), m_attempt(std::move(attempt))
{
    setWindowTitle(tr("Change Password"));
    setObjectName(QStringLiteral("changePasswordDialog"));
    auto* form = new QFormLayout;
    auto* user = new QLabel(userName);
    user->setObjectName(QStringLiteral("userName"));
    form->addRow(tr("User:"), user);
    auto passwordEdit = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        auto* caption = new QLabel(label);
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        return edit;
    };
    m_old = passwordEdit("oldPassword", tr("&Current password:"));
    m_new = passwordEdit("newPassword", tr("&New password:"));
    m_confirm = passwordEdit("confirmPassword", tr("Con&firm new password:"));

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    m_message->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // accept is virtual, so this connection reaches the override below, and OK cannot close the
    // dialog past the callback.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets above were made without a parent; adding them to the dialog's own layout makes
    // the dialog their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    m_old->setFocus();
}

void ChangePasswordDialog::accept()
{
    // The callback runs synchronously, so the dialog stays open while it works.
    const QString refusal = m_attempt(m_old->text(), m_new->text(), m_confirm->text());
    if (refusal.isEmpty()) {
        m_old->clear();
        m_new->clear();
        m_confirm->clear();
        QDialog::accept();
        return;
    }
    m_message->setText(refusal);
    m_message->show();
    // The current password is kept, so only the new one must be typed again.
    m_new->clear();
    m_confirm->clear();
    m_new->setFocus();
}

} // namespace Attest
