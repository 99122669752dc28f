/*
 * Runs a modal dialog over the caller's files: a chosen file type refills the tree through the
 * callback, and a selected tree item feeds the history and summary pages and decides which buttons
 * work. The owner object publishes the running dialog in a pointer, so that a callback can push
 * history events back while it fills the page. m_strSelected holds the canonical name the buttons
 * act on. The window's callback calls pass through one guard, which closes the dialog at the first
 * exception and skips later calls.
 */
#include "Spectro/KineticsComponents/KineDialogs/FileProps.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/KuiWidgets.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace KineDialogs;
using TevUI::SetWindowContextHelpId;

// ---- The dialog object ---------------------------------------------------------------------

CKuiFileProps::CKuiFileProps(CKuiFilePropsCB& callback) : m_callback(callback) {}

// m_pDialog keeps its null initializer, so SetHistoryEvent on the copy answers false until the
// copy runs its own dialog.
CKuiFileProps::CKuiFileProps(const CKuiFileProps& other) : m_callback(other.m_callback) {}

CKuiFileProps::~CKuiFileProps() = default;

// The resource scope, an earlier local, outlives the dialog. The pointer is set before the modal
// loop because callbacks inside it may call SetHistoryEvent. An exception from the loop ends here,
// so the pointer is cleared on that path too and does not outlive the dialog.
int CKuiFileProps::DoModal(QWidget* parent)
{
    Platform::Resources::ResourceScope scope(kuiLibrary().Resources());
    CKuiFilePropsDlg dialog(*this, m_callback, parent);
    m_pDialog = &dialog;
    try {
        dialog.DoModal();
    } catch (...) {
    }
    m_pDialog = nullptr;
    return IDCANCEL;
}

bool CKuiFileProps::SetHistoryEvent(const Spectrum::CHistoryEventArray& events)
{
    if (!m_pDialog)
        return false;
    m_pDialog->historyPage().SetHistoryEvents(events);
    return true;
}

// ---- The dialog window ---------------------------------------------------------------------

