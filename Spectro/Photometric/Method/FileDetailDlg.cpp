/*
 * Two dialogs that browse a structured storage file: a tree on the left, parameter rows and data
 * of the selected item on the right. CFileDetailDlg opens m_strFilePath itself, reads the sample
 * columns and the method into m_nodes, and later answers selections from there; GetSelection then
 * gives the caller the chosen name and values. CFileDataSets walks a root storage that the caller
 * keeps open, holds each storage and stream it lists in its tree item, and reads a stream only
 * when it is selected. Its tree must therefore be emptied before the caller releases the root.
 */
#include "Spectro/Photometric/Method/FileDetailDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/FileTreeImages.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <new>

namespace Photometric {

namespace {

// Context help of the browsers' controls.
constexpr UINT kFileTreeHelp = 13160;
// Set by both OnInitDialog methods, as are the other help ids here, because CFileDataSets does not
// run the one of CFileDetailDlg.
constexpr UINT kParameterListHelp = 13161;
constexpr UINT kDataListHelp = 13162;
constexpr UINT kBrowserOkHelp = 13163;
constexpr UINT kBrowserCancelHelp = 13164;

// Role under which an item keeps its image number. The number also serves as the item's kind:
// ItemImage reads it back, and the selection handlers show content only for kImageStream. It is
// stored even when there are no icons.
constexpr int kImageRole = Qt::UserRole + 1;

// A tree item of the content browser: the storage or stream it shows, held while the item lives.
class CContentItem : public QTreeWidgetItem {
public:
    ComPtr<IStorage> storage;
    ComPtr<IStream> stream;
    // Name of the storage directly above, or the file path for items at the top level.
    // ShowStreamContent chooses the reader by it.
    QString parentName;
};

// The Qt parent owns the list. The rows are flat, so the root decoration is off.
QTreeWidget* makeReportList(QWidget* parent, int id)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    TevUtil::SetControlId(list, id);
    return list;
}

void reportReadError(QWidget* parent, const QString& text)
{
    TevUtil::Message message;
    message.text = text;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = parent;
    TevUtil::messageService().show(message);
}

// The kinds a stream under these storages is read as (the order the browser tests them in).
enum class StoredKind {
    Calibration,
    Wavelength,
    Factor,
    MeasurementStd,
    MeasurementUnk,
    Preparations,
    Summary,
    Equation,
    PassFail
};
// Links the name of a storage to the kind of object that its streams hold. The name is compared
// whole and with case, so it must be spelled exactly as in the file.
struct StoredKindName {
    const char* storage;
    StoredKind kind;
};
constexpr StoredKindName kStoredKinds[] = {
    {"Calibration Curve", StoredKind::Calibration},
    {"Wavelengths", StoredKind::Wavelength},
    {"Factors", StoredKind::Factor},
    {"Measurement Parameters(Std)", StoredKind::MeasurementStd},
    {"Measurement Parameters(Unk)", StoredKind::MeasurementUnk},
    {"Sample Preparations", StoredKind::Preparations},
    {"Summary", StoredKind::Summary},
    {"Equations", StoredKind::Equation},
    {"Pass Fail", StoredKind::PassFail},
};

// The rows of an object of the kind read from the archive.
template <class Kind> ParameterRows readRows(CArchive& ar, ParameterRows (*rows)(const Kind&))
{
    // The object lives only until its rows are built; the rows are returned by value and hold
    // their own texts. An exception from Serialize passes through to ShowStreamContent, and the
    // object is freed on the way.
    auto object = std::make_unique<Kind>();
    object->Serialize(ar);
    return rows(*object);
}

} // namespace

