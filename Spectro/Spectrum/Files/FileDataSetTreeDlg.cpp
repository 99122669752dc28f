/*
 * Shows the storages and data sets of a spectrum file as a three-level tree and keeps the names of
 * the data set picked in it. When the dialog starts, it opens the file, reads the names into a
 * list and builds the tree from that list. Reading is all or nothing: one unreadable element
 * leaves the list empty and the tree with its root alone. Each change of selection, and OK once
 * more, copies the picked names into the public result fields.
 */
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/DataTreeItem.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace Spectrum {

namespace {

// Elements inside a compound file have to be opened with exclusive sharing, so one mode serves the
// root and all levels below it.
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The element names of the spectrum data file that the tree reads.
const QString kDataStorage = QStringLiteral("DataStorage");
const QString kDataStorageName = QStringLiteral("DataStorageName");
const QString kDataSetGroup = QStringLiteral("DataSetGroup");
const QString kDataSet = QStringLiteral("DataSet");
const QString kDataSetHeaderInfo = QStringLiteral("DataSetHeaderInfo");

// "DataStorage1" but not "DataStorageHeaderInfo"; "DataSet1" but not "DataSetGroupHeaderInfo".
bool isNumberedElement(const QString& name, const QString& prefix, QChar notNext)
{
    // Only the one character after the prefix is looked at, and it is not required to be a digit:
    // "DataStorage1" passes because "1" is not "H", and the bare prefix passes too.
    return name.startsWith(prefix) && name.mid(prefix.size(), 1) != QString(notNext);
}

// Calls each for the name of every element of the storage; false when enumerating failed.
bool forEachElement(IStorage* storage, const std::function<void(const QString&)>& each)
{
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return false;
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        const QString name = statName(stat);
        // The name in the record is a separate allocation that the receiver has to free for every
        // element; the text was taken from it just before.
        FreeStatName(stat);
        each(name);
    }
    return true;
}

// The first string of a stream of archive values.
bool readFirstString(IStorage* storage, const QString& streamName, QString& text)
{
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(streamName), nullptr, kRead, 0, stream.put())) || !stream)
        return false;
    // The archive reports a short or damaged stream by throwing; this turns it into a plain false
    // for readFile.
    try {
        CArchive ar(stream.get(), CArchive::load);
        ar >> text;
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

ComPtr<IStorage> openStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> storage;
    if (FAILED(parent->OpenStorage(olestr(name), nullptr, kRead, nullptr, 0, storage.put())))
        return {};
    return storage;
}

} // namespace

// Only the empty controls are built here. The file is read in OnInitDialog, because the caller
// sets m_strPath after construction.
CFileDataSetTreeDlg::CFileDataSetTreeDlg(QWidget* parent) : CCSHelpDialog(IDD, parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_FILE_TREE_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setUniformRowHeights(true);
    m_tree->setMinimumSize(360, 300);
    TevUtil::SetControlId(m_tree, IDC_TREE);
    layout->addWidget(m_tree);
    addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { takeChoice(); });
}

CFileDataSetTreeDlg::~CFileDataSetTreeDlg() = default;

HRESULT CFileDataSetTreeDlg::OpenFile()
{
    // The old root is let go first, since its exclusive hold could make a second opening of the
    // same file fail. That happens in normal use: a caller tests the file with OpenFile and
    // OnInitDialog then opens it again. After a failure no file is open.
    m_root.reset();
    ComPtr<IStorage> root;
    const HRESULT hr = StgOpenStorage(m_strPath, kRead, root.put());
    if (FAILED(hr))
        return hr;
    if (!root)
        return STG_E_INSUFFICIENTMEMORY;
    m_root = root;
    return S_OK;
}

void CFileDataSetTreeDlg::CloseFile()
{
    m_root.reset();
}

BOOL CFileDataSetTreeDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    m_tree->clearSelection();
    m_tree->clear();
    // The list is emptied before reading, so that a failed readFile leaves nothing of an earlier
    // run for fillTree to show.
    m_storages.clear();
    // An unreadable file shows its root only; one that does not open, nothing.
    if (SUCCEEDED(OpenFile())) {
        readFile();
        fillTree();
    }
    SetDlgItemHelpID(this, IDC_TREE, 12048);
    SetDlgItemHelpID(this, IDOK, 12049);
    SetDlgItemHelpID(this, IDCANCEL, 12050);
    m_tree->setFocus();
    return FALSE; // the focus is set
}

