/*
 * Shows the files held by one file manager as a tree of files, storages and data sets, with a pane
 * below for the selected item's method, history, summary or events. Refresh picks the manager from
 * the file type controls, fills the tree and rebuilds the tabs. A selection change then runs
 * through OnSelChanged, which loads the method and the events, to ShowPane, which picks the
 * visible pane, and UpdateControls, which enables the buttons. Tree items hold only names, so
 * every action looks its data up in the manager again by those names. Deleting and renaming change
 * the manager first and the tree afterwards.
 */
#include "Spectro/Kinetics/Files/Dialogs/KineFileProp.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Automation.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/LocaleDateTime.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Dialogs/DataNavDlg.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/Kinetics/Files/Dialogs/RenameDialogs.h"
#include "Spectro/ModuleFramework/DataNavDlg.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace Kinetics {

using Platform::Com::Variant;

namespace {

// rebuildTabs reads this at the tab number less one, so the order must follow the Tab constants.
const char* const kTabCaptions[] = {"Method", "History", "Summary", "Event"};
// The position in this list is the combo box index, from which managerIndex derives the manager:
// "Inhibitor" at index 1 leads to manager 2. A new order here would connect the names to other
// managers.
const char* const kEnzymeTypes[] = {"Michaelis Menten", "Inhibitor", "Hill"};
const char* const kLastDataSet = "The last data set is being removed from the file.\nThe file will be "
                                 "removed from memory.\nDo you wish to "
                                 "continue?";
// The image number is kept on the item as data because a QIcon cannot be turned back into one;
// itemImage reads it.
constexpr int kImageRole = Qt::UserRole + 1;

QString summaryMode(int glp, int security)
{
    if (glp == 1 && security == 1)
        return QStringLiteral("GLP Mode");
    if (glp == 0 && security == 1)
        return QStringLiteral("Security Mode");
    if (glp == 0 && security == 0)
        return QStringLiteral("Normal Mode");
    // Other pairs, such as glp 1 with security 0, have no name; the "Mode:" line then has a label
    // and no value.
    return QString();
}

} // namespace

CKineFilePropSite::~CKineFilePropSite() = default;

QString CKineFileProp::Names::packed() const
{
    // File "a.kin", storage "S" and data set "D" give "a.kin?S|D". The three values go in with one
    // arg call, so a "%2" inside a file name is not taken for a place marker.
    return QStringLiteral("%1?%2|%3").arg(file, storage, dataSet);
}

CKineFileProp::CKineFileProp(QWidget* parent) : CFilePropDlgBase(IDD, parent)
{
    buildControls();
}

CKineFileProp::~CKineFileProp() = default;

int CKineFileProp::GetItemLevel(const QTreeWidgetItem* item)
{
    // By depth, so that a storage left without data sets is still a storage.
    if (!item)
        return LevelNone;
    if (!item->parent())
        return LevelFile;
    // A parent without a parent of its own means the second level, a storage. FillTree makes no
    // items below the third level.
    return item->parent()->parent() ? LevelDataSet : LevelStorage;
}

// The climb to the root puts each text in front, so the file comes first whatever the item's
// depth. A storage item gives its file, its own name and an empty data set; a null item gives
// three empty names. As the texts serve as keys, an item's text must match the manager's name for
// it.
CKineFileProp::Names CKineFileProp::namesOf(const QTreeWidgetItem* item)
{
    QStringList parts;
    for (const QTreeWidgetItem* up = item; up; up = up->parent())
        parts.prepend(up->text(0));
    return Names{parts.value(0), parts.value(1), parts.value(2)};
}

QPushButton* CKineFileProp::button(UINT id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, int(id)));
}

// Null stands for several selected items as well as for none, so callers that need exactly one
// item can test for null alone.
QTreeWidgetItem* CKineFileProp::selectedItem() const
{
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    return items.size() == 1 ? items.front() : nullptr;
}

