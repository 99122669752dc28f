/*
 * Edits one group in memory: its name, its description and the granted tokens of each secure
 * object. OnInitDialog copies the objects' tokens into m_entries, and the object box chooses which
 * entry showTokens spreads over the two lists. A move between the lists changes both the entry and
 * the change map, so choices survive a switch to another object. OnOK checks the texts and hands
 * them back through the public members. Nothing is written to the database here; the caller sets
 * the inputs before DoModal and afterwards stores the results.
 */
#include "Security/SecurityStore/GroupDialog.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/ExtentListBox.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SecurityStore/SecureObjects.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/StoredRights.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Security {

namespace {

// Template 13406, 248 x 177.
constexpr TemplatePlace kGroupDialogPlaces[] = {
    {IDC_GROUP_NAME_LABEL, 7, 10, 34, 8, HIDC_GROUP_NAME},
    {IDC_GROUP_NAME, 53, 7, 188, 14, HIDC_GROUP_NAME},
    {IDC_GROUP_DESCRIPTION_LABEL, 7, 32, 28, 8, HIDC_GROUP_DESCRIPTION},
    {IDC_GROUP_DESCRIPTION, 53, 29, 188, 14, HIDC_GROUP_DESCRIPTION},
    {IDC_GROUP_DIALOG_LINE, 7, 52, 234, 1, 0},
    {IDC_OBJECT_LABEL, 7, 60, 41, 8, HIDC_OBJECT_COMBO},
    {IDC_OBJECT_COMBO, 53, 57, 188, 14, HIDC_OBJECT_COMBO},
    {IDC_AVAILABLE_LABEL, 7, 79, 105, 8, HIDC_AVAILABLE_TOKENS},
    {IDC_AVAILABLE_TOKENS, 7, 88, 94, 60, HIDC_AVAILABLE_TOKENS},
    {IDC_GRANT_TOKEN, 112, 95, 23, 14, HIDC_GRANT_TOKEN},
    {IDC_REVOKE_TOKEN, 112, 116, 23, 14, HIDC_REVOKE_TOKEN},
    {IDC_GRANTED_LABEL, 147, 79, 62, 8, HIDC_GRANTED_TOKENS},
    {IDC_GRANTED_TOKENS, 147, 88, 94, 60, HIDC_GRANTED_TOKENS},
    {IDOK, 61, 156, 50, 14, HIDC_GROUP_DIALOG_OK},
    {IDCANCEL, 136, 156, 50, 14, HIDC_GROUP_DIALOG_CANCEL},
};

// How each control follows the growth of the dialog.
struct Rule {
    int id;
    ResizeShares horizontal, vertical;
};
// Each pair gives the shares of the growth taken by a control's near and far edge. With 100 pixels
// of extra width, the available list {0, 0.5} widens by 50, while the granted list {0.5, 1} shifts
// by 50 and widens by 50, so the two never overlap. The buttons between them shift by 50 and keep
// their size.
constexpr Rule kRules[] = {
    {IDC_GROUP_NAME_LABEL, {0, 0}, {0, 0}},     {IDC_GROUP_DESCRIPTION_LABEL, {0, 0}, {0, 0}},
    {IDC_OBJECT_LABEL, {0, 0}, {0, 0}},         {IDC_AVAILABLE_LABEL, {0, 0}, {0, 0}},
    {IDC_GROUP_NAME, {0, 1}, {0, 0}},           {IDC_GROUP_DESCRIPTION, {0, 1}, {0, 0}},
    {IDC_GROUP_DIALOG_LINE, {0, 1}, {0, 0}},    {IDC_OBJECT_COMBO, {0, 1}, {0, 0}},
    {IDC_AVAILABLE_TOKENS, {0, 0.5}, {0, 1}},   {IDC_GRANT_TOKEN, {0.5, 0.5}, {0, 0}},
    {IDC_REVOKE_TOKEN, {0.5, 0.5}, {0, 0}},     {IDC_GRANTED_LABEL, {0.5, 0.5}, {0, 0}},
    {IDC_GRANTED_TOKENS, {0.5, 1}, {0, 1}},     {IDOK, {0.5, 0.5}, {1, 1}},
    {IDCANCEL, {0.5, 0.5}, {1, 1}},
};

QString groupDialogText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_GROUP_DIALOG, controlId));
}

