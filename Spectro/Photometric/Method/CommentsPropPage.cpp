/*
 * Moves the method's summary texts between the records handed to SetContext and the page's edit
 * boxes. The first activation builds the tab control; each activation fills the boxes from the
 * records and decides whether the title may be edited. Deactivation writes the texts back and sets
 * the records' changed flags. SetContext has to run before activation, or the boxes stay empty.
 * The method text rows are read from the records, so they show what was last written back, not
 * what is being typed.
 */
#include "Spectro/Photometric/Method/CommentsPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/Photometric/Method/TwoTabCtrl.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace Photometric {

namespace {

// The created time has no label of its own, hence the 0 as its second value.
constexpr ControlHelp kCommentsPageHelp[] = {
    {IDC_SU_CREATED_DATE, IDC_SU_CREATED_LABEL, 13137},
    {IDC_SU_CREATED_TIME, 0, 13138},
    {IDC_SU_TITLE, IDC_SU_TITLE_LABEL, 13139},
};

QLineEdit* makeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    TevUtil::SetControlId(edit, id);
    return edit;
}

} // namespace

CCommentsPropPage::CCommentsPropPage() : CMethodPropPage(IDD_SUMMARY_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(sheetString(IDS_PAGE_SUMMARY));
    m_editDate = makeEdit(this, IDC_SU_CREATED_DATE);
    m_editTime = makeEdit(this, IDC_SU_CREATED_TIME);
    // Display only: OnKillActive does not write date or time back, and NoFocus keeps Tab and mouse
    // clicks from stopping here.
    for (QLineEdit* created : {m_editDate, m_editTime}) {
        created->setReadOnly(true);
        created->setFocusPolicy(Qt::NoFocus);
    }
    m_editTitle = makeEdit(this, IDC_SU_TITLE);
    // Analyst and company are kept in the record but not shown.
    m_editAnalyst = makeEdit(this, IDC_SU_ANALYST);
    m_editCompany = makeEdit(this, IDC_SU_COMPANY);
    // The hidden boxes still carry data: OnSetActive fills them and OnKillActive writes them back,
    // so leaving out the fill would blank both fields in the record.
    for (QLineEdit* hidden : {m_editAnalyst, m_editCompany}) {
        hidden->hide();
        hidden->setEnabled(false);
    }
    m_tabs = new CTwoTabCtrl(this);
    TevUtil::SetControlId(m_tabs, IDC_SU_TABS);

    auto* created = new QLabel(sheetString(IDS_SU_CREATED_LABEL), this);
    TevUtil::SetControlId(created, IDC_SU_CREATED_LABEL);
    auto* title = new QLabel(sheetString(IDS_SU_TITLE_LABEL), this);
    TevUtil::SetControlId(title, IDC_SU_TITLE_LABEL);
    title->setBuddy(m_editTitle);
    auto* grid = new QGridLayout;
    grid->addWidget(created, 0, 0);
    grid->addWidget(m_editDate, 0, 1);
    grid->addWidget(m_editTime, 0, 2);
    grid->addWidget(title, 1, 0);
    grid->addWidget(m_editTitle, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_tabs, 1);

    // textEdited fires for typing but not for setText, so filling the boxes on activation does not
    // count as a change.
    for (QLineEdit* typed : {m_editTitle, m_editAnalyst, m_editCompany})
        connect(typed, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
}

CCommentsPropPage::~CCommentsPropPage() = default;

void CCommentsPropPage::SetContext(CSummaryData* summary, const std::deque<CHistoryData>* history,
                                   CSamplePrepData* samplePrep)
{
    m_pSummary = summary;
    m_pHistory = history;
    m_pSamplePrep = samplePrep;
}

void CCommentsPropPage::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    m_tabs->SetReadOnly(readOnly);
    // The inner edit boxes are reached only once the tab control has been created, which happens
    // on the first activation. The title box is not touched here; its state is worked out in
    // OnSetActive.
    if (m_tabs->IsCreated())
        for (QPlainTextEdit* edit : {m_tabs->commentsEdit(), m_tabs->samplePrepEdit()})
            edit->setReadOnly(readOnly);
}