CKuiFilePropsDlg::CKuiFilePropsDlg(CKuiFileProps& owner, CKuiFilePropsCB& callback, QWidget* parent)
    : CTabbedDlg(IDD_FILE_PROPS, IDC_TAB_PLACE, parent), m_owner(owner), m_callback(callback),
      m_history(this), m_summary(this)
{
    // Both pages are members destroyed with this object, so the base must not own them.
    m_bOwnsPages = FALSE;
    setWindowTitle(kuiString(dialogTextId(IDD_FILE_PROPS, 0)));
    resize(660, 470);
    // Texts are keyed by dialog and control id together, because control numbers repeat between
    // dialogs; id 0 is the title.
    const auto text = [](int id) { return kuiString(dialogTextId(IDD_FILE_PROPS, id)); };
    const auto place = [](QWidget* control, int id, const QRect& rect) {
        TevUtil::SetControlId(control, id);
        control->setGeometry(rect);
    };
    // Created in tab order.
    m_typeLabel = new QLabel(text(IDC_FILE_TYPE_LABEL), this);
    place(m_typeLabel, IDC_FILE_TYPE_LABEL, QRect(10, 8, 230, 22));
    m_timeScan = new QRadioButton(text(IDC_TIME_SCAN), this);
    place(m_timeScan, IDC_TIME_SCAN, QRect(10, 32, 230, 24));
    m_enzyme = new QRadioButton(text(IDC_ENZYME), this);
    place(m_enzyme, IDC_ENZYME, QRect(10, 60, 80, 24));
    auto* group = new QButtonGroup(this);
    group->addButton(m_timeScan, 0);
    group->addButton(m_enzyme, 1);
    m_kind = new QComboBox(this);
    const QString kinds = text(IDC_ENZYME_KIND);
    // The first character is the delimiter: "!Michaelis-Menten!Inhibitor!Hill" gives list indexes
    // 0, 1 and 2, which FileTypeOf turns into types 1, 2 and 3, so a translation must keep the
    // order. front() needs a non-empty text.
    if (!kinds.isEmpty())
        m_kind->addItems(kinds.mid(1).split(kinds.front()));
    place(m_kind, IDC_ENZYME_KIND, QRect(95, 58, 150, 28));
    m_kind->setEnabled(false);
    m_tree = new Spectrum::CDataNav(this);
    if (!m_tree->Create(QString(), Spectrum::kStyleVisible, QRect(10, 94, 235, 262), this, IDC_PROPS_TREE))
        TevUtil::SetControlId(m_tree, IDC_PROPS_TREE);
    m_tree->setGeometry(10, 94, 235, 262);
    auto* tabPlace = new QWidget(this);
    place(tabPlace, IDC_TAB_PLACE, QRect(255, 8, 395, 348));
    tabPlace->hide();
    TevUtil::SetControlId(&m_summary, IDC_SUMMARY);
    m_summary.setReadOnly(true);
    m_summary.hide();
    m_history.Create(QString(), 0, QRect(255, 8, 395, 310), this, IDC_HISTORY);
    m_history.hide();
    m_path = new QLabel(this);
    m_path->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(m_path, IDC_FILE_PATH, QRect(10, 364, 640, 24));
    m_single = new QCheckBox(text(IDC_SINGLE_FILE), this);
    place(m_single, IDC_SINGLE_FILE, QRect(10, 394, 420, 26));
    m_makeSingle = new QPushButton(text(IDC_MAKE_SINGLE), this);
    place(m_makeSingle, IDC_MAKE_SINGLE, QRect(470, 392, 180, 30));
    m_makeSingle->setEnabled(false);
    m_delete = new QPushButton(text(IDC_DELETE), this);
    place(m_delete, IDC_DELETE, QRect(10, 430, 140, 30));
    m_rename = new QPushButton(text(IDC_RENAME), this);
    place(m_rename, IDC_RENAME, QRect(177, 430, 140, 30));
    m_showHide = new QPushButton(text(IDC_SHOW_HIDE), this);
    place(m_showHide, IDC_SHOW_HIDE, QRect(343, 430, 140, 30));
    m_close = new QPushButton(text(IDCANCEL), this);
    place(m_close, IDCANCEL, QRect(510, 430, 140, 30));
    m_close->setDefault(true);

    // clicked and activated fire on the user's action, not on setChecked or setCurrentIndex, so
    // the writes in DoDataExchange do not call these handlers again.
    connect(m_timeScan, &QRadioButton::clicked, this, &CKuiFilePropsDlg::OnTypeControls);
    connect(m_enzyme, &QRadioButton::clicked, this, &CKuiFilePropsDlg::OnTypeControls);
    connect(m_kind, &QComboBox::activated, this, &CKuiFilePropsDlg::OnTypeControls);
    connect(m_tree, &Spectrum::CDataNav::ItemSelectedEx, this, &CKuiFilePropsDlg::OnItemSelectedEx);
    connect(m_tree, &Spectrum::CDataNav::AskIncludeItemEx, this, &CKuiFilePropsDlg::OnAskIncludeItemEx);
    connect(m_single, &QCheckBox::clicked, this, &CKuiFilePropsDlg::OnSingleFile);
    connect(m_makeSingle, &QPushButton::clicked, this, &CKuiFilePropsDlg::OnMakeSingleFile);
    connect(m_delete, &QPushButton::clicked, this, &CKuiFilePropsDlg::OnDelete);
    connect(m_rename, &QPushButton::clicked, this, &CKuiFilePropsDlg::OnRename);
    connect(m_showHide, &QPushButton::clicked, this, &CKuiFilePropsDlg::OnShowHide);
    connect(m_close, &QPushButton::clicked, this, [this] { OnCancel(); });

    m_summary.SetFill([this](const QString& name) {
        bool filled = false;
        guarded([&] { filled = m_callback.FillSummary(name, &m_summary); });
        return filled;
    });
    m_history.SetFill([this](const QString& name) {
        bool filled = false;
        guarded([&] {
            // Tried in order until one answers true. The first gets the owner because its events
            // come back through CKuiFileProps::SetHistoryEvent.
            filled = m_callback.FillHistoryByDialog(name, &m_owner) ||
                     m_callback.FillHistoryByWindow(name, &m_history) ||
                     m_callback.FillHistoryByUnknown(name, m_history.GetControlUnknown());
        });
        return filled;
    });
}

CKuiFilePropsDlg::~CKuiFilePropsDlg() = default;

// After one exception m_bFailed stays set and later steps are skipped silently, so a caller must
// preset its result variable to "not done".
template <class Step> void CKuiFilePropsDlg::guarded(Step&& step)
{
    if (m_bFailed)
        return;
    try {
        step();
    } catch (...) {
        m_bFailed = true;
        EndDialog(IDCANCEL);
    }
}

