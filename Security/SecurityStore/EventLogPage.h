// CEventLogPropertyPage: the event-log page of the administration sheet. It shows the audit log,
// newest first, in a list that keeps one small value per event and formats its texts only when
// they are shown (large logs stay quick); a header click sorts. It saves the shown log as
// comma-separated text, deletes all events, and hands the whole log to the laboratory information
// management system as an ".ELG" file, after which the local log holds only the hand-over event.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class QPushButton;
class QTreeView;

namespace Security {

class CSecurityStore;

// One row of the log: what the table holds, the date and time as stored ("yyyy-MM-dd HH:mm:ss",
// local time, which sorts as the times do).
struct EventLogEntry {
    qint64 id = 0;
    QString event;
    QString userName;
    QString dateTime;
};

class CEventLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<EventLogEntry> entries);
    const std::vector<EventLogEntry>& entries() const { return m_entries; }
    // Columns 0 and 1 by their texts byte for byte (UTF-8), direction 1 ascending; column 2 by
    // date and time, direction 1 newest first. Events of the same second go by the order they were
    // written in.
    void sortEntries(int column, int direction);
    // The text of a cell as shown; the date and time in the user's locale.
    QString text(int row, int column) const;
    static QString formatDateTime(const QString& stored);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<EventLogEntry> m_entries;
};

// Reads the whole log in the order it was written; a read error ends the reading, what was read
// stays.
std::vector<EventLogEntry> readEventLog(CSecurityStore& store);

// The .ELG file of a hand-over: in folder, named by the local time; a name taken by anything (file,
// folder, link) gets the suffix "_1", "_2" ...
QString eventLogTransferPath(const QString& folder, const QDateTime& now);

class CEventLogPropertyPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CEventLogPropertyPage(CSecurityStore* store = nullptr);
    ~CEventLogPropertyPage() override;

    QTreeView* list() const { return m_list; }
    CEventLogModel* model() const { return m_model; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* transferButton() const { return m_transfer; }
    QPushButton* deleteButton() const { return m_delete; }
    int sortColumn() const { return m_nSortColumn; }
    int sortDirection() const { return m_nSortDirection; }

    BOOL OnSetActive() override;
    void FillList();
    void Sort(int column);
    void OnSaveAsText();
    void OnDeleteAll();
    void OnTransfer();
    // Writes the shown rows with their header as comma-separated text; FALSE with the cause.
    bool WriteText(const QString& path, QString& error) const;
    // The folder the export's file dialog starts in: the folder of the last export in this run of
    // the program while it exists, else the user's documents folder, else the home folder.
    static QString ExportFolder();

protected:
    BOOL OnInitDialog() override;
    // The file the export goes to; empty when the user cancelled.
    virtual QString AskExportPath();

private:
    void sortRows();
    void deleteAllEvents();

    CSecurityStore* m_pOwner;
    QTreeView* m_list;
    CEventLogModel* m_model;
    QPushButton* m_save;
    QPushButton* m_transfer;
    QPushButton* m_delete;
    int m_nSortDirection = 1; // 1: newest first (date) or ascending (texts)
    int m_nSortColumn = 2;
};

} // namespace Security
