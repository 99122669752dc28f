/*
 * Builds one form of file name, title, analyst and comments for two places, the CFileNameInputDlg
 * dialog and the CWizFilePpg wizard page. The calibration type selects a DataFileRule, which gives
 * the proposed name its extension, sets up the browse button and decides what CDataFileNameCheck
 * accepts. Both places show a proposed name first and copy the edits into their members only after
 * Check has returned true; a failed check keeps them open with the focus on the file name.
 */
#include "Spectro/Photometric/Method/FileNameDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <ctime>

namespace Photometric {

namespace {

constexpr int kFileNameId = IDC_SUMMARY_FILENAME;
constexpr int kTitleId = IDC_SUMMARY_TITLE;
constexpr int kAnalystId = IDC_SUMMARY_ANALYST;
constexpr int kCommentsId = IDC_SUMMARY_COMMENTS;
// Labels take their control's id plus this.
constexpr int kNameLabelIdOffset = 10000;

// The fields' help: the same topics as the file summary's.
struct FieldHelp {
    int control;
    UINT help;
};
constexpr FieldHelp kFieldHelp[] = {
    {kFileNameId, 13173}, {kTitleId, 13175}, {kAnalystId, 13176}, {kCommentsId, 13177}};

// Gives a field and its label the same topic. Both are addressed by control id, so this has to run
// after buildNameForm has assigned the ids.
void applyFieldHelp(QWidget* owner)
{
    for (const FieldHelp& field : kFieldHelp) {
        SetDlgItemHelpID(owner, UINT(field.control), field.help);
        SetDlgItemHelpID(owner, UINT(field.control + kNameLabelIdOffset), field.help);
    }
}

// Plain pointers for the caller to copy: the widgets belong to the owner passed to buildNameForm,
// which deletes them as their Qt parent.
struct NameFields {
    Spectrum::CTEVBrowseFileEdit* fileName;
    QLineEdit* title;
    QLineEdit* analyst;
    QPlainTextEdit* comments;
};

// The icon and explanation texts above, the four fields below them in a grid.
NameFields buildNameForm(QWidget* owner, QVBoxLayout* layout, const QList<QLabel*>& explanations)
{
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(owner);
    const int size = owner->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, owner);
    icon->setPixmap(
        owner->style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, owner).pixmap(size));
    TevUtil::SetControlId(icon, IDC_NAME_ICON);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (QLabel* text : explanations) {
        text->setWordWrap(true);
        texts->addWidget(text);
    }
    top->addLayout(texts, 1);
    layout->addLayout(top);

    NameFields fields{};
    fields.fileName = new Spectrum::CTEVBrowseFileEdit(owner);
    // Room for a full path.
    fields.fileName->setMinimumWidth(fields.fileName->fontMetrics().averageCharWidth() * 48);
    TevUtil::SetControlId(fields.fileName, kFileNameId);
    fields.title = new QLineEdit(owner);
    TevUtil::SetControlId(fields.title, kTitleId);
    fields.analyst = new QLineEdit(owner);
    TevUtil::SetControlId(fields.analyst, kAnalystId);
    fields.comments = new QPlainTextEdit(owner);
    // Tab moves on to the next field instead of being typed into the comments.
    fields.comments->setTabChangesFocus(true);
    // Four text lines and 12 pixels for the frame: a line spacing of 16 gives 4 * 16 + 12 = 76.
    fields.comments->setFixedHeight(fields.comments->fontMetrics().lineSpacing() * 4 + 12);
    TevUtil::SetControlId(fields.comments, kCommentsId);