QPushButton* CKuiFilePropsDlg::button(int id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

// With radio 1, list index 2 gives 3, while index -1 (nothing selected) gives -1, which
// SelectFileType ignores.
int CKuiFilePropsDlg::FileTypeOf(int radio, int enzymeKind)
{
    if (radio == 0)
        return 0;
    if (radio == 1 && enzymeKind >= 0 && enzymeKind <= 2)
        return enzymeKind + 1;
    return -1;
}

bool CKuiFilePropsDlg::CreatePages()
{
    // The order must match the fields of IDS_FILEPROPS_TABS, history before summary.
    m_pages.push_back(&m_history);
    m_pages.push_back(&m_summary);
    return true;
}

bool CKuiFilePropsDlg::CreateTabs()
{
    for (int tab = 1; tab <= 2; ++tab)
        if (!AddTab(kuiField(IDS_FILEPROPS_TABS, tab - 1).toUtf8().constData(), "", tab))
            return false;
    return true;
}

BOOL CKuiFilePropsDlg::OnInitDialog()
{
    CTabbedDlg::OnInitDialog();
    const std::pair<QWidget*, DWORD> help[] = {
        {m_typeLabel, 16003},  {m_kind, 16003},     {m_timeScan, 16001}, {m_enzyme, 16002},
        {m_tree, 16004},       {&m_summary, 16005}, {&m_history, 16006}, {m_single, 16007},
        {m_makeSingle, 16008}, {m_path, 16009},     {m_delete, 16010},   {m_rename, 16011},
        {m_showHide, 16012},
    };
    for (const auto& [control, helpId] : help)
        SetWindowContextHelpId(control, helpId);
    // Set before SelectFileType fills the tree, so that the first items already follow these
    // settings.
    guarded([this] {
        m_tree->SetNotifyUsingCanonicalName(TRUE);
        m_tree->SetShortFilenames(m_callback.UseShortFilenames() ? TRUE : FALSE);
    });
    // m_nFileType starts at -1, so type 0 counts as a change and the first fill takes place.
    SelectFileType(0);
    m_timeScan->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

void CKuiFilePropsDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CTabbedDlg::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_nRadio = m_enzyme->isChecked() ? 1 : m_timeScan->isChecked() ? 0 : -1;
        m_nEnzymeKind = m_kind->currentIndex();
        m_nSingleFile = m_single->isChecked() ? 1 : 0;
        return;
    }
    m_timeScan->setChecked(m_nRadio == 0);
    m_enzyme->setChecked(m_nRadio == 1);
    m_kind->setCurrentIndex(m_nEnzymeKind);
    m_single->setChecked(m_nSingleFile != 0);
    m_path->setText(TevUtil::CDatasetName(m_strSelected).GetFilename());
}

// Emptying the tree first means that a failed or null enumerator leaves no items of the former
// type. The reference is released after SetData, and also if the call failed yet set the pointer.
void CKuiFilePropsDlg::RefillTree()
{
    guarded([this] {
        m_tree->DeleteAllItems();
        IUnknown* enumerator = nullptr;
        if (SUCCEEDED(m_callback.GetDatasetEnumerator(&enumerator)) && enumerator)
            m_tree->SetData(enumerator);
        if (enumerator)
            enumerator->Release();
    });
}

// The callback learns the type before it is asked for the enumerator and the single-file flag,
// which depend on it. An unchanged type spares the refill; -1 keeps the current type.
void CKuiFilePropsDlg::SelectFileType(int type)
{
    if (type == m_nFileType || type == -1)
        return;
    m_nFileType = type;
    guarded([&] { m_callback.SelectFileType(type); });
    RefillTree();
    guarded([this] { m_nSingleFile = m_callback.GetSingleFile() ? 1 : 0; });
    UpdateData(FALSE);
}

void CKuiFilePropsDlg::OnTypeControls()
{
    // FileTypeOf needs the clicked state in the members first. UpdateButtons runs even for an
    // unchanged type, because the list is enabled by the enzyme button.
    UpdateData(TRUE);
    SelectFileType(FileTypeOf(m_nRadio, m_nEnzymeKind));
    UpdateButtons();
}

