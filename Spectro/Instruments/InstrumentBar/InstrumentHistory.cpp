/*
 * Keeps and shows a log of events for each instrument, stored as a structured storage file. The
 * base list turns the open log into model rows and carries out copying, clearing and transfer. The
 * derived list finds the current instrument's file and counts nested openings, so that the virtual
 * EnsureOpen and Close bracket an operation. The extension puts that list into the output tab,
 * subscribes to the instrument bar and answers its notifications by reloading the list or deleting
 * a file. Rows are copies of the events, so they stay visible after the log is closed.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentHistory.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Platform/Base/UserData.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QThread>

namespace InstrumentBar {

namespace {

// Exclusive sharing keeps other openings out while the log is held, and transacted mode keeps
// changes apart from the file until they are committed.
constexpr DWORD kFileMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;
constexpr int kEntryRole = Qt::UserRole + 1; // the event number of a row
constexpr LONG kHistoryCategory = 2;

// Shows the table text of the id unless a finished text is passed, as MoveAside does after filling
// in %1 and %2. The result is the button pressed, such as IDYES.
int say(UINT id, UINT style, const QString& text = {})
{
    TevUtil::Message m;
    m.id = id;
    m.text = text.isEmpty() ? barString(id) : text;
    m.style = style;
    return TevUtil::messageService().show(m);
}

QString formatTime(const QDateTime& time)
{
    return TevUtil::CIntlDateTime(time).Format();
}

QString loggedInFullName()
{
    ComPtr<ITEVSecurityStore> store = Glue::securityStore();
    QString user, fullName, group;
    if (store && store->GetCurrentUser(&user, &fullName, &group))
        return fullName;
    return {};
}

// A missing container or a failing query counts as not compliant, which permits Clear and disables
// Transfer.
bool glpCompliant()
{
    ComPtr<ITEVContainer> container = Glue::container();
    LONG value = 0;
    return container && SUCCEEDED(container->GetAmbientProperty(TEV_AMBIENT_GLP_COMPLIANT, VT_BOOL, &value)) && value > 0;
}

ComPtr<ILIMSConnection> limsConnection()
{
    ComPtr<ITEVContainer> container = Glue::container();
    return container ? container.as<ILIMSConnection>() : ComPtr<ILIMSConnection>();
}

// The rows' text for the clipboard and for dragging.
class EventLogModel final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    // A selected row arrives as one index for each cell, so two rows of three columns give six
    // indexes, which are reduced to two row numbers. Sorting puts the lines in list order,
    // whatever order the rows were selected in.
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        QList<int> rows;
        for (const QModelIndex& i : indexes)
            if (!rows.contains(i.row()))
                rows << i.row();
        std::sort(rows.begin(), rows.end());
        auto* data = new QMimeData;
        data->setText(linesOf(rows));
        return data;
    }
    QString linesOf(const QList<int>& rows) const
    {
        QString text;
        for (int r : rows)
            text += item(r, 0)->text() + QLatin1Char('\t') + item(r, 1)->text() + QLatin1Char('\t') + item(r, 2)->text() +
                    QStringLiteral("\r\n");
        return text;
    }
};

} // namespace

// ---- List of one log ------------------------------------------------------------------------------

CEventLogListCtrl::CEventLogListCtrl(QWidget* parent) : QTreeView(parent), m_model(new EventLogModel(0, 3, this))
{
    setObjectName(QString::number(IDC_HISTORY_LIST));
    m_model->setHorizontalHeaderLabels(
        {barString(IDS_HISTORY_DESCRIPTION), barString(IDS_HISTORY_DATE), barString(IDS_HISTORY_USER)});
    // Sorting uses the raw values that FillFromLog stores under this role, so dates are ordered as
    // QDateTime and not by their formatted text.
    m_model->setSortRole(Qt::UserRole);
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setColumnWidth(DescriptionColumn, 300);
    // Wide enough for a date and time in the user's format.
    setColumnWidth(DateColumn, std::max(125, fontMetrics().horizontalAdvance(formatTime(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)))) + 12));
    setColumnWidth(UserColumn, 100);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
    // The view's own sorting is not switched on. SortBy therefore has to move the indicator and
    // sort the model itself.
    connect(header(), &QHeaderView::sectionClicked, this, &CEventLogListCtrl::SortBy);
}

CEventLogListCtrl::~CEventLogListCtrl() = default;

bool CEventLogListCtrl::Open(const QString& path)
{
    // The call is qualified because the derived Close counts openings and returns at once at zero,
    // which is the count while this method runs for that class.
    CEventLogListCtrl::Close();
    ComPtr<IStorage> file;
    const HRESULT hr = StgOpenStorage(path, kFileMode, file.put());
    if (hr == STG_E_FILENOTFOUND)
        return CreateNew(path);
    if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION || hr == STG_E_ACCESSDENIED)
        return false; // held by another process, or not ours to touch: not damaged
    if (SUCCEEDED(hr)) {
        auto log = std::make_unique<CEventLog>();
        if (log->Open(file.get())) {
            m_file = file;
            m_log = std::move(log);
            FillFromLog();
            return true;
        }
        // The file opened as a storage but not as a log. The exclusive hold is given up here so
        // that MoveAside can rename the file.
        file.reset();
    } else if (hr != STG_E_FILEALREADYEXISTS && hr != STG_E_INVALIDHEADER && hr != STG_E_DOCFILECORRUPT) {
        // Of the failures, only the three codes tested above lead on to MoveAside; after any other
        // one the file stays where it is.
        return false;
    }
    // Not a readable log, or one whose streams disagree with its header: kept aside for the user,
    // never deleted nor appended to, and the new log says where it went.
    QString aside;
    // If the rename fails, CreateNew is not tried and the unreadable file keeps its name.
    if (!MoveAside(path, aside) || !CreateNew(path))
        return false;
    // Written straight to m_log: the derived AddEntry would call EnsureOpen while its count is
    // still zero, and so open and close the file a second time.
    m_log->AddEvent(m_now(), kHistoryCategory, loggedInFullName(),
                    barString(IDS_LOG_STARTED_AFTER_DAMAGE).arg(path, aside));
    // CreateNew filled the list before this event existed, so it is filled again.
    FillFromLog();
    return true;
}

bool CEventLogListCtrl::MoveAside(const QString& path, QString& aside)
{
    aside = path + QStringLiteral(".unreadable-") +
            m_now().toString(QStringLiteral("yyyyMMddhhmmss"));
    // QFile::rename does not overwrite. If the same log is set aside twice within one second, the
    // second rename fails and Open with it, and the first copy is kept.
    if (!QFile::rename(path, aside))
        return false;
    say(IDS_LOG_MOVED_ASIDE, MB_OK | MB_ICONWARNING, barString(IDS_LOG_MOVED_ASIDE).arg(path, aside));
    return true;
}

bool CEventLogListCtrl::CreateNew(const QString& path)
{
    ComPtr<IStorage> file;
    // kFileMode does not contain STGM_CREATE, so an existing file makes this call fail and is not
    // replaced.
    if (FAILED(StgCreateDocfile(path, kFileMode, file.put())))
        return false;
    auto log = std::make_unique<CEventLog>();
    if (!log->Create(file.get()))
        return false;
    // The members are set only after the log has been created, so a failure leaves the list
    // without an open log.
    m_file = file;
    m_log = std::move(log);
    FillFromLog();
    return true;
}

void CEventLogListCtrl::Close()
{
    // The log goes first because it was opened on the storage that m_file holds.
    m_log.reset();
    m_file.reset();
}

// The base list remembers no path that it could open, so it only reports the state. The derived
// list opens the current instrument's file here.
bool CEventLogListCtrl::EnsureOpen()
{
    return IsLogOpen();
}

bool CEventLogListCtrl::AddEntry(const QString& text)
{
    if (!IsLogOpen())
        return false;
    if (!m_log->AddEvent(m_now(), kHistoryCategory, loggedInFullName(), text))
        return false;
    // Reading the whole log again puts the new event at its sorted place.
    FillFromLog();
    return true;
}

void CEventLogListCtrl::Reload()
{
    // Emptied before the test, so that a closed log leaves no rows of an earlier one behind.
    m_model->removeRows(0, m_model->rowCount());
    if (IsLogOpen())
        FillFromLog();
}

void CEventLogListCtrl::FillFromLog()
{
    m_model->removeRows(0, m_model->rowCount());
    if (!IsLogOpen())
        return;
    CEventLogIterator it(m_log.get());
    EVENT_LOG_ENTRY e;
    while (it.Next(e)) {
        auto* description = new QStandardItem(e.description);
        description->setData(e.description, Qt::UserRole);
        description->setData(int(e.number), kEntryRole);
        auto* time = new QStandardItem(formatTime(e.time));
        time->setData(e.time, Qt::UserRole);
        auto* user = new QStandardItem(e.user);
        user->setData(e.user, Qt::UserRole);
        m_model->appendRow({description, time, user});
    }
    // Rows were appended in the order the iterator gave them, so the user's chosen order is
    // restored after each fill.
    m_model->sort(m_sortColumn, m_sortOrder);
}

int CEventLogListCtrl::rowCount() const
{
    return m_model->rowCount();
}

QString CEventLogListCtrl::cellText(int row, int column) const
{
    // A cell outside the model has no item and gives an empty string.
    const QStandardItem* item = m_model->item(row, column);
    return item ? item->text() : QString();
}

QString CEventLogListCtrl::selectedText() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // The cast holds because the constructor creates the model as an EventLogModel.
    return static_cast<EventLogModel*>(m_model)->linesOf(rows);
}

// The list starts with dates ascending. A click on the date header makes them descending, a click
// on the user header then sorts users ascending, and going back to the date header starts
// ascending again.
void CEventLogListCtrl::SortBy(int column)
{
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        m_sortColumn = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
    m_model->sort(m_sortColumn, m_sortOrder);
}

bool CEventLogListCtrl::IsCopyEnabled() const
{
    return selectionModel()->hasSelection();
}

// Clear and Transfer exclude each other: under GLP compliance events can leave the list only by a
// transfer, otherwise only by clearing. Neither is enabled for an empty list.
bool CEventLogListCtrl::IsClearEnabled() const
{
    return rowCount() > 0 && !glpCompliant();
}

bool CEventLogListCtrl::IsTransferEnabled() const
{
    if (rowCount() == 0 || !glpCompliant())
        return false;
    ComPtr<ILIMSConnection> lims = limsConnection();
    return lims && lims->IsAvailable();
}

// The enabled states are taken while the menu is built, so a new menu is made for each showing.
// The caller deletes it.
QMenu* CEventLogListCtrl::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(barString(IDR_HISTORY_MENU), parent);
    menu->setObjectName(QString::number(IDR_HISTORY_MENU));
    auto add = [menu](UINT id, bool enabled) {
        QAction* a = menu->addAction(barString(id));
        a->setObjectName(QString::number(id));
        a->setEnabled(enabled);
        return a;
    };
    connect(add(ID_HISTORY_COPY, IsCopyEnabled()), &QAction::triggered, this, &CEventLogListCtrl::OnCopy);
    menu->addSeparator();
    connect(add(ID_HISTORY_CLEAR, IsClearEnabled()), &QAction::triggered, this, &CEventLogListCtrl::OnClear);
    connect(add(ID_HISTORY_TRANSFER, IsTransferEnabled()), &QAction::triggered, this, &CEventLogListCtrl::OnTransfer);
    return menu;
}

void CEventLogListCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // exec() returns when the menu has closed. Without the unique_ptr each menu would remain as a
    // child of the list until the list itself is destroyed.
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    menu->exec(e->globalPos());
}

void CEventLogListCtrl::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        OnCopy();
        return;
    }
    // The key press brings no pointer position, so the menu opens at the centre of the current
    // cell. The modifiers are compared for equality, so Ctrl+Shift+F10 does not match.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        std::unique_ptr<QMenu> menu(CreateContextMenu(this));
        menu->exec(viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        return;
    }
    QTreeView::keyPressEvent(e);
}

void CEventLogListCtrl::OnCopy()
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps its content.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CEventLogListCtrl::OnClear()
{
    if (rowCount() == 0 || say(IDS_CLEAR_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // EnsureOpen and Close form a pair: in the derived list one adds an opening and the other
    // takes it away. Close therefore belongs inside this branch.
    if (EnsureOpen()) {
        m_log->Clear();
        Close();
    }
    m_model->removeRows(0, m_model->rowCount());
}

// Needs an open log. Each event becomes one UTF-8 line of description, user and time, whereas the
// clipboard text has the time before the user.
bool CEventLogListCtrl::WriteTransferFile(const QString& path)
{
    QFile file(path);
    // NewOnly turns an existing file into an error, which also covers one that appeared after
    // OnTransfer chose the name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Done while the file is still empty, before any event is written to it.
    Platform::makeFilePrivate(file, path);
    bool ok = true;
    CEventLogIterator it(m_log.get());
    EVENT_LOG_ENTRY e;
    while (ok && it.Next(e)) {
        const QByteArray line = (e.description + QLatin1Char('\t') + e.user + QLatin1Char('\t') + formatTime(e.time)).toUtf8() + "\r\n";
        // write() returns the number of bytes taken or -1, so a short write ends the loop as well.
        ok = file.write(line) == line.size();
    }
    // flush() stands first so that it runs even after a failed write.
    ok = file.flush() && ok;
    file.close();
    // The error state is read after close(), so a failure in closing counts too.
    return ok && file.error() == QFileDevice::NoError;
}

void CEventLogListCtrl::OnTransfer()
{
    if (say(IDS_TRANSFER_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Logged before the file is written, so the attempt is itself among the transferred events.
    // The derived AddEntry closes the log again, which is why EnsureOpen follows.
    AddEntry(barString(IDS_TRANSFER_ATTEMPT));
    if (!EnsureOpen()) {
        say(IDS_TRANSFER_FAILED, MB_OK | MB_ICONWARNING);
        return;
    }
    const QString stamp = m_now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = TEVGetContainerPath() + stamp + QStringLiteral(".ihl");
    // For the stamp 20280305101530 the first name tried is 20280305101530.ihl, then
    // 20280305101530_1.ihl, then 20280305101530_2.ihl, until one is free.
    for (int i = 1; QFile::exists(path); ++i)
        path = TEVGetContainerPath() + stamp + QStringLiteral("_%1.ihl").arg(i);
    // The log is cleared only when every line reached the file and the LIMS program took it.
    bool done = WriteTransferFile(path);
    if (done) {
        ComPtr<ILIMSConnection> lims = limsConnection();
        done = lims && lims->Transfer(path, 0, loggedInFullName());
    }
    if (done)
        done = m_log->Clear();
    Close();
    if (done) {
        m_model->removeRows(0, m_model->rowCount());
    } else {
        say(IDS_TRANSFER_FAILED, MB_OK | MB_ICONWARNING);
    }
    // Comes after Close, because the derived AddEntry opens the file for itself. After a
    // successful transfer this is the first event of the emptied log.
    AddEntry(barString(done ? IDS_TRANSFER_DONE : IDS_TRANSFER_FAILED_EVENT));
}

// ---- The current instrument's list -----------------------------------------------------------------

bool CInstrumentBarEventLogListCtrl::Open(const QString& path)
{
    // A nested call only raises the count and keeps the file that is already open, whatever path
    // it passes. With one opening held, a nested Open makes two, its Close goes back to one, and
    // the outer Close reaches zero and closes the file.
    if (m_openCount > 0) {
        ++m_openCount;
        return true;
    }
    if (!CEventLogListCtrl::Open(path))
        return false;
    m_openCount = 1;
    return true;
}

void CInstrumentBarEventLogListCtrl::Close()
{
    // A Close without an opening is ignored, so the count does not fall below zero.
    if (m_openCount == 0)
        return;
    if (--m_openCount == 0)
        CEventLogListCtrl::Close();
}

// False means that the current instrument could not be determined. EnsureOpen reports that to the
// user, but stays silent on true with an empty path.
bool CInstrumentBarEventLogListCtrl::GetCurrentLogPath(QString& path) const
{
    path.clear();
    ComPtr<IUnknown> driver;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, driver, name);
    if (hr == TEV_E_NO_INSTRUMENT)
        return true;
    if (FAILED(hr))
        return false;
    // A name that the bar refuses to load never becomes a file name.
    if (!IsUsableInstrumentName(name))
        return true;
    // No separator is inserted, so the container path has to end with one. OnInstrumentRemoved
    // builds the same file name and has to change together with this line.
    path = TEVGetContainerPath() + name + QStringLiteral(".ilg");
    return true;
}

bool CInstrumentBarEventLogListCtrl::EnsureOpen()
{
    QString path;
    const bool found = GetCurrentLogPath(path);
    if (found && path.isEmpty())
        return false; // no current instrument: nothing to say
    if (found && Open(path))
        return true;
    say(IDS_LOG_OPEN_ERROR, MB_OK | MB_ICONWARNING);
    return false;
}

bool CInstrumentBarEventLogListCtrl::AddEntry(const QString& text)
{
    if (!EnsureOpen())
        return false;
    // The base method requires the open log that EnsureOpen has just provided. Close gives that
    // opening back whether or not the event was added.
    const bool added = CEventLogListCtrl::AddEntry(text);
    Close();
    return added;
}

void CInstrumentBarEventLogListCtrl::Reload()
{
    CEventLogListCtrl::Reload();
    if (m_openCount > 0) // the list shows the open log already
        return;
    // Opening the file fills the list as a side effect, so nothing more is read before the Close
    // below. Without a current instrument the list stays empty.
    if (!EnsureOpen())
        return;
    Close();
}

// ---- Extension --------------------------------------------------------------------------------------

CInstrumentHistoryExtension::CInstrumentHistoryExtension()
{
    // Holds the module for the lifetime of this object; the destructor releases it.
    Platform::Com::thisModule().lock();
}

CInstrumentHistoryExtension::~CInstrumentHistoryExtension()
{
    // The list's code belongs to this module, so the list is destroyed before the lock is given
    // up. If the tab window has already deleted its child, the QPointer is null and the delete
    // does nothing.
    delete m_list.data();
    Platform::Com::thisModule().unlock();
}

HRESULT CInstrumentHistoryExtension::Initialize(const Platform::Registry::Key& key, LONG)
{
    const BarResourceScope scope;
    m_key = key;
    ComPtr<ITEVContainer> container = Glue::container();
    QWidget* tabWindow = nullptr;
    // Testing m_list keeps a repeated call from making a second list. Without an output tab there
    // is no list, and AddEntry then returns E_UNEXPECTED.
    if (container && SUCCEEDED(container->GetOutputTab(&tabWindow)) && tabWindow && !m_list) {
        m_outputTab = tabWindow;
        m_list = new CInstrumentBarEventLogListCtrl(tabWindow);
        if (auto* tabs = qobject_cast<QTabWidget*>(tabWindow))
            tabs->addTab(m_list, barString(IDS_HISTORY_TAB));
    }
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    // DWORD(-1) stands for no subscription; Destroy tests for it.
    DWORD cookie = DWORD(-1);
    if (bar && SUCCEEDED(bar->Advise(this, &cookie)))
        m_cookie = cookie;
    // Shows the current instrument's history at once, without waiting for a change notification.
    if (m_list)
        m_list->Reload();
    return S_OK;
}

HRESULT CInstrumentHistoryExtension::Destroy(LONG)
{
    const BarResourceScope scope;
    if (m_cookie != DWORD(-1)) {
        if (ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar())
            bar->Unadvise(m_cookie);
        m_cookie = DWORD(-1);
    }
    if (m_list) {
        // removeTab() does not delete the page, so the delete below is needed. It also turns
        // m_list into null, which the other methods test.
        if (auto* tabs = qobject_cast<QTabWidget*>(m_outputTab.data()))
            tabs->removeTab(tabs->indexOf(m_list));
        delete m_list.data();
    }
    return S_OK;
}

HRESULT CInstrumentHistoryExtension::AddEntry(const char* text)
{
    // The text is copied here because a queued call runs after this method has returned, when the
    // caller's buffer may be gone. Null becomes an empty line.
    const QString line = QString::fromUtf8(text ? text : "");
    QPointer<CInstrumentBarEventLogListCtrl> list = m_list;
    if (!list)
        return E_UNEXPECTED;
    if (QThread::currentThread() != list->thread()) {
        // Queued calls to one receiver run in the order they were made.
        QMetaObject::invokeMethod(
            list.data(),
            [list, line] {
                // This runs later on the list's thread, outside any scope of the caller, so it
                // sets its own. The list may have been deleted by then, hence the test of the
                // QPointer.
                const BarResourceScope scope;
                if (list)
                    list->AddEntry(line);
            },
            Qt::QueuedConnection);
        // Success here means only that the line was queued, not that it was written.
        return S_OK;
    }
    const BarResourceScope scope;
    return list->AddEntry(line) ? S_OK : E_UNEXPECTED;
}

HRESULT CInstrumentHistoryExtension::OnInstrumentChanged()
{
    const BarResourceScope scope;
    if (m_list)
        m_list->Reload();
    return S_OK;
}

HRESULT CInstrumentHistoryExtension::OnInstrumentRemoved(const char* name)
{
    const QString n = QString::fromUtf8(name ? name : "");
    // The name becomes part of a path, and one with a separator would lead out of the container
    // folder. Such a name, or an empty one, deletes nothing.
    if (!n.isEmpty() && IsUsableInstrumentName(n))
        QFile::remove(TEVGetContainerPath() + n + QStringLiteral(".ilg"));
    return S_OK;
}

} // namespace InstrumentBar