    auto* grid = new QGridLayout;
    int row = 0;
    // A null place puts the field itself into the grid; otherwise place is a layout that already
    // holds the field. row is captured by reference, so each call fills the next row.
    const auto addRow = [&](UINT text, int id, QWidget* field, QLayout* place) {
        auto* label = new QLabel(fileDialogString(text), owner);
        TevUtil::SetControlId(label, id + kNameLabelIdOffset);
        // The buddy lets the label's Alt key reach the field, and the CWizFilePpg constructor
        // finds the file name's label by it.
        label->setBuddy(field);
        const bool multiLine = qobject_cast<QPlainTextEdit*>(field) != nullptr;
        grid->addWidget(label, row, 0, multiLine ? Qt::AlignTop : Qt::AlignVCenter);
        if (place)
            grid->addLayout(place, row, 1);
        else
            grid->addWidget(field, row, 1);
        ++row;
    };
    // The browse button goes beside the edit, in its row.
    auto* fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(fields.fileName);
    addRow(IDS_LABEL_FILENAME, kFileNameId, fields.fileName, fileRow);
    addRow(IDS_LABEL_TITLE, kTitleId, fields.title, nullptr);
    addRow(IDS_LABEL_ANALYST, kAnalystId, fields.analyst, nullptr);
    addRow(IDS_LABEL_COMMENTS, kCommentsId, fields.comments, nullptr);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    return fields;
}

// The browse button, its title, filter and default extension by the rule.
void prepareBrowse(Spectrum::CTEVBrowseFileEdit* edit, QWidget* owner, const DataFileRule& rule)
{
    // The wizard page attaches the button in OnInitDialog and comes here later, so an edit that
    // already has its button is not subclassed again.
    if (!edit->button())
        edit->SubclassDlgItem(UINT(kFileNameId), owner);
    edit->m_strTitle = fileDialogString(IDS_NEW_FILENAME);
    // Qt's file dialogs expect the name filters in one string, separated by two semicolons.
    edit->m_strFilter =
        Spectrum::ParseFileDialogFilter(GetFileFilter(rule.filter)).nameFilters.join(QLatin1String(";;"));
    edit->m_strDefExt = rule.extension;
}

int showNameMessage(QWidget* owner, UINT id, const QString& text, UINT style)
{
    return Spectrum::ShowModuleMessage(id, text, style, owner);
}

// Comments are stored with Windows line ends.
QString storedComments(const QString& shown)
{
    // Works on a copy because replace changes the string in place. The input must have bare line
    // feeds, as toPlainText returns them; a CR LF pair would gain a second CR.
    QString text = shown;
    return text.replace(u'\n', QLatin1String("\r\n"));
}

} // namespace

DataFileRule DataFileRuleOf(int calibrationType)
{
    // The first value returned is the file kind, not the calibration type: type 3 gives kind 2 as
    // well.
    if (calibrationType == 2 || calibrationType == 3)
        return {2, QStringLiteral("unk"), FilterSample, IDS_EXTENSION_MUST_BE_UNK};
    return {0, QStringLiteral("pho"), FilterPhotometric, IDS_EXTENSION_MUST_BE_PHO};
}

QString ProposeDataFileName(int calibrationType, const QString& prefix, const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so December 2024 becomes 124 and 11.
    parts.tm_year = date.year() - 1900;
    parts.tm_mon = date.month() - 1;
    parts.tm_mday = date.day();
    // Qt numbers Monday 1 to Sunday 7, while std::tm has Sunday as 0: 7 % 7 = 0, and the other
    // days keep their number.
    parts.tm_wday = date.dayOfWeek() % 7;
    parts.tm_yday = date.dayOfYear() - 1;
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    // Negative means that it is not known whether daylight saving time applies.
    parts.tm_isdst = -1;
    // The format is a text resource and may differ by language, which is why the weekday and the
    // day of the year are filled in too.
    const QByteArray format = fileDialogString(IDS_NAME_TIME_FORMAT).toLocal8Bit();
    char stamp[128];
    // strftime returns 0 when the result does not fit and leaves the buffer's content undefined.
    // Passing the length on below makes the stamp empty in that case instead of reading that
    // content.
    const size_t length = std::strftime(stamp, sizeof stamp, format.constData(), &parts);
    // The default lead brings its own underscore; a given prefix gets one here, so "Run1" becomes
    // "Run1_". The folder is put in front without a separator and must therefore end with one.
    const QString lead = prefix.isEmpty() ? fileDialogString(IDS_NAME_PREFIX) : prefix + u'_';
    return GetDataFolder(CLSID_PhotometricModule) + lead + QString::fromLocal8Bit(stamp, qsizetype(length)) +
           u'.' + DataFileRuleOf(calibrationType).extension;
}

