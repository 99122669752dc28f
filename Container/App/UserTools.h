// The user's own programs on the Tools menu: up to nine entries of a menu text and a command
// line, kept below the application key in "Tools" ("NumberOfTools", "Tool#<i>",
// "CommandLine#<i>"). Every edit is written to the registry at once. A tool's command line is
// split into program and arguments as a shell would quote it and the program is started
// directly, never through a shell.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Process/Process.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <vector>

class QMenu;

namespace Container {

struct UserToolInfo {
    QString menuText;    // also the entry's name, compared without regard to case
    QString commandLine; // program and arguments as typed
    UINT commandId = 0;  // 30080 + the index it was read at, or + the count when it was added
};

class ORVEXA_EXPORT UserTools {
public:
    // The operations' results; the dialog and the frame show a message for each.
    enum Result : int {
        Success = 0,
        RunFailed = 1,
        NotInitialized = 2,
        NotFound = 4,
        DuplicateText = 5,
        ProgramNotFound = 6,
        RegistryError = 7,
        OutOfMemory = 9,
        BadFormat = 10,
        OutOfRange = 11,
        ListFull = 12,
    };
    static constexpr int kMaxTools = 9;
    static constexpr UINT kFirstCommand = 30080;

    UserTools() = default;
    virtual ~UserTools();
    UserTools(const UserTools&) = delete;
    UserTools& operator=(const UserTools&) = delete;

    // Creates or opens HKEY_LOCAL_MACHINE\<application key path>\<subkey> and loads the list.
    int Initialize(const QString& appKeyPath, const QString& subkeyName);
    bool isInitialized() const { return m_initialized; }
    // Reads the list again; entries whose two values cannot both be read are skipped.
    int Load();
    // Writes the count and every entry.
    int Save();
    int AddTool(const QString& menuText, const QString& commandLine);
    int ModifyTool(int index, const QString& menuText, const QString& commandLine);
    // Command ids stay with their entries.
    int MoveTool(int from, int to);
    // Command ids are given again from 30080 in list order.
    int RemoveTool(int index);
    int GetTool(int index, QString& menuText, QString& commandLine, UINT& commandId) const;
    int RunTool(UINT commandId);
    // A separator and one item per entry (property "commandId"); nothing for an empty list.
    int AppendToMenu(QMenu* popup) const;

    int FindByText(const QString& menuText) const;
    int FindByCommand(UINT commandId) const;
    int count() const { return int(m_entries.size()); }
    const std::vector<UserToolInfo>& entries() const { return m_entries; }
    const Platform::Registry::Key& key() const { return m_key; }

    // The message the "User Tools" dialog shows for a result, and the frame's for a failed start
    // (empty where it shows none).
    static QString dialogMessage(int result);
    static QString runMessage(int result);
    static UINT runMessageId(int result);

protected:
    virtual bool WriteEntry(int index, const UserToolInfo& entry);
    virtual bool WriteCount();
    virtual bool DeleteEntryValues(int index);
    virtual Platform::Process::StartResult startProgram(const QString& program, const QStringList& arguments);

private:
    Platform::Registry::Key m_key;
    std::vector<UserToolInfo> m_entries;
    bool m_initialized = false;
};

} // namespace Container
