/*
 * Shows a file's properties on three pages and carries the edited ones back to a record.
 * CFilePropSheet owns the pages; LoadFromFileProperties and SetDataSetInfo fill their members,
 * each page's OnInitDialog moves these into the controls, and the summary page's OnKillActive
 * checks the input and moves it back. SaveToFileProperties and IsModified look at those members,
 * not at the controls, so they see an edit only after OnKillActive has accepted it. The history
 * page lists records only, and the method page shows a copy of the document's method control,
 * closing the sheet when it cannot make one.
 */
#include "Spectro/Photometric/Method/FilePropSheet.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/Controls/ControlState.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Photometric {

namespace {

// Context help ids of the summary page's controls (each with its label) and the other pages'.
struct SummaryHelp {
    int control;
    UINT help;
};
// A control missing here gets no help id, and neither does its label, since OnInitDialog derives
// both from this table.
constexpr SummaryHelp kSummaryHelp[] = {
    {IDC_SUMMARY_SOFTWARE, 13170},
    {IDC_SUMMARY_VERSION, 13171},
    {IDC_SUMMARY_MODE, 13172},
    {IDC_SUMMARY_FILENAME, 13173},
    {IDC_SUMMARY_DATE_TIME, 13174},
    {IDC_SUMMARY_TITLE, 13175},
    {IDC_SUMMARY_ANALYST, 13176},
    {IDC_SUMMARY_COMMENTS, 13177},
    {IDC_SUMMARY_INSTRUMENT_NAME, 13178},
    {IDC_SUMMARY_INSTRUMENT_TYPE, 13179},
    {IDC_SUMMARY_MODEL, 13180},
    {IDC_SUMMARY_COMPANY, 13181},
    {IDC_SUMMARY_GLP, 13182},
};
constexpr UINT kHistoryListHelp = 13183;
constexpr UINT kMethodTextHelp = 13184;
// Labels take the control's id plus this (the template's labels have ids of their own).
constexpr int kLabelIdOffset = 10000;
// Added to a header text's width, in pixels, when the history columns are sized.
constexpr int kColumnPadding = 12;

// The edit controls break lines with a bare "\n", the stored texts with "\r\n". OnKillActive also
// uses this form to compare a stored text with the shown one.
QString shownMultiLine(const QString& stored)
{
    QString text = stored;
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Meant for text taken from an edit control, which has bare "\n" only; a "\r\n" passed in would
// come out as "\r\r\n".
QString storedMultiLine(const QString& shown)
{
    QString text = shown;
    return text.replace(u'\n', QLatin1String("\r\n"));
}

// The offset keeps the label's id apart from its control's, so that both can be given the same
// help. A null buddy suits fields that need no keyboard access through their label.
QLabel* summaryLabel(QWidget* page, UINT textId, int controlId, QWidget* buddy)
{
    auto* label = new QLabel(fileDialogString(textId), page);
    TevUtil::SetControlId(label, controlId + kLabelIdOffset);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit* readOnlyLine(QWidget* page, int id)
{
    auto* edit = new QLineEdit(page);
    edit->setReadOnly(true);
    TevUtil::SetControlId(edit, id);
    return edit;
}

} // namespace

// ---- CFileSummaryDlg ---------------------------------------------------------------------------

CFileSummaryDlg::CFileSummaryDlg() : CCSHelpPPG(IDD_FILE_SUMMARY)
{
    // Declared first, so that it is alive while the texts below are looked up.
    Platform::Resources::ResourceScope scope(moduleResources());
    // Without this flag the page does not ask for the sheet's Help button.
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(fileDialogString(IDS_SUMMARY_CAPTION));

    const auto staticText = [this](int id) {
        auto* label = new QLabel(this);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        TevUtil::SetControlId(label, id);
        return label;
    };
    m_software = staticText(IDC_SUMMARY_SOFTWARE);
    m_version = staticText(IDC_SUMMARY_VERSION);
    m_mode = staticText(IDC_SUMMARY_MODE);
    m_fileName = new Spectrum::CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_fileName, IDC_SUMMARY_FILENAME);
    m_dateTime = readOnlyLine(this, IDC_SUMMARY_DATE_TIME);
    m_title = new QLineEdit(this);
    TevUtil::SetControlId(m_title, IDC_SUMMARY_TITLE);
    m_analyst = new QLineEdit(this);
    TevUtil::SetControlId(m_analyst, IDC_SUMMARY_ANALYST);
    m_comments = new QPlainTextEdit(this);
    m_comments->setTabChangesFocus(true);
    // Room for four lines of text plus 12 pixels for frame and margins.
    m_comments->setFixedHeight(m_comments->fontMetrics().lineSpacing() * 4 + 12);
    TevUtil::SetControlId(m_comments, IDC_SUMMARY_COMMENTS);
    m_instrumentName = readOnlyLine(this, IDC_SUMMARY_INSTRUMENT_NAME);
    m_instrumentType = readOnlyLine(this, IDC_SUMMARY_INSTRUMENT_TYPE);
    m_model = new QPlainTextEdit(this);
    m_model->setReadOnly(true);
    m_model->setTabChangesFocus(true);
    m_model->setFixedHeight(m_model->fontMetrics().lineSpacing() * 3 + 12);
    TevUtil::SetControlId(m_model, IDC_SUMMARY_MODEL);
    m_company = readOnlyLine(this, IDC_SUMMARY_COMPANY);
    m_glp = staticText(IDC_SUMMARY_GLP);

    auto* grid = new QGridLayout(this);
    int row = 0;
    // Returns the label so that a caller can hide it together with its field. The label of a
    // multi-line field is aligned to the top, beside the first line; the others are centred.
    const auto addRow = [&](UINT text, int id, QWidget* field, QWidget* buddy) {
        QLabel* label = summaryLabel(this, text, id, buddy);
        const bool multiLine = qobject_cast<QPlainTextEdit*>(field) != nullptr;
        grid->addWidget(label, row, 0, multiLine ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(field, row, 1);
        ++row;
        return label;
    };
    addRow(IDS_LABEL_SOFTWARE, IDC_SUMMARY_SOFTWARE, m_software, nullptr);
    addRow(IDS_LABEL_VERSION, IDC_SUMMARY_VERSION, m_version, nullptr);
    addRow(IDS_LABEL_MODE, IDC_SUMMARY_MODE, m_mode, nullptr);
    auto* fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(m_fileName);
    grid->addWidget(summaryLabel(this, IDS_LABEL_FILENAME, IDC_SUMMARY_FILENAME, m_fileName), row, 0);
    grid->addLayout(fileRow, row++, 1);
    addRow(IDS_LABEL_DATE_TIME, IDC_SUMMARY_DATE_TIME, m_dateTime, nullptr);
    addRow(IDS_LABEL_TITLE, IDC_SUMMARY_TITLE, m_title, m_title);
    addRow(IDS_LABEL_ANALYST, IDC_SUMMARY_ANALYST, m_analyst, m_analyst);
    addRow(IDS_LABEL_COMMENTS, IDC_SUMMARY_COMMENTS, m_comments, m_comments);
    addRow(IDS_LABEL_INSTRUMENT_NAME, IDC_SUMMARY_INSTRUMENT_NAME, m_instrumentName, nullptr);
    addRow(IDS_LABEL_INSTRUMENT_TYPE, IDC_SUMMARY_INSTRUMENT_TYPE, m_instrumentType, nullptr);
    addRow(IDS_LABEL_MODEL, IDC_SUMMARY_MODEL, m_model, m_model);
    // Kept for the record, not shown.
    addRow(IDS_LABEL_COMPANY, IDC_SUMMARY_COMPANY, m_company, m_company)->hide();
    addRow(IDS_LABEL_GLP, IDC_SUMMARY_GLP, m_glp, nullptr)->hide();
    m_company->hide();
    m_glp->hide();
    grid->setColumnStretch(1, 1);
    // row is now one past the last row in use; this empty row takes the spare height and keeps the
    // fields together at the top.
    grid->setRowStretch(row, 1);
}

QLineEdit* CFileSummaryDlg::fileNameEdit() const
{
    return m_fileName;
}

// The GLP text is updated at once, but the read-only states and the focus are worked out in
// OnInitDialog, so the flags have to be set before the page is first shown.
void CFileSummaryDlg::SetFlags(int glpMode, int securityMode, int newFile, BYTE focusAnalyst)
{
    m_nGlpMode = glpMode;
    m_nSecurityMode = securityMode;
    m_nNewFile = newFile;
    m_bFocusAnalyst = focusAnalyst;
    m_glp->setText(fileDialogString(glpMode ? IDS_GLP_YES : IDS_GLP_NO));
}

// Fills the controls from the members, then derives what may be edited from the modes. The members
// must be complete by now, since later changes to them do not reach the controls.
BOOL CFileSummaryDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpPPG::OnInitDialog();
    m_software->setText(m_strSoftwareName);
    m_version->setText(m_strVersion);
    m_mode->setText(m_strMode);
    m_dateTime->setText(m_strDateTime);
    m_title->setText(m_strTitle);
    m_analyst->setText(m_strAnalyst);
    m_company->setText(m_strCompany);
    m_comments->setPlainText(shownMultiLine(m_strComments));
    m_instrumentName->setText(m_strInstrumentName);
    m_instrumentType->setText(m_strInstrumentType);
    m_model->setPlainText(shownMultiLine(m_strInstrumentInfo));
    m_glp->setText(fileDialogString(m_nGlpMode ? IDS_GLP_YES : IDS_GLP_NO));

    // A file already saved under GLP has its title locked. Its analyst is locked too unless the
    // field is still empty, so that a missing name can be added; a security mode locks the analyst
    // in any case. With GLP on, an existing file, no analyst and no security mode, the title is
    // read-only and the analyst is not.
    const bool savedUnderGlp = m_nGlpMode && !m_nNewFile;
    m_title->setReadOnly(savedUnderGlp);
    m_analyst->setReadOnly((savedUnderGlp && !m_strAnalyst.isEmpty()) || m_nSecurityMode);
    m_company->setReadOnly(true);

    // Skipped when the browse button is already there, so a second initialization does not attach
    // the edit again.
    if (!m_fileName->button())
        m_fileName->SubclassDlgItem(IDC_SUMMARY_FILENAME, this);
    m_fileName->m_strTitle = fileDialogString(IDS_NEW_FILENAME);
    // Kind 0 is a photometric file and kind 2 a sample file. Other kinds clear filter and
    // extension, so nothing set earlier remains.
    if (m_nFileKind == 0 || m_nFileKind == 2) {
        const bool photometric = m_nFileKind == 0;
        m_fileName->m_strFilter =
            Spectrum::ParseFileDialogFilter(
                photometricString(photometric ? IDS_FILTER_PHOTOMETRIC : IDS_FILTER_SAMPLE))
                .nameFilters.join(QLatin1String(";;"));
        m_fileName->m_strDefExt = photometric ? QStringLiteral("pho") : QStringLiteral("unk");
    } else {
        m_fileName->m_strFilter.clear();
        m_fileName->m_strDefExt.clear();
    }
    m_fileName->setText(m_strFileName);

    for (const SummaryHelp& help : kSummaryHelp)
        SetDlgItemHelpIDs(this, UINT(help.control + kLabelIdOffset), UINT(help.control), help.help);
    if (m_bFocusAnalyst)
        m_analyst->setFocus(Qt::OtherFocusReason);
    // FALSE tells the dialog code that the focus has been set here; with TRUE it would go to the
    // default control.
    return m_bFocusAnalyst ? FALSE : TRUE;
}

// The cast is needed because a const method has to pass the page as the box's non-const parent.
void CFileSummaryDlg::message(const QString& text, UINT id, UINT style) const
{
    TevUtil::Message box;
    box.text = text;
    box.id = id;
    box.style = style;
    box.parent = const_cast<CFileSummaryDlg*>(this);
    TevUtil::messageService().show(box);
}

// The second button, No, is the default, so pressing Enter at once does not agree to the question.
int CFileSummaryDlg::ask(const QString& text, UINT id) const
{
    return Spectrum::ShowModuleMessage(id, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                       const_cast<CFileSummaryDlg*>(this));
}

// A warning of 0 means that the extension is corrected without a message. A kind such as 5 gets
// that once: the call changes it to 0, and from then on a wrong extension brings the photometric
// warning.
QString CFileSummaryDlg::requiredExtension(UINT& warning)
{
    warning = 0;
    if (m_nFileKind == 2) {
        warning = IDS_EXTENSION_MUST_BE_UNK;
        return QStringLiteral("unk");
    }
    if (m_nFileKind == 0) {
        warning = IDS_EXTENSION_MUST_BE_PHO;
        return QStringLiteral("pho");
    }
    m_nFileKind = 0; // a kind of no extension of its own is saved as a photometric file
    return QStringLiteral("pho");
}

// Runs when the page is about to lose activation or the sheet is confirmed. FALSE keeps the page
// active. The checks go from the name itself to its extension and then to an existing file, and
// the text members are written only after all have passed, so a refused name leaves them as they
// were.
BOOL CFileSummaryDlg::OnKillActive()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (!ValidateFileNameEdit(m_fileName))
        return FALSE;
    const QString name = m_fileName->text();
    bool nameChanged = false;
    bool pathDiffers = false;
    // Consent to overwrite belongs to one name, so a different name withdraws it. Case is ignored
    // here: "Run.pho" and "run.pho" count as the same name.
    if (name.compare(m_strFileName, Qt::CaseInsensitive) != 0) {
        nameChanged = true;
        m_bOverwriteConfirmed = FALSE;
    } else if (m_strDocumentPath != m_strFileName) {
        pathDiffers = true;
    }

