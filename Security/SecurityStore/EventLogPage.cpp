/*
 * Reads the audit log from the database into a list model, which sorts and formats it, and
 * exports, deletes or hands over the log on request. FillList carries the rows from the table to
 * the list and sorts them by the column and direction the page remembers, so activation, deletion
 * and a completed transfer end with a fresh list in the user's order. The text export writes the
 * rows the model holds, as displayed, while the transfer reads the table itself. Deletion and
 * transfer empty the table first and write their own event afterwards, so the log still records
 * that it was cleared.
 */
#include "Security/SecurityStore/EventLogPage.h"
#include "Platform/Base/UserData.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Security/SqlCipher/UserName.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Interfaces/ILIMSConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace Security {

namespace {

// The folder of the last export while the program runs.
QString& lastExportFolder()
{
    // One value shared by all page objects of the process; it stays empty until an export has
    // succeeded.
    static QString folder;
    return folder;
}

// Template 13409, 210 x 220.
constexpr TemplatePlace kEventLogPlaces[] = {
    {IDC_EVENT_LIST, 7, 7, 196, 185, HIDC_EVENT_LIST},
    {IDC_SAVE_EVENTS, 7, 199, 60, 14, HIDC_SAVE_EVENTS},
    {IDC_TRANSFER_EVENTS, 75, 199, 60, 14, HIDC_TRANSFER_EVENTS},
    {IDC_DELETE_EVENTS, 143, 199, 60, 14, HIDC_DELETE_EVENTS},
};

// Control id 0 asks for the page's own title, as the constructor does.
QString eventLogText(int controlId)
{
    return securityStoreString(dialogTextId(IDD_EVENT_LOG_PAGE, controlId));
}

// A field of the text export: in double quotes, a double quote inside doubled.
QString quoted(QString field)
{
    // The field a"b comes out as "a""b", so a reader of the file can tell an inner quote from the
    // closing one.
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// A null connection counts as not available, so callers need no check of their own.
bool limsAvailable(ILIMSConnection* lims)
{
    return lims && lims->IsAvailable();
}

} // namespace

// ---- the model ----------------------------------------------------------------------------------

void CEventLogModel::setEntries(std::vector<EventLogEntry> entries)
{
    // The whole vector is exchanged, so a reset tells the view to drop every index it holds into
    // the old rows.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void CEventLogModel::sortEntries(int column, int direction)
{
    // Rows change places without persistent indexes being remapped, hence a full reset; the view
    // loses its selection with it.
    beginResetModel();
    const bool up = direction == 1;
    if (column == 2)
        std::sort(m_entries.begin(), m_entries.end(), [up](const EventLogEntry& a, const EventLogEntry& b) {
            // The stored form has fixed width and runs from year to second, so comparing text
            // compares times. The id breaks ties: of two events in one second with ids 7 and 8,
            // direction 1 puts 8 first, the other direction 7.
            const int c = a.dateTime.compare(b.dateTime);
            const bool older = c < 0 || (c == 0 && a.id < b.id);
            const bool newer = c > 0 || (c == 0 && a.id > b.id);
            return up ? newer : older;
        });
    else
        std::stable_sort(m_entries.begin(), m_entries.end(), [column, up](const EventLogEntry& a, const EventLogEntry& b) {
            // The sort is stable, so rows with equal texts keep the order they had before. Sorting
            // by date and then by user therefore leaves each user's events in date order.
            const int c = column == 0 ? compareUtf8(a.event, b.event) : compareUtf8(a.userName, b.userName);
            return up ? c < 0 : c > 0;
        });
    endResetModel();
}

QString CEventLogModel::formatDateTime(const QString& stored)
{
    // A stored value that does not parse is returned unchanged, so the row still shows what the
    // table holds.
    const QDateTime when = QDateTime::fromString(stored, QString::fromLatin1(kEventDateTimeFormat));
    return when.isValid() ? TevUtil::CIntlDateTime(when).Format(0) : stored;
}

// The view, through data(), and WriteText both take their cells from here, so the export carries
// the same escaping and local date format as the list.
QString CEventLogModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_entries.size()))
        return {};
    const EventLogEntry& e = m_entries[size_t(row)];
    // Control characters shown escaped: a stored line break or direction change must not make one
    // event look like two, or turn its text around.
    return column == 0 ? escapeControlCharacters(e.event)
           : column == 1 ? escapeControlCharacters(e.userName)
                         : formatDateTime(e.dateTime);
}

int CEventLogModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children. Without this check the tree view would find the full log again
    // beneath every row.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int CEventLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CEventLogModel::data(const QModelIndex& index, int role) const
{
    // The tool tip repeats the cell's text, which lets a cut-off cell be read in full.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant CEventLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the columns in text(): event, user, time.
    const UINT titles[] = {IDS_COLUMN_EVENT, IDS_COLUMN_FULL_NAME, IDS_COLUMN_DATE_TIME};
    return section >= 0 && section < 3 ? securityStoreString(titles[section]) : QVariant();
}

std::vector<EventLogEntry> readEventLog(CSecurityStore& store)
{
    std::vector<EventLogEntry> entries;
    if (!store.database())
        return entries;
    try {
        SqlStatement rows(*store.database(),
                          R"(SELECT "ID", "User Name", "Date/Time", "Event" FROM "EventLog" ORDER BY "ID")");
        // The query's column order differs from the struct's: id, event, user and time come from
        // result columns 0, 3, 1 and 2. A change to either order must be followed here.
        while (rows.next())
            entries.push_back({rows.intValue(0), rows.textValue(3), rows.textValue(1), rows.textValue(2)});
    } catch (const DatabaseError&) {
        // What was read stays.
    }
    return entries;
}

QString eventLogTransferPath(const QString& folder, const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir dir(folder);
    // exists() follows links and is false for a dangling one, hence the second test. If the plain
    // name and "_1" are taken, the result ends in "_2.ELG".
    QString name = stamp + QStringLiteral(".ELG");
    // Anything of that name counts as taken: a file, a folder, a link (also a dangling one).
    for (int n = 1; QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("%1_%2.ELG").arg(stamp).arg(n);
    return dir.filePath(name);
}

// ---- the page -----------------------------------------------------------------------------------

CEventLogPropertyPage::CEventLogPropertyPage(CSecurityStore* store) : CCSHelpPPG(IDD_EVENT_LOG_PAGE), m_pOwner(store)
{
    CLanguageResourceScope resources;
    setWindowTitle(eventLogText(0));
    // The widgets and the model get the page as parent, so Qt deletes them with it and the
    // destructor has nothing to do.
    m_list = new QTreeView(this);
    m_model = new CEventLogModel(this);
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // rows are laid out without measuring each
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setTextElideMode(Qt::ElideRight);
    // The view's own sorting stays off, so the header must be made clickable explicitly, or
    // sectionClicked would not be emitted and Sort never called.
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setStretchLastSection(false);
    m_save = new QPushButton(eventLogText(IDC_SAVE_EVENTS), this);
    m_transfer = new QPushButton(eventLogText(IDC_TRANSFER_EVENTS), this);
    m_delete = new QPushButton(eventLogText(IDC_DELETE_EVENTS), this);
    const std::pair<int, QWidget*> controls[] = {
        {IDC_EVENT_LIST, m_list},
        {IDC_SAVE_EVENTS, m_save},
        {IDC_TRANSFER_EVENTS, m_transfer},
        {IDC_DELETE_EVENTS, m_delete},
    };
    placeControls(this, controls, kEventLogPlaces);
    const DialogUnits du(this);
    // With an average character width of 8 and a line height of 16 pixels this is 420 x 440.
    setMinimumSize(du.x(210), du.y(220));
    connect(m_save, &QPushButton::clicked, this, [this] { OnSaveAsText(); });
    connect(m_transfer, &QPushButton::clicked, this, [this] { OnTransfer(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { Sort(column); });
}

CEventLogPropertyPage::~CEventLogPropertyPage() = default;

BOOL CEventLogPropertyPage::OnInitDialog()
{
    CLanguageResourceScope resources;
    CCSHelpPPG::OnInitDialog();
    // No database means nothing to show: the sheet, if the page lies in one, is ended and the rest
    // of the set-up is left out.
    if (!m_pOwner || !m_pOwner->database()) {
        TevUtil::AfxMessageBox(IDS_EVENTS_NOT_READ, MB_OK);
        if (CPropertySheet* s = sheet())
            s->EndDialog(3);
        return FALSE;
    }
    // 40, 30 and 30 % of the width, room kept for a vertical scroll bar; every column widens to
    // what it holds (no event, user or time is cut), the event takes at least what is left (the
    // list then scrolls sideways).
    const int client =
        m_list->contentsRect().width() - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The list is filled before the columns are measured, because sizeHintForColumn looks at the
    // rows present.
    FillList();
    int others = 0;
    for (int column : {1, 2}) {
        // QTreeView makes sizeHintForColumn protected, so the call goes through the base class,
        // where it is public; being virtual, it still runs the tree's version.
        const int wanted =
            std::max({client * 30 / 100, static_cast<QAbstractItemView*>(m_list)->sizeHintForColumn(column),
                      m_list->header()->sectionSizeHint(column)});
        m_list->header()->resizeSection(column, wanted);
        others += wanted;
    }
    // With 400 pixels and both other columns at their 120 minimum, the event gets at least 160. If
    // the user column needs 200, only 80 are left, the 40 % minimum of 160 wins, and the columns
    // total 480.
    m_list->header()->resizeSection(0,
                                    std::max({client - others, client * 40 / 100,
                                              static_cast<QAbstractItemView*>(m_list)->sizeHintForColumn(0),
                                              m_list->header()->sectionSizeHint(0)}));
    for (const TemplatePlace& p : kEventLogPlaces)
        SetControlHelpId(this, UINT(p.id), p.helpId);
    ILIMSConnection* lims = m_pOwner->limsConnection();
    m_transfer->setEnabled(limsAvailable(lims));
    // Where a LIMS is available the log can leave only by transfer, and where glpCompliant() holds
    // it cannot be deleted by hand at all.
    m_delete->setEnabled(!m_pOwner->glpCompliant() && !limsAvailable(lims));
    m_save->setEnabled(true);
    return TRUE;
}

BOOL CEventLogPropertyPage::OnSetActive()
{
    // Events may have been written since the page was last in front, so the table is read again;
    // before initialisation there is no list to refresh.
    if (isInitialized())
        FillList();
    return CCSHelpPPG::OnSetActive();
}

void CEventLogPropertyPage::FillList()
{
    WaitCursor wait;
    m_model->setEntries(m_pOwner ? readEventLog(*m_pOwner) : std::vector<EventLogEntry>{});
    // The rows arrive in id order, so each refill must be sorted again to match the header's
    // arrow.
    sortRows();
}

void CEventLogPropertyPage::sortRows()
{
    m_model->sortEntries(m_nSortColumn, m_nSortDirection);
    // The header's arrow points the way the rows go (for dates: newest first is descending).
    const bool ascending = m_nSortColumn == 2 ? m_nSortDirection != 1 : m_nSortDirection == 1;
    // This only moves the arrow; the rows were already sorted by the model above.
    m_list->header()->setSortIndicator(m_nSortColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CEventLogPropertyPage::Sort(int column)
{
    if (column < 0 || column > 2)
        return;
    // The choice is kept in the two members, which is why later refills come back in the same
    // order.
    headerClicked(column, m_nSortColumn, m_nSortDirection);
    sortRows();
}

bool CEventLogPropertyPage::WriteText(const QString& path, QString& error) const
{
    // Written beside the target and renamed over it when complete: a failure leaves an earlier
    // file as it was.
    QSaveFile file(path);
    // Unbuffered, so that a short write shows at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    // Done between opening and the first write, so no log text reaches the file before it.
    Platform::makeFilePrivate(file, path);
    QByteArray text;
    auto line = [&text](const QString& a, const QString& b, const QString& c) {
        text += (quoted(a) + QLatin1Char(',') + quoted(b) + QLatin1Char(',') + quoted(c)).toUtf8() + "\r\n";
    };
    // The same heading as the list's column: it holds the user's full name.
    line(securityStoreString(IDS_COLUMN_EVENT), securityStoreString(IDS_COLUMN_FULL_NAME),
         securityStoreString(IDS_COLUMN_DATE_TIME));
    for (int row = 0; row < m_model->rowCount(); ++row)
        line(m_model->text(row, 0), m_model->text(row, 1), m_model->text(row, 2));
    // The rename happens in commit(). After a short write commit() is not reached, and the
    // destructor of QSaveFile discards the temporary file.
    if (file.write(text) != text.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString CEventLogPropertyPage::AskExportPath()
{
    // The filter "ﾃｷｽﾄ (*.txt)|*.txt||" in the form of the file dialog.
    const QStringList parts = securityStoreString(IDS_TEXT_FILTER).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The first part is cut at its bracket and joined with the pattern from the second, giving
    // "ﾃｷｽﾄ (*.txt)". With fewer than two parts the dialog gets no filter.
    const QString filter = parts.size() >= 2 ? QStringLiteral("%1 (%2)").arg(parts[0].section(QLatin1Char('('), 0, 0).trimmed(), parts[1])
                                             : QString();
    QFileDialog dialog(nullptr, securityStoreString(IDS_SAVE_TEXT_TITLE), ExportFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(securityStoreString(IDS_TEXT_EXTENSION).mid(1));
    // The dialog must ask before an existing file is chosen, since WriteText replaces it without
    // asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void CEventLogPropertyPage::OnSaveAsText()
{
    CLanguageResourceScope resources;
    if (readEventLog(*m_pOwner).empty()) {
        TevUtil::AfxMessageBox(IDS_EVENT_LOG_EMPTY, MB_OK);
        return;
    }
    const QString path = AskExportPath();
    if (path.isEmpty())
        return;
    QString error;
    // The folder is remembered only after a successful write, so one that failed is not offered
    // next time.
    if (WriteText(path, error))
        lastExportFolder() = QFileInfo(path).absolutePath();
    else
        TevUtil::AfxMessageBox(securityStoreString(IDS_EXPORT_FAILED).arg(QDir::toNativeSeparators(path), error),
                               MB_OK | MB_ICONEXCLAMATION);
}

QString CEventLogPropertyPage::ExportFolder()
{
    // Never the program's working folder, which a user neither chose nor knows.
    for (const QString& folder :
         {lastExportFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void CEventLogPropertyPage::deleteAllEvents()
{
    // Writes no event itself; both callers do that after it returns.
    SqlStatement(*m_pOwner->database(), R"(DELETE FROM "EventLog")").run();
}

void CEventLogPropertyPage::OnDeleteAll()
{
    CLanguageResourceScope resources;
    if (TevUtil::AfxMessageBox(IDS_ASK_DELETE_EVENTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    deleteAllEvents();
    // Must follow the deletion, or this event would be deleted with the others.
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_EVENTS_DELETED));
    FillList();
}

void CEventLogPropertyPage::OnTransfer()
{
    CLanguageResourceScope resources;
    if (TevUtil::AfxMessageBox(IDS_ASK_TRANSFER, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    auto failed = [](const QString& cause) {
        TevUtil::AfxMessageBox(securityStoreString(IDS_TRANSFER_FAILED) + QStringLiteral("\r\n(") + cause.left(1024) +
                                   QLatin1Char(')'),
                               MB_OK | MB_ICONEXCLAMATION);
    };
    // Taken from the table in the order written, so the sorting on screen has no effect on the
    // file.
    const std::vector<EventLogEntry> events = readEventLog(*m_pOwner);
    if (events.empty()) {
        TevUtil::AfxMessageBox(IDS_NOTHING_TO_TRANSFER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QString path = eventLogTransferPath(QFileInfo(m_pOwner->path()).absolutePath(), QDateTime::currentDateTime());
    {
        // Created new, never through an existing name or link.
        QFile file(path);
        // NewOnly makes the open fail if the name was taken after eventLogTransferPath looked.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            failed(file.errorString());
            return;
        }
        QByteArray text;
        // One event per line, its fields parted by tabs. Escaping keeps a tab or line break inside
        // a text from being read as a separator.
        for (const EventLogEntry& e : events)
            text += QStringLiteral("%1\t%2\t%3\r\n")
                        .arg(escapeControlCharacters(e.event), escapeControlCharacters(e.userName),
                             CEventLogModel::formatDateTime(e.dateTime))
                        .toUtf8();
        // Leaving the enclosing block closes the file, so it is complete and closed before the
        // LIMS is given its path.
        if (file.write(text) != text.size()) {
            failed(file.errorString());
            return;
        }
    }
    QString user, fullName;
    m_pOwner->GetCurrentUser(&user, &fullName, nullptr);
    ILIMSConnection* lims = m_pOwner->limsConnection();
    // Nonzero only when the LIMS program started; otherwise the log stays as it is.
    if (!lims || !lims->Transfer(path, 0, fullName)) {
        TevUtil::AfxMessageBox(IDS_TRANSFER_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached only after Transfer reported success; the event written next is then the first entry
    // of the emptied log.
    deleteAllEvents();
    m_pOwner->WriteEvent(securityStoreString(IDS_EVENT_TRANSFERRED));
    FillList();
}

} // namespace Security
