// Reference bookkeeping of the container object's interfaces, written to the debug trace at
// shut-down to find clients that keep references too long. Nothing else reads the counts.
//
// The container object's interfaces share one reference count, but each interface is its own part
// of the object: a query adds one to the line of the part it hands out (IUnknown is the first
// part), and an AddRef or Release counts on the line of the part it was called through. A line
// is thus the references still held through that interface.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace Container {

class ORVEXA_EXPORT InterfaceTracker {
public:
    virtual ~InterfaceTracker();

    void Add(REFIID iid, int delta);
    int Count(REFIID iid) const;
    // One line per interface in the order first seen: "<name>: \treference count == <n>\n", the
    // name being the interface's own, else the IID's string form.
    QStringList Lines() const;
    // Writes the lines to the debug trace, once: the bookkeeping ends there, so that the references
    // let go later in the shut-down neither count nor write a second trace.
    void Trace();
    void Clear() { m_counts.clear(); }

protected:
    // The interface's name; empty when the tracker does not know it.
    virtual QString Name(REFIID iid) const;

private:
    std::vector<std::pair<GUID, int>> m_counts;
    bool m_traced = false;
};

// Names the container's interfaces.
class ORVEXA_EXPORT ContainerInterfaceTracker : public InterfaceTracker {
protected:
    QString Name(REFIID iid) const override;
};

} // namespace Container
