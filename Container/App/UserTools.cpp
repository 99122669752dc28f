/*
 * Keeps the user's tools as a list in memory that mirrors numbered pairs of registry values, and
 * starts them by command id. Initialize must come first, since it opens the key that the other
 * operations read and write; until then they return NotInitialized. Edits change the list and
 * write it through WriteEntry and WriteCount, while Load builds it anew from the registry.
 * AppendToMenu puts each entry's command id on its menu item, and RunTool takes such an id back to
 * the entry and its command line. The registry writes and the program start go through virtual
 * methods, so a derived class can replace them.
 */
#include "Container/App/UserTools.h"

#include "Container/App/ContainerIds.h"
#include "Container/Settings/ContainerSettings.h"

#include <QAction>
#include <QMenu>

using Platform::Registry::Key;

namespace Container {

namespace {

const QString kCount = QStringLiteral("NumberOfTools");
QString toolValue(int index)
{
    return QStringLiteral("Tool#%1").arg(index);
}
QString commandLineValue(int index)
{
    return QStringLiteral("CommandLine#%1").arg(index);
}

} // namespace

UserTools::~UserTools() = default;

int UserTools::Initialize(const QString& appKeyPath, const QString& subkeyName)
{
    // A key left open by an earlier call is closed before m_key is filled again.
    m_key.close();
    Key::localMachine().create(appKeyPath + QLatin1Char('\\') + subkeyName, m_key);
    m_initialized = true;
    return Load();
}

int UserTools::Load()
{
    if (!m_initialized)
        return NotInitialized;
    // The old entries go before anything is read, so a missing, unreadable or zero count leaves an
    // empty list and still returns Success.
    m_entries.clear();
    DWORD stored = 0;
    if (m_key.queryDWord(kCount, stored) != ERROR_SUCCESS || stored == 0)
        return Success;
    // The limit is applied while the value is still unsigned, so a huge stored count cannot turn
    // negative in the cast. A stored 12 gives 9.
    const int n = int(std::min<DWORD>(stored, kMaxTools));
    for (int i = 0; i < n; ++i) {
        UserToolInfo entry;
        if (m_key.queryString(toolValue(i), entry.menuText) != ERROR_SUCCESS ||
            m_key.queryString(commandLineValue(i), entry.commandLine) != ERROR_SUCCESS)
            continue;
        // The id follows the registry index, not the place in the list: if pair 1 cannot be read,
        // pairs 0 and 2 get 30080 and 30082.
        entry.commandId = kFirstCommand + UINT(i);
        m_entries.push_back(std::move(entry));
    }
    return Success;
}

// Writing stops at the first failure, and what was written up to then stays. Pairs beyond the
// count are not touched, so a list that got shorter needs DeleteEntryValues as well, as in
// RemoveTool.
int UserTools::Save()
{
    if (!m_initialized)
        return NotInitialized;
    if (!WriteCount())
        return RegistryError;
    for (int i = 0; i < count(); ++i)
        if (!WriteEntry(i, m_entries[size_t(i)]))
            return RegistryError;
    return Success;
}

// The pair is written first and the count last, so the stored count never takes in a pair that is
// not there yet. With three tools the new pair gets index 3, and then the count becomes 4.
int UserTools::AddTool(const QString& menuText, const QString& commandLine)
{
    if (!m_initialized)
        return NotInitialized;
    if (count() >= kMaxTools)
        return ListFull;
    if (FindByText(menuText) >= 0)
        return DuplicateText;
    UserToolInfo entry{menuText, commandLine, kFirstCommand + UINT(count())};
    // Only an entry that was stored joins the list: the menu never offers a tool that the next
    // start would not find.
    if (!WriteEntry(count(), entry))
        return RegistryError;
    m_entries.push_back(entry);
    if (!WriteCount()) {
        // After pop_back, count() is again the index that the new pair was written under, so the
        // next line deletes just that pair.
        m_entries.pop_back();
        DeleteEntryValues(count());
        return RegistryError;
    }
    return Success;
}

int UserTools::ModifyTool(int index, const QString& menuText, const QString& commandLine)
{
    if (!m_initialized)
        return NotInitialized;
    if (index < 0 || index >= count())
        return OutOfRange;
    const int other = FindByText(menuText);
    // A match with the entry itself is allowed, so the case of its text or only its command line
    // can be changed.
    if (other >= 0 && other != index)
        return DuplicateText;
    m_entries[size_t(index)].menuText = menuText;
    m_entries[size_t(index)].commandLine = commandLine;
    return Save();
}

int UserTools::MoveTool(int from, int to)
{
    if (!m_initialized)
        return NotInitialized;
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return OutOfRange;
    // The entry is copied because erase destroys it. As the insertion comes after the erase, "to"
    // is the final index: moving 0 to 2 in A B C D leaves B C D and then gives B C A D.
    const UserToolInfo moved = m_entries[size_t(from)];
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, moved);
    return Save();
}

int UserTools::RemoveTool(int index)
{
    if (!m_initialized)
        return NotInitialized;
    if (index < 0 || index >= count())
        return OutOfRange;
    m_entries.erase(m_entries.begin() + index);
    // Save writes the remaining entries under their new, closed-up indexes, which leaves the
    // former last pair over. Removing index 1 of four rewrites pairs 0 to 2, and
    // DeleteEntryValues(3) clears the rest.
    const int saved = Save();
    DeleteEntryValues(count());
    if (saved != Success)
        return saved;
    // Loading again renumbers the command ids from the new indexes, so a menu built before the
    // removal must be built again.
    return Load();
}

