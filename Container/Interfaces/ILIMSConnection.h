// The container's hand-over to a laboratory information management system (LIMS) program.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>

struct ILIMSConnection : IUnknown {
    static constexpr IID iid = makeGuid("{F79FEDDD-3A60-4BE8-A28D-DA3DA87BFF5F}");
    // Nonzero when a LIMS program is configured.
    virtual BOOL IsAvailable() = 0;
    // Starts the configured program with the command line "\"<program>\" \"<file>\" <number>
    // \"<text>\"" (arguments passed as a list, never through a shell) and returns at once: nonzero
    // when it started, 0 when it did not (also when none is configured).
    virtual BOOL Transfer(const QString& filePath, LONG number, const QString& text) = 0;
};