// Names that CFileDataSets leaves out of its tree. FillTree compares them whole and with case, at
// every depth and before it opens anything, so a hidden storage hides all that lies below it. The
// list is built on the first call and shared by later ones.
const QStringList& HiddenStorageNames()
{
    static const QStringList names = {
        QStringLiteral("File Properties"),
        QStringLiteral("Table Configuration"),
        QStringLiteral("Column Configuration"),
        QStringLiteral("Sep Table"),
        QStringLiteral("Calibration Curve"),
        QStringLiteral("Unknown Graph"),
        QStringLiteral("BLANKED WAVELENGTHS"),
        QStringLiteral("#ColNodes#"),
        QStringLiteral("Version"),
        QStringLiteral("Contents"),
        QStringLiteral("Sample Preparations"),
        QStringLiteral("Summary"),
        QStringLiteral("Instrument Parameters"),
        QStringLiteral("Counts"),
        QStringLiteral("&Data Stream Names&"),
        QStringLiteral("Column Names"),
        QStringLiteral("Common Parameters"),
        QStringLiteral("Pending Blanks - Standard"),
        QStringLiteral("Pending Blanks - Sample"),
        QStringLiteral("Pending Blanks - SEP"),
        QStringLiteral("Pane Layout"),
        QStringLiteral("Manipulation"),
        QStringLiteral("Arithmetic"),
        QStringLiteral("Transforms"),
        QStringLiteral("Data Set Calculation"),
        QStringLiteral("Statistics"),
        QStringLiteral("Instrument Type"),
        QStringLiteral("Instruyment Settings"),
    };
    return names;
}

// ---- CFileDetailDlg ----------------------------------------------------------------------------

CFileDetailDlg::CFileDetailDlg(const QString& caption, QWidget* parent)
    : CPhotoBaseDialog(IDD_FILE_DETAIL, parent), m_strCaption(caption)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(19, 16));
    m_tree->setMinimumWidth(220);
    // Long paths and names scroll rather than being cut.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    TevUtil::SetControlId(m_tree, IDC_FILE_TREE);
    m_parameters = makeReportList(this, IDC_FILE_PARAMETERS);
    m_data = makeReportList(this, IDC_FILE_DATA);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    TevUtil::SetControlId(m_buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(m_buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });

    auto* lists = new QVBoxLayout;
    lists->addWidget(m_parameters, 1);
    lists->addWidget(m_data, 1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(m_tree, 1);
    panes->addLayout(lists, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addWidget(m_buttons);
    resize(620, 420);
    // CFileDetailDlg::OnInitDialog replaces this with m_strCaption; CFileDataSets keeps it.
    setWindowTitle(fileDialogString(IDS_FILE_CONTENT)); // the template's caption
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnSelectionChanged(item); });
}

CFileDetailDlg::~CFileDetailDlg() = default;

QPushButton* CFileDetailDlg::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

// The two results are set at different times: the values with each selection, the name only in
// OnOK. Ask for them after the dialog has been closed with OK.
void CFileDetailDlg::GetSelection(QString& name, QList<double>& values) const
{
    name = m_strSelectedName;
    values = m_values;
}

// Fills m_nodes from the file in three steps: the column names, the column data, the method. The
// storages are locals and are released on return, so the file need not stay open while the user
// browses. A step that fails ends the loading with an error, and OnInitDialog then leaves the tree
// empty.
HRESULT CFileDetailDlg::LoadFileContents()
{
    m_nodes.Clear();
    ComPtr<IStorage> root;
    // Opened for reading with exclusive sharing, so the call fails while the file is open
    // elsewhere in a conflicting mode. A failure keeps its own code; success without a storage is
    // turned into a read fault.
    if (const HRESULT hr = StgOpenStorage(m_strFilePath, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put());
        FAILED(hr) || !root)
        return FAILED(hr) ? hr : STG_E_READFAULT;
    ComPtr<IStorage> table, columns, method;
    if (FAILED(root->OpenStorage(olestr(kSampleTableStorage), nullptr, kOpenMode, nullptr, 0, table.put())) ||
        !table ||
        FAILED(
            table->OpenStorage(olestr(kColumnDataStorage), nullptr, kOpenMode, nullptr, 0, columns.put())) ||
        !columns)
        return STG_E_READFAULT;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(columns->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return STG_E_READFAULT;
    STATSTG stat{};
    // Next gives S_OK for each element and another code at the end, which stops the loop. The name
    // inside stat is allocated by the enumerator, so it is freed for every element, including
    // those that are not streams.
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STREAM)
            m_nodes.ColumnNames.append(statName(stat));
        FreeStatName(stat);
    }
    // Only negative codes stop here. The code 1 from damaged columns is no failure to FAILED, so
    // loading goes on to the method with the columns read so far.
    if (FAILED(ReadColumnData(columns.get())))
        return STG_E_READFAULT;
    // Stricter than the step above: anything but S_OK from the method ends the loading.
    if (FAILED(root->OpenStorage(olestr(kMethodStorage), nullptr, kOpenMode, nullptr, 0, method.put())) ||
        !method || LoadMethodNodes(method.get()) != S_OK)
        return STG_E_READFAULT;
    return S_OK;
}