BOOL CCommentsPropPage::OnSetActive()
{
    if (!m_tabs->IsCreated()) {
        m_tabs->Create();
        // The tabs' children come last in creation: Tab goes from the title into the tabs.
        setTabOrder(m_editTitle, m_tabs);
        setTabOrder(m_tabs, m_tabs->commentsEdit());
        setTabOrder(m_tabs->commentsEdit(), m_tabs->samplePrepEdit());
        setTabOrder(m_tabs->samplePrepEdit(), m_tabs->historyList());
        SetControlsHelp(this, kCommentsPageHelp);
    }
    const QString title = m_pSummary ? m_pSummary->GetTitle() : QString();
    const QString comments = m_pSummary ? m_pSummary->GetComments() : QString();
    const QString preparation = m_pSamplePrep ? m_pSamplePrep->GetText() : QString();
    m_editCompany->setText(m_pSummary ? m_pSummary->GetCompany() : QString());
    m_editAnalyst->setText(m_pSummary ? m_pSummary->GetAnalyst() : QString());
    m_editTitle->setText(title);
    m_editDate->setText(m_pSummary ? m_pSummary->GetCreatedDate() : QString());
    m_editTime->setText(m_pSummary ? m_pSummary->GetCreatedTime() : QString());
    m_tabs->SetCommentsText(comments);
    m_tabs->SetSamplePrepText(preparation);
    // One empty text of the three keeps the title open: a title and comments without a sample
    // preparation leave it editable. A missing record counts as an empty text. The test uses the
    // stored texts, so filling the last gap closes the title at the next activation, not while
    // typing.
    m_bTitleOpen = title.isEmpty() || comments.isEmpty() || preparation.isEmpty();
    m_editTitle->setReadOnly(!m_bTitleOpen || m_bReadOnly);
    m_editAnalyst->setReadOnly(!m_bTitleOpen);
    m_editCompany->setReadOnly(true);
    if (m_pHistory)
        m_tabs->SetHistory(std::vector<CHistoryData>(m_pHistory->begin(), m_pHistory->end()));
    m_bModified = false;
    return CMethodPropPage::OnSetActive();
}

BOOL CCommentsPropPage::OnKillActive()
{
    QString comments, preparation;
    m_tabs->GetCommentsText(comments);
    m_tabs->GetSamplePrepText(preparation);
    // Read-only protects the texts only; the changed flags further down are written in either
    // case.
    if (!m_bReadOnly) {
        if (m_pSummary) {
            m_pSummary->SetCompany(m_editCompany->text());
            m_pSummary->SetAnalyst(m_editAnalyst->text());
            m_pSummary->SetTitle(m_editTitle->text());
            m_pSummary->SetComments(comments);
        }
        if (m_pSamplePrep)
            m_pSamplePrep->SetText(preparation);
    }
    // One result serves both records, so typing just a title also marks the sample preparation as
    // changed. A visit without edits stores 0 and so clears a flag left by an earlier one.
    const int changed = m_bModified || m_tabs->IsCommentsModified() || m_tabs->IsSamplePrepModified() ? 1 : 0;
    if (m_pSummary)
        m_pSummary->Changed = changed;
    if (m_pSamplePrep)
        m_pSamplePrep->Changed = changed;
    m_bModified = false;
    return CMethodPropPage::OnKillActive();
}

BOOL CCommentsPropPage::GetMethodTitle(QString& title)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    title = sheetString(IDS_PAGE_SUMMARY);
    return TRUE;
}

BOOL CCommentsPropPage::GetMethodText(CPropPageSafeArray& table)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // Without a summary record the table gets no rows; without a sample preparation the last row
    // is still written, with an empty value.
    if (!m_pSummary)
        return TRUE;
    SetTextRow(table, 0, sheetString(IDS_SU_TITLE_ROW), m_pSummary->GetTitle());
    SetTextRow(table, 1, methodString(IDS_COLUMN_DATE_TIME),
               TevUtil::FormatTextOf(QStringLiteral("%s   %s"), m_pSummary->GetCreatedDate(),
                                     m_pSummary->GetCreatedTime()));
    SetTextRow(table, 2, methodString(IDS_TAB_COMMENTS), m_pSummary->GetComments());
    SetTextRow(table, 3, sheetString(IDS_SU_SAMPLE_PREPARATIONS_ROW),
               m_pSamplePrep ? m_pSamplePrep->GetText() : QString());
    return TRUE;
}

// The close event is posted, not sent, so the sheet handles it from the event loop after this page
// has finished its own. The comparison with this matters when the page is its own window: it would
// otherwise post itself a new close event each time it closed.
void CCommentsPropPage::closeEvent(QCloseEvent* event)
{
    // Closing the page closes the sheet.
    if (QWidget* sheet = window(); sheet && sheet != this)
        QCoreApplication::postEvent(sheet, new QCloseEvent);
    CMethodPropPage::closeEvent(event);
}

} // namespace Photometric
