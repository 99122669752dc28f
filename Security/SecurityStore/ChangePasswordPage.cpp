/*
 * Lets the logged-in user change their own password, keeping the server and the local Users table
 * in step. The constructor lays out the page from template units and then corrects it for the real
 * font. The button and leaving the page both end in ChangePassword, which checks the typed text
 * locally, asks the authentication server, and writes the new hash only after the server's yes.
 * Both entry points use the same test, whether the current or new box holds text, so an untouched
 * page never starts a change.
 */
#include "Security/SecurityStore/ChangePasswordPage.h"
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace Security {

namespace {

// Template 13405, 210 x 221.
constexpr TemplatePlace kChangePasswordPlaces[] = {
    {IDC_PAGE_ICON, 22, 7, 20, 20, 0},
    {IDC_PAGE_TEXT, 53, 7, 141, 31, 0},
    {IDC_CURRENT_PASSWORD_LABEL, 24, 47, 61, 8, HIDC_CURRENT_PASSWORD},
    {IDC_CURRENT_PASSWORD, 104, 44, 80, 14, HIDC_CURRENT_PASSWORD},
    {IDC_NEW_PASSWORD_LABEL, 24, 77, 58, 8, HIDC_NEW_PASSWORD},
    {IDC_NEW_PASSWORD, 104, 74, 80, 14, HIDC_NEW_PASSWORD},
    {IDC_CONFIRM_PASSWORD_LABEL, 24, 107, 60, 8, HIDC_CONFIRM_PASSWORD},
    {IDC_CONFIRM_PASSWORD, 104, 104, 80, 14, HIDC_CONFIRM_PASSWORD},
    {IDC_CHANGE_PASSWORD, 65, 138, 80, 14, HIDC_CHANGE_PASSWORD},
};

// Control id 0 yields the text the constructor uses as the page title; the other ids yield the
// text of that control.
QString changePasswordText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_CHANGE_PASSWORD_PAGE, controlId));
}

void showMessage(UINT id)
{
    TevUtil::AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CChangePasswordPropertyPage::CChangePasswordPropertyPage(CSecurityStore* store)
    : CCSHelpPPG(IDD_CHANGE_PASSWORD_PAGE), m_pOwner(store)
{
    CLanguageResourceScope resources;
    setWindowTitle(changePasswordText(0));
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));
    auto* text = new QLabel(changePasswordText(IDC_PAGE_TEXT), this);
    text->setWordWrap(true);
    // Created in tab order.
    auto* currentLabel = new QLabel(changePasswordText(IDC_CURRENT_PASSWORD_LABEL), this);
    m_current = new QLineEdit(this);
    auto* newLabel = new QLabel(changePasswordText(IDC_NEW_PASSWORD_LABEL), this);
    m_new = new QLineEdit(this);
    auto* confirmLabel = new QLabel(changePasswordText(IDC_CONFIRM_PASSWORD_LABEL), this);
    m_confirm = new QLineEdit(this);
    m_change = new QPushButton(changePasswordText(IDC_CHANGE_PASSWORD), this);
    currentLabel->setBuddy(m_current);
    newLabel->setBuddy(m_new);
    confirmLabel->setBuddy(m_confirm);
    // The length limit applies to all three boxes alike, so a confirmation can always be typed as
    // long as the new password it must equal.
    for (QLineEdit* edit : {m_current, m_new, m_confirm}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kMaxPagePasswordLength);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    const std::pair<int, QWidget*> controls[] = {
        {IDC_PAGE_ICON, icon},
        {IDC_PAGE_TEXT, text},
        {IDC_CURRENT_PASSWORD_LABEL, currentLabel},
        {IDC_CURRENT_PASSWORD, m_current},
        {IDC_NEW_PASSWORD_LABEL, newLabel},
        {IDC_NEW_PASSWORD, m_new},
        {IDC_CONFIRM_PASSWORD_LABEL, confirmLabel},
        {IDC_CONFIRM_PASSWORD, m_confirm},
        {IDC_CHANGE_PASSWORD, m_change},
    };
    placeControls(this, controls, kChangePasswordPlaces);
    const DialogUnits du(this);
    // The template's sizes are those of its own font: labels grow up to their edit boxes, and the
    // explanation downwards as far as the first label.
    for (QLabel* label : {currentLabel, newLabel, confirmLabel}) {
        // A label may widen until 2 units before the edit column; all three edits share x = 104,
        // so m_current stands for the others.
        fitLabel(label, m_current->x() - du.x(2));
    }
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect r = text->geometry();
    // 210 - 53 - 6 gives 151 units, 10 more than the template's 141, which lets longer
    // translations wrap into fewer lines.
    r.setWidth(du.x(210 - 53 - 6)); // as far as the page's right margin, when it needs it
    const int needed = text->heightForWidth(r.width());
    r.setHeight(std::max(r.height(), needed));
    text->setGeometry(r);
    // What the explanation still needs moves the fields below it down.
    const int overflow = r.bottom() + du.y(2) - currentLabel->y();
    if (overflow > 0)
        for (QWidget* w : {static_cast<QWidget*>(currentLabel), static_cast<QWidget*>(m_current),
                           static_cast<QWidget*>(newLabel), static_cast<QWidget*>(m_new),
                           static_cast<QWidget*>(confirmLabel), static_cast<QWidget*>(m_confirm),
                           static_cast<QWidget*>(m_change)})
            w->move(w->x(), w->y() + overflow);
    setMinimumSize(du.x(210), du.y(221));
    // The boxes start empty and textChanged fires only on a change, so the initial state has to be
    // set by hand.
    m_change->setEnabled(false);
    connect(m_change, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(m_current, &QLineEdit::textChanged, this, [this] { updateButton(); });
    // The confirmation box is not connected, because its text plays no part in updateButton's
    // condition.
    connect(m_new, &QLineEdit::textChanged, this, [this] { updateButton(); });
}