    const QFileInfo parts(name);
    UINT warning = 0;
    const QString extension = requiredExtension(warning);
    if (parts.suffix().compare(extension, Qt::CaseInsensitive) != 0) {
        if (warning)
            message(fileDialogString(warning), warning, MB_OK | MB_ICONEXCLAMATION);
        // Replaces only the last suffix: "C:/data/run.v2.txt" becomes "C:/data/run.v2.pho", and a
        // bare "run" becomes "./run.pho". The page then stays active, so the user sees the
        // corrected name and has to confirm it.
        m_fileName->setText(parts.path() + u'/' + parts.completeBaseName() + u'.' + extension);
        return FALSE;
    }

    // An existing file matters when the name was changed, when the document's path is not the
    // proposed name, or when changed properties would be written without the right to overwrite.
    // Otherwise the document's own file is kept and nothing is asked.
    if (QFileInfo::exists(name) &&
        ((m_bPropertiesChanged && !m_bMayOverwrite) || nameChanged || pathDiffers)) {
        // Under GLP an existing file is refused here even with the right to overwrite.
        if (!m_bMayOverwrite || m_nGlpMode) {
            message(fileDialogString(IDS_NO_OVERWRITE_RIGHT), IDS_NO_OVERWRITE_RIGHT,
                    MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (!m_bOverwriteConfirmed) {
            const QString question =
                fileDialogString(IDS_OVERWRITE_QUESTION).replace(QLatin1String("%s"), name);
            if (ask(question, IDS_OVERWRITE_QUESTION) != IDYES) {
                // Puts back the last accepted name, so the refused one does not stay in the field.
                m_fileName->setText(m_strFileName);
                return FALSE;
            }
            // Remembered because the document's path can still differ from the name the next time
            // the page is left, and the same question would come up again.
            m_bOverwriteConfirmed = TRUE;
        }
    }

    m_strFileName = name;
    m_strTitle = m_title->text();
    m_strAnalyst = m_analyst->text();
    m_strCompany = m_company->text();
    // Written back only after a real edit. Stored comments "a\nb" are shown unchanged; without
    // this test they would return as "a\r\nb" and IsModified would report a change nobody made.
    if (const QString shown = m_comments->toPlainText(); shown != shownMultiLine(m_strComments))
        m_strComments = storedMultiLine(shown);
    return CCSHelpPPG::OnKillActive();
}

// ---- CFileHistoryPpg ---------------------------------------------------------------------------

CFileHistoryPpg::CFileHistoryPpg() : CCSHelpPPG(IDD_FILE_HISTORY)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(fileDialogString(IDS_HISTORY_CAPTION));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setUniformRowHeights(true);
    m_list->setMinimumSize(480, 300);
    TevUtil::SetControlId(m_list, IDC_HISTORY_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

void CFileHistoryPpg::SetModes(int glpMode, int securityMode, int newFile)
{
    m_modes[0] = glpMode;
    m_modes[1] = securityMode;
    m_modes[2] = newFile;
}

// Fills the list before the columns are measured, since their widths depend on the rows. The
// headers and the three texts of each record have to keep the same order.
BOOL CFileHistoryPpg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpPPG::OnInitDialog();
    const QStringList headers = {methodString(IDS_COLUMN_DESCRIPTION), methodString(IDS_COLUMN_DATE_TIME),
                                 methodString(IDS_COLUMN_USER)};
    // Lets the page be initialized again without listing the records twice.
    m_list->clear();
    m_list->setHeaderLabels(headers);
    for (int column = 0; column < 3; ++column)
        m_list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    for (const CFilePropHistoryData& record : m_history)
        m_list->addTopLevelItem(
            new QTreeWidgetItem({record.GetDescription(), record.GetTimeText(), record.GetUser()}));

    // Date/time and user as wide as their content or their header and a margin; the user at
    // least half that and its header's "User"; the description takes the rest.
    const QFontMetrics header(m_list->header()->font());
    const auto fitted = [&](int column) {
        // The view measures its cells through its public face.
        const QAbstractItemView* view = m_list;
        return std::max(view->sizeHintForColumn(column),
                        header.horizontalAdvance(headers[column]) + kColumnPadding);
    };
    const int dateTime = fitted(1);
    // Half the fitted width, but never less than the header needs: content of 200 pixels under a
    // 30-pixel header gives max(100, 42) = 100.
    const int user = std::max(fitted(2) / 2, header.horizontalAdvance(headers[2]) + kColumnPadding);
    QHeaderView* view = m_list->header();
    // The user column is the last one; left on, this setting would stretch it and compete with the
    // description for the spare width.
    view->setStretchLastSection(false);
    view->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setSectionResizeMode(1, QHeaderView::Interactive);
    view->setSectionResizeMode(2, QHeaderView::Interactive);
    view->resizeSection(1, dateTime);
    view->resizeSection(2, user);
    SetDlgItemHelpID(this, IDC_HISTORY_LIST, kHistoryListHelp);
    return TRUE;
}

// ---- CFileMethodPropertyPage -------------------------------------------------------------------

CFileMethodPropertyPage::CFileMethodPropertyPage() : CCSHelpPPG(IDD_FILE_METHOD)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(fileDialogString(IDS_METHOD_CAPTION));
    // Reserves the area in the layout; the method control is later laid over it and takes its
    // geometry.
    m_placeholder = new QLabel(this);
    m_placeholder->setMinimumSize(480, 300);
    TevUtil::SetControlId(m_placeholder, IDC_METHOD_PLACEHOLDER);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_placeholder);
}

