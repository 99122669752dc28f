/*
 * Carries out removing, renaming and showing or hiding for the items of the file properties tree.
 * RemoveSelected walks the selection and decides for each item whether a data set, its storage or
 * the whole file has to go; RemoveItem then asks the user and changes the document. Tree items are
 * not deleted here: they are gathered in a Removal, so the tree keeps its old shape during the
 * pass while memory already shrinks. Rename and ShowHide work on one item and update its row only
 * after the document has accepted the change.
 */
#include "Spectro/Spectrum/Document/FilePropActions.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/FilePropTree.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QTreeWidgetItem>
#include <utility>

namespace Spectrum {

CFilePropActions::CFilePropActions(CFilePropTree& tree, CSpectrumDoc* document, QWidget* dialog,
                                   std::function<void(QTreeWidgetItem*)> showContent)
    : m_tree(tree), m_pDocument(document), m_pMemory(document ? &document->GetMemoryManager() : nullptr),
      m_dialog(dialog), m_showContent(std::move(showContent))
{
}

// Tells the user about the refusal itself, so callers only have to stop when it returns true.
bool CFilePropActions::usedByScan(const QString& file) const
{
    if (!m_pDocument->IsNextDataSetName(file))
        return false;
    documentMessage(IDS_FILEPROP_USED_BY_SCAN, MB_OK | MB_ICONEXCLAMATION,
                    documentString(IDS_FILEPROP_USED_BY_SCAN, file));
    return true;
}

// Asks through a box that can be switched off. The setting NotifyDelete starts at 1; ticking the
// option stores 0, and from then on every question that comes through here is taken as answered
// with yes. The choice is stored whichever button was pressed.
bool CFilePropActions::ConfirmDelete(const QString& text)
{
    DWORD notify = 1;
    m_pDocument->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), &notify, 1);
    if (notify == 0)
        return true;
    CDontAskAgainDlg box;
    const int answer = box.DoMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    m_pDocument->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"),
                                box.OptionSelected() ? 0 : 1);
    // Anything but No lets the removal go on; MB_DEFBUTTON2 makes No the default button.
    return answer != IDNO;
}

// Checks, asks and removes at the level given by what, which can be higher than the item's own
// level: removing the last data set of a file comes in with level data set and what 0. The
// returned item is therefore the one for what went, perhaps a parent of the item passed in. Null
// means refused, declined or failed, and the caller then leaves the tree row alone. lastStorage
// and lastDataSet matter only when the whole file goes.
QTreeWidgetItem* CFilePropActions::RemoveItem(QTreeWidgetItem* item, int level, int what, bool lastStorage,
                                              bool lastDataSet)
{
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    if (usedByScan(n.file))
        return nullptr;
    // Read before SetFileModified below marks the file, or the question about unsaved changes
    // would come up for a file that had none.
    const bool unsaved = m_pDocument->GetSaving().IsFileModified(n.file);
    const bool glp = m_pDocument->IsGLPCompliant();
    switch (what) {
    case 2:
        if (!m_pMemory->DataSetExists(n.file, n.storage, n.dataSet))
            return nullptr;
        if (unsaved && !ConfirmDelete(documentString(IDS_FILEPROP_NOT_SAVED, n.file)))
            return nullptr;
        m_pMemory->SetFileModified(n.file, TRUE);
        return m_pDocument->RemoveDataSet(n.file, n.storage, n.dataSet) ? item : nullptr;
    case 1:
        if (unsaved && !ConfirmDelete(documentString(IDS_FILEPROP_NOT_SAVED, n.file)))
            return nullptr;
        m_pMemory->SetFileModified(n.file, TRUE);
        // When a data set was selected but its storage went, the storage's row is its parent.
        return m_pDocument->RemoveStorage(n.file, n.storage)
                   ? (level == CFilePropDlg::ItemLevelDataSet ? item->parent() : item)
                   : nullptr;
    default: {
        // At most one of the two "last" questions is asked, the data set's taking precedence. A
        // file selected directly comes with both flags false and meets only the check for unsaved
        // changes.
        if (lastDataSet && !ConfirmDelete(documentString(IDS_FILEPROP_LAST_DATASET, n.dataSet)))
            return nullptr;
        if (!lastDataSet && lastStorage &&
            !ConfirmDelete(documentString(IDS_FILEPROP_LAST_STORAGE, n.storage)))
            return nullptr;
        if (unsaved) {
            // Measured data never leave memory unsaved under GLP: the file is saved first, as
            // closing the window saves it.
            if (glp) {
                if (!m_pDocument->GetSaving().SaveDirtyFile(n.file)) {
                    documentMessage(IDS_FILEPROP_GLP_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION,
                                    documentString(IDS_FILEPROP_GLP_SAVE_FAILED, n.file));
                    return nullptr;
                }
            } else if (!ConfirmDelete(documentString(IDS_FILEPROP_NOT_SAVED, n.file))) {
                return nullptr;
            }
        }
        QTreeWidgetItem* fileItem = CFilePropTree::fileItemOf(item);
        if (!m_pDocument->RemoveFile(n.file))
            return nullptr;
        // The page may still show the removed data set, so it is turned to the file's item, which
        // stays alive until the caller deletes it.
        if (level == CFilePropDlg::ItemLevelDataSet)
            m_showContent(fileItem);
        return fileItem;
    }
    }
}

