// The three tabs of the method's summary page: the comments, the sample preparation (two edits)
// and the method's history (a list of description, date/time and user).
#pragma once

#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QTabWidget>

#include <vector>

class QPlainTextEdit;

namespace Photometric {

class CTwoTabCtrl : public QTabWidget, public PhotoTbl::CListViewTasks {
    Q_OBJECT
public:
    enum : int { IDC_COMMENTS = 1159, IDC_SAMPLE_PREPARATION = 1162, IDC_HISTORY = 1174 };
    // Set before Create: both edits become read-only.
    explicit CTwoTabCtrl(QWidget* parent = nullptr);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Makes the tabs and their children (once); the comments tab is shown.
    void Create();
    bool IsCreated() const { return m_created; }

    // Kept, and put into the edit once it exists.
    void SetCommentsText(const QString& text);
    void SetSamplePrepText(const QString& text);
    void GetCommentsText(QString& text) const;
    void GetSamplePrepText(QString& text) const;
    bool IsCommentsModified() const { return m_commentsModified; }
    bool IsSamplePrepModified() const { return m_samplePrepModified; }
    // One row per record, in order.
    void SetHistory(const std::vector<CHistoryData>& history);

    QPlainTextEdit* commentsEdit() const { return m_comments; }
    QPlainTextEdit* samplePrepEdit() const { return m_samplePrep; }
    PhotoTbl::CEntriesListCtrl* historyList() const { return m_history; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* makeEdit(int id, DWORD helpId, QString* kept, bool* modified);

    QString m_commentsText;
    QString m_samplePrepText;
    bool m_commentsModified = false;
    bool m_samplePrepModified = false;
    QPlainTextEdit* m_comments = nullptr;
    QPlainTextEdit* m_samplePrep = nullptr;
    PhotoTbl::CEntriesListCtrl* m_history = nullptr;
    bool m_historyFitted = false;
    bool m_created = false;
    bool m_readOnly = false;
};

} // namespace Photometric
