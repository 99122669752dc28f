/*
 * Builds the user dialog, fills it and checks what was typed. The caller sets the public members
 * before DoModal; OnInitDialog copies them into the controls, and OnOK copies the entries back
 * once the local checks have passed. The code here writes no user record itself: the caller reads
 * the members after IDOK and does the storing. The names and ID the dialog opened with are kept
 * apart, because both the duplicate checks and the server's password check depend on them.
 */
#include "Security/SecurityStore/UserDialog.h"
#include "Security/SqlCipher/UserName.h"
#include "Security/SecurityStore/AttestServerHelper.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/GroupComboBox.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Security {

namespace {

// Template 13407, 210 x 133.
constexpr TemplatePlace kUserDialogPlaces[] = {
    {IDC_USER_ID_LABEL, 7, 10, 41, 8, HIDC_USER_DIALOG_ID},
    {IDC_USER_ID, 53, 7, 130, 14, HIDC_USER_DIALOG_ID},
    {IDC_FULL_NAME_LABEL, 7, 30, 41, 8, HIDC_USER_DIALOG_FULL_NAME},
    {IDC_FULL_NAME, 53, 27, 130, 14, HIDC_USER_DIALOG_FULL_NAME},
    {IDC_USER_PASSWORD_LABEL, 7, 50, 38, 8, HIDC_USER_DIALOG_PASSWORD},
    {IDC_PASSWORD, 53, 47, 83, 14, HIDC_USER_DIALOG_PASSWORD},
    {IDC_CONFIRMATION_LABEL, 7, 70, 28, 8, HIDC_USER_DIALOG_CONFIRMATION},
    {IDC_CONFIRMATION, 53, 67, 83, 14, HIDC_USER_DIALOG_CONFIRMATION},
    {IDC_GROUP_LABEL, 7, 90, 34, 8, HIDC_USER_DIALOG_GROUP},
    {IDC_GROUP, 53, 87, 130, 14, HIDC_USER_DIALOG_GROUP},
    {IDOK, 43, 112, 50, 14, HIDC_USER_DIALOG_OK},
    {IDCANCEL, 115, 112, 50, 14, HIDC_USER_DIALOG_CANCEL},
};

// Control id 0 stands for the dialog's own title.
QString userDialogText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_USER_DIALOG, controlId));
}

} // namespace

