/*
 * Runs the method page for file naming, analyst and comments. Opening the page fills the controls
 * from the members; leaving it checks the input, and OK takes over the base name and restarts the
 * file counter if that name changed. The file name is moved between edit and member by hand, as
 * the data exchange validates it but does not store it. The naming rules apply while auto
 * increment is on. A saved copy of the settings serves both to restore them and to tell whether
 * the base name is new.
 */
#include "Spectro/Kinetics/Method/FileOptionPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Kinetics/Document/DialogHelpers.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Method/KineMethodStrings.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Spectro/ModuleFramework/FileFilter.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// Texts come from the dialog's resource by control id; id 0 gives the window title.
QString optionText(int control)
{
    return KineticsDialogText(IDD_KINE_FILE_OPTIONS, control);
}

// The label gets its own id so that the help ids set in OnInitDialog can refer to it. The buddy is
// the control that receives the focus when the label's mnemonic is pressed.
QLabel* optionLabel(QWidget* page, int id, QWidget* buddy)
{
    auto* l = new QLabel(optionText(id), page);
    TevUtil::SetControlId(l, id);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Returns the name unchanged if it ends in .kin in any case; otherwise .kin replaces the extension
// or is added. "runs/a.b" becomes "runs/a.kin" and "RUN.KIN" stays.
QString WithKinExtension(const QString& name)
{
    // The dot is looked for behind the last slash, so a dot in a folder does not count: "v1.2/run"
    // becomes "v1.2/run.kin".
    const QString fileName = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot >= 0 && fileName.mid(dot + 1).compare(QStringLiteral("kin"), Qt::CaseInsensitive) == 0)
        return name;
    // Cuts from the dot on: for "runs/a.b" that is 8 - (3 - 1) = 6 characters, "runs/a".
    const QString stem = dot >= 0 ? name.left(name.size() - (fileName.size() - dot)) : name;
    return stem + QStringLiteral(".kin");
}

CFileOptionPPG::CFileOptionPPG()
    : CModuleBasePropPage(IDD_KINE_FILE_OPTIONS, {"FileOptionStream", IDS_FILE_OPTION_TITLE})
{
    // Without this flag the property sheet offers no Help button for the page.
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(optionText(0));
    auto* layout = new QVBoxLayout(this);
    // An empty widget that keeps the place for the date and time bar, which OnInitDialog creates.
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, IDC_TOOLBAR_PLACE);
    layout->addWidget(place);
    auto* group = new QGroupBox(optionText(1197), this);
    auto* form = new QFormLayout(group);
    m_btnAutoIncrement = new QCheckBox(optionText(IDC_AUTO_INCREMENT), this);
    TevUtil::SetControlId(m_btnAutoIncrement, IDC_AUTO_INCREMENT);
    form->addRow(m_btnAutoIncrement);
    m_btnSameFile = new QCheckBox(optionText(IDC_SAME_FILE), this);
    TevUtil::SetControlId(m_btnSameFile, IDC_SAME_FILE);
    form->addRow(m_btnSameFile);
    m_editFileName = new Spectrum::CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_editFileName, IDC_FILE_NAME);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_editFileName);
    form->addRow(optionLabel(this, 1194, m_editFileName), fileRow);
    m_editAnalyst = new QLineEdit(this);
    TevUtil::SetControlId(m_editAnalyst, IDC_ANALYST);
    form->addRow(optionLabel(this, 1195, m_editAnalyst), m_editAnalyst);
    m_editComments = new QPlainTextEdit(this);
    // Tab moves on to the next control instead of entering a tab character.
    m_editComments->setTabChangesFocus(true);
    TevUtil::SetControlId(m_editComments, IDC_COMMENTS);
    form->addRow(optionLabel(this, 1196, m_editComments), m_editComments);
    layout->addWidget(group);
    layout->addStretch(1);
    // clicked comes from the user and not from setChecked(), so filling the page does not start an
    // exchange. If the exchange fails, the controls keep their state.
    connect(m_btnAutoIncrement, &QCheckBox::clicked, this, [this] {
        if (UpdateData(TRUE))
            EnableControls();
    });
}

CFileOptionPPG::~CFileOptionPPG() = default;

