// Process-wide log files addressed by a numeric key, and light handles on them.
//
// Key 1 is the error log "orvexa.err", key 2 the debug log "orvexa.dbg", both in the user's cache
// folder ($XDG_CACHE_HOME/orvexa). A log's file is opened only when something is written; files
// are created for the user alone and never through a symbolic link.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <ostream>

namespace TevUtil {

class CIntlDateTime;

class ORVEXA_EXPORT CMasterLog {
public:
    enum : DWORD {
        Append = 0x1,        // continue an existing file (otherwise it is truncated when first opened)
        StartDisabled = 0x2, // the log accepts nothing until enabled
        InCacheFolder = 0x4, // the file name is relative to the user's log folder
    };
    static constexpr DWORD ErrorLog = 1;
    static constexpr DWORD DebugLog = 2;

    // Key 0 refers to no log. A key already known gets one more reference (fileName and flags are
    // ignored then). A file name holding '?' or '|' makes no log (key 0).
    CMasterLog(DWORD key, const QString& fileName, DWORD flags = 0);
    CMasterLog(const CMasterLog& other);
    CMasterLog& operator=(const CMasterLog& other);
    ~CMasterLog(); // the last reference closes the file and forgets the log

    DWORD Key() const { return m_key; }
    bool IsLogging() const { return IsLogging(m_key); }
    static bool IsLogging(DWORD key); // logging on as a whole, the log exists and is enabled
    static bool IsLoggingAll() { return s_bLogging; }
    // Switching everything off closes every open file.
    static void EnableLoggingAll(bool enable);
    void EnableLogging(bool enable) { EnableLogging(m_key, enable); }
    // Disabling closes the log's file; a later opening appends to it.
    static void EnableLogging(DWORD key, bool enable);
    // The log's stream, opened now if needed (flushed after every insertion); null when the log is
    // missing or disabled or its file does not open. It does not look at IsLoggingAll().
    static std::ostream* Stream(DWORD key);
    // The full path of the log's file; empty for an unknown key.
    static QString Path(DWORD key);
    // The folder of logs made with InCacheFolder.
    static QString LogFolder();

    static bool s_bLogging;

private:
    static void Release(DWORD key);
    DWORD m_key = 0;
};

class ORVEXA_EXPORT CLog {
public:
    explicit CLog(DWORD key = 0, bool enabled = true) : m_key(key), m_enabled(enabled) {}
    bool IsLogging() const { return m_enabled && CMasterLog::IsLogging(m_key); }
    void EnableLogging(bool enable) { m_enabled = enable; }
    DWORD Key() const { return m_key; }

private:
    DWORD m_key;
    bool m_enabled;
};

// Writes the date and time in the user's standard format when the handle is logging.
ORVEXA_EXPORT CLog& operator<<(CLog& log, const CIntlDateTime& when);

} // namespace TevUtil