HRESULT CFileDetailDlg::ReadColumnData(IStorage* columnData)
{
    const HRESULT hr = m_nodes.ReadColumnData(columnData);
    if (hr == 1) // the columns read so far stay: the damage is reported and the dialog goes on
        reportReadError(this, m_nodes.LastProblem().element + u'\n' + m_nodes.LastProblem().detail);
    return hr;
}

HRESULT CFileDetailDlg::LoadMethodNodes(IStorage* method)
{
    // Remembers the state before this step, because LastProblem also covers what ReadColumnData
    // met. If the columns were damaged, before.failed() is already true and no second message
    // appears; if they were sound and the method adds a problem, it is reported once here.
    const MethodStorageProblem before = m_nodes.LastProblem();
    const HRESULT hr = m_nodes.LoadMethodNodes(method);
    if (hr == S_OK && !before.failed() && m_nodes.LastProblem().failed())
        reportReadError(this, m_nodes.LastProblem().element + u'\n' + m_nodes.LastProblem().detail);
    return hr;
}

// Shows the dialog even when the file cannot be loaded: the tree and the lists stay empty and OK
// stays disabled, so that only Cancel is left.
BOOL CFileDetailDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CPhotoBaseDialog::OnInitDialog();
    setWindowTitle(m_strCaption);
    if (LoadFileContents() == S_OK) {
        // Comes before the first AddTreeItem, which sets an item's icon from m_images as it is
        // created.
        CreateImageList();
        QTreeWidgetItem* file = AddTreeItem(nullptr, m_strFilePath, kImageFile);
        QTreeWidgetItem* table = AddTreeItem(file, fileDialogString(IDS_FILE_SAMPLE_TABLE), kImageStorage);
        for (const QString& column : std::as_const(m_nodes.ColumnNames))
            AddTreeItem(table, column, kImageStream);
        m_tree->expandAll();
        SetListColumns();
    }
    // OK has no meaning until an item with data is selected; showNodeOf enables it then.
    EnableOk(false);
    SetDlgItemHelpID(this, IDC_FILE_TREE, kFileTreeHelp);
    SetDlgItemHelpID(this, IDC_FILE_PARAMETERS, kParameterListHelp);
    SetDlgItemHelpID(this, IDC_FILE_DATA, kDataListHelp);
    SetDlgItemHelpID(this, IDOK, kBrowserOkHelp);
    SetDlgItemHelpID(this, IDCANCEL, kBrowserCancelHelp);
    m_tree->setFocus(Qt::OtherFocusReason);
    // FALSE tells the dialog code that the focus has been set here and should not be moved to the
    // first control.
    return FALSE;
}

void CFileDetailDlg::CreateImageList()
{
    m_images = LoadFileTreeImages();
    // An incomplete set is dropped as a whole. The items then have no icons, and no image number
    // can point past the end of the list.
    if (m_images.size() < kFileTreeImageCount)
        m_images.clear();
}

void CFileDetailDlg::SetListColumns()
{
    m_parameters->setHeaderLabels({fileDialogString(IDS_LIST_PARAMETER), fileDialogString(IDS_LIST_SETTING)});
    m_parameters->header()->resizeSection(0, 170);
    m_data->setHeaderLabels({fileDialogString(IDS_LIST_DATA)});
}

// The new item belongs to its parent item, or to the tree when there is no parent, and is deleted
// with it.
QTreeWidgetItem* CFileDetailDlg::AddTreeItem(QTreeWidgetItem* parent, const QString& text, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, kImageRole, image);
    if (!m_images.isEmpty())
        item->setIcon(0, FileTreeIcon(m_images, image));
    return item;
}