// A file node enables delete, rename and make-single; a storage node only delete and rename; a
// data set delete, rename and show/hide. An empty file part disables all four.
void CKuiFilePropsDlg::UpdateButtons()
{
    const TevUtil::CDatasetName parts(m_strSelected);
    const bool file = !parts.GetFilename().isEmpty();
    const bool storage = !parts.GetStorage().isEmpty();
    const bool dataset = !parts.GetDataset().isEmpty();
    m_delete->setEnabled(file);
    m_rename->setEnabled(file);
    m_showHide->setEnabled(file && storage && dataset);
    m_makeSingle->setEnabled(file && !storage);
    m_kind->setEnabled(m_enzyme->isChecked());
}

// If the step is skipped or throws, *include keeps the sender's value.
void CKuiFilePropsDlg::OnAskIncludeItemEx(const QString& name, BOOL* include)
{
    guarded([&] {
        if (include)
            *include = m_callback.IncludeDataset(name) ? TRUE : FALSE;
    });
}

void CKuiFilePropsDlg::OnItemSelectedEx(const QString& name)
{
    // Stored before UpdateButtons, which reads it. The path line shows just the file part, even
    // for a storage or data set.
    m_strSelected = name;
    m_path->setText(TevUtil::CDatasetName(name).GetFilename());
    m_history.ShowDataset(name);
    m_summary.ShowDataset(name);
    UpdateButtons();
}

void CKuiFilePropsDlg::OnDelete()
{
    bool reload = false;
    bool deleted = false;
    // deleted stays false if the callback declines or throws, and the tree is then left alone.
    guarded([&] { deleted = m_callback.DeleteItem(m_strSelected, &reload); });
    if (!deleted)
        return;
    m_tree->DeleteItemEx(m_strSelected);
    if (reload)
        RefillTree();
}

void CKuiFilePropsDlg::OnRename()
{
    QString renamed;
    bool done = false;
    // The node changes only after the caller has applied the name, and takes the canonical name
    // the caller returns.
    guarded([&] { done = m_callback.RenameItem(m_strSelected, &renamed); });
    if (done)
        m_tree->RenameItemEx(m_strSelected, renamed);
}

void CKuiFilePropsDlg::OnShowHide()
{
    // The tree holds the current state: for a shown item show is false, so the tree hides it and
    // ShowItem gets false. The callback returns no answer that could undo this.
    const bool show = !m_tree->GetShowEx(m_strSelected);
    m_tree->SetShowEx(m_strSelected, show ? TRUE : FALSE);
    guarded([&] { m_callback.ShowItem(m_strSelected, show); });
}

void CKuiFilePropsDlg::OnSingleFile()
{
    // The member decides, not the check box: from 0 a click makes it 1, and setChecked then brings
    // the box in line.
    m_nSingleFile = m_nSingleFile ? 0 : 1;
    m_single->setChecked(m_nSingleFile != 0);
    guarded([this] { m_callback.SetSingleFile(m_nSingleFile != 0); });
}

void CKuiFilePropsDlg::OnMakeSingleFile()
{
    guarded([this] { m_callback.MakeSingleFile(TevUtil::CDatasetName(m_strSelected).GetFilename()); });
}

// Reads the controls into the members before closing; the close after a failed callback calls
// EndDialog directly and skips this.
void CKuiFilePropsDlg::OnCancel()
{
    UpdateData(TRUE);
    EndDialog(IDCANCEL);
}

void CKuiFilePropsDlg::Layout(int dx, int dy)
{
    CTabbedDlg::Layout(dx, dy);
    // The tree takes the new height and the tab area the new width, so the two never overlap.
    LayoutChild(m_tree, 0, 0, 0, dy, true);
    // The numbers are x shift, y shift, added width and added height: with dx 40 and dy 20 the
    // path line moves down 20 and widens by 40.
    LayoutChild(m_path, 0, dy, dx, 0, true);
    LayoutChild(m_single, 0, dy, dx, 0, true);
    LayoutChild(m_makeSingle, dx, dy, 0, 0, true);
    QRect first;
    GetChildRect(m_delete, first);
    const int margin = first.left();
    std::vector<UINT> row{UINT(IDC_DELETE), UINT(IDC_RENAME), UINT(IDC_SHOW_HIDE), UINT(IDCANCEL)};
    for (UINT id : row)
        LayoutChild(id, 0, dy, 0, 0, true);
    // Read again for the top after the move. The row then spans the width less a margin on each
    // side: 660 - 2 * 10 = 640.
    GetChildRect(m_delete, first);
    LayoutArray(QRect(margin, first.top(), width() - 2 * margin, first.height()), row, true);
}