CUserDialog::CUserDialog(CSecurityStore* store, QWidget* parent) : CCSHelpDialog(IDD_USER_DIALOG, parent), m_pStore(store)
{
    CLanguageResourceScope resources;
    setWindowTitle(userDialogText(0));
    setModal(true);
    // Qt's default tab order is the order of creation, so the fields are created from top to
    // bottom, followed by OK and Cancel.
    auto* userLabel = new QLabel(userDialogText(IDC_USER_ID_LABEL), this);
    m_userId = new QLineEdit(this);
    auto* fullNameLabel = new QLabel(userDialogText(IDC_FULL_NAME_LABEL), this);
    m_fullName = new QLineEdit(this);
    auto* passwordLabel = new QLabel(userDialogText(IDC_USER_PASSWORD_LABEL), this);
    m_password = new QLineEdit(this);
    auto* confirmationLabel = new QLabel(userDialogText(IDC_CONFIRMATION_LABEL), this);
    m_confirmation = new QLineEdit(this);
    auto* groupLabel = new QLabel(userDialogText(IDC_GROUP_LABEL), this);
    m_groups = new CGroupComboBox(this);
    m_ok = new QPushButton(userDialogText(IDOK), this);
    m_cancel = new QPushButton(userDialogText(IDCANCEL), this);
    m_ok->setDefault(true);
    userLabel->setBuddy(m_userId);
    fullNameLabel->setBuddy(m_fullName);
    passwordLabel->setBuddy(m_password);
    confirmationLabel->setBuddy(m_confirmation);
    groupLabel->setBuddy(m_groups);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation->setEchoMode(QLineEdit::Password);
    // This one list serves both the placing and the label fitting below; its ids must match those
    // in kUserDialogPlaces.
    const std::pair<int, QWidget*> controls[] = {
        {IDC_USER_ID_LABEL, userLabel},       {IDC_USER_ID, m_userId},
        {IDC_FULL_NAME_LABEL, fullNameLabel}, {IDC_FULL_NAME, m_fullName},
        {IDC_USER_PASSWORD_LABEL, passwordLabel}, {IDC_PASSWORD, m_password},
        {IDC_CONFIRMATION_LABEL, confirmationLabel}, {IDC_CONFIRMATION, m_confirmation},
        {IDC_GROUP_LABEL, groupLabel},        {IDC_GROUP, m_groups},
        {IDOK, m_ok},                         {IDCANCEL, m_cancel},
    };
    placeControls(this, controls, kUserDialogPlaces);
    for (const auto& [controlId, widget] : controls)
        if (qobject_cast<QLabel*>(widget)) // labels may be wider than the template's font
            fitLabel(widget, m_userId->x() - 2);
    // The size in dialog units is that of the template whose places are used above.
    const DialogUnits du(this);
    setFixedSize(du.x(210), du.y(133));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

BOOL CUserDialog::OnInitDialog()
{
    CLanguageResourceScope resources;
    CCSHelpDialog::OnInitDialog();
    // Without a caption from the caller the title set by the constructor stays.
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    m_userId->setMaxLength(kMaxUserTextLength);
    m_fullName->setMaxLength(kMaxUserTextLength);
    m_password->setMaxLength(kMaxUserPasswordLength);
    m_confirmation->setMaxLength(kMaxUserPasswordLength);
    showReadOnly(m_userId, !m_bUserIdEditable);
    showReadOnly(m_fullName, !m_bFullNameEditable);
    // Passwords are stored as hashes: the boxes start empty.
    m_userId->setText(m_strUserID);
    m_fullName->setText(m_strFullName);
    m_password->clear();
    m_confirmation->clear();
    // Kept before any typing: check() needs them to let a user keep their own names, and OnOK
    // needs the old ID for the server.
    m_strInitialUserID = m_strUserID;
    m_strInitialFullName = m_strFullName;

    m_groups->clear();
    try {
        for (const GroupRecord& g : allGroups(*m_pStore->database())) {
            // The group's id travels as item data, so selecting a group and reading the choice
            // back do not depend on its position in the box.
            const int at = m_groups->AddString(g.name);
            m_groups->setItemData(at, g.id);
        }
    } catch (const DatabaseError&) {
        TevUtil::AfxMessageBox(IDS_GROUPS_NOT_READ, MB_OK | MB_ICONEXCLAMATION);
        // The result differs from IDOK, so a caller that tests for IDOK stores nothing.
        EndDialog(3);
        return TRUE;
    }
    // findData gives -1 for an id that is not in the box, such as the default of a new user. No
    // group is then selected, and check() refuses OK until one is chosen.
    m_groups->setCurrentIndex(m_groups->findData(m_nGroupID));

    // In login mode the group is locked for the logged-in user and for "Admin", whatever the case
    // of the letters. This is decided once, from the ID the dialog opened with; typing another ID
    // later does not unlock it.
    bool groupEnabled = true;
    if (m_pStore->IsLoginMode()) {
        QString loggedIn;
        m_pStore->GetCurrentUser(&loggedIn, nullptr, nullptr);
        groupEnabled = m_strUserID.compare(loggedIn, Qt::CaseInsensitive) != 0 &&
                       m_strInitialUserID.compare(QLatin1String("Admin"), Qt::CaseInsensitive) != 0;
    }
    m_groups->setEnabled(groupEnabled);
    for (const TemplatePlace& p : kUserDialogPlaces)
        SetControlHelpId(this, UINT(p.id), p.helpId);
    return TRUE;
}

bool CUserDialog::check(UINT& message, UINT& style, QWidget*& focus)
{
    style = MB_OK;
    const QString userId = m_userId->text();
    const QString fullName = m_fullName->text();
    // The user's own ID is no duplicate, even in other letter case: "anna" may become "Anna"
    // without UserExists being asked. A new user has no such exemption.
    const bool ownName = !m_bNewUser && userId.compare(m_strInitialUserID, Qt::CaseInsensitive) == 0;
    if (userId.isEmpty()) {
        message = IDS_ENTER_USER_ID, focus = m_userId;
    } else if (!ownName && m_pStore->UserExists(userId)) {
        message = IDS_USER_ID_EXISTS, focus = m_userId;
    } else if (!(fullName == m_strInitialFullName && !m_bNewUser) && m_pStore->FullNameExists(fullName)) {
        message = IDS_FULL_NAME_USED, style |= MB_ICONEXCLAMATION, focus = m_fullName;
    } else if (fullName.isEmpty()) {
        message = IDS_ENTER_FULL_NAME, style |= MB_ICONEXCLAMATION, focus = m_fullName;
    } else if (m_groups->currentIndex() < 0) {
        message = IDS_NO_GROUP, focus = m_groups;
    } else if (m_password->text() != m_confirmation->text()) {
        // Two empty boxes are equal and pass; whether that means "keep the password" is decided by
        // passwordUnchanged().
        message = IDS_PASSWORD_MISMATCH, focus = m_password;
    } else {
        // message and focus keep the caller's values here, while each refusing branch above sets
        // both. OnOK relies on that when it uses focus without a null test.
        return true;
    }
    return false;
}

void CUserDialog::OnOK()
{
    CLanguageResourceScope resources;
    UINT message = 0, style = MB_OK;
    QWidget* focus = nullptr;
    if (!check(message, style, focus)) {
        TevUtil::AfxMessageBox(message, style);
        focus->setFocus();
        return;
    }
    // A name is stored whole and shows as it is, or not at all.
    if (const UserNameFault fault = checkUserName(m_userId->text()); fault != UserNameFault::None) {
        TevUtil::AfxMessageBox(userNameFaultText(fault, m_userId->text()), MB_OK | MB_ICONEXCLAMATION);
        m_userId->setFocus();
        return;
    }
    // The members must be filled before the server check, since passwordUnchanged() reads them and
    // not the boxes. If the server refuses, the dialog stays open and the next OK overwrites them.
    m_strUserID = m_userId->text();
    m_strFullName = m_fullName->text();
    m_strPassword = m_password->text();
    m_strConfirmation = m_confirmation->text();
    // The server's policy judges a new password; boxes left empty keep the old one. The server
    // keeps an existing user's password history under the ID it knows, which is the one the
    // dialog opened with: a rename reaches the server only after this check.
    if (CTessarinAttestServerHelper* server = m_pStore->attestServer(); server && !passwordUnchanged()) {
        // When "bob" is renamed to "robert" with a new password, the password is judged under
        // "bob"; a new user is judged under the ID just typed.
        const QString serverName = m_bNewUser ? m_strUserID : m_strInitialUserID;
        if (!server->ValidateNewPassword(serverName, QString(), m_strPassword, m_bNewUser)) {
            m_password->setFocus();
            return;
        }
    }
    // check() has refused an empty selection, so there is item data to read.
    m_nGroupID = m_groups->currentData().toLongLong();
    CCSHelpDialog::OnOK();
}

} // namespace Security