// Adds a token to a list, which stays sorted by name.
void addToken(CExtentListBox* list, const QString& name, DWORD rightId)
{
    // AddString refuses a null name with a negative row, and then there is no item to attach the
    // right id to.
    const int at = list->AddString(name);
    if (at < 0)
        return;
    // The id must be set before sorting, because sorting may move the item away from row "at". The
    // id travels with the item, so move can find the token whatever its row.
    list->item(at)->setData(Qt::UserRole, qulonglong(rightId));
    list->sortItems();
}

} // namespace

// Builds and wires the controls but loads no data. The store and the object vector are kept as
// plain pointers, so both must outlive the dialog; a null object vector simply gives an empty
// object box.
CGroupDialog::CGroupDialog(CSecurityStore* store, const std::vector<ComPtr<ISecurity>>* objects, QWidget* parent)
    : CResizableDialog(IDD_GROUP_DIALOG, parent), m_pStore(store), m_pObjects(objects)
{
    CLanguageResourceScope resources;
    setModal(true);
    auto* nameLabel = new QLabel(groupDialogText(IDC_GROUP_NAME_LABEL), this);
    m_name = new QLineEdit(this);
    auto* descriptionLabel = new QLabel(groupDialogText(IDC_GROUP_DESCRIPTION_LABEL), this);
    m_description = new QLineEdit(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* objectLabel = new QLabel(groupDialogText(IDC_OBJECT_LABEL), this);
    m_objects = new QComboBox(this);
    auto* availableLabel = new QLabel(groupDialogText(IDC_AVAILABLE_LABEL), this);
    m_available = new CExtentListBox(this);
    m_grant = new QPushButton(groupDialogText(IDC_GRANT_TOKEN), this);
    m_revoke = new QPushButton(groupDialogText(IDC_REVOKE_TOKEN), this);
    auto* grantedLabel = new QLabel(groupDialogText(IDC_GRANTED_LABEL), this);
    m_granted = new CExtentListBox(this);
    m_ok = new QPushButton(groupDialogText(IDOK), this);
    m_cancel = new QPushButton(groupDialogText(IDCANCEL), this);
    m_ok->setDefault(true);
    nameLabel->setBuddy(m_name);
    descriptionLabel->setBuddy(m_description);
    objectLabel->setBuddy(m_objects);
    availableLabel->setBuddy(m_available);
    grantedLabel->setBuddy(m_granted);
    const std::pair<int, QWidget*> controls[] = {
        {IDC_GROUP_NAME_LABEL, nameLabel},   {IDC_GROUP_NAME, m_name},
        {IDC_GROUP_DESCRIPTION_LABEL, descriptionLabel}, {IDC_GROUP_DESCRIPTION, m_description},
        {IDC_GROUP_DIALOG_LINE, line},       {IDC_OBJECT_LABEL, objectLabel},
        {IDC_OBJECT_COMBO, m_objects},       {IDC_AVAILABLE_LABEL, availableLabel},
        {IDC_AVAILABLE_TOKENS, m_available}, {IDC_GRANT_TOKEN, m_grant},
        {IDC_REVOKE_TOKEN, m_revoke},        {IDC_GRANTED_LABEL, grantedLabel},
        {IDC_GRANTED_TOKENS, m_granted},     {IDOK, m_ok},
        {IDCANCEL, m_cancel},
    };
    // Positions come first, since the label fitting below reads the x of controls already placed.
    placeControls(this, controls, kGroupDialogPlaces);
    // Labels may need more room than the template's font did.
    for (QLabel* label : {nameLabel, descriptionLabel, objectLabel})
        fitLabel(label, m_name->x() - 2);
    fitLabel(availableLabel, m_grant->x());
    fitLabel(grantedLabel, DialogUnits(this).x(248) - 2);
    // Tab order as the template lists the controls.
    QWidget* order[] = {m_name, m_description, m_objects, m_available, m_grant, m_revoke, m_granted, m_ok, m_cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    const DialogUnits du(this);
    resize(du.x(248), du.y(177));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_grant, &QPushButton::clicked, this, [this] { Grant(); });
    connect(m_revoke, &QPushButton::clicked, this, [this] { Revoke(); });
    // A double click acts like the button between the lists. Both ways end in move, which checks
    // the selection itself.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { Grant(); });
    connect(m_granted, &QListWidget::itemDoubleClicked, this, [this] { Revoke(); });
    // Each button follows the selection of the list it takes from, so it is enabled only while
    // there is something to move.
    connect(m_available, &QListWidget::itemSelectionChanged, this,
            [this] { m_grant->setEnabled(!m_available->selectedItems().isEmpty()); });
    connect(m_granted, &QListWidget::itemSelectionChanged, this,
            [this] { m_revoke->setEnabled(!m_granted->selectedItems().isEmpty()); });
    connect(m_objects, &QComboBox::currentIndexChanged, this, [this] { showTokens(); });
}

// Fills the controls from the public members and reads every object's tokens once. Later switches
// between objects work on these copies, so changes made in the database meanwhile do not appear in
// the open dialog.
BOOL CGroupDialog::OnInitDialog()
{
    CLanguageResourceScope resources;
    CResizableDialog::OnInitDialog();
    setWindowTitle(m_strCaption);
    for (const Rule& r : kRules)
        AddAnchor(r.id, r.horizontal, r.vertical);
    m_name->setMaxLength(kMaxGroupTextLength);
    m_description->setMaxLength(kMaxGroupTextLength);
    m_name->setText(m_strName);
    m_description->setText(m_strDescription);
    {
        WaitCursor wait;
        // The first item added to an empty combo box becomes current and would signal, running
        // showTokens while the entries are still being collected. The signals stay blocked to the
        // end of this block, and showTokens is then called once by hand.
        const QSignalBlocker block(m_objects);
        m_objects->clear();
        m_entries.clear();
        m_entries.reserve(m_pObjects ? m_pObjects->size() : 0);
        // The conditional makes a temporary vector, either a copy of the pointers or an empty one,
        // which lives until the loop ends.
        for (const ComPtr<ISecurity>& object : m_pObjects ? *m_pObjects : std::vector<ComPtr<ISecurity>>{}) {
            ObjectEntry entry;
            if (!GetSecureObjectName(object.get(), entry.name) || !object->GetClassID(&entry.classId))
                continue;
            SECURITY_TOKEN* tokens = nullptr;
            LONG count = 0;
            BOOL read = FALSE;
            try {
                // A negative source id means a new group, which starts from the objects' own
                // tokens. Otherwise the tokens come with the states stored for that group, be it
                // the one edited or the one copied.
                read = m_nSourceGroupID < 0
                           ? GetObjectRights(object.get(), &tokens, &count)
                           : ReadRights(*m_pStore->database(), object.get(), LONG(m_nSourceGroupID), &tokens, &count);
            } catch (...) {
                // An object that throws is left out, like one that reports failure, and the others
                // are still listed.
                read = FALSE;
            }
            // An object read without tokens keeps its entry and shows two empty lists.
            if (read && tokens && count > 0)
                entry.tokens.assign(tokens, tokens + count);
            // The tokens have been copied by now. This also runs after a failed read, where the
            // pointer may still be null, which CoTaskMemFree ignores.
            CoTaskMemFree(tokens);
            if (!read)
                continue;
            entry.name.truncate(kMaxGroupTextLength);
            m_entries.push_back(std::move(entry));
            // The item carries its index in m_entries, because the sort below reorders the box but
            // not the vector. If "Zone" is entry 0 and "Alarm" entry 1, row 0 shows "Alarm" and
            // its data is 1.
            m_objects->addItem(m_entries.back().name, int(m_entries.size() - 1));
        }
        // The box lists the objects by name.
        m_objects->model()->sort(0);
        m_objects->setCurrentIndex(m_objects->count() ? 0 : -1);
    }
    showTokens();
    // OnOK compares with this name, so an edited group may keep its own name without being taken
    // for a duplicate.
    m_strStartName = m_strName;
    // An administrator group's name cannot be typed over; its description and tokens stay open to
    // change.
    showReadOnly(m_name, m_bAdministrator);
    for (const TemplatePlace& p : kGroupDialogPlaces)
        if (p.helpId)
            SetControlHelpId(this, UINT(p.id), p.helpId);
    return TRUE;
}

// Finds the entry through the item's data, not its row. The result is null when no object is
// chosen, and it points into m_entries, so it holds only as long as that vector is not refilled.
CGroupDialog::ObjectEntry* CGroupDialog::currentEntry()
{
    const QVariant index = m_objects->currentData();
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= int(m_entries.size()))
        return nullptr;
    return &m_entries[size_t(index.toInt())];
}