int UserTools::GetTool(int index, QString& menuText, QString& commandLine, UINT& commandId) const
{
    if (!m_initialized)
        return NotInitialized;
    if (index < 0 || index >= count())
        return NotFound;
    const UserToolInfo& e = m_entries[size_t(index)];
    menuText = e.menuText;
    commandLine = e.commandLine;
    commandId = e.commandId;
    return Success;
}

int UserTools::RunTool(UINT commandId)
{
    if (!m_initialized)
        return NotInitialized;
    const int index = FindByCommand(commandId);
    if (index < 0)
        return NotFound;
    // The first word is the program and the others are its arguments. A command line without
    // words, or with an empty first word, ends as ProgramNotFound with no start attempted.
    QStringList words = Platform::Process::splitCommandLine(m_entries[size_t(index)].commandLine);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    if (program.isEmpty())
        return ProgramNotFound;
    switch (startProgram(program, words).error) {
    case Platform::Process::StartError::None:
        return Success;
    case Platform::Process::StartError::NotFound:
        return ProgramNotFound;
    case Platform::Process::StartError::NotExecutable:
        return BadFormat;
    case Platform::Process::StartError::OutOfMemory:
        return OutOfMemory;
    default:
        return RunFailed;
    }
}

int UserTools::AppendToMenu(QMenu* popup) const
{
    if (!m_initialized)
        return NotInitialized;
    if (!popup || m_entries.empty())
        return Success;
    popup->addSeparator();
    for (const UserToolInfo& e : m_entries) {
        QAction* a = popup->addAction(e.menuText);
        a->setProperty("commandId", e.commandId);
        // The prompt is chosen by the command id, not by the place in the menu, so a moved tool
        // keeps its prompt until the list is loaded again. Id 30082 takes the third prompt string.
        a->setStatusTip(containerString(IDS_USER_TOOL_PROMPT + (e.commandId - kFirstCommand)));
    }
    return Success;
}

int UserTools::FindByText(const QString& menuText) const
{
    for (int i = 0; i < count(); ++i)
        if (m_entries[size_t(i)].menuText.compare(menuText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int UserTools::FindByCommand(UINT commandId) const
{
    for (int i = 0; i < count(); ++i)
        if (m_entries[size_t(i)].commandId == commandId)
            return i;
    return -1;
}

bool UserTools::WriteEntry(int index, const UserToolInfo& entry)
{
    return m_key.setString(toolValue(index), entry.menuText) == ERROR_SUCCESS &&
           m_key.setString(commandLineValue(index), entry.commandLine) == ERROR_SUCCESS;
}

bool UserTools::WriteCount()
{
    return m_key.setDWord(kCount, DWORD(count())) == ERROR_SUCCESS;
}

bool UserTools::DeleteEntryValues(int index)
{
    // Both deletions are tried even if the first one fails, which a single && expression would not
    // do.
    const bool a = m_key.deleteValue(toolValue(index)) == ERROR_SUCCESS;
    const bool b = m_key.deleteValue(commandLineValue(index)) == ERROR_SUCCESS;
    return a && b;
}

Platform::Process::StartResult UserTools::startProgram(const QString& program, const QStringList& arguments)
{
    return Platform::Process::startDetached(program, arguments);
}

// The message ids follow IDS_TOOLS_ERROR in an order of their own, not by result value:
// DuplicateText is 5 but uses offset 3. RunFailed and unknown results get the general message at
// the base id.
QString UserTools::dialogMessage(int result)
{
    switch (result) {
    case Success:
        return {};
    case NotInitialized:
        return containerString(IDS_TOOLS_ERROR + 1);
    case NotFound:
        return containerString(IDS_TOOLS_ERROR + 2);
    case DuplicateText:
        return containerString(IDS_TOOLS_ERROR + 3);
    case ProgramNotFound:
        return containerString(IDS_TOOLS_ERROR + 4);
    case RegistryError:
        return containerString(IDS_TOOLS_ERROR + 5);
    case OutOfMemory:
        return containerString(IDS_TOOLS_ERROR + 6);
    case BadFormat:
        return containerString(IDS_TOOLS_ERROR + 7);
    case OutOfRange:
        return containerString(IDS_TOOLS_ERROR + 8);
    case ListFull:
        return containerString(IDS_TOOLS_ERROR + 9);
    default:
        return containerString(IDS_TOOLS_ERROR);
    }
}

// Only failures of the start itself have a message here. The other results, NotInitialized and
// NotFound among them, give 0, which runMessage turns into an empty string.
UINT UserTools::runMessageId(int result)
{
    switch (result) {
    case RunFailed:
        return IDS_TOOL_RUN_UNKNOWN;
    case ProgramNotFound:
        return IDS_TOOL_RUN_NOT_FOUND;
    case OutOfMemory:
        return IDS_TOOL_RUN_MEMORY;
    case BadFormat:
        return IDS_TOOL_RUN_FORMAT;
    default:
        return 0;
    }
}

QString UserTools::runMessage(int result)
{
    const UINT id = runMessageId(result);
    return id ? containerString(id) : QString();
}

} // namespace Container
