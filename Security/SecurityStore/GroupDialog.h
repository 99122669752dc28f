// CGroupDialog: adds, copies or edits a group. Name and description, and, object by object, the
// granted tokens, chosen between the available and the granted list. The dialog keeps a copy of
// each object's tokens with their granted states, and a change map that says whether the granted
// set differs from the one it opened with.
#pragma once

#include "Common/TevUI/ResizableDialog.h"

#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/Unknown.h"

#include <map>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Security {

class CSecurityStore;
class CExtentListBox;

inline constexpr int kMaxGroupTextLength = 100;

class CGroupDialog : public CResizableDialog {
    Q_OBJECT
public:
    struct ObjectEntry {
        CLSID classId{};
        QString name;
        std::vector<SECURITY_TOKEN> tokens;
    };

    // objects: the page's secure objects, in their order.
    CGroupDialog(CSecurityStore* store, const std::vector<ComPtr<ISecurity>>* objects, QWidget* parent = nullptr);

    BOOL m_bAdministrator = FALSE;
    QString m_strDescription;
    QString m_strName;
    QString m_strCaption;
    qint64 m_nSourceGroupID = -1; // -1: a new group, the objects' own tokens

    const std::vector<ObjectEntry>& entries() const { return m_entries; }
    // True when the granted tokens differ from those the dialog opened with.
    bool rightsChanged() const { return !m_changes.empty(); }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QComboBox* objectBox() const { return m_objects; }
    CExtentListBox* availableList() const { return m_available; }
    CExtentListBox* grantedList() const { return m_granted; }
    QPushButton* grantButton() const { return m_grant; }
    QPushButton* revokeButton() const { return m_revoke; }
    QPushButton* okButton() const { return m_ok; }

    // Moves the selected token of one list to the other.
    void Grant() { move(true); }
    void Revoke() { move(false); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void showTokens();
    void move(bool grant);
    ObjectEntry* currentEntry();

    CSecurityStore* m_pStore;
    const std::vector<ComPtr<ISecurity>>* m_pObjects;
    std::vector<ObjectEntry> m_entries;
    // Token (class id, right id) -> granted (true) or taken away (false) since the dialog opened.
    std::map<std::pair<QString, DWORD>, bool> m_changes;
    QString m_strStartName;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QComboBox* m_objects;
    CExtentListBox* m_available;
    CExtentListBox* m_granted;
    QPushButton* m_grant;
    QPushButton* m_revoke;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace Security
