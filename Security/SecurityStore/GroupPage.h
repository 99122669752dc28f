// CGroupPropertyPage: the groups page of the administration sheet, where rights are granted. It
// lists the groups, shows the selected group's rights as a tree of the registered secure objects
// and their tokens (a click on a token's icon or the space bar switches it), and adds, copies,
// edits and deletes groups through the group dialog. Every change writes its audit event.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/ListCtrlEx.h"
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"
#include "Security/SecurityStore/RecordSet.h"

#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Security {

class CSecurityStore;

class CGroupPropertyPage : public CCSHelpPPG {
    Q_OBJECT
public:
    // The pictures of the list and the tree, in image-list order.
    enum Picture { GroupPicture, GrantedPicture, NotGrantedPicture, GrantedReadOnlyPicture,
                   NotGrantedReadOnlyPicture, ObjectPicture, PictureCount };

    explicit CGroupPropertyPage(CSecurityStore* store = nullptr);
    ~CGroupPropertyPage() override;

    // Where the secure objects are registered: "Secure Objects" below key (or below its sub-key).
    void SetSecureObjectsKey(const Platform::Registry::Key& key, const QString& subKey);
    // After the sheet has closed: shows the restart note once when the administrator group's
    // rights changed; TRUE when it was shown.
    BOOL CheckRestartNote();
    bool restartNoteRequested() const { return m_bRestartNote; }

    CListCtrlEx* list() const { return m_list; }
    QTreeWidget* tree() const { return m_tree; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* propertiesButton() const { return m_properties; }
    const std::vector<ComPtr<ISecurity>>& secureObjects() const { return m_objects; }
    std::optional<GroupRecord> selectedGroup() const { return m_group; }
    int sortColumn() const { return m_nSortColumn; }

    void FillList();
    void Sort(int column);
    void OnAdd();
    void OnCopy();
    void OnProperties();
    void OnDelete();
    // Switches the right of a token item of the tree.
    void ToggleRight(QTreeWidgetItem* item);
    static QPixmap picture(Picture which);
    static Picture tokenPicture(bool granted, bool editable);

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void collectSecureObjects();
    void selectionChanged(int row, bool selected);
    void rebuildTree();
    void showRows();
    QString groupNameOf(qint64 id) const;

    CSecurityStore* m_pOwner;
    CListCtrlEx* m_list;
    QTreeWidget* m_tree;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_copy;
    QPushButton* m_properties;
    Platform::Registry::Key m_key;
    QString m_strSubKey;
    bool m_bRestartNote = false;
    std::vector<ComPtr<ISecurity>> m_objects;
    std::vector<GroupRecord> m_rows; // in list order
    std::optional<GroupRecord> m_group;
    int m_nCurrentRow = -1;
    bool m_bRightsEditable = true;
    int m_nSortAscending = 1;
    int m_nSortColumn = 0;
};

} // namespace Security
