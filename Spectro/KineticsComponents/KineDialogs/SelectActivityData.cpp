/*
 * Lets the user pick a data set from a tree and give a concentration, while two tabbed pages show
 * the activity and the method of the selected item. CKuiSelectActivityData holds the lasting
 * result; its DoModal builds the dialog window on the stack and copies the choice back only after
 * OK. A selection in the tree makes both pages ask the caller's callback for their contents. These
 * calls go through guarded, so an exception from the callback closes the dialog and DoModal
 * answers IDCANCEL.
 */
#include "Spectro/KineticsComponents/KineDialogs/SelectActivityData.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/KuiWidgets.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

#include <QLabel>
#include <QPushButton>

using namespace KineDialogs;
using TevUI::SetWindowContextHelpId;

namespace {

// Every part of a canonical name is there: a data set, not a file or storage node.
bool isCompleteName(const QString& name)
{
    const TevUtil::CDatasetName parts(name);
    return !parts.GetFilename().isEmpty() && !parts.GetStorage().isEmpty() && !parts.GetDataset().isEmpty();
}

} // namespace

// ---- The dialog object ---------------------------------------------------------------------

CKuiSelectActivityData::CKuiSelectActivityData(CKuiSelectActivityDataCB& callback, bool inhibitor)
    : m_callback(callback), m_bInhibitor(inhibitor)
{
}

// The copy shares the callback and takes over the last result. m_pDialog is left out, because it
// points to a window that belongs to the other object's DoModal.
CKuiSelectActivityData::CKuiSelectActivityData(const CKuiSelectActivityData& other)
    : m_callback(other.m_callback), m_strDSN(other.m_strDSN), m_dConcentration(other.m_dConcentration),
      m_bInhibitor(other.m_bInhibitor)
{
}

CKuiSelectActivityData::~CKuiSelectActivityData() = default;

int CKuiSelectActivityData::DoModal(QWidget* parent)
{
    // Declared before the dialog, so it is destroyed after it and the library's resources stay
    // selected for the dialog's whole life.
    Platform::Resources::ResourceScope scope(kuiLibrary().Resources());
    CKuiSelectActivityDataDlg dialog(*this, m_callback, m_bInhibitor, parent);
    // AddParagraph reaches the method page through this pointer, so it is set only while the
    // dialog runs. Exceptions are caught below, so it is also cleared before the dialog leaves the
    // stack.
    m_pDialog = &dialog;
    int result = IDCANCEL;
    try {
        result = dialog.DoModal();
    } catch (...) {
        result = IDCANCEL;
    }
    m_pDialog = nullptr;
    // A failed callback overrides whatever the dialog answered. On any result but IDOK the data
    // set and concentration of an earlier run stay as they were.
    if (dialog.failed())
        return IDCANCEL;
    if (result == IDOK) {
        m_strDSN = dialog.m_strSelected;
        m_dConcentration = dialog.m_dConcentration;
    }
    return result;
}

// Meant for the callback while it fills the method page: FillMethodByDialog receives this object
// and can add its text here. Without a running dialog it does nothing and returns 0.
int CKuiSelectActivityData::AddParagraph(const QString& caption, const VARIANT& text)
{
    if (!m_pDialog)
        return 0;
    m_pDialog->methodPage().AddParagraph(caption, text);
    return 1;
}

// ---- The dialog window ---------------------------------------------------------------------

CKuiSelectActivityDataDlg::CKuiSelectActivityDataDlg(CKuiSelectActivityData& owner,
                                                     CKuiSelectActivityDataCB& callback, bool inhibitor,
                                                     QWidget* parent)
    : CTabbedDlg(IDD_SELECT_ACTIVITY, IDC_TAB_PLACE, parent), m_owner(owner), m_callback(callback),
      m_bInhibitor(inhibitor), m_activity(this), m_method(this)
{
    // The two pages are members of this dialog, so the base must not delete them.
    m_bOwnsPages = FALSE;
    setWindowTitle(kuiString(dialogTextId(IDD_SELECT_ACTIVITY, 0)));
    resize(600, 420);
    // Created in tab order: tree, pages, concentration, OK, Cancel.
    m_tree = new Spectrum::CDataNav(this);
    if (!m_tree->Create(QString(), Spectrum::kStyleVisible, QRect(10, 10, 220, 340), this, IDC_ACTIVITY_TREE))
        TevUtil::SetControlId(m_tree, IDC_ACTIVITY_TREE);
    m_tree->setGeometry(10, 10, 220, 340);
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, IDC_TAB_PLACE);
    place->setGeometry(240, 10, 350, 340);
    place->hide();
    TevUtil::SetControlId(&m_activity, IDC_ACTIVITY_INFO);
    m_activity.setReadOnly(true);
    m_activity.hide();
    m_method.Create(QString(), 0, QRect(240, 10, 350, 300), this, IDC_METHOD_VIEW);
    m_method.hide();
    m_edit = new CIntlEdit(this);
    TevUtil::SetControlId(m_edit, IDC_ACTIVITY_CONCENTRATION);
    m_label =
        makeLabel(this, m_bInhibitor ? IDS_INHIBITOR_LABEL : IDS_SUBSTRATE_LABEL, IDC_ACTIVITY_LABEL, m_edit);
    m_label->setGeometry(10, 364, 160, 24);
    m_edit->setGeometry(175, 362, 140, 26);
    m_ok = new QPushButton(kuiString(dialogTextId(IDD_SELECT_ACTIVITY, IDOK)), this);
    TevUtil::SetControlId(m_ok, IDOK);
    m_ok->setDefault(true);
    m_ok->setGeometry(380, 380, 100, 30);
    m_cancel = new QPushButton(kuiString(dialogTextId(IDD_SELECT_ACTIVITY, IDCANCEL)), this);
    TevUtil::SetControlId(m_cancel, IDCANCEL);
    m_cancel->setGeometry(490, 380, 100, 30);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_tree, &Spectrum::CDataNav::ItemSelectedEx, this, &CKuiSelectActivityDataDlg::OnItemSelectedEx);
    connect(m_tree, &Spectrum::CDataNav::AskIncludeItemEx, this,
            &CKuiSelectActivityDataDlg::OnAskIncludeItemEx);
    // The page calls this to get its contents. The result starts as false and stays so if the
    // callback throws or an earlier step has failed.
    m_activity.SetFill([this](const QString& name) {
        bool filled = false;
        guarded([&] { filled = m_callback.FillActivityInfo(name, &m_activity); });
        return filled;
    });
    m_method.SetFill([this](const QString& name) {
        bool filled = false;
        guarded([&] {
            // Three ways to supply the method are tried in turn, and the first that returns true
            // ends the search: through the owner's AddParagraph, through the page itself, or
            // through the control's interface.
            filled = m_callback.FillMethodByDialog(name, &m_owner) ||
                     m_callback.FillMethodByWindow(name, &m_method) ||
                     m_callback.FillMethodByUnknown(name, m_method.GetControlUnknown());
        });
        return filled;
    });
}

