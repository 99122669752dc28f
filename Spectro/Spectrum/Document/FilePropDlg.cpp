/*
 * Runs the file properties dialog: a tree of the loaded files above a page with method, history
 * and summary tabs, and below them the single file setting and the buttons. The constructor builds
 * the widgets and three helpers, for the tree, the pages and the actions; OnInitDialog then fills
 * them, and only after that does m_bInitialised let selection changes through. A selection change
 * sets which buttons are enabled and shows the item's page. Deleting and renaming change memory at
 * once, while the single file setting travels through UpdateData and reaches the document only in
 * OnClose.
 */
#include "Spectro/Spectrum/Document/FilePropDlg.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropActions.h"
#include "Spectro/Spectrum/Document/FilePropPages.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/FilePropTree.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

namespace Spectrum {

namespace {

const QString kFilePropertiesKey = QStringLiteral("FileProperties");

} // namespace

CFilePropDlg::CFilePropDlg(CSpectrumDoc* document, QWidget* parent)
    : CFilePropDlgBase(IDD, parent), m_pDocument(document),
      m_pMemory(document ? &document->GetMemoryManager() : nullptr)
{
    // Read before the controls are built; GetStoreInfo fills in the file name and returns the
    // flag. DoDataExchange puts both into the widgets later.
    if (m_pDocument)
        m_bSingleFile = m_pDocument->GetStoreInfo(m_strSingleFile) != 0 ? TRUE : FALSE;
    CTEVManageState state(moduleResources());
    buildControls();
}

CFilePropDlg::~CFilePropDlg()
{
    releaseControls();
}

// This and the accessors below ask m_pages, which exists once buildControls has run.
QTextEdit* CFilePropDlg::summaryEdit() const
{
    return m_pages->summaryEdit();
}

CMethod* CFilePropDlg::methodControl() const
{
    return m_pages->methodControl();
}

CHistory* CFilePropDlg::historyControl() const
{
    return m_pages->historyControl();
}

int CFilePropDlg::currentTab() const
{
    return m_pages->currentTab();
}

QString CFilePropDlg::summaryText() const
{
    return m_pages->summaryText();
}

// Turns horizontal dialog units, quarters of the average character width, into pixels. Adding 2
// before the division rounds to the nearest: 7 units at a width of 6 give (42 + 2) / 4 = 11.
int CFilePropDlg::dialogX(int units) const
{
    return (units * fontMetrics().averageCharWidth() + 2) / 4;
}

// Vertical units are eighths of the font height, rounded the same way: 17 units at a height of 15
// give (255 + 4) / 8 = 32.
int CFilePropDlg::dialogY(int units) const
{
    return (units * fontMetrics().height() + 4) / 8;
}

QWidget* CFilePropDlg::control(UINT id) const
{
    return TevUtil::FindControl(this, int(id));
}

QPushButton* CFilePropDlg::button(UINT id) const
{
    // Null both when no control has the id and when the control is not a push button.
    return qobject_cast<QPushButton*>(control(id));
}

// Makes the widgets at their places in dialog units, widens what does not fit, creates the helpers
// and connects the signals. The tab strip is only allocated here; OnInitDialog creates it.
void CFilePropDlg::buildControls()
{
    setWindowTitle(spectrumString(IDS_FILEPROP_TITLE));
    auto place = [this](QWidget* w, UINT id, int x, int y, int cx, int cy, DWORD help) {
        TevUtil::SetControlId(w, int(id));
        w->setGeometry(dialogX(x), dialogY(y), dialogX(cx), dialogY(cy));
        if (help)
            TevUI::SetWindowContextHelpId(w, help);
    };
    m_loadedLabel = new QLabel(spectrumString(IDS_FILEPROP_LOADED), this);
    place(m_loadedLabel, IDC_LOADED_LABEL, 7, 8, 44, 8, 12016);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setIconSize(QSize(ImageWidth, ImageHeight));
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setUniformRowHeights(true);
    place(m_tree, IDC_TREE, 7, 17, 248, 81, 12016);
    m_loadedLabel->setBuddy(m_tree);
    m_frame = new QWidget(this);
    place(m_frame, IDC_PAGE_FRAME, 7, 105, 248, 96, 12017);
    m_frame->hide();
    m_singleLabel = new QLabel(spectrumString(IDS_FILEPROP_SINGLE_LABEL), this);
    place(m_singleLabel, IDC_SINGLE_LABEL, 7, 210, 96, 8, 12018);
    m_singleToggle = new QPushButton(this);
    m_singleToggle->setCheckable(true);
    place(m_singleToggle, IDC_SINGLE_FILE, 107, 207, 36, 14, 12018);
    m_singleLabel->setBuddy(m_singleToggle);
    m_singleName = new QLineEdit(this);
    m_singleName->setReadOnly(true);
    place(m_singleName, IDC_SINGLE_NAME, 149, 207, 106, 14, 12018);
    createButtons(spectrumString(IDS_FILEPROP_DELETE), spectrumString(IDS_FILEPROP_RENAME),
                  spectrumString(IDS_FILEPROP_SHOW_HIDE), spectrumString(IDS_FILEPROP_CLOSE));
    place(m_delete, IDC_DELETE, 7, 225, 50, 14, 12019);
    place(m_rename, IDC_RENAME, 72, 225, 50, 14, 12020);
    place(m_showHide, IDC_SHOW_HIDE, 138, 225, 52, 14, 12021);
    place(m_close, IDC_CLOSE, 205, 225, 50, 14, 12022);
    // Labels longer than their places (other languages) push the toggle and the name edit right.
    m_loadedLabel->resize(std::max(m_loadedLabel->width(), m_loadedLabel->sizeHint().width()),
                          m_loadedLabel->height());
    // A label of 144 pixels whose text needs 160 gives 16: the label grows by 16 and the toggle
    // moves right by 16.
    const int extra = std::max(0, m_singleLabel->sizeHint().width() - m_singleLabel->width());
    int toggleWidth = m_singleToggle->width();
    // Both captions are measured so that the toggle keeps one width when its text changes. The
    // loop leaves the last caption on the button until OnInitDialog sets the right one.
    for (UINT caption : {IDS_FILEPROP_SINGLE_ON, IDS_FILEPROP_SINGLE_OFF}) {
        m_singleToggle->setText(spectrumString(caption));
        toggleWidth = std::max(toggleWidth, m_singleToggle->sizeHint().width());
    }
    if (extra > 0 || toggleWidth > m_singleToggle->width()) {
        m_singleLabel->resize(m_singleLabel->width() + extra, m_singleLabel->height());
        m_singleToggle->setGeometry(m_singleToggle->x() + extra, m_singleToggle->y(), toggleWidth,
                                    m_singleToggle->height());
        // The name edit gives up the space: its right edge stays and its left edge moves to 6
        // units after the toggle, though it never gets narrower than 30 units.
        const int right = m_singleName->geometry().right();
        const int left = m_singleToggle->geometry().right() + 1 + dialogX(6);
        m_singleName->setGeometry(left, m_singleName->y(), std::max(dialogX(30), right + 1 - left),
                                  m_singleName->height());
    }
    // In a dialog Qt lets Enter press a focused auto-default button. With that off, Enter belongs
    // to Close and not to Delete.
    for (QPushButton* b : {m_delete, m_rename, m_showHide, m_close})
        b->setAutoDefault(false);
    m_close->setDefault(true);
    resize(dialogX(262), dialogY(246));

    m_index = new CIndexCtrl;
    // The tree helper comes first, as the actions keep a reference to it.
    m_items = std::make_unique<CFilePropTree>(m_tree, m_pDocument);
    m_pages = std::make_unique<CFilePropPages>(this, m_pDocument);
    m_actions = std::make_unique<CFilePropActions>(*m_items, m_pDocument, this,
                                                   [this](QTreeWidgetItem* item) { ShowItemContent(item); });
    m_summary = m_pages->summaryEdit();

    // Tab order: the tree, the page and its strip, then the controls below.
    setTabOrder(m_tree, m_summary);
    setTabOrder(m_summary, m_singleToggle);
    setTabOrder(m_singleToggle, m_singleName);
    setTabOrder(m_singleName, m_delete);
    setTabOrder(m_delete, m_rename);
    setTabOrder(m_rename, m_showHide);
    setTabOrder(m_showHide, m_close);

    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_showHide, &QPushButton::clicked, this, [this] { OnShowHide(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    // The clicked signal comes from the user's press and not from setChecked, so code that sets
    // the toggle must call OnSingleFileToggle itself if it wants the handling.
    connect(m_singleToggle, &QPushButton::clicked, this, [this] { OnSingleFileToggle(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { OnSelChanged(); });
}

// The page lies 2 pixels inside the frame and ends where the tab strip begins. With a frame from 0
// to 99 and a scroll bar extent of 16, the page's bottom is 97 - 16 = 81 and the strip starts at
// 82.
QRect CFilePropDlg::GetContentRect() const
{
    QRect r = QRect(m_frame->pos(), m_frame->size()).adjusted(2, 2, -2, -2);
    r.setBottom(r.bottom() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return r;
}

QRect CFilePropDlg::GetIndexRect() const
{
    // The frame only lends its geometry; shown, it would lie in the same place as the page and the
    // strip.
    m_frame->hide();
    const QRect shrunk = QRect(m_frame->pos(), m_frame->size()).adjusted(2, 2, -2, -2);
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(shrunk.left(), shrunk.bottom() + 1 - height, shrunk.width(), height);
}

// Creates the tab strip, fills the tree, puts the settings into the widgets and makes the page
// controls, in that order. Returns FALSE when the page controls could not all be made, but the
// dialog is still set up to its end.
BOOL CFilePropDlg::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    CTEVManageState state(moduleResources());
    m_index->Create(CIndexCtrl::BottomTabs | CIndexCtrl::UseRect, GetIndexRect(), this, IDC_INDEX);
    m_index->setFont(font());
    TevUI::SetWindowContextHelpId(m_index, 12017);
    for (UINT tab : {UINT(TabMethod), UINT(TabHistory), UINT(TabSummary)}) {
        // The tab captions must have consecutive string ids in the order of the tab numbers; tab 1
        // takes IDS_FILEPROP_TAB_METHOD itself.
        const QString text = spectrumString(IDS_FILEPROP_TAB_METHOD + tab - 1);
        m_index->AddItem(text, text, nullptr, tab);
    }
    // Selected before the signal is connected, so this first choice does not show a page while the
    // tree is still empty.
    m_index->SetCurSel(TabMethod);
    m_index->setGeometry(GetIndexRect());
    m_index->show();
    connect(m_index, &CIndexCtrl::selChanged, this, [this](UINT tab) {
        m_pages->setCurrentTab(int(tab));
        ShowItemContent(m_items->selectedItem());
    });
    AddPageStepKeys(this, [this](int step) { m_index->StepCurSel(step); });
    // Puts the strip between the summary and the toggle in the order that buildControls made; the
    // method control is added after the summary further down, once it exists.
    setTabOrder(m_summary, m_index);
    setTabOrder(m_index, m_singleToggle);

    m_summary->setGeometry(GetContentRect());
    m_pages->ApplyParagraphFormat();

    if (m_pMemory && m_pMemory->HasFiles()) {
        m_items->Fill();
        m_delete->setEnabled(true);
        m_rename->setEnabled(!m_pDocument->IsGLPCompliant());
    } else {
        m_delete->setEnabled(false);
        m_rename->setEnabled(false);
    }
    m_showHide->setEnabled(false);

    if (m_tree->topLevelItemCount() == 0) {
        m_singleToggle->setEnabled(false);
        m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_OFF));
    } else {
        m_singleToggle->setText(
            spectrumString(m_bSingleFile ? IDS_FILEPROP_SINGLE_ON : IDS_FILEPROP_SINGLE_OFF));
    }
    // Writes the flag and the name into the widgets.
    UpdateData(FALSE);

    BOOL result = TRUE;
    if (!m_pages->CreateControls(GetContentRect())) {
        documentMessage(IDS_FILEPROP_HISTORY_FAILED, MB_OK | MB_ICONEXCLAMATION);
        // Without its control the history tab would have nothing to show, so it goes.
        m_index->DeleteItem(TabHistory);
        result = FALSE;
    }
    if (CMethod* method = m_pages->methodControl())
        setTabOrder(m_summary, method);

    QTreeWidgetItem* first = m_tree->topLevelItem(0);
    // The keyboard starts at the first file; nothing is selected until the user chooses.
    if (first && !m_tree->currentItem())
        m_tree->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    ShowItemContent(m_items->selectedItem());
    // From here on OnSelChanged acts; the signals sent while the tree was being filled were
    // ignored.
    m_bInitialised = true;
    m_tree->setFocus(Qt::OtherFocusReason);
    return result;
}

// Moves the single file flag and name between the members and the widgets: into the members when
// saving, into the widgets otherwise.
void CFilePropDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CSizeableDlg::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_bSingleFile = m_singleToggle->isChecked() ? TRUE : FALSE;
        m_strSingleFile = m_singleName->text();
    } else {
        m_singleToggle->setChecked(m_bSingleFile != FALSE);
        m_singleName->setText(m_strSingleFile);
    }
}

int CFilePropDlg::itemImage(QTreeWidgetItem* item) const
{
    return m_items->itemImage(item);
}

QImage CFilePropDlg::itemImageOf(QTreeWidgetItem* item) const
{
    return m_items->itemImageOf(item);
}

int CFilePropDlg::GetItemLevel(const QTreeWidgetItem* item)
{
    return CFilePropTree::GetItemLevel(item);
}

void CFilePropDlg::ShowItemContent(QTreeWidgetItem* item)
{
    m_pages->ShowItemContent(item, GetContentRect());
}

void CFilePropDlg::enableEditing(bool filesLeft)
{
    m_singleToggle->setEnabled(filesLeft);
    m_singleName->setEnabled(filesLeft);
}

// Sets the buttons by the level of the selected item and shows its page. It runs when the
// selection changes, when an item is expanded and at the end of OnDelete.
void CFilePropDlg::OnSelChanged()
{
    if (!m_bInitialised)
        return;
    const QList<QTreeWidgetItem*> items = m_items->selectedItems();
    const bool glp = m_pDocument->IsGLPCompliant();
    // Several items can only be deleted together, so everything that needs one item is switched
    // off and the page is emptied. The Delete button keeps its state.
    if (items.size() > 1) {
        m_showHide->setEnabled(false);
        m_rename->setEnabled(false);
        m_singleToggle->setEnabled(false);
        m_singleName->setEnabled(false);
        ShowItemContent(nullptr);
        m_tree->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTreeWidgetItem* item = items.isEmpty() ? nullptr : items.front();
    switch (GetItemLevel(item)) {
    case ItemLevelDataSet:
        m_pages->ShowMethod(item);
        m_showHide->setEnabled(true);
        // Under GLP nothing can be renamed and only whole files can be deleted, which is why the
        // file case below leaves Delete enabled.
        m_rename->setEnabled(!glp);
        m_delete->setEnabled(!glp);
        break;
    case ItemLevelStorage:
        m_showHide->setEnabled(false);
        m_rename->setEnabled(!glp);
        m_delete->setEnabled(!glp);
        break;
    case ItemLevelFile:
        m_showHide->setEnabled(false);
        m_delete->setEnabled(true);
        m_rename->setEnabled(!glp);
        break;
    default:
        break;
    }
    // Brings back the single file controls that a multiple selection switched off.
    enableEditing(m_pMemory->HasFiles());
    ShowItemContent(item);
}

// Lets the actions remove the data first and then brings the dialog in line: the single file
// setting, the tree rows, the buttons and at last the document's views.
void CFilePropDlg::OnDelete()
{
    const CFilePropActions::Removal removal = m_actions->RemoveSelected();
    // Must come before the rows are deleted: OnSingleFileToggle clears the name only while the
    // tree has files, so after the last row went the removed file's name would remain.
    if (m_bSingleFile && removal.files.contains(m_strSingleFile)) {
        m_singleToggle->setChecked(false);
        OnSingleFileToggle();
    }
    m_bInitialised = false; // no selection handling while items go
    // Deleting an item takes its children along. That never hits an item twice, because
    // RemoveSelected adds a child only before its parent and skips the children of what has gone.
    for (QTreeWidgetItem* item : removal.items)
        delete item;
    m_bInitialised = true;
    const bool filesLeft = m_pMemory->HasFiles();
    const bool glp = m_pDocument->IsGLPCompliant();
    m_delete->setEnabled(filesLeft);
    m_rename->setEnabled(filesLeft && !glp); // nothing is renamed under GLP
    m_singleToggle->setEnabled(filesLeft);
    // Comes after the general state set above, which it then narrows by the level of what is
    // selected now.
    OnSelChanged();
    m_pDocument->GetDocumentPanes().UpdateAllViews();
}

void CFilePropDlg::OnRename()
{
    QTreeWidgetItem* item = m_items->selectedItem();
    // Read before the rename, which changes the row's text; the old name is needed to see whether
    // the single file was meant.
    const QString file = CFilePropTree::namesOf(item).file;
    const bool fileItem = GetItemLevel(item) == ItemLevelFile;
    const QString newName = m_actions->Rename(item);
    // Renaming a storage or a data set leaves the file's name alone, so only a file item can
    // affect the setting.
    if (!newName.isNull() && fileItem && m_bSingleFile && m_strSingleFile == file) {
        m_strSingleFile = newName;
        m_singleName->setText(newName);
    }
}

void CFilePropDlg::OnShowHide()
{
    m_actions->ShowHide(m_items->selectedItem());
}

void CFilePropDlg::OnSingleFileToggle()
{
    if (m_pDocument->GetAcquisitionState() != CSpectrumDoc::AcqIdle) {
        m_singleToggle->setChecked(false);
        return;
    }
    if (m_tree->topLevelItemCount() > 0) {
        // The toggle has already changed when clicked arrives, so isChecked gives the new state.
        if (!m_singleToggle->isChecked()) {
            m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_OFF));
            m_strSingleFile.clear();
        } else {
            m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_ON));
            QTreeWidgetItem* item = m_items->selectedItem();
            // A selected storage or data set stands for the file it belongs to; with nothing
            // selected the name is empty.
            m_strSingleFile = item ? CFilePropTree::fileItemOf(item)->text(0) : QString();
        }
    }
    // The edit must get the name first, since UpdateData(TRUE) reads it back into m_strSingleFile
    // and would otherwise restore the old text.
    m_singleName->setText(m_strSingleFile);
    UpdateData(TRUE);
}