int CFileDetailDlg::ItemImage(const QTreeWidgetItem* item)
{
    // Gives -1 when there is no item, so callers may pass the tree's current item without testing
    // it.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void CFileDetailDlg::ClearLists()
{
    m_parameters->clear();
    m_data->clear();
}

void CFileDetailDlg::ShowRows(const ParameterRows& rows)
{
    for (const ParameterRow& row : rows)
        m_parameters->addTopLevelItem(new QTreeWidgetItem({row.first, row.second}));
}

void CFileDetailDlg::AddDataRow(const QString& text)
{
    m_data->addTopLevelItem(new QTreeWidgetItem({text}));
}

void CFileDetailDlg::EnableOk(bool enable)
{
    QPushButton* ok = okButton();
    // Qt would leave the focus on a disabled button, so it is moved on first.
    if (!enable && ok->hasFocus())
        focusNextChild();
    ok->setEnabled(enable);
}

void CFileDetailDlg::OnSelectionChanged(QTreeWidgetItem* item)
{
    ClearLists();
    // Cleared before the early return, so that GetSelection cannot give the values of the previous
    // column when a storage or the file itself is selected.
    m_values.clear();
    if (!item || ItemImage(item) != kImageStream) {
        EnableOk(false);
        return;
    }
    showNodeOf(item);
}

// Looks the item up in m_nodes by its text. FindNode also gives the method entry behind the node,
// and the type of that entry decides which parameter rows appear. A null entry fails all three
// casts, so such a node shows its data alone.
void CFileDetailDlg::showNodeOf(QTreeWidgetItem* item)
{
    const CMethodEntry* entry = nullptr;
    const CDataSet* node = m_nodes.FindNode(item->text(0), &entry);
    if (node) {
        if (auto* wavelength = dynamic_cast<const CWLNodeDataSet*>(entry))
            ShowWavelengthNode(*wavelength);
        else if (auto* equation = dynamic_cast<const CEqNodeDataSet*>(entry))
            ShowEquationNode(*equation);
        else if (auto* passFail = dynamic_cast<const CPfNodeDataSet*>(entry))
            ShowPassFailNode(*passFail);
        for (const QString& text : node->Entries())
            AddDataRow(text);
        m_values = NodeValues(*node);
    }
    // OK follows the data list: a node without entries, or a name that is not found, leaves it
    // disabled.
    EnableOk(m_data->topLevelItemCount() > 0);
}

void CFileDetailDlg::ShowWavelengthNode(const CWLNodeDataSet& node)
{
    ShowRows(WavelengthRows(node));
}

void CFileDetailDlg::ShowEquationNode(const CEqNodeDataSet& node)
{
    ShowRows(EquationRows(node));
}

void CFileDetailDlg::ShowPassFailNode(const CPfNodeDataSet& node)
{
    ShowRows(PassFailRows(node));
}

void CFileDetailDlg::OnOK()
{
    // Recorded before the base class closes the dialog. Cancel does not come through here, so it
    // leaves the name as it was.
    if (QTreeWidgetItem* item = m_tree->currentItem())
        m_strSelectedName = item->text(0);
    CPhotoBaseDialog::OnOK();
}

// ---- CFileDataSets -----------------------------------------------------------------------------

CFileDataSets::CFileDataSets(const QString& caption, QWidget* parent) : CFileDetailDlg(caption, parent)
{
    m_hiddenNames = HiddenStorageNames();
}

CFileDataSets::~CFileDataSets()
{
    m_tree->clear(); // the items release what they hold before the caller's storage goes
}

// Calls the OnInitDialog of CPhotoBaseDialog directly. The one of CFileDetailDlg would put
// m_strCaption in the title and build a tree of the sample table from m_nodes, whereas here the
// tree comes from FillTree.
BOOL CFileDataSets::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CPhotoBaseDialog::OnInitDialog();
    // The caption stays the template's.
    if (m_pRoot) {
        CreateImageList();
        // Created before LoadFileContents, which hangs the file's elements below m_rootItem and
        // makes a root item itself only if there is none yet.
        m_rootItem = AddTreeItem(nullptr, m_strFilePath, kImageFile);
        // Shows the expand mark even when the file turns out to have no visible elements.
        m_rootItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        SetListColumns();
        if (LoadFileContents() < 0) {
            TevUtil::Message message;
            message.text = fileDialogString(IDS_FILE_ACCESS_ERROR);
            message.id = IDS_FILE_ACCESS_ERROR;
            message.style = MB_OK | MB_ICONEXCLAMATION;
            message.parent = this;
            TevUtil::messageService().show(message);
            // The dialog ends as if cancelled once the message has been closed; a partly filled
            // tree is not offered for browsing.
            EndDialog(IDCANCEL);
            return FALSE;
        }
        m_rootItem->setExpanded(true);
    }
    okButton()->setEnabled(true);
    SetDlgItemHelpID(this, IDC_FILE_TREE, kFileTreeHelp);
    SetDlgItemHelpID(this, IDC_FILE_PARAMETERS, kParameterListHelp);
    SetDlgItemHelpID(this, IDC_FILE_DATA, kDataListHelp);
    SetDlgItemHelpID(this, IDOK, kBrowserOkHelp);
    SetDlgItemHelpID(this, IDCANCEL, kBrowserCancelHelp);
    m_tree->setFocus(Qt::OtherFocusReason);
    return FALSE;
}