void CKineFileProp::buildControls()
{
    setWindowTitle(QStringLiteral("File Properties"));
    // Places are given in dialog units: a quarter of the average character width across, an eighth
    // of the font height down. Multiplying before dividing keeps the fraction as long as possible:
    // x = 7 with a width of 6 gives 42 / 4 = 10 pixels.
    const int cx = fontMetrics().averageCharWidth();
    const int cy = fontMetrics().height();
    const auto place = [&](QWidget* w, UINT id, int x, int y, int width, int height) {
        TevUtil::SetControlId(w, int(id));
        w->setGeometry(x * cx / 4, y * cy / 8, width * cx / 4, height * cy / 8);
    };
    auto* typeLabel = new QLabel(QStringLiteral("File Type:"), this);
    place(typeLabel, IDC_TYPE_LABEL, 7, 9, 40, 8);
    m_tmcRadio = new QRadioButton(QStringLiteral("&Time course"), this);
    place(m_tmcRadio, IDC_TIME_COURSE, 50, 7, 60, 12);
    m_enzymeRadio = new QRadioButton(QStringLiteral("&Enzyme"), this);
    place(m_enzymeRadio, IDC_ENZYME, 112, 7, 44, 12);
    m_enzyme = new QComboBox(this);
    place(m_enzyme, IDC_ENZYME_TYPE, 160, 6, 115, 14);
    auto* loaded = new QLabel(QStringLiteral("&Loaded Data:"), this);
    place(loaded, IDC_LOADED_LABEL, 7, 24, 60, 8);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setIconSize(QSize(CKineImageList::kImageWidth, CKineImageList::kImageHeight));
    place(m_tree, IDC_TREE, 7, 34, 268, 76);
    loaded->setBuddy(m_tree);
    m_frame = new QWidget(this);
    place(m_frame, IDC_FRAME, 7, 114, 268, 92);
    auto* singleLabel = new QLabel(QStringLiteral("Store all data in a single file:"), this);
    place(singleLabel, IDC_SINGLE_LABEL, 7, 212, 104, 8);
    m_single = new QCheckBox(QStringLiteral("Disa&bled"), this);
    place(m_single, IDC_SINGLE_FILE, 112, 210, 46, 12);
    singleLabel->setBuddy(m_single);
    m_target = new QLineEdit(this);
    m_target->setReadOnly(true);
    place(m_target, IDC_TARGET, 160, 209, 115, 14);
    createButtons(QStringLiteral("&Delete"), QStringLiteral("&Rename"), QStringLiteral("&Show/Hide"),
                  QStringLiteral("Close"));
    place(m_delete, IDC_DELETE, 7, 228, 50, 14);
    place(m_rename, IDC_RENAME, 79, 228, 50, 14);
    place(m_showHide, IDC_SHOW_HIDE, 150, 228, 54, 14);
    place(m_close, IDOK, 225, 228, 50, 14);
    for (QPushButton* b : {m_delete, m_rename, m_showHide}) {
        // A button without autoDefault does not become the default when it takes the focus, so
        // Enter stays with Close.
        b->setAutoDefault(false);
        b->setEnabled(false); // until there is something to act on
    }
    m_single->setEnabled(false);
    m_close->setDefault(true);
    // Texts longer than their places (fonts, languages) push the next control right; the last one
    // of a row takes what is left up to the tree's right edge.
    const int right = m_tree->geometry().right();
    // A control is widened to its size hint but never narrowed, and the next one starts 7 past its
    // last pixel. With x = 10 and width 60 the last pixel is 69 and the next control starts at 76.
    const auto flow = [right](std::initializer_list<QWidget*> row, QWidget* last) {
        int x = (*row.begin())->x();
        for (QWidget* w : row) {
            w->setGeometry(x, w->y(), std::max(w->width(), w->sizeHint().width()), w->height());
            x = w->geometry().right() + 7;
        }
        // The width right + 1 - x ends exactly at the tree's edge. Half the size hint is the lower
        // limit, so a long row cannot squeeze the last control to nothing, even if it then passes
        // that edge.
        last->setGeometry(x, last->y(), std::max(last->sizeHint().width() / 2, right + 1 - x),
                          last->height());
    };
    flow({typeLabel, m_tmcRadio, m_enzymeRadio}, m_enzyme);
    m_single->setText(QStringLiteral("Ena&bled")); // the wider of its two texts
    flow({singleLabel, m_single}, m_target);
    m_single->setText(QStringLiteral("Disa&bled"));
    resize(282 * cx / 4, 248 * cy / 8);

    m_summary = new QTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Comes after setReadOnly, because that call sets the interaction flags itself and would drop
    // the keyboard selection.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    TevUtil::SetControlId(m_summary, IDC_SUMMARY);
    m_summary->hide();
    m_events = new QTreeWidget(this);
    m_events->setRootIsDecorated(false);
    m_events->setAllColumnsShowFocus(true);
    m_events->setSelectionMode(QAbstractItemView::SingleSelection);
    m_events->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Date/Time"), QStringLiteral("Length"),
                               QStringLiteral("Description")});
    TevUtil::SetControlId(m_events, IDC_EVENTS);
    m_events->hide();
    // Has no parent until OnInitDialog calls Create; Layout tests for the parent before it places
    // the index.
    m_index = new CIndexCtrl;

    setTabOrder(m_tmcRadio, m_enzymeRadio);
    setTabOrder(m_enzymeRadio, m_enzyme);
    setTabOrder(m_enzyme, m_tree);
    setTabOrder(m_tree, m_summary);
    setTabOrder(m_summary, m_events);
    setTabOrder(m_events, m_single);
    setTabOrder(m_single, m_delete);
    setTabOrder(m_delete, m_rename);
    setTabOrder(m_rename, m_showHide);
    setTabOrder(m_showHide, m_close);

    // clicked comes from the user or click(), not from setChecked, so OnInitDialog has to call
    // Refresh itself after it checks the radio button. The combo box's activated signal likewise
    // stays silent on setCurrentIndex.
    connect(m_tmcRadio, &QRadioButton::clicked, this, [this] {
        m_nFileType = 0;
        Refresh();
    });
    connect(m_enzymeRadio, &QRadioButton::clicked, this, [this] {
        m_nFileType = 1;
        Refresh();
    });
    connect(m_enzyme, &QComboBox::activated, this, [this] { Refresh(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { OnSelChanged(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { OnSelChanged(); });
    connect(m_single, &QCheckBox::clicked, this, [this] { OnSingleFile(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_showHide, &QPushButton::clicked, this, [this] { OnShowHide(); });
    // Deletions, renames and show/hide changes have already reached the manager by now, so closing
    // has nothing left to apply.
    connect(m_close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
}

// The pane area is the frame less a 2 pixel border and a strip at the bottom for the index. For a
// frame covering rows 0 to 99 and a scroll bar extent of 17, the panes take rows 2 to 80 and
// indexRect takes 81 to 97, so the two meet without a gap or overlap. Both must use the same
// border and extent.
QRect CKineFileProp::displayRect() const
{
    QRect r = m_frame->geometry().adjusted(2, 2, -2, -2);
    r.setBottom(r.bottom() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return r;
}

QRect CKineFileProp::indexRect() const
{
    const QRect shrunk = m_frame->geometry().adjusted(2, 2, -2, -2);
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(shrunk.left(), shrunk.bottom() + 1 - height, shrunk.width(), height);
}

BOOL CKineFileProp::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    m_index->Create(CIndexCtrl::BottomTabs | CIndexCtrl::UseRect, indexRect(), this, IDC_INDEX);
    m_index->setFont(font());
    m_index->show();
    // The frame is never seen; its geometry alone marks where the panes and the index go, and
    // Layout moves it for them.
    m_frame->hide();
    connect(m_index, &CIndexCtrl::selChanged, this, [this](UINT tab) {
        m_nCurrentTab = int(tab);
        ShowPane();
    });
    AddPageStepKeys(this, [this](int step) { m_index->StepCurSel(step); });
    // The index had no place in the tab order set by buildControls, so it is put between the
    // events and the check box here.
    setTabOrder(m_events, m_index);
    setTabOrder(m_index, m_single);

    for (const char* type : kEnzymeTypes)
        m_enzyme->addItem(QString::fromLatin1(type));
    m_enzyme->setCurrentIndex(0);

    const QRect display = displayRect();
    FormatSummary(m_summary, m_paragraph);
    m_summary->setGeometry(display);
    m_summary->clear();
    m_events->setGeometry(display);
    // The columns take 10, 30 and 15 percent of the inner width, and the last one stretches over
    // the rest: of 400 pixels they get 40, 120, 60 and 180.
    const int width = display.width() - 2 * m_events->frameWidth();
    m_events->setColumnWidth(0, width / 10);
    m_events->setColumnWidth(1, width * 3 / 10);
    m_events->setColumnWidth(2, width * 15 / 100);

    auto method = std::make_unique<Spectrum::CMethod>();
    if (method->Create(QString(),
                       Spectrum::WS_CHILD | Spectrum::WS_VISIBLE | Spectrum::WS_CLIPSIBLINGS |
                           Spectrum::WS_CLIPCHILDREN,
                       display, this, IDC_METHOD)) {
        // Released only after Create has succeeded; a wrapper that could not be created is deleted
        // by its unique_ptr. The dialog then goes on without a method pane, which is why m_method
        // is tested before use.
        m_method = method.release();
        m_method->hide();
        ComPtr<IDispatch> dispatch;
        if (IUnknown* control = m_method->GetControlUnknown())
            control->QueryInterface(IDispatch::iid, dispatch.putVoid());
        const Variant off = Variant::fromBool(false);
        TevOcx::InvokeMember(dispatch.get(), DISPID_METHODTEXT_ENABLEMENU, DISPATCH_PROPERTYPUT, {&off},
                             nullptr);
    }
    auto history = std::make_unique<Spectrum::CHistory>();
    ComPtr<Spectrum::ITEVHistoryControl> typed;
    if (history->Create(QString(), 0, display, this, IDC_HISTORY) && history->GetControlUnknown())
        history->GetControlUnknown()->QueryInterface(Spectrum::ITEVHistoryControl::iid, typed.putVoid());
    // One test covers three failures: the wrapper was not created, it has no control, or the
    // control lacks the interface. The return comes before the first Refresh, so neither the tree
    // nor the tabs are filled at this point.
    if (!typed) {
        TevUtil::Message message;
        message.text = QStringLiteral("Failed to create History control.");
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        return TRUE;
    }
    m_history = history.release();
    m_historyControl = typed.get(); // the wrapper keeps the control alive
    m_history->hide();
    m_historyControl->IgnoreDrawCode(TRUE);

    // The first filling has to come after the panes and the index exist, since Refresh runs on
    // into OnSelChanged and ShowPane, which use them.
    m_nFileType = 0;
    m_tmcRadio->setChecked(true);
    Refresh();

    SetDlgItemHelpIDs(this, IDC_TYPE_LABEL, IDC_TIME_COURSE, 14000);
    SetDlgItemHelpID(this, IDC_ENZYME, 14000);
    SetDlgItemHelpID(this, IDC_ENZYME_TYPE, 14001);
    SetDlgItemHelpIDs(this, IDC_LOADED_LABEL, IDC_TREE, 14002);
    SetDlgItemHelpID(this, IDC_FRAME, 14003);
    SetDlgItemHelpIDs(this, IDC_SINGLE_FILE, IDC_SINGLE_LABEL, 14004);
    SetDlgItemHelpID(this, IDC_TARGET, 14006);
    SetDlgItemHelpID(this, IDC_DELETE, 14007);
    SetDlgItemHelpID(this, IDC_RENAME, 14008);
    SetDlgItemHelpID(this, IDC_SHOW_HIDE, 14009);
    SetDlgItemHelpID(this, IDOK, 14010);
    m_tree->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

int CKineFileProp::managerIndex() const
{
    // Time course is manager 0 and the enzyme types are 1 to 3: "Hill" at index 2 gives 3. An
    // empty combo box reports -1, which max turns into the first enzyme type.
    return m_nFileType == 1 ? 1 + std::max(0, m_enzyme->currentIndex()) : 0;
}

void CKineFileProp::selectFirst()
{
    QTreeWidgetItem* first = m_tree->topLevelItem(0);
    if (!first)
        return;
    // The selection signal is held back so that the callers can run OnSelChanged once themselves,
    // after their other steps. An empty tree is left without a selection.
    m_bFilling = true;
    m_tree->setCurrentItem(first);
    m_bFilling = false;
}

// The order matters: FillTree needs the new manager, and OnSelChanged comes last because ShowPane
// depends on the tab that rebuildTabs has just set. Without a site the manager is null and the
// tree stays empty.
void CKineFileProp::Refresh()
{
    m_pManager = m_pSite ? m_pSite->GetFileManager(managerIndex()) : nullptr;
    m_enzyme->setEnabled(m_nFileType == 1);
    m_bSingleFile = m_pManager && m_pManager->GetSingleFileMode() ? TRUE : FALSE;
    FillTree();
    selectFirst();
    rebuildTabs();
    OnSelChanged();
}

void CKineFileProp::rebuildTabs()
{
    m_index->DeleteAllItems();
    // Method and Event exist only for time courses.
    const QList<int> tabs = timeCourse() ? QList<int>{TabMethod, TabHistory, TabSummary, TabEvent}
                                         : QList<int>{TabHistory, TabSummary};
    for (int tab : tabs) {
        const QString caption = QString::fromLatin1(kTabCaptions[tab - 1]);
        // The tab number goes in as the item's own value, so the index reports that number and not
        // a position. Summary therefore stays TabSummary although it is the second tab for enzymes
        // and the third for time courses.
        m_index->AddItem(caption, caption, nullptr, UINT(tab));
    }
    // Each rebuild returns to the first tab: Method for a time course, History for an enzyme file.
    m_nCurrentTab = tabs.front();
    m_index->SetCurSel(UINT(m_nCurrentTab));
    m_index->update();
}

void CKineFileProp::setPicture(QTreeWidgetItem* item, int image, const QPixmap& legend)
{
    // The role holds ImageLegend for each legend, whatever index its picture gets in m_images, so
    // itemImage can tell legends from the fixed pictures.
    item->setData(0, kImageRole, image);
    if (image == ImageLegend) {
        // The legend's white (its line's gaps, a white background) lets the tree show through.
        const int index = m_images.Add(legend, Qt::white);
        item->setIcon(0, m_images.GetIcon(index, index));
        return;
    }
    // The selected form shows while the item is selected.
    const int selected =
        image == ImageFile || image == ImageStorage || image == ImageFileModified ? image + 1 : image;
    // The file, modified file and storage pictures are each followed directly by their selected
    // form, hence image + 1. The others look the same in both states.
    item->setIcon(0, m_images.GetIcon(image, selected));
}

int CKineFileProp::itemImage(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// False means that there is no site or no picture for this data set. The item is then untouched,
// and the caller has to choose another picture.
bool CKineFileProp::legendFor(QTreeWidgetItem* item)
{
    const Names n = namesOf(item);
    const QPixmap picture = m_pSite ? m_pSite->LegendPicture(managerIndex(), n.packed()) : QPixmap();
    if (picture.isNull())
        return false;
    setPicture(item, ImageLegend, picture);
    return true;
}

void CKineFileProp::FillTree()
{
    // Afresh, so that the legend pictures of an earlier filling go.
    m_images.CreateFromBitmaps(CKineImageList::kFileTreeFirst, CKineImageList::kFileTreeLast);
    // Clearing and filling change the selection, and OnSelChanged would then work on a half-built
    // tree. The flag stays set until the tree is complete, and the caller runs OnSelChanged
    // afterwards.
    m_bFilling = true;
    m_tree->clearSelection();
    m_tree->clear();
    QStringList files;
    if (m_pManager && m_pManager->GetFileNames(files)) {
        // Carries a stop in an inner loop out through the storages and the files. What was added
        // before it stays in the tree.
        bool stop = false;
        for (const QString& file : files) {
            auto* fileItem = new QTreeWidgetItem(m_tree, {file});
            setPicture(fileItem, m_pManager->IsFileModified(file) ? ImageFileModified : ImageFile);
            QStringList storages;
            if (!m_pManager->GetStorageNames(file, storages))
                break;
            for (const QString& storage : storages) {
                auto* storageItem = new QTreeWidgetItem(fileItem, {storage});
                setPicture(storageItem, ImageStorage);
                QStringList sets;
                if (!m_pManager->GetDataSetNames(file, storage, sets)) {
                    stop = true;
                    break;
                }
                for (const QString& set : sets) {
                    auto* item = new QTreeWidgetItem(storageItem, {set});
                    // Starts at 0, so a data set whose state the manager does not give counts as
                    // hidden.
                    int shown = 0;
                    m_pManager->GetShowHide(file, storage, set, shown);
                    if (!shown) {
                        setPicture(item, ImageHidden);
                    } else if (!legendFor(item)) {
                        setPicture(item, ImageHidden);
                        stop = true;
                        break;
                    }
                }
                if (stop)
                    break;
            }
            if (stop)
                break;
        }
    }
    m_tree->expandAll();
    m_bFilling = false;
}

// Later rules override earlier ones: first the selection's level, then GLP mode, then a multiple
// selection.
void CKineFileProp::UpdateControls()
{
    QTreeWidgetItem* item = selectedItem();
    const int selectedCount = int(m_tree->selectedItems().size());
    const int level = GetItemLevel(item);
    m_single->setEnabled(selectedCount > 0);
    const QString target = m_pManager ? m_pManager->GetFlaggedFileName() : QString();
    m_target->setText(target);
    // Single file mode needs a flagged file. Without one it is switched off both here and in the
    // manager, so that the check box and the manager agree.
    if (target.isEmpty()) {
        m_bSingleFile = FALSE;
        if (m_pManager)
            m_pManager->SetSingleFileMode(0);
    }
    m_single->setChecked(m_bSingleFile != FALSE);
    m_single->setText(QString::fromLatin1(m_bSingleFile ? "Ena&bled" : "Disa&bled"));
    m_delete->setEnabled(selectedCount > 0);
    m_rename->setEnabled(level != LevelNone);
    m_showHide->setEnabled(level == LevelDataSet);
    // In GLP mode a time course file can be deleted only as a whole and nothing in it renamed. Two
    // selected files have level LevelNone, so Delete is off for them too.
    if (m_bGLPMode && timeCourse()) {
        m_delete->setEnabled(level == LevelFile);
        m_rename->setEnabled(false);
    }
    if (selectedCount > 1) {
        m_rename->setEnabled(false);
        m_showHide->setEnabled(false);
    }
}

void CKineFileProp::OnSelChanged()
{
    if (m_bFilling)
        return;
    // With several items selected no pane is reloaded; the pane keeps what it showed for the last
    // single selection.
    if (m_tree->selectedItems().size() > 1) {
        m_showHide->setEnabled(false);
        m_rename->setEnabled(false);
        return;
    }
    QTreeWidgetItem* item = selectedItem();
    const int level = GetItemLevel(item);
    // The method is loaded on selection, not when its tab opens, so that changing to the tab only
    // has to show it. Resetting first leaves the control empty when the data set is not found or
    // is not a CTmcElementData. The manager is not tested because data set items exist only when
    // FillTree had one.
    if (level == LevelDataSet && m_method && timeCourse()) {
        m_method->ResetControl();
        CKineDataBase* set = nullptr;
        if (m_pManager->FindDataSet(namesOf(item).packed(), &set))
            if (auto* course = dynamic_cast<CTmcElementData*>(set); course && m_method->GetControlUnknown())
                course->m_method.Restore(m_method->GetControlUnknown(), FALSE, FALSE);
        m_method->setGeometry(displayRect());
    }
    // Events belong to the storage, so a storage and its data sets show the same list.
    if (level == LevelDataSet || level == LevelStorage)
        fillEvents(item);
    ShowPane();
    UpdateControls();
    m_tree->setFocus(Qt::OtherFocusReason);
}

void CKineFileProp::SelectTab(int tab)
{
    m_index->SetCurSel(UINT(tab));
    // Read back from the index rather than copied from the argument, so that the pane follows the
    // tab the index really has.
    m_nCurrentTab = int(m_index->GetCurSel());
    ShowPane();
}

QWidget* CKineFileProp::shownPane() const
{
    // isHidden tells whether the pane itself was hidden. isVisible would be false for every pane
    // while the dialog is not on screen.
    for (QWidget* pane : {static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_events),
                          static_cast<QWidget*>(m_method), static_cast<QWidget*>(m_history)})
        if (pane && !pane->isHidden())
            return pane;
    return nullptr;
}

void CKineFileProp::showOnly(QWidget* pane)
{
    // The other panes share the same rectangle, so they are hidden before this one is shown. Null
    // hides them all.
    for (QWidget* each : {static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_events),
                          static_cast<QWidget*>(m_method), static_cast<QWidget*>(m_history)})
        if (each && each != pane)
            each->hide();
    if (pane) {
        pane->setGeometry(displayRect());
        pane->show();
    }
}

// Each tab returns as soon as its pane suits the selected level; whatever is left falls through to
// the "No information available" text. A storage, for instance, has events but no method, history
// or summary.
void CKineFileProp::ShowPane()
{
    QTreeWidgetItem* item = m_tree->selectedItems().size() > 1 ? nullptr : selectedItem();
    const int level = GetItemLevel(item);
    if (m_nCurrentTab == TabMethod && level == LevelDataSet && m_method)
        return showOnly(m_method);
    if (m_nCurrentTab == TabHistory && level == LevelDataSet && m_history) {
        m_summary->clear();
        m_strSummary.clear();
        // Cleared before the query, so a data set without a readable history shows an empty
        // control and not the events of the one before.
        m_historyControl->Clear();
        const Names n = namesOf(item);
        Spectrum::CHistoryEventArray events;
        if (m_pManager->GetHistory(n.file, n.storage, n.dataSet, events))
            m_historyControl->SetHistoryEvents(events);
        return showOnly(m_history);
    }
    if (m_nCurrentTab == TabSummary && level == LevelDataSet) {
        writeSummary(namesOf(item).packed());
        return showOnly(m_summary);
    }
    if (m_nCurrentTab == TabEvent && (level == LevelDataSet || level == LevelStorage) && timeCourse())
        return showOnly(m_events);
    m_summary->clear();
    m_strSummary.clear();
    QTextCursor cursor(m_summary->document());
    // The paragraph format is set again before the text goes in, because clear() leaves a new,
    // empty document.
    cursor.setBlockFormat(m_paragraph);
    m_strSummary = QStringLiteral("No information available");
    cursor.insertText(m_strSummary);
    showOnly(m_summary);
}

void CKineFileProp::fillEvents(QTreeWidgetItem* item)
{
    // A data set item passes to its parent, so namesOf yields the storage's names with an empty
    // data set.
    QTreeWidgetItem* storageItem = GetItemLevel(item) == LevelDataSet ? item->parent() : item;
    const Names n = namesOf(storageItem);
    CMMStorageBase* storage = nullptr;
    if (!m_pManager || !m_pManager->FindStorage(n.file, n.storage, &storage))
        return;
    // A storage without events of this kind leaves the list as it was; ShowPane shows the list
    // only for time courses.
    auto* course = dynamic_cast<CTmcStorageBase*>(storage);
    if (!course)
        return;
    m_events->clear();
    const CEventArray* events = course->GetEventArray();
    // A null array ends the loop at once and leaves the list empty.
    for (int i = 0; events && i < events->GetCount(); ++i) {
        TevUtil::CIntlDateTime start, end;
        QString text;
        events->GetEvent(i, start, end, text);
        const QDateTime from = start.toQDateTime();
        // The double remainder brings any difference into 0 to 86399. A length of 90061 seconds, a
        // day and 1:01:01, becomes 3661 and shows as 01:01:01; an end 10 seconds before the start
        // gives 86390, or 23:59:50.
        const qint64 seconds = from.secsTo(end.toQDateTime());
        // "%H:%M:%S": the hours within a day; whole days are not shown.
        const QTime length = QTime(0, 0).addSecs(int(((seconds % 86400) + 86400) % 86400));
        new QTreeWidgetItem(m_events,
                            {QString::number(i + 1), FormatLocaleDateTime(from, 0, LOCALE_USER_DEFAULT),
                             length.toString(QStringLiteral("HH:mm:ss")), text});
    }
    m_events->viewport()->update();
}

void CKineFileProp::appendSummary(const QString& label, const QString& value)
{
    // Further lines of a value go under an empty label: "Comments:" with "a" and "b" on two lines
    // gives tab, label, tab, "a", then two tabs and "b". An empty value still splits into one
    // empty part, so front() is valid.
    const QStringList lines = value.split(QStringLiteral("\r\n"));
    QString text = QStringLiteral("\t%1\t%2\r\n").arg(label, lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QStringLiteral("\t\t%1\r\n").arg(lines[i]);
    m_strSummary += text;
    QTextCursor cursor(m_summary->document());
    cursor.movePosition(QTextCursor::End);
    cursor.setBlockFormat(m_paragraph);
    // m_strSummary keeps the "\r\n" line ends while the document gets "\n", so that one line end
    // makes one paragraph. The replacement works on a copy.
    cursor.insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CKineFileProp::writeSummary(const QString& packedName)
{
    // Cleared before the lookup, so a data set that is not found leaves an empty summary instead
    // of the last one's text.
    m_summary->clear();
    m_strSummary.clear();
    CKineDataBase* set = nullptr;
    if (!m_pManager || !m_pManager->FindDataSet(packedName, &set) || !set)
        return;
    TevUtil::CIntlDateTime time;
    QString analyst, comments, registered;
    int glp = 0;
    set->GetUserInformation(time, analyst, comments, registered, glp);
    const QDateTime when = time.toQDateTime();
    const QString blank = QStringLiteral(" ");
    appendSummary(QStringLiteral("Software Information"), QString());
    appendSummary(QStringLiteral("Software Name:"), set->m_strSoftwareName);
    appendSummary(QStringLiteral("Version:"), set->m_strSoftwareVersion);
    appendSummary(QStringLiteral("Mode:"), summaryMode(glp, set->m_nOwnerFlag));
    // A single space as label and value makes an empty-looking line between the sections.
    appendSummary(blank, blank);
    appendSummary(QStringLiteral("Data Information"), QString());
    appendSummary(QStringLiteral("Data is:"),
                  QString::fromLatin1(set->GetDataState() == 1 ? "Modified" : "Original"));
    appendSummary(QStringLiteral("Analyst:"), analyst);
    appendSummary(QStringLiteral("Date/Time:"),
                  FormatLocaleDateTime(when, LocaleDateOnly, LOCALE_USER_DEFAULT) + blank +
                      FormatLocaleDateTime(when, LocaleTimeOnly, LOCALE_USER_DEFAULT));
    appendSummary(QStringLiteral("Comments:"), comments);
    appendSummary(blank, blank);
    appendSummary(QStringLiteral("Instrument Information"), QString());
    appendSummary(QStringLiteral("Instrument Name:"), set->m_strHeaderTextA);
    appendSummary(QStringLiteral("Instrument Type:"), set->m_strHeaderTextB);
    // Keys and values are matched by position, so lists of different lengths are left out
    // altogether. Key "A" with value "12" gives "A (12)"; an empty value gives no brackets.
    if (set->m_pairKeys.size() == set->m_pairValues.size()) {
        QString models;
        for (qsizetype i = 0; i < set->m_pairKeys.size(); ++i) {
            const QString serial =
                set->m_pairValues[i].isEmpty() ? QString() : QStringLiteral("(%1)").arg(set->m_pairValues[i]);
            models += QStringLiteral("%1 %2\r\n").arg(set->m_pairKeys[i], serial);
        }
        appendSummary(QStringLiteral("Model (S/N):"), models);
    }
}

void CKineFileProp::OnSingleFile()
{
    // The click has already changed the check box, so it is taken back here. This return also
    // covers a null manager, for which the tree is always empty.
    if (m_tree->topLevelItemCount() == 0) {
        m_single->setChecked(false);
        return;
    }
    m_bSingleFile = m_single->isChecked() ? TRUE : FALSE;
    m_pManager->SetSingleFileMode(m_bSingleFile ? 1 : 0);
    QString target;
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    if (m_bSingleFile && items.size() == 1) {
        // A selected storage or data set stands for the file it belongs to.
        const QString file = namesOf(items.front()).file;
        if (m_pManager->HasFileName(file))
            target = file;
    }
    // An empty target is passed on too, when the mode goes off or not exactly one item is
    // selected. UpdateControls then asks for the flagged name and switches the mode off again if
    // there is none.
    m_pManager->SetSingleTarget(target);
    UpdateControls();
}

// The name replaces "%s" as plain text, so a percent sign in it has no effect. A text without
// "%s", such as kLastDataSet, ignores the name. Without a site the answer counts as yes.
bool CKineFileProp::ask(const char* format, const QString& name)
{
    const QString text = QString::fromLatin1(format).replace(QStringLiteral("%s"), name);
    return !m_pSite || m_pSite->AskDelete(text) == IDYES;
}

bool CKineFileProp::removeFile(const Names& n)
{
    // The question comes only for a modified file; refusing it leaves the file in the manager and
    // returns false.
    if (m_pManager->IsFileModified(n.file) &&
        !ask("%s file is not saved yet. Do you wish to continue ?", n.file))
        return false;
    return m_pManager->RemoveFile(n.file) != FALSE;
}

bool CKineFileProp::removeStorage(const Names& n)
{
    QStringList sets;
    m_pManager->GetDataSetNames(n.file, n.storage, sets);
    bool modified = false;
    // One data set with unsaved changes is enough to make the whole storage count as unsaved.
    for (const QString& set : sets) {
        CKineDataBase* data = nullptr;
        if (m_pManager->FindDataSet(n.file, n.storage, set, &data) && data && data->GetDirtyFlag())
            modified = true;
    }
    if (modified && !ask("%s storage is not saved yet. Do you wish to continue ?", n.storage))
        return false;
    // A file is not left without storages: removing its only one removes the file. This has its
    // own question, so an unsaved last storage is asked about twice, and a no to either keeps
    // everything.
    if (m_pManager->GetStorageCount(n.file) == 1)
        return ask(kLastDataSet, QString()) && m_pManager->RemoveFile(n.file);
    if (!m_pManager->RemoveStorage(n.file, n.storage))
        return false;
    m_pManager->SetFileFlag(n.file, 1);
    return true;
}

bool CKineFileProp::removeDataSet(const Names& n)
{
    if (!m_pManager->HasDataSetName(n.file, n.storage, n.dataSet))
        return false;
    CKineDataBase* data = nullptr;
    if (m_pManager->FindDataSet(n.file, n.storage, n.dataSet, &data) && data && data->GetDirtyFlag() &&
        !ask("%s data set is not saved yet. Do you wish to continue ?", n.dataSet))
        return false;
    // Removal moves up a level when nothing would be left. The only data set of one storage among
    // two takes that storage with it; the only data set of the only storage takes the file, after
    // the further question.
    if (m_pManager->GetDataSetCount(n.file, n.storage) == 1) {
        if (m_pManager->GetStorageCount(n.file) == 1)
            return ask(kLastDataSet, QString()) && m_pManager->RemoveFile(n.file);
        if (!m_pManager->RemoveStorage(n.file, n.storage))
            return false;
        m_pManager->SetFileFlag(n.file, 1);
        return true;
    }
    if (!m_pManager->RemoveDataSet(n.file, n.storage, n.dataSet))
        return false;
    if (m_pSite)
        m_pSite->ClearUndoHistory();
    m_pManager->SetFileFlag(n.file, 1);
    return true;
}

void CKineFileProp::clearPanes()
{
    // Empties the panes after a removal, so that none goes on showing data that has left the
    // manager.
    if (m_method)
        m_method->ResetControl();
    m_summary->clear();
    m_strSummary.clear();
    if (m_historyControl)
        m_historyControl->Clear();
    m_events->clear();
}

void CKineFileProp::OnDelete()
{
    if (!m_pManager)
        return;
    // Names first: each removal may take items of the others with it. Each item is asked about
    // on its own, and whatever went is taken out of the tree even when a later item is kept.
    std::vector<Names> names;
    for (QTreeWidgetItem* item : m_tree->selectedItems())
        names.push_back(namesOf(item));
    // Matches names by index, which holds because the selection does not change between the two
    // loops.
    std::vector<int> levels;
    for (QTreeWidgetItem* item : m_tree->selectedItems())
        levels.push_back(GetItemLevel(item));
    bool removed = false;
    for (size_t i = 0; i < names.size(); ++i) {
        const Names& n = names[i];
        // With a file and one of its storages selected, the file may go first; the storage's turn
        // then ends here without a question.
        if (!m_pManager->HasFileName(n.file))
            continue; // went with an item before it
        if (levels[i] == LevelFile)
            removed |= removeFile(n);
        else if (levels[i] == LevelStorage)
            removed |= m_pManager->HasStorageName(n.file, n.storage) && removeStorage(n);
        else
            removed |= removeDataSet(n);
    }
    // When nothing was removed, the tree, the selection and the panes stay as they are.
    if (!removed)
        return;
    clearPanes();
    FillTree();
    selectFirst();
    OnSelChanged();
    UpdateControls();
}

int CKineFileProp::runRename(CRenameDlgBase& dialog)
{
    // A runner that is set replaces DoModal. It has to return IDOK for acceptance and leave the
    // new name in the dialog, since OnRename reads both.
    return m_renameRunner ? m_renameRunner(dialog) : dialog.DoModal();
}

void CKineFileProp::OnRename()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item || !m_pManager)
        return;
    const Names n = namesOf(item);
    QString newText;
    switch (GetItemLevel(item)) {
    case LevelFile: {
        CRenameFileDlg dialog(n.file, this);
        QStringList files;
        m_pManager->GetFileNames(files);
        dialog.SetExistingNames(files);
        dialog.SetDefaultExtension(QString::fromLatin1(timeCourse() ? "kin" : "enz"));
        dialog.SetNameSpecId(timeCourse() ? IDS_NEW_TMC_FILE_SPEC : IDS_NEW_ENZ_FILE_SPEC);
        // Cancelling or a refusal by the manager returns before the tree is touched, so the item's
        // text still matches the manager's name.
        if (runRename(dialog) != IDOK ||
            !m_pManager->RenameFileWithHistory(n.file, dialog.m_strNewName, 1, 1))
            return;
        newText = dialog.m_strNewName;
        break;
    }
    case LevelStorage: {
        CRenameStgDlg dialog(n.file, n.storage, this);
        QStringList storages;
        m_pManager->GetStorageNames(n.file, storages);
        dialog.SetExistingNames(storages);
        if (runRename(dialog) != IDOK || !m_pManager->RenameStorage(n.file, n.storage, dialog.m_strNewName))
            return;
        newText = dialog.m_strNewName;
        break;
    }
    case LevelDataSet: {
        CKineDataBase* set = nullptr;
        if (!m_pManager->FindDataSet(n.packed(), &set) || !set)
            return;
        TevUtil::CIntlDateTime time;
        QString analyst, comments, registered;
        int number = 0;
        set->GetUserInformation(time, analyst, comments, registered, number);
        CRenameDataSetDlg dialog(analyst, comments, n.file, n.storage, n.dataSet, this);
        QStringList sets;
        m_pManager->GetDataSetNames(n.file, n.storage, sets);
        dialog.SetExistingNames(sets);
        if (runRename(dialog) != IDOK)
            return;
        // The comment goes first because it is addressed by the old name, which no longer fits
        // after the rename. It is therefore kept even when the rename fails.
        m_pManager->SetDataSetComments(n.file, n.storage, n.dataSet, dialog.m_strComment);
        if (!m_pManager->RenameDataSet(n.file, n.storage, n.dataSet, dialog.m_strNewName))
            return;
        newText = dialog.m_strNewName;
        if (timeCourse() && m_pSite)
            m_pSite->SetMainTableComment(Names{n.file, n.storage, newText}.packed(), dialog.m_strComment);
        break;
    }
    default:
        return;
    }
    if (m_pSite)
        m_pSite->OnRenamed(managerIndex());
    // A change at any level makes the whole file modified, so the picture changes on the item at
    // the root. The tree is corrected in place and not refilled, which keeps the selection and the
    // expanded items.
    QTreeWidgetItem* fileItem = item;
    while (fileItem->parent())
        fileItem = fileItem->parent();
    setPicture(fileItem, ImageFileModified);
    // Must come before ShowPane, which builds the lookup name from the item's texts.
    item->setText(0, newText);
    UpdateControls();
    // The summary includes the comment that the dialog may have changed, so the pane is written
    // again.
    if (GetItemLevel(item) == LevelDataSet)
        ShowPane();
}

void CKineFileProp::OnShowHide()
{
    QTreeWidgetItem* item = selectedItem();
    if (GetItemLevel(item) != LevelDataSet || !m_pManager || !m_pManager->GetOverlayGraph())
        return;
    const Names n = namesOf(item);
    int shown = 0;
    if (!m_pManager->GetShowHide(n.file, n.storage, n.dataSet, shown))
        return;
    // The manager gets the new state before the legend picture is requested below.
    m_pManager->SetShowHide(n.file, n.storage, n.dataSet, shown ? 0 : 1);
    m_pManager->OnShowHideChanged(n.packed());
    // shown still holds the state before the click. A set that was visible gets the hidden
    // picture; one that was hidden gets its legend, or the hidden picture if there is none.
    if (shown || !legendFor(item))
        setPicture(item, ImageHidden);
}

void CKineFileProp::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    ++m_nLayoutCount;
    // Half of the height change goes to the tree and half to the panes. The odd pixel goes to each
    // in turn, by the count of calls, so that slow dragging by single pixels does not enlarge only
    // one. With dy = 5 the shares are 3 and 2, then 2 and 3; with -5 they are -3 and -2.
    int treeGrowth = dy / 2, paneGrowth = dy / 2;
    if (dy % 2 != 0)
        (m_nLayoutCount % 2 == 1 ? treeGrowth : paneGrowth) += dy > 0 ? 1 : -1;
    LayoutChild(IDC_ENZYME_TYPE, 0, 0, dx, 0, true);
    LayoutChild(IDC_TREE, 0, 0, dx, treeGrowth, true);
    // The frame moves down by the tree's growth and grows by its own share. The two add up to dy,
    // the distance the controls below it move.
    LayoutChild(m_frame, 0, treeGrowth, dx, paneGrowth, true);
    LayoutChild(IDC_SINGLE_LABEL, 0, dy, 0, 0, true);
    LayoutChild(IDC_SINGLE_FILE, 0, dy, 0, 0, true);
    LayoutChild(IDC_TARGET, 0, dy, dx, 0, true);
    QRect left, right;
    if (GetChildRect(IDC_DELETE, left) && GetChildRect(IDOK, right)) {
        std::vector<UINT> ids{IDC_DELETE, IDC_RENAME, IDC_SHOW_HIDE, IDOK};
        // The row runs from Delete's left edge to Close's right edge, widened by dx. As right() is
        // the last pixel inside, 1 is added: 10 to 299 is 290 wide.
        LayoutArray(QRect(left.left(), left.top() + dy, right.right() + dx - left.left() + 1, left.height()),
                    ids, true);
    }
    // Must follow the frame's move, because displayRect and indexRect are derived from its
    // geometry. The method and history panes may not exist yet.
    for (QWidget* pane : {static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_history),
                          static_cast<QWidget*>(m_method), static_cast<QWidget*>(m_events)})
        if (pane)
            pane->setGeometry(displayRect());
    if (m_index->parentWidget())
        m_index->setGeometry(indexRect());
}

bool CKineFileProp::LoadFromRegistry(QRect& placement) const
{
    // SaveToRegistry has to use the same name, or a stored placement would not be found again.
    return Spectrum::LoadDialogPlacement(placementKey(QStringLiteral("FilePropLayout")), placement);
}

bool CKineFileProp::SaveToRegistry(const QRect& placement) const
{
    return Spectrum::SaveDialogPlacement(placementKey(QStringLiteral("FilePropLayout")), placement);
}

} // namespace Kinetics