void CFilePropDlg::SelectTab(int tab)
{
    m_index->SetCurSel(UINT(tab));
    // Set here as well, so the page is right whether or not SetCurSel sends selChanged.
    m_pages->setCurrentTab(tab);
    ShowItemContent(m_items->selectedItem());
}

// Called on closing or cancelling and again by the destructor, so both steps have to bear being
// repeated.
void CFilePropDlg::releaseControls()
{
    m_items->clearImages();
    m_pages->Release();
}

// Reads the widgets into the members and then hands the single file setting to the document. This
// is the only place where the dialog stores that setting.
void CFilePropDlg::OnClose()
{
    releaseControls();
    UpdateData(TRUE);
    EndDialog(IDOK);
    if (m_pDocument)
        m_pDocument->SetStoreInfo(m_strSingleFile, m_bSingleFile ? 1 : 0);
}

// Leaves the document's single file setting as it was. Deletions and renames already made stay,
// since they went to memory directly.
void CFilePropDlg::OnCancel()
{
    releaseControls();
    EndDialog(IDCANCEL);
}

bool CFilePropDlg::event(QEvent* event)
{
    return CSizeableDlg::event(event);
}

// Shares a change in height between the tree and the page, moves the rows below by the full change
// and spreads the buttons over the new width.
void CFilePropDlg::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    ++m_nLayoutCount;
    int h1 = dy / 2, h2 = dy / 2;
    // Integer halves lose one pixel of an odd change. For 5 the halves are 2 and 2, and the
    // missing pixel goes to the tree on odd calls and to the page on even ones; for -5 it is -1 on
    // top of -2 and -2. Without the alternation one of them would gain on the other while the user
    // drags.
    if (dy % 2 != 0) {
        const int extra = dy > 0 ? 1 : -1;
        if (m_nLayoutCount % 2 == 1)
            h1 += extra;
        else
            h2 += extra;
    }
    LayoutChild(IDC_TREE, 0, 0, dx, h1, true);
    LayoutChild(m_frame, 0, h1, dx, h2, true);
    LayoutChild(IDC_SINGLE_LABEL, 0, dy, 0, 0, true);
    LayoutChild(IDC_SINGLE_FILE, 0, dy, 0, 0, true);
    LayoutChild(IDC_SINGLE_NAME, 0, dy, dx, 0, true);
    QRect left, right;
    if (GetChildRect(IDC_DELETE, left) && GetChildRect(IDC_CLOSE, right)) {
        // The band runs from the left of Delete to the right of Close plus the change in width:
        // from 10 to 409 with dx 50 it is 409 + 50 - 10 + 1 = 450 wide.
        const QRect band(left.left(), left.top() + dy, right.right() + dx - left.left() + 1, left.height());
        std::vector<UINT> ids{IDC_DELETE, IDC_RENAME, IDC_SHOW_HIDE, IDC_CLOSE};
        LayoutArray(band, ids, true);
    }
    // Both rectangles are derived from the frame, so they are taken only after it has been moved.
    m_pages->SetGeometry(GetContentRect());
    // The strip has no parent before OnInitDialog creates it, and a layout can come earlier.
    if (m_index->parentWidget())
        m_index->setGeometry(GetIndexRect());
}

