/*
 * Loads a kinetics or enzyme data file and lets the user pick one of its data sets from a tree of
 * file, storages and data sets. ReadDataFile chooses the classes to build from the extension, and
 * for enzyme files also from the type recorded in the file; ReadDataSet uses it to fetch one data
 * set by name. In the dialog, LoadFile must come before the dialog is shown, since the tree is
 * filled from the loaded file on opening. Each change of selection then updates the result name
 * and the OK button.
 */
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/DataTreeItem.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// The data-set class of an enzyme file's recorded type; null for any other type.
const CRuntimeClass* enzymeDataSetClass(qint32 type)
{
    switch (type) {
    case EnzymeFileMichaelisMenten:
        return RUNTIME_CLASS(CMMDataSet);
    case EnzymeFileInhibitor:
        return RUNTIME_CLASS(CInhiDataSet);
    case EnzymeFileHill:
        return RUNTIME_CLASS(CHillDataSet);
    default:
        return nullptr;
    }
}

} // namespace

// Returns null for an unknown extension, an unreadable enzyme type or a failed load, so callers
// have a single failure to test for.
std::unique_ptr<CMMFileBase> ReadDataFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    const CRuntimeClass* fileClass = nullptr;
    const CRuntimeClass* storageClass = nullptr;
    const CRuntimeClass* dataSetClass = nullptr;
    // Case does not matter and only the last extension counts: "run.2.KIN" is read as a kinetics
    // file.
    if (extension.compare(QLatin1String("kin"), Qt::CaseInsensitive) == 0) {
        fileClass = RUNTIME_CLASS(CTmcFileBase);
        storageClass = RUNTIME_CLASS(CTmcStorageBase);
        dataSetClass = RUNTIME_CLASS(CTmcElementData);
    } else if (extension.compare(QLatin1String("enz"), Qt::CaseInsensitive) == 0) {
        // The type has to be read ahead of the load, because it decides which data set class the
        // file object is told to create.
        qint32 type = 0;
        try {
            CEnzFileBase::ReadFileType(path, type);
        } catch (const CFileException&) {
            return nullptr;
        } catch (const CArchiveException&) {
            return nullptr;
        }
        fileClass = RUNTIME_CLASS(CEnzFileBase);
        storageClass = RUNTIME_CLASS(CEnzStorageBase);
        dataSetClass = enzymeDataSetClass(type);
    } else {
        return nullptr;
    }
    std::unique_ptr<CObject> made(fileClass->CreateObject());
    // For a moment two owners hold the same object. If the cast fails, only the first one owns it
    // and deletes it; if it succeeds, the first must let go, or the object would be deleted twice.
    std::unique_ptr<CMMFileBase> file(dynamic_cast<CMMFileBase*>(made.get()));
    if (!file)
        return nullptr;
    made.release();
    file->SetName(path);
    // The classes are set before loading, as the load needs to know what to build; if setting them
    // fails, the file is not read.
    if (!file->SetClasses(storageClass, dataSetClass, FALSE) || !file->LoadFromFile(path))
        return nullptr;
    return file;
}

// Loads the whole file to get at one data set. Null comes back if the file, the storage or the
// data set is not found.
std::unique_ptr<CKineDataBase> ReadDataSet(const Spectrum::CKineDataSetName& name)
{
    const std::unique_ptr<CMMFileBase> file = ReadDataFile(name.m_strFile);
    CMMStorageBase* storage = file ? file->FindStorage(name.m_strStorage) : nullptr;
    int index = -1;
    if (!storage || !storage->FindDataSet(name.m_strDataSet, &index) || index < 0)
        return nullptr;
    // The data set is taken out of its storage because the file object is destroyed on return; the
    // caller becomes the owner.
    return storage->TakeDataSet(index);
}

CFileDataSetTreeDlg::CFileDataSetTreeDlg(QWidget* parent) : CCSHelpDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Select Data Set"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setIconSize(QSize(CKineImageList::kImageWidth, CKineImageList::kImageHeight));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMinimumSize(360, 300);
    TevUtil::SetControlId(m_tree, IDC_DATA_SET_TREE);
    layout->addWidget(m_tree, 1);
    m_ok = Spectrum::addOkCancelButtons(
               this, layout, [this] { OnOK(); }, [this] { OnCancel(); })
               ->button(QDialogButtonBox::Ok);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { takeChoice(); });
}

CFileDataSetTreeDlg::~CFileDataSetTreeDlg() = default;

BOOL CFileDataSetTreeDlg::LoadFile(const QString& path)
{
    // The name is reset before the read, so an earlier storage and data set are forgotten even if
    // the new file fails to load.
    m_result = Spectrum::CKineDataSetName(path, QString(), QString());
    m_file = ReadDataFile(path);
    return m_file ? TRUE : FALSE;
}

BOOL CFileDataSetTreeDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    fillTree();
    // OK stays off until takeChoice sees a data set selected.
    m_ok->setEnabled(false);
    SetDlgItemHelpID(this, IDC_DATA_SET_TREE, 14070);
    SetDlgItemHelpID(this, IDOK, 14071);
    SetDlgItemHelpID(this, IDCANCEL, 14072);
    m_tree->setFocus();
    return FALSE; // the focus is set
}

void CFileDataSetTreeDlg::fillTree()
{
    m_images.CreateFromBitmaps(CKineImageList::kDataSetTreeFirst, CKineImageList::kDataSetTreeLast);
    const QIcon fileIcon = m_images.GetIcon(0, 1);
    const QIcon storageIcon = m_images.GetIcon(2, 3);
    const QIcon dataSetIcon = m_images.GetIcon(4, 5);
    m_tree->clearSelection();
    m_tree->clear();
    auto* root = new QTreeWidgetItem(QStringList{m_result.m_strFile});
    root->setIcon(0, fileIcon);
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Without a loaded file the loop does not run and the tree shows just the root.
    for (int i = 0; m_file && i < m_file->GetStorageCount(); ++i) {
        const CMMStorageBase* storage = m_file->GetStorage(i);
        auto* storageItem = new QTreeWidgetItem(root, QStringList{storage->GetName()});
        storageItem->setIcon(0, storageIcon);
        storageItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (int j = 0; j < storage->GetDataSetCount(); ++j) {
            auto* item =
                new QTreeWidgetItem(storageItem, QStringList{storage->GetDataSet(j)->GetDataSetName()});
            item->setIcon(0, dataSetIcon);
        }
    }
    m_tree->addTopLevelItem(root);
    // Open throughout, so that the arrow keys walk every data set.
    m_tree->expandAll();
    // The root becomes the current item without being selected: the arrow keys have a place to
    // start from, yet no choice is made and OK stays disabled.
    m_tree->setCurrentItem(root, 0, QItemSelectionModel::NoUpdate);
}

// Only an item at data set level is a choice. Selecting "RawData" below "S" stores both names and
// enables OK; selecting "S" itself, or nothing, clears both and disables it. The file name in the
// result is left alone.
void CFileDataSetTreeDlg::takeChoice()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    const bool dataSet = item && Spectrum::DataTreeItemLevel(item) == Spectrum::DataSetLevel;
    m_result.m_strDataSet = dataSet ? item->text(0) : QString();
    // The parent exists here, because fillTree puts data sets only below a storage item.
    m_result.m_strStorage = dataSet ? item->parent()->text(0) : QString();
    m_ok->setEnabled(dataSet);
}

void CFileDataSetTreeDlg::OnOK()
{
    // The selection is read once more, so the result matches the tree at the moment of closing.
    takeChoice();
    EndDialog(IDOK);
}

} // namespace Kinetics