CKuiSelectActivityDataDlg::~CKuiSelectActivityDataDlg() = default;

// Runs one step that calls the callback. Exceptions must not pass through Qt's signal handling, so
// they stop here; the first one marks the dialog as failed and closes it, and later steps are
// skipped.
template <class Step> void CKuiSelectActivityDataDlg::guarded(Step&& step)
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

bool CKuiSelectActivityDataDlg::CreatePages()
{
    m_pages.push_back(&m_activity);
    m_pages.push_back(&m_method);
    return true;
}

bool CKuiSelectActivityDataDlg::CreateTabs()
{
    // Tab numbers start at 1 but the fields of the string at 0, so tab 1 takes field 0. The names
    // follow the order of CreatePages: activity, then method.
    for (int tab = 1; tab <= 2; ++tab)
        if (!AddTab(kuiField(IDS_ACTIVITY_TABS, tab - 1).toUtf8().constData(), "", tab))
            return false;
    return true;
}

bool CKuiSelectActivityDataDlg::InitTabs(CIndexCtrl& strip)
{
    CTabbedDlg::InitTabs(strip);
    strip.EnableScrollBar(FALSE, FALSE);
    return true;
}

BOOL CKuiSelectActivityDataDlg::OnInitDialog()
{
    CTabbedDlg::OnInitDialog();
    const DWORD labelHelp = m_bInhibitor ? 16054 : 16053;
    const std::pair<QWidget*, DWORD> help[] = {
        {m_tree, 16050}, {&m_activity, 16051}, {&m_method, 16052}, {m_label, labelHelp}, {m_edit, labelHelp}};
    for (const auto& [control, helpId] : help)
        SetWindowContextHelpId(control, helpId);
    // The include handler was connected in the constructor, so the tree can already ask which
    // items to show while it is filled.
    guarded([this] { fillTree(*m_tree, m_callback); });
    m_ok->setEnabled(true);
    m_tree->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

void CKuiSelectActivityDataDlg::OnAskIncludeItemEx(const QString& name, BOOL* include)
{
    guarded([&] {
        if (include)
            *include = m_callback.IncludeDataset(name) ? TRUE : FALSE;
    });
}

// Each selection goes to both pages, even for a file or storage node. After a selection OK is
// enabled only if the name has a file, a storage and a data set part.
void CKuiSelectActivityDataDlg::OnItemSelectedEx(const QString& name)
{
    m_strSelected = name;
    m_activity.ShowDataset(name);
    m_method.ShowDataset(name);
    m_ok->setEnabled(isCompleteName(name));
}

void CKuiSelectActivityDataDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CTabbedDlg::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_edit->SetFloat(m_dConcentration);
        return;
    }
    pDX->PrepareEditCtrl(IDC_ACTIVITY_CONCENTRATION);
    double typed = 0.0;
    // The negated comparison refuses NaN as well as zero and negative numbers. Fail does not
    // return, so m_dConcentration keeps its last good value.
    if (!m_edit->GetFloat(typed) || !(typed > 0.0)) {
        kuiMessage(IDS_CONCENTRATION_POSITIVE, MB_ICONEXCLAMATION | MB_OK, this);
        pDX->Fail();
    }
    m_dConcentration = typed;
}

void CKuiSelectActivityDataDlg::OnOK()
{
    // A refused concentration leaves the dialog open for another try; EndDialog is reached only
    // with valid input.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CKuiSelectActivityDataDlg::Layout(int dx, int dy)
{
    CTabbedDlg::Layout(dx, dy);
    // The tree takes the new height; the concentration and the buttons keep to the bottom.
    LayoutChild(m_tree, 0, 0, 0, dy, true);
    // If the window grows by 50 in width and 30 in height, the label and edit move down by 30, the
    // two buttons move by 50 and 30, and the tree becomes 30 higher.
    LayoutChild(m_label, 0, dy, 0, 0, true);
    LayoutChild(m_edit, 0, dy, 0, 0, true);
    LayoutChild(m_ok, dx, dy, 0, 0, true);
    LayoutChild(m_cancel, dx, dy, 0, 0, true);
}