void CGroupDialog::showTokens()
{
    WaitCursor wait;
    m_grant->setEnabled(false);
    m_revoke->setEnabled(false);
    // Both lists are rebuilt from the entry, whose bEnabled flags already include earlier moves.
    // With no current object they stay empty and the buttons off.
    m_available->ResetContent();
    m_granted->ResetContent();
    const ObjectEntry* entry = currentEntry();
    if (!entry)
        return;
    for (const SECURITY_TOKEN& token : entry->tokens) {
        addToken(token.bEnabled ? m_granted : m_available, Utf8Prefix(token.szName, int(sizeof token.szName)),
                 token.dwRightID);
    }
    // Repeated after filling, in case a selection signal switched a button on along the way.
    m_grant->setEnabled(false);
    m_revoke->setEnabled(false);
}

// Moves the selected token across and records it in three places: the lists, the entry's bEnabled
// flag and the change map. These must stay in step, since the lists are rebuilt from the entry and
// the caller stores the entry.
void CGroupDialog::move(bool grant)
{
    CExtentListBox* from = grant ? m_available : m_granted;
    CExtentListBox* to = grant ? m_granted : m_available;
    ObjectEntry* entry = currentEntry();
    QListWidgetItem* item = from->currentItem();
    // The current item alone is not enough: a list can have a current item that is not selected.
    if (!entry || !item || !item->isSelected())
        return;
    // Id and name are taken out first because DeleteString deletes the item.
    const DWORD rightId = DWORD(item->data(Qt::UserRole).toULongLong());
    const QString name = item->text();
    from->DeleteString(from->row(item));
    addToken(to, name, rightId);
    (grant ? m_grant : m_revoke)->setEnabled(false);
    for (SECURITY_TOKEN& token : entry->tokens)
        if (token.dwRightID == rightId)
            token.bEnabled = grant ? TRUE : FALSE;
    // A move back cancels the first; the key names the token by its object's class and right id.
    const std::pair<QString, DWORD> key{StringFromGUID(entry->classId), rightId};
    // Granting right 5 finds no key and adds one; revoking it again erases that key, the map is
    // empty and rightsChanged answers false. This works because a token has two states, so a
    // second move always restores the first.
    if (m_changes.erase(key) == 0)
        m_changes.emplace(key, grant);
}

// Accepts the dialog only when all checks pass. They run in order, the first failure alone is
// reported, and its field gets the focus while the dialog stays open.
void CGroupDialog::OnOK()
{
    CLanguageResourceScope resources;
    const QString name = m_name->text();
    const QString description = m_description->text();
    UINT message = 0, style = MB_OK;
    QWidget* focus = nullptr;
    if (name.isEmpty())
        message = IDS_ENTER_GROUP_NAME, focus = m_name;
    else if (name != m_strStartName && m_pStore->GroupExists(name))
        message = IDS_GROUP_NAME_EXISTS, focus = m_name;
    else if (description.isEmpty())
        message = IDS_ENTER_GROUP_DESCRIPTION, style |= MB_ICONEXCLAMATION, focus = m_description;
    if (message) {
        TevUtil::AfxMessageBox(message, style);
        focus->setFocus();
        return;
    }
    // The members change only here, so after a refused OK or a cancel they still hold what the
    // caller put in.
    m_strName = name;
    m_strDescription = description;
    CResizableDialog::OnOK();
}

} // namespace Security
