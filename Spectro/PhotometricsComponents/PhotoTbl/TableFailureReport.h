// Where the table model's failures go. The model reports a failure (a text, a detail on a second
// line) and does not show it: the control library installs a report that shows it to the user
// through the message service, and a test installs one that records. With none installed, the text
// goes to the log, so the model needs no window of any kind.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace PhotoTbl {

class ORVEXA_EXPORT ITableFailureReport {
public:
    virtual ~ITableFailureReport();
    // One failure: its text, and the detail on a second line when there is one.
    virtual void ReportFailure(const QString& message) = 0;
};

// Makes report the process's report of table failures (null: the log) and returns the previous one.
ORVEXA_EXPORT ITableFailureReport* InstallTableFailureReport(ITableFailureReport* report);

// Installs a report for its lifetime and puts the previous one back (scopes nest).
class ORVEXA_EXPORT ScopedTableFailureReport {
public:
    explicit ScopedTableFailureReport(ITableFailureReport& report);
    ~ScopedTableFailureReport();
    ScopedTableFailureReport(const ScopedTableFailureReport&) = delete;
    ScopedTableFailureReport& operator=(const ScopedTableFailureReport&) = delete;

private:
    ITableFailureReport* m_previous;
};

// Reports a failure text; a detail goes on a second line.
ORVEXA_EXPORT void ReportTableFailure(const QString& text, const QString& detail = {});

} // namespace PhotoTbl