// The control is a child of the page; deleting it here removes it from the parent, so the base
// class does not delete it again. The pointer is null when no control was made, which delete
// accepts.
CFileMethodPropertyPage::~CFileMethodPropertyPage()
{
    delete m_method;
}

// Ends the sheet with a result of its own, which the caller can tell from OK and Cancel. Nothing
// happens while the page is in no sheet.
void CFileMethodPropertyPage::closeSheet()
{
    if (CPropertySheet* owner = sheet())
        owner->EndDialog(kFilePropSheetClosed);
}

// Makes a second method control and copies the document control's data into it, so the page does
// not show the document's own control. If there is no document control or a step fails, the whole
// sheet is closed.
BOOL CFileMethodPropertyPage::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpPPG::OnInitDialog();
    if (!m_documentControl) {
        closeSheet();
        return TRUE;
    }
    m_method = new Spectrum::CMethod(this);
    // The layout may not have placed the placeholder yet; the page's own area then serves until
    // resizeEvent corrects it.
    QRect area = m_placeholder->geometry();
    if (area.isEmpty())
        area = rect();
    // The copy is tried only after Create has succeeded, as || stops at the first failure.
    if (!m_method->Create(QString(), Spectrum::WS_CHILD | Spectrum::WS_VISIBLE, area, this,
                          IDC_METHOD_TEXT) ||
        !CopyControlData(m_documentControl->GetControlUnknown(), m_method->GetControlUnknown())) {
        delete m_method;
        // resizeEvent and the destructor test or delete this pointer, so it must not keep the
        // deleted control.
        m_method = nullptr;
        closeSheet();
        return TRUE;
    }
    TevUtil::SetControlId(m_method, IDC_METHOD_TEXT);
    m_method->setFocusPolicy(Qt::StrongFocus);
    m_method->raise(); // the placeholder behind it
    m_method->installEventFilter(this);
    // Key events go to the widget with the focus, which may be any descendant of the control, so
    // the filter is set on each. Widgets the control creates later are not covered.
    for (QWidget* child : m_method->findChildren<QWidget*>())
        child->installEventFilter(this);
    SetDlgItemHelpID(this, IDC_METHOD_TEXT, kMethodTextHelp);
    return TRUE;
}

