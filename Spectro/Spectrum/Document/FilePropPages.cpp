/*
 * Three widgets share one rectangle of the dialog: the method control, the history control and a
 * read-only text edit, and the current tab decides which of them shows the selected tree item.
 * ShowItemContent makes that choice, and on every tab an item that is not a data set gets the
 * no-information line in the edit. The history and the summary are read from the memory manager at
 * that moment, while a method must be loaded separately through ShowMethod. CreateControls comes
 * before the method and history pages can appear; until then their pointers are null and the code
 * steps around them.
 */
#include "Spectro/Spectrum/Document/FilePropPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/FilePropTree.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <memory>

namespace Spectrum {

// The edit is a child of the dialog, which therefore deletes it; Release leaves it alone. Without
// a document the memory manager pointer is null as well.
CFilePropPages::CFilePropPages(QWidget* dialog, CSpectrumDoc* document)
    : m_dialog(dialog), m_pDocument(document), m_pMemory(document ? &document->GetMemoryManager() : nullptr),
      m_nCurrentTab(CFilePropDlg::TabMethod), m_summary(new QTextEdit(dialog))
{
    m_summary->setReadOnly(true);
    m_summary->setUndoRedoEnabled(false);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    TevUtil::SetControlId(m_summary, CFilePropDlg::IDC_SUMMARY);
    TevUI::SetWindowContextHelpId(m_summary, 12017);
    m_summary->hide();
}

CFilePropPages::~CFilePropPages()
{
    Release();
}

void CFilePropPages::ApplyParagraphFormat()
{
    // Lines wrap at the width of the page the summary was laid out for.
    CFilePropDlgBase::FormatSummary(m_summary, m_paragraph);
}

// A failure of the history control does not undo the method control, which is already stored in
// its member and stays usable.
bool CFilePropPages::CreateControls(const QRect& content)
{
    if (m_pDocument)
        m_method = m_pDocument->GetDocumentPanes().CreateMethodControl(m_dialog, content);
    // The wrapper stays in the unique_ptr until its interface has been obtained, so the early
    // return deletes it. As a result m_history and m_historyControl are either both set or both
    // null, and ShowItemContent needs to test only the first.
    auto history = std::make_unique<CHistory>();
    ComPtr<ITEVHistoryControl> typed;
    if (history->Create(QString(), kStyleVisible, content, m_dialog, CFilePropDlg::IDC_HISTORY) &&
        history->GetControlUnknown())
        history->GetControlUnknown()->QueryInterface(ITEVHistoryControl::iid, typed.putVoid());
    if (!typed)
        return false;
    m_history = history.release();
    m_historyControl = typed.get(); // the wrapper keeps the control alive
    TevUI::SetWindowContextHelpId(m_history, 12017);
    m_history->hide();
    m_historyControl->IgnoreDrawCode(TRUE);
    return true;
}

// Adds the text to both copies of the summary: m_strSummary keeps the CR LF ends, the edit gets
// plain line feeds.
void CFilePropPages::appendSummary(const QString& text)
{
    m_strSummary += text;
    QTextCursor cursor(m_summary->document());
    cursor.movePosition(QTextCursor::End);
    // Each line feed inserted below starts a new block that inherits the format of the current
    // one, so setting it once covers all the lines of the text.
    cursor.setBlockFormat(m_paragraph);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(plain);
}

void CFilePropPages::showNoInformation()
{
    m_summary->clear();
    m_strSummary.clear();
    appendSummary(spectrumString(IDS_FILEPROP_NO_INFORMATION));
}

// The text is emptied first whatever the tab, so summaryText() is empty while a method or history
// page is shown.
void CFilePropPages::ShowItemContent(QTreeWidgetItem* item, const QRect& content)
{
    m_summary->clear();
    m_strSummary.clear();
    const int level = CFilePropTree::GetItemLevel(item);
    switch (m_nCurrentTab) {
    case CFilePropDlg::TabMethod:
        if (level == CFilePropDlg::ItemLevelDataSet) {
            // The control is only placed and shown here. Its content is whatever ShowMethod last
            // loaded.
            if (m_method) {
                if (m_history)
                    m_history->hide();
                m_summary->hide();
                m_method->setGeometry(content);
                m_method->show();
            }
        } else {
            if (m_method)
                m_method->hide();
            showNoInformation();
            m_summary->show();
        }
        break;
    case CFilePropDlg::TabHistory:
        if (level == CFilePropDlg::ItemLevelDataSet) {
            if (m_history) {
                m_summary->hide();
                if (m_method)
                    m_method->hide();
                // ShowHistory leaves the control untouched when a data set has no events, so
                // without this the previous data set's history would stay visible.
                m_historyControl->Clear();
                ShowHistory(item);
                m_history->setGeometry(content);
                m_history->show();
                m_history->repaint();
            }
        } else {
            if (m_history)
                m_history->hide();
            showNoInformation();
            m_summary->show();
        }
        break;
    // Any tab other than method and history counts as the summary. The null item makes ShowSummary
    // write the no-information line.
    default:
        if (m_history)
            m_history->hide();
        if (m_method)
            m_method->hide();
        ShowSummary(level == CFilePropDlg::ItemLevelDataSet ? item : nullptr);
        m_summary->show();
        break;
    }
}

void CFilePropPages::ShowHistory(QTreeWidgetItem* item)
{
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    CHistoryEventArray* events = nullptr;
    if (m_historyControl && m_pMemory->GetHistory(n.file, n.storage, n.dataSet, &events) && events)
        m_historyControl->SetHistoryEvents(*events);
}

// The stored method is looked up before the control is reset, so a failed lookup leaves the
// control as it was.
void CFilePropPages::ShowMethod(QTreeWidgetItem* item)
{
    if (!m_method)
        return;
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    CMemoryStorage* stored = nullptr;
    if (!m_pMemory->GetMethodStorage(n.file, n.storage, n.dataSet, &stored) || !stored)
        return;
    m_method->ResetControl();
    if (IUnknown* control = m_method->GetControlUnknown())
        stored->Restore(control, FALSE, FALSE);
}

// Writes one row of two columns, with further lines of the value under the second column. Label
// "X:" with value "A\r\nB" becomes "\tX:\tA\r\n\t\tB\r\n". An empty value still splits into one
// empty string, so front() is valid, and two empty arguments give a blank row.
void CFilePropPages::AddSummaryLine(const QString& label, const QString& value)
{
    const QStringList lines = value.split(QStringLiteral("\r\n"));
    QString text = QStringLiteral("\t%1\t%2\r\n").arg(label, lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QStringLiteral("\t\t%1\r\n").arg(lines[i]);
    appendSummary(text);
}

// A null item is allowed: namesOf answers empty names for it, and the test below stops before
// memory is asked.
void CFilePropPages::ShowSummary(QTreeWidgetItem* item)
{
    CSpcDataSetInfo* info = nullptr;
    const CFilePropTree::Names n = CFilePropTree::namesOf(item);
    if (!item || !m_pMemory->GetDataSetInfo(n.file, n.storage, n.dataSet, &info) || !info) {
        appendSummary(spectrumString(IDS_FILEPROP_NO_INFORMATION));
        return;
    }
    auto label = [](UINT id) { return spectrumString(id) + QLatin1Char(':'); };
    // Flags 1/1 (GLP/security) give GLP, 0/1 security and 0/0 regular. Every other pair, such as
    // 1/0, keeps the invalid text.
    UINT mode = IDS_MODE_INVALID;
    if (info->m_bGLPMode == 1 && info->m_bSecurityMode == 1)
        mode = IDS_MODE_GLP;
    else if (info->m_bGLPMode == 0 && info->m_bSecurityMode == 1)
        mode = IDS_MODE_SECURITY;
    else if (info->m_bGLPMode == 0 && info->m_bSecurityMode == 0)
        mode = IDS_MODE_REGULAR;
    QString attachments;
    // Each attachment ends with CR LF, so AddSummaryLine puts each on its own row and, after the
    // last one, adds a row with empty columns.
    for (const CAttachmentInfo& a : info->m_arrAttachments)
        attachments += a.m_strSerialNumber.isEmpty()
                           ? QStringLiteral("%1 %2\r\n").arg(a.m_strModel, a.m_strSerialNumber)
                           : QStringLiteral("%1 (%2)\r\n").arg(a.m_strModel, a.m_strSerialNumber);
    AddSummaryLine(spectrumString(IDS_FILEPROP_SOFTWARE), {});
    AddSummaryLine(label(IDS_FILEPROP_SOFTWARE_NAME), info->m_strSoftwareName);
    AddSummaryLine(label(IDS_FILEPROP_VERSION), info->m_strSoftwareVersion);
    AddSummaryLine(label(IDS_FILEPROP_MODE), documentString(IDS_FILEPROP_MODE_FORMAT, spectrumString(mode)));
    AddSummaryLine({}, {});
    AddSummaryLine(spectrumString(IDS_FILEPROP_DATA), {});
    // Only state 1 reads as modified; every other value is reported as raw.
    AddSummaryLine(label(IDS_FILEPROP_DATA_IS),
                   spectrumString(info->m_nDataState == 1 ? IDS_DATA_MODIFIED : IDS_DATA_RAW));
    AddSummaryLine(label(IDS_FILEPROP_ANALYST), info->m_strAnalyst);
    AddSummaryLine(
        label(IDS_FILEPROP_DATE_TIME),
        QStringLiteral("%1 %2").arg(info->m_dtCreated.DateFormat(), info->m_dtCreated.TimeFormat()));
    AddSummaryLine(label(IDS_FILEPROP_COMMENT), info->m_strComment);
    AddSummaryLine({}, {});
    AddSummaryLine(spectrumString(IDS_FILEPROP_INSTRUMENT), {});
    AddSummaryLine(label(IDS_FILEPROP_INSTRUMENT_NAME), info->m_strInstrumentName);
    AddSummaryLine(label(IDS_FILEPROP_INSTRUMENT_TYPE), info->m_strInstrumentType);
    AddSummaryLine(label(IDS_FILEPROP_MODEL_SERIAL), attachments);
}

// Hidden pages are resized too. For the edit this matters most, since ShowItemContent places the
// other two itself but never the edit.
void CFilePropPages::SetGeometry(const QRect& content)
{
    m_summary->setGeometry(content);
    if (m_method)
        m_method->setGeometry(content);
    if (m_history) {
        m_history->setGeometry(content);
        m_history->repaint();
    }
}

// The pointers are cleared, so the destructor may call this again after the dialog has done so.
// m_historyControl holds no reference of its own and must not outlive the wrapper.
void CFilePropPages::Release()
{
    delete m_method;
    m_method = nullptr;
    m_historyControl = nullptr;
    delete m_history;
    m_history = nullptr;
}

} // namespace Spectrum