// Removes the selected items one by one and climbs to the parent when an item is the last of its
// kind, so that no empty storage or file is left behind. The caller must delete the returned items
// from the tree. Items that were refused or declined are left out, and the pass goes on with the
// next one.
CFilePropActions::Removal CFilePropActions::RemoveSelected()
{
    Removal removal;
    const bool glp = m_pDocument->IsGLPCompliant();
    for (QTreeWidgetItem* item : m_tree.selectedItems()) {
        // An item of a file or storage removed already in this pass.
        bool gone = false;
        // Climbs from the item itself up to its file and compares each step with what has gone.
        // Starting at the item matters: a storage already removed through its last data set may be
        // selected too.
        for (QTreeWidgetItem* r : removal.items)
            for (QTreeWidgetItem* up = item; up && !gone; up = up->parent())
                gone = up == r;
        if (gone)
            continue;
        const int level = CFilePropTree::GetItemLevel(item);
        // Under GLP only whole files leave memory (saved first).
        if (glp && level != CFilePropDlg::ItemLevelFile)
            continue;
        const CFilePropTree::Names n = CFilePropTree::namesOf(item);
        QTreeWidgetItem* fileItem = CFilePropTree::fileItemOf(item);
        QTreeWidgetItem* result = nullptr;
        bool wholeFile = false;
        if (level == CFilePropDlg::ItemLevelDataSet) {
            QTreeWidgetItem* storageItem = item->parent();
            const bool siblings = storageItem->childCount() > 1;
            // The tree still has the rows removed earlier in this pass, so memory is asked as
            // well. With both data sets of a storage selected, the first sees 2 rows and 2 in
            // memory and goes alone; the second still sees 2 rows but only 1 in memory, so the
            // storage or the file goes with it.
            const bool lastDataSet = !siblings || m_pMemory->GetDataSetCount(n.file, n.storage) == 1;
            if (!lastDataSet) {
                result = RemoveItem(item, level, 2, false, false);
                // The row is still in the tree at this point, so it can be used to find the file
                // to mark.
                if (result)
                    m_tree.markFileModified(item);
            } else if (fileItem->childCount() > 1 && m_pMemory->GetStorageCount(n.file) > 1) {
                result = RemoveItem(item, level, 1, false, true);
                if (result)
                    m_tree.markFileModified(item);
            } else {
                result = RemoveItem(item, level, 0, true, true);
                wholeFile = result != nullptr;
            }
        } else if (level == CFilePropDlg::ItemLevelStorage) {
            // The same double check as for data sets: the rows may be out of date, so the file
            // keeps living only if memory also has another storage.
            if (fileItem->childCount() > 1 && m_pMemory->GetStorageCount(n.file) > 1) {
                result = RemoveItem(item, level, 1, false, false);
                if (result)
                    m_tree.markFileModified(item);
            } else {
                result = RemoveItem(item, level, 0, true, false);
                wholeFile = result != nullptr;
            }
        } else if (level == CFilePropDlg::ItemLevelFile) {
            result = RemoveItem(item, level, 0, false, false);
            wholeFile = result != nullptr;
        }
        if (!result)
            continue;
        removal.items.append(result);
        // Only files that went as a whole are listed; the dialog uses the list to drop a single
        // file setting that names one of them.
        if (wholeFile)
            removal.files.append(n.file);
    }
    return removal;
}

