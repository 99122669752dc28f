/*
 * Runs a form that collects an analyst name and a comment and hands them back in m_strAnalyst and
 * m_strComment. The caller fills those strings and m_pDocument before the dialog opens, because
 * OnInitDialog asks the host's security store whether the name is fixed by the login.
 * DoDataExchange moves text between the strings and the edits, and OnOK runs it in the saving
 * direction before it checks the name and closes. The date and time bar writes straight into the
 * comment edit.
 */
#include "Spectro/Spectrum/Method/AnalystCommentDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

constexpr int IDC_ANALYST_LABEL = 1065;
constexpr int IDC_COMMENT_LABEL = 1066;
} // namespace

CAnalystCommentDlg::CAnalystCommentDlg(QWidget* parent) : CCSHelpDialog(21508, parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_ANALYST_COMMENT_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* placeholder = new QWidget(this);
    TevUtil::SetControlId(placeholder, IDC_TOOLBAR_PLACE);
    layout->addWidget(placeholder);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_analyst = new QLineEdit(this);
    TevUtil::SetControlId(m_analyst, IDC_ANALYST);
    auto* analystLabel = new QLabel(spectrumString(IDS_ANALYST_LABEL), this);
    TevUtil::SetControlId(analystLabel, IDC_ANALYST_LABEL);
    analystLabel->setBuddy(m_analyst);
    form->addRow(analystLabel, m_analyst);
    m_comment = new QPlainTextEdit(this);
    // Tab moves on to the next control instead of entering a tab character in the comment.
    m_comment->setTabChangesFocus(true);
    TevUtil::SetControlId(m_comment, IDC_COMMENT);
    auto* commentLabel = new QLabel(spectrumString(IDS_COMMENT_LABEL), this);
    TevUtil::SetControlId(commentLabel, IDC_COMMENT_LABEL);
    commentLabel->setBuddy(m_comment);
    form->addRow(commentLabel, m_comment);
    addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); }, false);
    m_dateTimeBar = new CDateTimeToolBar(SpectrumDateTimeButtons(), this);
    m_dateTimeBar->hide();
    connect(m_dateTimeBar, &CDateTimeToolBar::command, this, [this](UINT id) {
        // The command arrives after the constructor's own scope has ended, so the handler selects
        // the module's resources again.
        Platform::Resources::ResourceScope state(moduleResources());
        m_dateTimeBar->OnInsertDateTime(id, m_comment);
    });
}

BOOL CAnalystCommentDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The base class goes first, so that a transfer of the strings made there cannot replace the
    // login name set below.
    CCSHelpDialog::OnInitDialog();
    ITEVSecurityStore* store = m_pDocument ? m_pDocument->GetSecurityStore() : nullptr;
    if (store && store->IsLoginMode() && store->IsAccessAllowed()) {
        QString user, fullName, group;
        store->GetCurrentUser(&user, &fullName, &group);
        m_analyst->setText(fullName);
        m_analyst->setEnabled(false);
    }
    // The bar was hidden in the constructor and is kept hidden when it cannot take the
    // placeholder's position; the rest of the form does not depend on it.
    if (!m_dateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
        m_dateTimeBar->hide();
    SetDlgItemHelpID(this, IDC_TOOLBAR_PLACE, 12041);
    SetDlgItemHelpIDs(this, IDC_ANALYST, IDC_ANALYST_LABEL, 12044);
    SetDlgItemHelpIDs(this, IDC_COMMENT, IDC_COMMENT_LABEL, 12045);
    return TRUE;
}

void CAnalystCommentDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    // A disabled analyst edit already shows the logged-in user.
    if (pDX->m_bSaveAndValidate || m_analyst->isEnabled())
        DDX_Text(pDX, IDC_ANALYST, m_strAnalyst);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
}

void CAnalystCommentDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (!UpdateData(TRUE))
        return;
    // The check needs m_strAnalyst as the exchange above has just filled it. Without a host, or
    // outside GLP mode, an empty name is accepted; otherwise the return below skips EndDialog and
    // the form stays open.
    if (m_pDocument && m_pDocument->IsGLPCompliant() && m_strAnalyst.isEmpty()) {
        TevUtil::Message message;
        message.text = spectrumString(IDS_ANALYST_REQUIRED);
        message.id = IDS_ANALYST_REQUIRED;
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        m_analyst->setFocus();
        return;
    }
    EndDialog(IDOK);
}

} // namespace Spectrum
