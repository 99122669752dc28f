// Registry writes gathered and written together.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinError.h"

namespace Platform::Registry {

// Gathers the registry writes and deletions of this process while it lives: they are seen at
// once by this process and written, one atomic replacement per hive, when the outermost batch
// ends (or commits), so that other processes see all of them or none and many values cost one
// write. A process that dies inside a batch leaves the hives as they were. A hive changed by
// another process meanwhile is read again and the batch's changes are applied to it.
class ORVEXA_EXPORT Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends this scope now; the outermost one writes the gathered changes and answers the first
    // error (the hive that failed is left unchanged). A failure at the end of the scope without
    // commit() is only logged.
    LONG commit();
    // Ends this scope and drops every change of the batch when its outermost scope ends.
    void abandon();

private:
    bool m_open = true;
};

} // namespace Platform::Registry