bool CDataFileNameCheck::Check(QLineEdit* edit, int& kind, int& confirmed) const
{
    if (!ValidateFileNameEdit(edit))
        return false;
    // Read only after the validation, which may have replaced the typed text with the full path.
    const QString name = edit->text();
    const QFileInfo parts(name);
    // suffix is what follows the last point, and case does not matter: "run.v2.PHO" passes for
    // "pho".
    if (parts.suffix().compare(m_rule.extension, Qt::CaseInsensitive) != 0) {
        showNameMessage(m_owner, m_rule.wrongExtension, fileDialogString(m_rule.wrongExtension),
                        MB_OK | MB_ICONEXCLAMATION);
        // Only the last suffix is exchanged: "C:/Data/run.v2.txt" becomes "C:/Data/run.v2.pho".
        // The result is still false, so the user sees the new name, and the next attempt checks
        // whether that file exists.
        edit->setText(parts.path() + u'/' + parts.completeBaseName() + u'.' + m_rule.extension);
        kind = -1;
        return false;
    }
    if (QFileInfo::exists(name)) {
        if (!m_mayOverwrite) {
            showNameMessage(m_owner, IDS_NO_OVERWRITE_RIGHT, fileDialogString(IDS_NO_OVERWRITE_RIGHT),
                            MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        const QString question = fileDialogString(IDS_OVERWRITE_QUESTION).replace(QLatin1String("%s"), name);
        // No is the default button, so pressing Enter at once does not replace the file.
        if (showNameMessage(m_owner, IDS_OVERWRITE_QUESTION, question,
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        confirmed = 1;
    }
    kind = m_rule.kind;
    return true;
}

// ---- CFileNameInputDlg -------------------------------------------------------------------------

CFileNameInputDlg::CFileNameInputDlg(QWidget* parent) : CPhotoBaseDialog(IDD_FILE_NAME_INPUT, parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(fileDialogString(IDS_FILE_NAME_INPUT_CAPTION));
    auto* layout = new QVBoxLayout(this);
    m_explanation = new QLabel(this);
    TevUtil::SetControlId(m_explanation, IDC_EXPLANATION_TEXT);
    const NameFields fields = buildNameForm(this, layout, {m_explanation});
    m_fileName = fields.fileName;
    m_title = fields.title;
    m_analyst = fields.analyst;
    m_comments = fields.comments;
    Spectrum::addOkCancelButtons(
        this, layout, [this] { accept(); }, [this] { reject(); }, false);
    // Never smaller than what the wrapped explanation and the fields need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

CFileNameInputDlg::~CFileNameInputDlg() = default;

// The public members are the dialog's input, so the caller has to set them before the dialog is
// initialised; later changes do not reach the edits.
BOOL CFileNameInputDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CPhotoBaseDialog::OnInitDialog();
    const DataFileRule rule = DataFileRuleOf(CalibrationType);
    prepareBrowse(m_fileName, this, rule);
    Explanation = fileDialogString(IDS_FILE_NAME_EXPLANATION);
    m_explanation->setText(Explanation);
    m_analyst->setText(Analyst);
    m_analyst->setEnabled(Analyst.isEmpty());
    m_title->setText(Title);
    // The reverse of storedComments: the edit works with bare line feeds.
    m_comments->setPlainText(QString(Comments).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    ResultKind = rule.kind;
    FileName = ProposeDataFileName(CalibrationType, NamePrefix, m_clock());
    // Only the folder is exchanged: "C:/Data/File_1.pho" with the folder "D:/Runs" becomes
    // "D:/Runs/File_1.pho".
    if (!Folder.isEmpty())
        FileName = QDir(Folder).filePath(QFileInfo(FileName).fileName());
    m_fileName->setText(FileName);
    applyFieldHelp(this);
    return TRUE;
}

void CFileNameInputDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const CDataFileNameCheck check(this, CalibrationType, MayOverwrite);
    if (!check.Check(m_fileName, ResultKind, OverwriteConfirmed)) {
        m_fileName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Taken from the edit again, since Check may have changed its text.
    FileName = m_fileName->text();
    Title = m_title->text();
    Analyst = m_analyst->text();
    Comments = storedComments(m_comments->toPlainText());
    CPhotoBaseDialog::OnOK();
}

// ---- CWizFilePpg -------------------------------------------------------------------------------

CWizFilePpg::CWizFilePpg() : CMethodPropPage(IDD_WIZARD_FILE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    auto* layout = new QVBoxLayout(this);
    auto* first = new QLabel(fileDialogString(IDS_WIZARD_FILE_EXPLANATION), this);
    TevUtil::SetControlId(first, IDC_EXPLANATION_TEXT);
    auto* second = new QLabel(fileDialogString(IDS_WIZARD_FILE_EXPLANATION2), this);
    TevUtil::SetControlId(second, IDC_EXPLANATION_TEXT2);
    const NameFields fields = buildNameForm(this, layout, {first, second});
    m_fileName = fields.fileName;
    m_title = fields.title;
    m_analyst = fields.analyst;
    m_comments = fields.comments;
    // Alt+F is the wizard's Finish: the file name takes another key.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == m_fileName)
            label->setText(fileDialogString(IDS_WIZARD_LABEL_FILENAME));
    // Takes the spare height, so the form stays at the top of a tall page.
    layout->addStretch(1);
}

CWizFilePpg::~CWizFilePpg() = default;

BOOL CWizFilePpg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CMethodPropPage::OnInitDialog();
    // Only the button and its title are set here. Filter and extension depend on the sheet's
    // calibration type and wait for OnSetActive.
    if (!m_fileName->button())
        m_fileName->SubclassDlgItem(UINT(kFileNameId), this);
    m_fileName->m_strTitle = fileDialogString(IDS_NEW_FILENAME);
    applyFieldHelp(this);
    return TRUE;
}

BOOL CWizFilePpg::OnSetActive()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (CPropertySheet* owner = sheet()) {
        // The call is queued and runs from the event loop, after this activation has returned. The
        // sheet may be gone by then, which the QPointer shows by being null.
        QPointer<CPropertySheet> target(owner);
        QMetaObject::invokeMethod(
            owner,
            [target] {
                if (target && target->IsWizardMode())
                    target->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
            },
            Qt::QueuedConnection);
    }
    // True on the first activation and after OnWizardBack; otherwise the name in the edit is kept.
    if (m_strFileName.isEmpty()) {
        const int type = m_pSheet ? m_pSheet->GetCalibrationType() : 0;
        const DataFileRule rule = DataFileRuleOf(type);
        prepareBrowse(m_fileName, this, rule);
        m_nFileKind = rule.kind;
        m_strFileName = ProposeDataFileName(type, QString(), m_clock());
        m_fileName->setText(m_strFileName);
    }
    QString user, company;
    GetCurrentUserAndCompany(user, company);
    // A known user replaces whatever the analyst field held and locks it; without one the field
    // stays editable.
    if (!user.isEmpty()) {
        m_strAnalyst = user;
        m_analyst->setText(user);
        m_analyst->setEnabled(false);
    }
    return CMethodPropPage::OnSetActive();
}

int CWizFilePpg::OnWizardBack()
{
    // An empty name makes the next OnSetActive propose a new one, with the calibration type and
    // time of that moment. Title and comments stay in their edits.
    m_strFileName.clear();
    m_nFileKind = -1;
    return CMethodPropPage::OnWizardBack();
}

BOOL CWizFilePpg::OnWizardFinish()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CPhotoMethodHost* host = m_pSheet ? m_pSheet->document() : nullptr;
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : 0;
    // Without a host replacing is allowed, but Check still asks the user first.
    const CDataFileNameCheck check(this, type, !host || host->CanOverwriteFiles());
    if (!check.Check(m_fileName, m_nFileKind, m_nOverwriteConfirmed)) {
        m_fileName->setFocus(Qt::OtherFocusReason);
        // FALSE keeps the wizard open on this page.
        return FALSE;
    }
    m_strFileName = m_fileName->text();
    m_strFileTitle = m_title->text();
    m_strAnalyst = m_analyst->text();
    m_strComments = storedComments(m_comments->toPlainText());
    return CMethodPropPage::OnWizardFinish();
}

BOOL CWizFilePpg::GetMethodTitle(QString& title)
{
    // Removes any text the caller's string already held.
    title.clear();
    return TRUE;
}

BOOL CWizFilePpg::GetMethodText(CPropPageSafeArray&)
{
    return TRUE;
}

} // namespace Photometric