// An override takes precedence over the analyst entered on the page.
QString CFileOptionPPG::GetAnalyst() const
{
    return m_strAnalystOverride.isEmpty() ? m_strAnalyst : m_strAnalystOverride;
}

// Goes by the check box itself, not by m_bAutoIncrement. The check box is not among the controls
// disabled here, so the user can switch the option on again. The analyst also stays locked while
// an override is set.
void CFileOptionPPG::EnableControls()
{
    const bool on = m_btnAutoIncrement->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(m_btnSameFile), static_cast<QWidget*>(m_editFileName),
                             static_cast<QWidget*>(m_editComments)})
        control->setEnabled(on);
    if (m_pDateTimeBar)
        m_pDateTimeBar->setEnabled(on);
    m_editAnalyst->setEnabled(on && m_strAnalystOverride.isEmpty());
}

// The bar's commands are offered to the analyst and comments edits; the file name is left out.
void CFileOptionPPG::OnCommand(UINT id)
{
    if (m_pDateTimeBar)
        m_pDateTimeBar->InsertIntoFocused(id, {m_editAnalyst, m_editComments});
}

BOOL CFileOptionPPG::OnInitDialog()
{
    // Has to come before the base class call, since the exchange shows m_strAnalyst in the edit.
    if (!m_strAnalystOverride.isEmpty())
        m_strAnalyst = m_strAnalystOverride;
    CModuleBasePropPage::OnInitDialog();
    // The page may be initialized more than once. The bar, its connection and the browse setup are
    // made the first time, which avoids a second bar and doubled commands.
    if (!m_pDateTimeBar) {
        m_pDateTimeBar = new Spectrum::CDateTimeToolBar(KineticsDateTimeButtons(), this);
        if (!m_pDateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
            m_pDateTimeBar->hide();
        m_pDateTimeBar->TrackFocus(this);
        connect(m_pDateTimeBar, &Spectrum::CDateTimeToolBar::command, this, &CFileOptionPPG::OnCommand);
        m_editFileName->SubclassDlgItem(IDC_FILE_NAME, this);
        // "!title!filter!extension"
        const TevUtil::CDelimStr browse(KineticsMethodText(IDS_BROWSE_NEW_FILE));
        m_editFileName->m_strTitle = browse[0];
        // Qt's file dialogs expect several name filters in one string, separated by ";;".
        m_editFileName->m_strFilter =
            Spectrum::ParseFileDialogFilter(browse[1]).nameFilters.join(QStringLiteral(";;"));
        m_editFileName->m_strDefExt = browse[2].toLower();
    }
    // Done on each initialization, because the exchange does not fill this edit.
    m_editFileName->setText(m_strFileNameBase);
    EnableControls();
    const std::pair<int, DWORD> single[] = {
        {IDC_AUTO_INCREMENT, 14033}, {IDC_SAME_FILE, 14034}, {IDC_TOOLBAR_PLACE, 14127}};
    for (const auto& [id, help] : single)
        SetDlgItemHelpIDs(this, id, id, help);
    // Each of these three edits shares its help id with its label, given as the second id.
    SetDlgItemHelpIDs(this, IDC_FILE_NAME, 1194, 14035);
    SetDlgItemHelpIDs(this, IDC_ANALYST, 1195, 14036);
    SetDlgItemHelpIDs(this, IDC_COMMENTS, 1196, 14037);
    return TRUE;
}

BOOL CFileOptionPPG::OnKillActive()
{
    // The names are checked before the file check, which may create the file's folder.
    if (!UpdateData(TRUE))
        return FALSE;
    // With auto increment off, neither the file name check nor the required analyst keeps the user
    // on the page.
    if (!m_bAutoIncrement)
        return TRUE;
    if (!Spectrum::ValidateFileNameEdit(m_editFileName, CLSID_KineticsModule)) {
        m_editFileName->setFocus(Qt::OtherFocusReason);
        return FALSE;
    }
    m_editFileName->setText(WithKinExtension(m_editFileName->text()));
    if (m_bAnalystRequired && m_editAnalyst->text().isEmpty()) {
        KineticsMethodMessage(IDS_ANALYST_REQUIRED, MB_OK | MB_ICONEXCLAMATION, this);
        m_editAnalyst->setFocus(Qt::OtherFocusReason);
        return FALSE;
    }
    // The edit may have gained its extension since the first exchange, so its name is validated
    // again in the form that will be used.
    return UpdateData(TRUE);
}

// Takes the base name from the edit into the member; with auto increment off the member keeps its
// former value.
void CFileOptionPPG::OnOK()
{
    if (m_bAutoIncrement) {
        QString base = m_editFileName->text();
        if (base.isEmpty())
            base = KineticsMethodText(IDS_AUTO_FILE_PREFIX) + QStringLiteral("001");
        base = WithKinExtension(base);
        m_strFileNameBase = base;
        m_editFileName->setText(base);
        // The counter restarts for a new base name. Case does not matter: changing "Run.kin" to
        // "run.kin" goes on counting. The comparison needs m_saved to hold the settings from
        // before the edit.
        if (base.compare(m_saved.fileNameBase, Qt::CaseInsensitive) != 0 && m_pIncrement) {
            m_pIncrement->ResetCounter();
            m_pIncrement->SetBase(base);
        }
    }
    CModuleBasePropPage::OnOK();
}

void CFileOptionPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CModuleBasePropPage::DoDataExchange(pDX);
    // The check boxes are exchanged through int locals, which start from the members so that the
    // same code works in both directions.
    int autoIncrement = m_bAutoIncrement, sameFile = m_bSameFile;
    TevUtil::DDX_Check(pDX, IDC_AUTO_INCREMENT, autoIncrement);
    TevUtil::DDX_Check(pDX, IDC_SAME_FILE, sameFile);
    TevUtil::DDX_Text(pDX, IDC_ANALYST, m_strAnalyst);
    TevUtil::DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    DDV_ValidName(pDX, m_editFileName);
    m_bAutoIncrement = autoIncrement;
    m_bSameFile = sameFile;
}