bool CFilePropDlg::LoadFromRegistry(QRect& placement) const
{
    if (!m_pDocument)
        return false;
    DWORD v[4] = {};
    for (int i = 0; i < 4; ++i)
        m_pDocument->GetRegistryInt(kFilePropertiesKey, QLatin1String(kPlacementSides[i]), &v[i], 0);
    const int l = int(v[0]), t = int(v[1]), r = int(v[2]), b = int(v[3]);
    // Values that were never stored read as 0, which gives an empty rectangle here and so counts
    // as no placement.
    if (r <= l || b <= t)
        return false;
    // Right and bottom are stored one past the edge, while QRect's corners lie inside it: 100 and
    // 400 give a width of 300 ending at 399. SaveToRegistry adds the 1 back.
    placement = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    return true;
}

bool CFilePropDlg::SaveToRegistry(const QRect& placement) const
{
    if (!m_pDocument)
        return false;
    const int v[4] = {placement.left(), placement.top(), placement.right() + 1, placement.bottom() + 1};
    // Negative positions, as on a screen left of the main one, survive the cast to DWORD because
    // loading casts them back to int.
    for (int i = 0; i < 4; ++i)
        m_pDocument->SetRegistryInt(kFilePropertiesKey, QLatin1String(kPlacementSides[i]), DWORD(v[i]));
    return true;
}

} // namespace Spectrum
