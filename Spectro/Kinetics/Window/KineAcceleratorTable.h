// CKineAcceleratorTable: the kinetics window's accelerator records (key with its modifiers,
// command). Several instrument commands share a key; the frame drops the commands that the
// instrument tool bar does not show, so that each key keeps one command.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QKeyCombination>
#include <QList>

#include <vector>

namespace Kinetics {

struct KineAccelerator {
    QKeyCombination key;
    UINT command = 0;
    bool operator==(const KineAccelerator&) const = default;
};

class CKineAcceleratorTable {
public:
    // A new table of count records; TRUE when it holds them all.
    BOOL Create(const KineAccelerator* entries, int count);
    void Destroy();
    // The table of a resource (only IDR_KINETICS_TYPE has one); FALSE, empty, for any other.
    BOOL Load(UINT resourceId);
    // Drops every record of those commands, and records of command 0; FALSE without a table.
    BOOL RemoveCommands(const QList<quint16>& commands);
    // Load, then RemoveCommands; FALSE at once when the load fails.
    BOOL LoadFiltered(UINT resourceId, const QList<quint16>& commands);

    bool isCreated() const { return m_bCreated; }
    int count() const { return int(m_entries.size()); }
    const std::vector<KineAccelerator>& entries() const { return m_entries; }
    // The commands bound to key, in table order.
    QList<UINT> commandsOf(QKeyCombination key) const;
    // The key of a command (the first record); an empty combination when it has none.
    QKeyCombination keyOf(UINT command) const;

    // The records of the module's table, in resource order.
    static const std::vector<KineAccelerator>& moduleTable();

private:
    std::vector<KineAccelerator> m_entries;
    bool m_bCreated = false;
};

} // namespace Kinetics