// Lets the dialog that fits the item's level ask for the name, then renames in the document and
// last in the tree. A cancelled dialog and a failed rename both give the null string, which
// callers test with isNull.
QString CFilePropActions::Rename(QTreeWidgetItem* item)
{
    const int level = CFilePropTree::GetItemLevel(item);
    if (level == CFilePropDlg::ItemLevelNone)
        return {};
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    if (usedByScan(n.file))
        return {};
    CTEVManageState state(moduleResources());
    QString newName;
    bool renamed = false;
    if (level == CFilePropDlg::ItemLevelDataSet) {
        // Stays null when memory gives no info; the dialog then starts with empty analyst and
        // comment texts.
        CSpcDataSetInfo* info = nullptr;
        m_pMemory->GetDataSetInfo(n.file, n.storage, n.dataSet, &info);
        CRenameDataSetDlg dialog(info ? info->m_strAnalyst : QString(), info ? info->m_strComment : QString(),
                                 n.file, n.storage, n.dataSet, m_dialog);
        dialog.m_pMemory = m_pMemory;
        if (dialog.DoModal() == IDOK) {
            // The comment is stored before the rename because it is addressed by the old name,
            // which no longer finds the data set afterwards.
            m_pMemory->SetDataSetComment(n.file, n.storage, n.dataSet, dialog.m_strComment);
            renamed = m_pDocument->RenameDataSet(n.file, n.storage, n.dataSet, dialog.m_strNewName);
            newName = dialog.m_strNewName;
        }
    } else if (level == CFilePropDlg::ItemLevelStorage) {
        CRenameStgDlg dialog(n.file, n.storage, m_dialog);
        m_pMemory->GetStorageNames(n.file, dialog.m_arrNames);
        if (dialog.DoModal() == IDOK) {
            renamed = m_pDocument->RenameStorage(n.file, n.storage, dialog.m_strNewName);
            newName = dialog.m_strNewName;
        }
    } else {
        CRenameFileDlg dialog(n.file, m_dialog);
        dialog.m_pMemory = m_pMemory;
        if (dialog.DoModal() == IDOK) {
            renamed = m_pDocument->RenameFile(n.file, dialog.m_strNewName, TRUE);
            newName = dialog.m_strNewName;
        }
    }
    if (!renamed)
        return {};
    m_tree.markFileModified(item);
    // The rows' texts are the names that namesOf and fileItemOf users read back, so the row must
    // follow the document or later actions would look for the old name.
    item->setText(0, newName);
    if (level == CFilePropDlg::ItemLevelDataSet)
        m_showContent(item);
    return newName;
}

void CFilePropActions::ShowHide(QTreeWidgetItem* item)
{
    if (CFilePropTree::GetItemLevel(item) != CFilePropDlg::ItemLevelDataSet)
        return;
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    // The overlay knows a data set by file, storage and name packed into one string; the same
    // string is used to toggle it and to refresh the row.
    const QString packed = CKineDataSetName(n.file, n.storage, n.dataSet).GetPackedName();
    if (!m_pDocument->ToggleOverlayDataSet(packed))
        return;
    m_tree.showVisibility(item, packed);
}

} // namespace Spectrum