// Fills the tree from the caller's open root. A file kind of -1 is refused at once; kinds 0 and 2
// must first load their node data sets with exactly S_OK; other kinds go straight to the tree.
// m_fillProblem keeps a text for a failure met while filling, and the return value tells only that
// there was one.
HRESULT CFileDataSets::LoadFileContents()
{
    m_nodes.Clear();
    m_fillProblem.clear();
    if (m_nFileKind == -1)
        return STG_E_READFAULT;
    if ((m_nFileKind == 0 || m_nFileKind == 2) && m_nodes.LoadNodeDataSets(m_pRoot) != S_OK)
        return STG_E_READFAULT;
    if (!m_rootItem)
        m_rootItem = AddTreeItem(nullptr, m_strFilePath, kImageFile);
    // Running out of memory while the tree grows is turned into an ordinary read error, so the
    // exception does not leave through the dialog code.
    try {
        if (!FillTree(m_pRoot, m_rootItem, m_strFilePath, 0))
            return STG_E_READFAULT;
    } catch (const std::bad_alloc&) {
        m_fillProblem = QStringLiteral("out of memory");
        return STG_E_READFAULT;
    }
    return S_OK;
}

// Adds the elements of one storage below parent and calls itself for each storage among them. The
// first failure returns false through all levels and ends the whole walk; items added so far stay
// in the tree, which owns them.
bool CFileDataSets::FillTree(IStorage* storage, QTreeWidgetItem* parent, const QString& parentName, int depth)
{
    if (!storage)
        return false;
    // Limits the recursion, so that a deeply nested file cannot use up the stack. The root has
    // depth 0, so storages at depths 0 to kMaxTreeDepth are listed and the next level is refused.
    if (depth > kMaxTreeDepth) {
        m_fillProblem = QStringLiteral("storages nested deeper than %1").arg(kMaxTreeDepth);
        return false;
    }
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements) {
        m_fillProblem = QStringLiteral("the elements of \"%1\" cannot be listed").arg(parentName);
        return false;
    }
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        // Name and type are copied out first, because FreeStatName releases the name and the next
        // round overwrites stat.
        const QString name = statName(stat);
        const DWORD type = stat.type;
        FreeStatName(stat);
        if (m_hiddenNames.contains(name) || (type != STGTY_STORAGE && type != STGTY_STREAM))
            continue;
        auto* item = new CContentItem;
        item->parentName = parentName;
        item->setText(0, name);
        // Attached before anything is opened. If the open fails and the method returns, the item
        // already has an owner and does not leak.
        parent->addChild(item);
        if (type == STGTY_STORAGE) {
            item->setData(0, kImageRole, int(kImageStorage));
            if (!m_images.isEmpty())
                item->setIcon(0, FileTreeIcon(m_images, kImageStorage));
            if (FAILED(storage->OpenStorage(olestr(name), nullptr, kOpenMode, nullptr, 0,
                                            item->storage.put())) ||
                !item->storage) {
                m_fillProblem = QStringLiteral("the storage \"%1\" does not open").arg(name);
                return false;
            }
            // The name goes down as parentName. A stream inside the storage "Wavelengths" thus
            // carries that name in its item, and ShowStreamContent finds the wavelength reader by
            // it.
            if (!FillTree(item->storage.get(), item, name, depth + 1))
                return false;
        } else {
            item->setData(0, kImageRole, int(kImageStream));
            if (!m_images.isEmpty())
                item->setIcon(0, FileTreeIcon(m_images, kImageStream));
            // The stream is opened now but not read; the item keeps it until the user selects it.
            if (FAILED(storage->OpenStream(olestr(name), nullptr, kOpenMode, 0, item->stream.put())) ||
                !item->stream) {
                m_fillProblem = QStringLiteral("the stream \"%1\" does not open").arg(name);
                return false;
            }
        }
    }
    return true;
}

// Shows a stream when its item is selected. The root is a plain QTreeWidgetItem, so the cast gives
// null for it, as it does for no item; it and the storages leave both lists empty.
void CFileDataSets::OnSelectionChanged(QTreeWidgetItem* item)
{
    ClearLists();
    auto* content = dynamic_cast<CContentItem*>(item);
    if (!content || content->childCount() > 0 || ItemImage(content) != kImageStream || !content->stream)
        return;
    ShowStreamContent(content->stream.get(), content->text(0), content->parentName);
}