// Walks two levels: the numbered storages of the root, then the numbered data sets in each
// storage's group. The names are gathered in a local list that replaces m_storages only when
// everything could be read.
HRESULT CFileDataSetTreeDlg::readFile()
{
    std::vector<std::pair<QString, QStringList>> storages;
    // The callbacks cannot stop an enumeration, so after a failure this shared flag makes the
    // remaining ones return at once.
    bool failed = false;
    const bool listed = forEachElement(m_root.get(), [&](const QString& name) {
        if (failed || !isNumberedElement(name, kDataStorage, u'H'))
            return;
        QString display;
        ComPtr<IStorage> storage = openStorage(m_root.get(), name);
        ComPtr<IStorage> group = storage ? openStorage(storage.get(), kDataSetGroup) : ComPtr<IStorage>();
        // A group can exist only if its storage was opened, so testing the group covers both
        // pointers.
        if (!group || !readFirstString(storage.get(), kDataStorageName, display)) {
            failed = true;
            return;
        }
        QStringList dataSets;
        // The inner walk sets the same flag as the outer one, so a single unreadable data set
        // rejects the whole file.
        const bool listedGroup = forEachElement(group.get(), [&](const QString& element) {
            if (failed || !isNumberedElement(element, kDataSet, u'G'))
                return;
            // The header record begins with the data set's name.
            QString dataSetName;
            ComPtr<IStorage> dataSet = openStorage(group.get(), element);
            if (!dataSet || !readFirstString(dataSet.get(), kDataSetHeaderInfo, dataSetName)) {
                failed = true;
                return;
            }
            dataSets << dataSetName;
        });
        failed = failed || !listedGroup;
        // An incomplete entry may be added here after a failure; it is dropped with the local list
        // below.
        storages.emplace_back(display, dataSets);
    });
    if (!listed || failed)
        return STG_E_INSUFFICIENTMEMORY;
    m_storages = std::move(storages);
    return S_OK;
}

void CFileDataSetTreeDlg::fillTree()
{
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon storageIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon dataSetIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    // Painting is held back until the whole tree is built and expanded.
    m_tree->setUpdatesEnabled(false);
    auto* root = new QTreeWidgetItem(QStringList{m_strPath});
    root->setIcon(0, fileIcon);
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Items are collected first and attached in one call per parent; once the root is added, the
    // tree owns them all.
    QList<QTreeWidgetItem*> storageItems;
    storageItems.reserve(qsizetype(m_storages.size()));
    for (const auto& [display, dataSets] : m_storages) {
        auto* storage = new QTreeWidgetItem(QStringList{display});
        storage->setIcon(0, storageIcon);
        storage->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        QList<QTreeWidgetItem*> items;
        items.reserve(dataSets.size());
        for (const QString& name : dataSets) {
            auto* item = new QTreeWidgetItem(QStringList{name});
            item->setIcon(0, dataSetIcon);
            items << item;
        }
        storage->addChildren(items);
        storageItems << storage;
    }
    root->addChildren(storageItems);
    m_tree->addTopLevelItem(root);
    // Open throughout, so that the arrow keys walk every data set.
    m_tree->expandAll();
    // Selecting the root also runs takeChoice through the selection signal, which empties any
    // choice left from an earlier run.
    m_tree->setCurrentItem(root);
    m_tree->setUpdatesEnabled(true);
}

void CFileDataSetTreeDlg::takeChoice()
{
    // A data set is an item of the third level; a storage without data sets is still a storage.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    if (item && DataTreeItemLevel(item) == DataSetLevel) {
        m_strDataSet = item->text(0);
        // An item of the third level has a storage item as its parent, so the pointer needs no
        // test.
        m_strStorage = item->parent()->text(0);
    } else {
        m_strDataSet.clear();
        m_strStorage.clear();
    }
}

void CFileDataSetTreeDlg::OnOK()
{
    // The choice is read again so that the results match the selection at the moment of closing.
    takeChoice();
    EndDialog(IDOK);
}

} // namespace Spectrum
