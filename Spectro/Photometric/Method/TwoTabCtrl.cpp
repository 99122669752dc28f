/*
 * Builds the summary page's three tabs and keeps the two edited texts in step with their edits.
 * Texts may be set before Create, which puts them into the new edits; later changes by the user
 * flow back through textChanged, which also raises the modified flag. Setting a text from code
 * lowers that flag again. The history list holds only what SetHistory puts into it after Create.
 */
#include "Spectro/Photometric/Method/TwoTabCtrl.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace Photometric {

CTwoTabCtrl::CTwoTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    // The new tab's child takes the focus, so that the keyboard goes on where the user looks.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when no tab is left, and widget() then returns null.
        if (QWidget* page = widget(index))
            page->setFocus();
    });
}

QPlainTextEdit* CTwoTabCtrl::makeEdit(int id, DWORD helpId, QString* kept, bool* modified)
{
    // The kept text goes in before textChanged is connected, so filling the new edit does not
    // count as a change by the user.
    auto* edit = new QPlainTextEdit(*kept, this);
    TevUtil::SetControlId(edit, id);
    TevUI::SetWindowContextHelpId(edit, helpId);
    edit->setTabChangesFocus(true); // Tab leaves the edit; Return starts a new line
    // The read-only state is taken once, here; a later SetReadOnly does not reach an existing
    // edit.
    edit->setReadOnly(m_readOnly);
    edit->setFont(font());
    edit->document()->setModified(false);
    // The lambda writes through kept and modified on every change, so both must point to members
    // of this control, not to locals.
    connect(edit, &QPlainTextEdit::textChanged, this, [edit, kept, modified] {
        *modified = true;
        *kept = edit->toPlainText();
    });
    return edit;
}

void CTwoTabCtrl::Create()
{
    if (m_created)
        return;
    m_comments = makeEdit(IDC_COMMENTS, 13186, &m_commentsText, &m_commentsModified);
    m_samplePrep = makeEdit(IDC_SAMPLE_PREPARATION, 13187, &m_samplePrepText, &m_samplePrepModified);
    m_history = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_history, IDC_HISTORY);
    TevUI::SetWindowContextHelpId(m_history, 13188);
    m_history->setFont(font());
    // The three columns must exist before captions 0 to 2 are set.
    m_history->SetEntryCount(3);
    m_history->SetColumnCaption(0, methodString(IDS_COLUMN_DESCRIPTION));
    m_history->SetColumnCaption(1, methodString(IDS_COLUMN_DATE_TIME));
    m_history->SetColumnCaption(2, methodString(IDS_COLUMN_USER));
    m_history->LayoutColumns();
    // Installed before the list becomes a tab, so that its first Show event is caught.
    m_history->installEventFilter(this);
    addTab(m_comments, methodString(IDS_TAB_COMMENTS));
    addTab(m_samplePrep, methodString(IDS_TAB_SAMPLE_PREPARATION));
    addTab(m_history, methodString(IDS_TAB_HISTORY));
    setCurrentIndex(0);
    m_created = true;
}

bool CTwoTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The list learns its width when its tab first shows.
    if (watched == m_history && event->type() == QEvent::Show && !m_historyFitted) {
        m_history->FitColumns();
        m_historyFitted = true;
    }
    // The event is passed on, so the list still handles its own Show.
    return QTabWidget::eventFilter(watched, event);
}

void CTwoTabCtrl::SetCommentsText(const QString& text)
{
    m_commentsText = text;
    if (m_comments) {
        m_comments->setPlainText(text);
        // Must follow setPlainText, whose textChanged signal has just set the flag to true.
        m_commentsModified = false;
    }
}

void CTwoTabCtrl::SetSamplePrepText(const QString& text)
{
    m_samplePrepText = text;
    if (m_samplePrep) {
        m_samplePrep->setPlainText(text);
        m_samplePrepModified = false;
    }
}

void CTwoTabCtrl::GetCommentsText(QString& text) const
{
    // Before Create there is no edit, and the kept text answers instead.
    text = m_comments ? m_comments->toPlainText() : m_commentsText;
}

void CTwoTabCtrl::GetSamplePrepText(QString& text) const
{
    text = m_samplePrep ? m_samplePrep->toPlainText() : m_samplePrepText;
}

void CTwoTabCtrl::SetHistory(const std::vector<CHistoryData>& history)
{
    // Before Create the records are dropped, not kept for later, so the caller sets the history
    // once the tabs exist.
    if (!m_history)
        return;
    // Old rows go first, so a repeated call replaces the list instead of adding to it.
    m_history->clear();
    m_history->SetRowCount(0);
    for (size_t i = 0; i < history.size(); ++i)
        m_history->AddItem3(history[i].GetDescription(), history[i].GetDateTime(), history[i].GetUser(),
                            int(i));
}

} // namespace Photometric
