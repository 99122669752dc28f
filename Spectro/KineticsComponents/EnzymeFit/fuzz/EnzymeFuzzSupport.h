// What the enzyme fuzz entries share: a table described by its transform, data sets, stored
// fields and rows (so that what loaded can be compared with what it saves and loads again), and
// the count of sub-storages a storage holds.
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/SeededGds.h"

#include <QStringList>

namespace EnzymeFuzz {

using namespace EnzymeFit;

// The data sets of a table by name with their rows' values.
inline QStringList describe(const CTableWndBase& table)
{
    QStringList out;
    out << QString::number(table.GetMethod());
    for (int i = 0; i < table.GetDatasetCount(); ++i) {
        const CGdsBase* set = table.GetDatasetByKey(table.GetKeyAt(i));
        out << set->Name();
        if (const auto* inhibitor = dynamic_cast<const CInhGds*>(set))
            out << QString::number(inhibitor->CommonSubstrate(), 'g', 17);
        if (const auto* seeded = dynamic_cast<const CSeededGds*>(set))
            for (int t = 0; t < 4; ++t) {
                double vmax = 0, km = 0;
                out << (seeded->SeededValues(t, vmax, km)
                            ? QStringLiteral("%1 %2").arg(vmax, 0, 'g', 17).arg(km, 0, 'g', 17)
                            : QStringLiteral("none"));
            }
        for (DWORD r = 0; r < set->RowCount(); ++r) {
            const auto* row = dynamic_cast<const CMmData*>(set->DataByIndex(r));
            if (!row) {
                out << QStringLiteral("(not an activity row)");
                continue;
            }
            const ActivityValues& v = row->Values();
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(v.name)
                       .arg(v.substrate, 0, 'g', 17)
                       .arg(v.inhibitor, 0, 'g', 17)
                       .arg(v.velocity, 0, 'g', 17)
                       .arg(v.weight);
        }
    }
    return out;
}

inline int subStorages(IStorage* storage)
{
    int count = 0;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return 0;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        FreeStatName(st);
        count += st.type == STGTY_STORAGE ? 1 : 0;
    }
    return count;
}

} // namespace EnzymeFuzz
