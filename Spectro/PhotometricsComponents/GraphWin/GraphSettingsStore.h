// A graph's settings kept outside it: under a client's registry key and in the settings archive
// (never the series). A part the graph CGraphPrv holds (GraphPrv.h), which it reaches through the graph it is
// given.
#pragma once

#include "Platform/Registry/Registry.h"

class CArchive;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphSettingsStore {
public:
    explicit CGraphSettingsStore(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphSettingsStore() = default;
    CGraphSettingsStore(const CGraphSettingsStore&) = delete;
    CGraphSettingsStore& operator=(const CGraphSettingsStore&) = delete;

    // Settings under the client's key (the custom colours under the library's machine key first).
    // 0 when a step fails as the groups report it; a null key answers 0 after the custom colours.
    int SaveToRegistry(const Platform::Registry::Key& key);
    int LoadFromRegistry(const Platform::Registry::Key& key);
    // "RadarType" (2 bytes), "RadarXPercent", "RadarYPercent"; a null key does nothing and answers 1.
    int SaveRadarSettingsToRegistry(const Platform::Registry::Key& key) const;
    int LoadRadarSettingsFromRegistry(const Platform::Registry::Key& key);
    int SaveValuesToRegistry(const Platform::Registry::Key& key);

    // The settings archive (not the series). Reading adds reference lines and floating labels to
    // those the graph holds; a damaged archive throws CArchiveException and what was read before
    // the damage stays applied; a number format the setters refuse counts as damage.
    void Serialize(CArchive& ar);

public:
    void StoreSettings(CArchive& ar) const;
    void LoadSettings(CArchive& ar);

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