// The method control is not part of the layout, so it has to follow the placeholder by hand.
void CFileMethodPropertyPage::resizeEvent(QResizeEvent* event)
{
    CCSHelpPPG::resizeEvent(event);
    if (m_method)
        m_method->setGeometry(m_placeholder->geometry());
}

bool CFileMethodPropertyPage::eventFilter(QObject* watched, QEvent* event)
{
    // The hosted control keeps Escape for itself: the page cancels the sheet instead.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Accepting the ShortcutOverride makes Qt deliver Escape as a key press instead of a
        // shortcut. The sheet is cancelled only on that key press; otherwise one keystroke would
        // press the button twice.
        if (event->type() == QEvent::KeyPress)
            if (CPropertySheet* owner = sheet())
                owner->PressButton(PSBTN_CANCEL);
        event->accept();
        return true;
    }
    return CCSHelpPPG::eventFilter(watched, event);
}

// ---- CFilePropSheet ----------------------------------------------------------------------------

CFilePropSheet::CFilePropSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(fileDialogString(captionId), parent, selectPage)
{
    // The order gives the page indexes that selectPage refers to. The pages are members of the
    // sheet, so they live as long as it does.
    AddPage(&m_summary);
    AddPage(&m_historyPage);
    AddPage(&m_method);
    // There is no Apply button: changes are taken over when the sheet is confirmed.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

CFilePropSheet::~CFilePropSheet() = default;

// Copies the record into the pages' members and keeps it whole as the state IsModified compares
// with. It has to run before the pages are shown. The file name is not set here, although
// SaveToFileProperties writes it.
void CFilePropSheet::LoadFromFileProperties(const CFilePropData& record)
{
    m_loaded = record;
    m_summary.m_strTitle = record.GetTitle();
    m_summary.m_strCompany = record.GetCompany();
    m_summary.m_strComments = record.GetComments();
    m_summary.m_strAnalyst = record.GetAnalyst();
    m_summary.m_strSoftwareName = record.GetSoftwareName();
    m_summary.m_strVersion = record.GetSoftwareVersion();
    m_summary.m_strMode = record.GetModeText();
    m_summary.m_strInstrumentName = record.GetInstrumentName();
    m_summary.m_strInstrumentType = record.GetInstrumentType();
    m_summary.m_strDateTime = record.GetDateTimeText();
    m_summary.m_strInstrumentInfo = record.GetInstrumentInfoText();
    CFilePropHistory history;
    record.CopyHistory(history);
    m_historyPage.SetHistory(history);
}

// The summary page alone receives focusAnalyst; the three modes also go to the history page.
void CFilePropSheet::SetDataSetInfo(int glpMode, int securityMode, int newFile, BYTE focusAnalyst)
{
    m_nGlpMode = glpMode;
    m_nSecurityMode = securityMode;
    m_nNewFile = newFile;
    m_historyPage.SetModes(glpMode, securityMode, newFile);
    m_summary.SetFlags(glpMode, securityMode, newFile, focusAnalyst);
}

// Writes the editable fields, the file path and the history; software, instrument and date stay as
// the record has them.
void CFilePropSheet::SaveToFileProperties(CFilePropData& record) const
{
    record.Title = m_summary.m_strTitle;
    record.Company = m_summary.m_strCompany;
    record.Analyst = m_summary.m_strAnalyst;
    record.Comments = m_summary.m_strComments;
    record.FilePath = m_summary.m_strFileName;
    CFilePropHistory history;
    m_historyPage.GetHistory(history);
    // Entries the record gained while the sheet was open (a save or a table change run meanwhile)
    // follow the shown ones: the page lists the history, it takes none away.
    if (record.History.size() > history.size() &&
        std::equal(history.begin(), history.end(), record.History.begin()))
        history.insert(history.end(), record.History.begin() + qsizetype(history.size()),
                       record.History.end());
    record.SetHistory(history);
}

// Compares the four editable texts only: a new file name or a longer history does not count as a
// modification.
bool CFilePropSheet::IsModified() const
{
    return m_summary.m_strTitle != m_loaded.Title || m_summary.m_strCompany != m_loaded.Company ||
           m_summary.m_strAnalyst != m_loaded.Analyst || m_summary.m_strComments != m_loaded.Comments;
}

} // namespace Photometric