// Registers context help for the table's controls; the icon and the explanation carry help id 0
// and are skipped.
BOOL CChangePasswordPropertyPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    for (const TemplatePlace& p : kChangePasswordPlaces)
        if (p.helpId)
            SetControlHelpId(this, UINT(p.id), p.helpId);
    m_change->setEnabled(false);
    return TRUE;
}

// Keep this condition the exact opposite of the early exit in OnKillActive: the button is enabled
// just when leaving the page would attempt a change.
void CChangePasswordPropertyPage::updateButton()
{
    m_change->setEnabled(!m_current->text().isEmpty() || !m_new->text().isEmpty());
}

// Leaving with text in the current or new box counts as a request to change the password. If the
// change fails, the base class is not called and FALSE keeps the user on the page; after a success
// the boxes are empty, so the next call passes straight through.
BOOL CChangePasswordPropertyPage::OnKillActive()
{
    if (m_current->text().isEmpty() && m_new->text().isEmpty())
        return CCSHelpPPG::OnKillActive();
    return ChangePassword() && CCSHelpPPG::OnKillActive();
}

// The checks run from cheap to binding: login state, stored hash, confirmation, then the server.
// Nothing is changed anywhere until the server call, and TRUE is returned only after the local row
// has been updated too.
BOOL CChangePasswordPropertyPage::ChangePassword()
{
    CLanguageResourceScope resources;
    const qint64 userId = m_pOwner ? m_pOwner->loggedInUserId() : 0;
    CTessarinAttestServerHelper* server = m_pOwner ? m_pOwner->attestServer() : nullptr;
    SqlDatabase* db = m_pOwner ? m_pOwner->database() : nullptr;
    if (!userId || !server || !db) {
        // Only a user logged in through the authentication server has a password to change here.
        showMessage(IDS_NO_PASSWORD_TO_CHANGE);
        return FALSE;
    }
    const QString current = m_current->text();
    const QString newPassword = m_new->text();
    const QString confirmation = m_confirm->text();
    QString userName, storedHash;
    try {
        // If the user's row is missing, both strings stay empty and the check below runs against
        // an empty hash.
        SqlStatement row(*db, R"(SELECT "User Name", "Password" FROM "Users" WHERE "ID" = ?)");
        row.bindInt(1, userId);
        if (row.next()) {
            userName = row.textValue(0);
            storedHash = row.textValue(1);
        }
    } catch (const DatabaseError&) {
        return FALSE;
    }
    auto emptyNew = [this] {
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
    };
    // The local hash is compared first, so a mistyped current password is reported without
    // contacting the server. The new password and its confirmation stay typed; only the focus
    // moves.
    if (!VerifyStoredPassword(storedHash, current)) {
        showMessage(IDS_OLD_PASSWORD_WRONG);
        m_current->setFocus();
        return FALSE;
    }
    if (newPassword != confirmation) {
        showMessage(IDS_NEW_PASSWORD_MISMATCH);
        emptyNew();
        return FALSE;
    }
    // Nonzero covers both a refusal and an unreachable server. The helper has already shown the
    // reason, so no second message appears here.
    if (server->ChangeServerPassword(current, newPassword, confirmation) != 0) {
        emptyNew();
        return FALSE;
    }
    const QString hash = HashStoredPassword(newPassword);
    if (hash.isEmpty())
        return FALSE;
    // Only the Password field is set, so the edit leaves the user's name and group as they were.
    try {
        CTruncatingRecordSet users(*db, usersTable());
        users.Edit(userId);
        users.SetFieldValue("Password", hash);
        users.Update();
    } catch (const DatabaseError&) {
        return FALSE;
    }
    // One event is made of two texts: the first takes the user name as its argument, the second
    // says what was changed.
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_USER_CHANGED).arg(userName) +
                         securityStoreString(IDS_EVENT_PASSWORD_CHANGED));
    // Emptying the boxes also lets OnKillActive leave the page without starting a second change.
    m_current->clear();
    m_new->clear();
    m_confirm->clear();
    m_change->setEnabled(false);
    TevUtil::AfxMessageBox(IDS_PASSWORD_CHANGED, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

} // namespace Security
