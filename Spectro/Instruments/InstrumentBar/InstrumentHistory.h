// The instrument history: the list of one event log file, the list that follows the current
// instrument, and the extension that shows it as the "Instrument History" tab of the container's
// output window and takes the lines of drivers and modules.
//
// The log file is open only while an operation runs (add, reload, clear, transfer), so that other
// processes and the deletion on removal reach it in between. The lists belong to the
// user-interface thread; IInstrumentHistory::AddEntry from another thread is queued to it.
#pragma once

#include "Container/Interfaces/IInstrumentHistory.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Instruments/InstrumentBar/EventLog.h"

#include <QDateTime>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>

class QMenu;
class QStandardItemModel;

namespace InstrumentBar {

class CEventLogListCtrl : public QTreeView {
    Q_OBJECT
public:
    enum Column { DescriptionColumn = 0, DateColumn = 1, UserColumn = 2 };

    explicit CEventLogListCtrl(QWidget* parent = nullptr);
    ~CEventLogListCtrl() override;

    // Opens (or creates) the log file and shows its events. A file that is not a readable log, or
    // whose records disagree with its header, is moved aside as
    // "<file>.unreadable-<yyyymmddhhmmss>" (the user is told) and a new log is started with an
    // event that names both; a file that another process holds is left alone and does not open.
    virtual bool Open(const QString& path);
    virtual void Close();
    // Adds an event (now, category 2, the logged-in user's full name) and shows the list again.
    virtual bool AddEntry(const QString& text);
    virtual void Reload();
    bool IsLogOpen() const { return m_log && m_log->IsOpen(); }

    int rowCount() const;
    QString cellText(int row, int column) const;
    // "description\tdate\tuser\r\n" for each selected row in list order.
    QString selectedText() const;
    void SortBy(int column); // a second call on the same column reverses the order
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The commands of the context menu and when each is enabled.
    QMenu* CreateContextMenu(QWidget* parent);
    bool IsCopyEnabled() const;
    bool IsClearEnabled() const;
    bool IsTransferEnabled() const;
    void OnCopy();
    void OnClear();
    void OnTransfer();
    // The clock that dates events and names transfer files (tests set a fixed one).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

protected:
    virtual bool EnsureOpen();
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void FillFromLog();
    CEventLog* log() const { return m_log.get(); }

private:
    bool CreateNew(const QString& path);
    bool MoveAside(const QString& path, QString& aside);
    bool WriteTransferFile(const QString& path);

    QStandardItemModel* m_model;
    ComPtr<IStorage> m_file;
    std::unique_ptr<CEventLog> m_log;
    int m_sortColumn = DateColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};

// The history list of the current instrument: nested operations share one opening of its file.
class CInstrumentBarEventLogListCtrl final : public CEventLogListCtrl {
    Q_OBJECT
public:
    using CEventLogListCtrl::CEventLogListCtrl;
    bool Open(const QString& path) override;
    void Close() override;
    bool AddEntry(const QString& text) override;
    void Reload() override;
    // The current instrument's log file ("<container folder><name>.ilg"); an empty path with true
    // when there is no current instrument (or its name cannot be a file name).
    bool GetCurrentLogPath(QString& path) const;

protected:
    bool EnsureOpen() override;

private:
    int m_openCount = 0;
};

class CInstrumentHistoryExtension final
    : public Platform::Com::ComObject<ITEVExtension, IInstrumentHistory, ITEVInstrumentBarSink> {
public:
    CInstrumentHistoryExtension();
    ~CInstrumentHistoryExtension() override;

    CInstrumentBarEventLogListCtrl* list() const { return m_list; }

    // ITEVExtension
    HRESULT Initialize(const Platform::Registry::Key& key, LONG reserved) override;
    HRESULT Create(QWidget*, UINT) override { return S_OK; }
    HRESULT Destroy(LONG reserved) override;
    // IInstrumentHistory
    HRESULT Initialize() override { return S_OK; }
    HRESULT AddEntry(const char* text) override;
    // ITEVInstrumentBarSink
    HRESULT CanChangeInstrument() override { return S_OK; }
    HRESULT OnInstrumentChanged() override;
    HRESULT OnInstrumentAdded(const char*) override { return S_OK; }
    HRESULT OnInstrumentRemoved(const char* name) override;
    HRESULT OnInstrumentUpdated() override { return S_OK; }

private:
    Platform::Registry::Key m_key;
    QPointer<CInstrumentBarEventLogListCtrl> m_list;
    QPointer<QWidget> m_outputTab;
    DWORD m_cookie = DWORD(-1);
};

} // namespace InstrumentBar