// Puts the same "not applicable" text into either list or both, so that a selected stream without
// rows does not look like one that failed to load.
void CFileDataSets::showNotApplicable(bool parameters, bool data)
{
    const QString text = fileDialogString(IDS_NOT_APPLICABLE);
    if (parameters)
        m_parameters->addTopLevelItem(new QTreeWidgetItem({text}));
    if (data)
        AddDataRow(text);
}

// Chooses a reader by the name of the storage above the stream. Storages in kStoredKinds hold
// serialized objects and fill the parameter list; the column data storage fills the data list; for
// other storages both lists say "not applicable".
void CFileDataSets::ShowStreamContent(IStream* stream, const QString& name, const QString& parentName)
{
    ClearLists();
    if (!stream)
        return;
    // The item keeps its stream open between selections, and an earlier read has moved its
    // position. Without going back to the start, selecting the item a second time would read from
    // where the first time ended.
    if (FAILED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr)))
        return;
    for (const StoredKindName& stored : kStoredKinds) {
        if (parentName != QLatin1String(stored.storage))
            continue;
        const StoredKind kind = stored.kind;
        if (kind == StoredKind::Preparations || kind == StoredKind::Summary)
            break; // nothing of theirs is shown
        // In these three storages the names stream lies beside the entries and is not read as one,
        // so it is caught before an archive is opened on it.
        if ((kind == StoredKind::Equation || kind == StoredKind::PassFail || kind == StoredKind::Factor) &&
            name == kNamesStream) {
            showNotApplicable(true, true);
            return;
        }
        // Declared outside the try block and shown only after it: the archive is closed by then,
        // and an object that fails halfway leaves no partial rows in the list.
        ParameterRows rows;
        try {
            CArchive ar(stream, CArchive::load);
            switch (kind) {
            case StoredKind::Calibration:
                rows = readRows<CCalibrationData>(ar, &CalibrationRows);
                break;
            case StoredKind::Wavelength:
                rows = readRows<CWLIndividualData>(ar, &WavelengthRows);
                break;
            case StoredKind::Factor:
                rows = readRows<CFAIndividualData>(ar, &FactorRows);
                break;
            case StoredKind::MeasurementStd:
            // Both measurement storages hold the same type of object, so one reader serves the
            // standards and the unknowns.
            case StoredKind::MeasurementUnk:
                rows = readRows<CMeasurementData>(ar, &MeasurementRows);
                break;
            case StoredKind::Equation:
                rows = readRows<CEquIndividualData>(ar, &EquationRows);
                break;
            case StoredKind::PassFail:
                rows = readRows<CPFIndividualData>(ar, &PassFailRows);
                break;
            default:
                break;
            }
        } catch (const CArchiveException& e) {
            // Damaged content is reported with the archive's own message; both lists stay empty
            // and the dialog remains usable.
            reportReadError(this, e.message());
            return;
        } catch (const std::bad_alloc&) {
            reportReadError(this, QStringLiteral("%1/%2: out of memory").arg(parentName, name));
            return;
        }
        ShowRows(rows);
        showNotApplicable(false, true);
        return;
    }
    // Sample columns are read by ReadColumnStream and not through the table of kinds above. They
    // have no parameters, so that list gets the "not applicable" text.
    if (parentName == kColumnDataStorage) {
        ColumnStreamData column;
        bool listed = false;
        try {
            if (ReadColumnStream(stream, column)) {
                const qint16 type = column.EffectiveType();
                // Only these column types have their texts listed. Type 8 lies between 6 and 12
                // and is listed; type 13 falls between the ranges and gets the "not applicable"
                // text instead.
                listed = type == 0 || (type >= 6 && type <= 12) || type == 14 || type == 19 || type == 20;
            }
        } catch (const std::bad_alloc&) {
            // A column too large for memory is treated like one that cannot be listed, and no
            // message is shown.
            listed = false;
        }
        showNotApplicable(true, !listed);
        if (listed)
            for (const QString& text : std::as_const(column.Texts))
                AddDataRow(text);
        return;
    }
    // Reached for streams under any other storage, for those directly below the file, and for the
    // two kinds that leave the loop early.
    showNotApplicable(true, true);
}

} // namespace Photometric
