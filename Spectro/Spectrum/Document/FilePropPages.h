// CFilePropPages: the page area of the file properties dialog. For the selected data set it shows
// the method it was measured with, its history or a summary of its header; for anything else a
// line saying that there is no information.
#pragma once

#include <QRect>
#include <QString>
#include <QTextBlockFormat>

class QTextEdit;
class QTreeWidgetItem;
class QWidget;

namespace Spectrum {

class CHistory;
class CMemoryManager;
class CMethod;
class CSpectrumDoc;
struct ITEVHistoryControl;

class CFilePropPages {
public:
    // The summary edit is made at once (a child of the dialog); the other pages by CreateControls.
    CFilePropPages(QWidget* dialog, CSpectrumDoc* document);
    ~CFilePropPages();
    CFilePropPages(const CFilePropPages&) = delete;
    CFilePropPages& operator=(const CFilePropPages&) = delete;

    QTextEdit* summaryEdit() const { return m_summary; }
    CMethod* methodControl() const { return m_method; }
    CHistory* historyControl() const { return m_history; }
    int currentTab() const { return m_nCurrentTab; }
    void setCurrentTab(int tab) { m_nCurrentTab = tab; }
    // The summary text as written (CR LF line ends, tabs between the columns).
    QString summaryText() const { return m_strSummary; }

    // The summary's tab stops, hanging indent and line width.
    void ApplyParagraphFormat();
    // The method and history controls made in the page area; false when the history control
    // could not be made (the dialog goes on without its page).
    bool CreateControls(const QRect& content);
    // The current tab's page for the item (a data set, or anything else).
    void ShowItemContent(QTreeWidgetItem* item, const QRect& content);
    // The data set's method loaded into the method control.
    void ShowMethod(QTreeWidgetItem* item);
    void SetGeometry(const QRect& content);
    // The controls go before the dialog ends.
    void Release();

private:
    void ShowHistory(QTreeWidgetItem* item);
    void ShowSummary(QTreeWidgetItem* item);
    void AddSummaryLine(const QString& label, const QString& value);
    void appendSummary(const QString& text);
    void showNoInformation();

    QWidget* m_dialog;
    CSpectrumDoc* m_pDocument;
    CMemoryManager* m_pMemory;
    int m_nCurrentTab;
    QString m_strSummary;
    QTextBlockFormat m_paragraph;
    QTextEdit* m_summary = nullptr;
    CMethod* m_method = nullptr;                    // owned until released
    CHistory* m_history = nullptr;                  // owned until released
    ITEVHistoryControl* m_historyControl = nullptr; // the control's own, while m_history lives
};

} // namespace Spectrum