// Appends to both lists, which must grow by the same number so that labels and values stay paired.
void CFileOptionPPG::GetTextTable(QStringList& labels, QStringList& values)
{
    auto onOff = [](BOOL on) { return KineticsMethodText(on ? IDS_FILE_ON : IDS_FILE_OFF); };
    labels << KineticsMethodText(IDS_TEXT_AUTO_INCREMENT) << KineticsMethodText(IDS_TEXT_SAME_FILE);
    values << onOff(m_bAutoIncrement) << onOff(m_bSameFile);
}

HRESULT CFileOptionPPG::InitNewSettings()
{
    m_bAutoIncrement = FALSE;
    m_bSameFile = FALSE;
    m_strFileNameBase.clear();
    m_strAnalyst.clear();
    m_strComments.clear();
    return S_OK;
}

// Saving copies the five settings into m_saved, in the order of its fields. A new setting has to
// be added to both directions, and OnOK relies on the saved base name.
void CFileOptionPPG::SaveRestoreSettings(BOOL save)
{
    if (save) {
        m_saved = {m_bAutoIncrement, m_bSameFile, m_strFileNameBase, m_strAnalyst, m_strComments};
        return;
    }
    m_bAutoIncrement = m_saved.autoIncrement;
    m_bSameFile = m_saved.sameFile;
    m_strFileNameBase = m_saved.fileNameBase;
    m_strAnalyst = m_saved.analyst;
    m_strComments = m_saved.comments;
    m_editFileName->setText(m_strFileNameBase);
    EnableControls();
}

// Reading must follow the order and types of writing: two 32-bit flags, then base name, analyst
// and comments. A change to either side alone would misread stored methods.
void CFileOptionPPG::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << qint32(m_bAutoIncrement ? 1 : 0) << qint32(m_bSameFile ? 1 : 0) << m_strFileNameBase
           << m_strAnalyst << m_strComments;
        return;
    }
    qint32 autoIncrement = 0, sameFile = 0;
    QString base, analyst, comments;
    ar >> autoIncrement >> sameFile >> base >> analyst >> comments;
    // Any nonzero number counts as on, although 0 and 1 are what is written.
    m_bAutoIncrement = autoIncrement != 0;
    m_bSameFile = sameFile != 0;
    m_strFileNameBase = base;
    m_strAnalyst = analyst;
    m_strComments = comments;
}

} // namespace Kinetics
