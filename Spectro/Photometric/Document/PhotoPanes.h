// CPhotoPanes: which of the photometric document's three tables are shown, whether the sample row
// holds the SEP table (SEP mode), what the window keeps of its panes, and the window's panes
// themselves, reached through the host the frame installs. One per document; showing a table
// makes it the active one through the document's activation handler.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <functional>

namespace Photometric {

class CPhotoDoc;
class CTableGrid;

class CPhotoPanes {
public:
    explicit CPhotoPanes(CPhotoDoc& document) : m_doc(document) {}

    void ShowStandardTable(BOOL shown);
    void HideStandardTable(BOOL shown);
    void ShowSampleTable(BOOL shown);
    void HideSampleTable(BOOL shown);
    void ShowSepTable();
    void HideSepTable();
    void SetSepMode(BOOL on);
    BOOL IsSepMode() const { return m_bSepMode; }
    BOOL IsStandardShown() const { return m_bStandardShown; }
    BOOL IsSampleShown() const { return m_bSampleShown; }
    BOOL IsSepShown() const { return m_bSepShown; }

    // What the window keeps of its panes: the active table (the standards table first), what the
    // sample row shows (1 the sample table, 2 the SEP table) and the remembered shown states of
    // the sample table, the sample graph and the SEP table.
    struct PaneState {
        int activeTable = 0;
        int unknownShowing = 1;
        BOOL sampleTablePrevious = FALSE, sampleGraphPrevious = FALSE, sepTablePrevious = FALSE;
        bool operator==(const PaneState&) const = default;
    };
    PaneState GetPaneState() const;
    // Takes the remembered states and the sample row's content, then the snapshot's active table
    // becomes the active one.
    void SetPaneState(const PaneState& state);
    // 1 leaves SEP mode, 2 enters it; other values change nothing. Then the sample row shows the
    // table that belongs in it.
    void SetTableMode(int mode);
    // The SEP table's control in the sample row while the SEP table is shown there, else the
    // sample table's.
    void ShowSepOrSampleTable();

    // The window's panes, installed by the frame: show or hide one, whether one is shown.
    struct PaneHost {
        std::function<void(int pane, BOOL show)> show;
        std::function<BOOL(int pane)> isShown;
    };
    void SetPaneHost(PaneHost host) { m_paneHost = std::move(host); }
    // Nothing, respectively FALSE, without a window.
    void ShowTablePane(int pane, BOOL show);
    BOOL IsPaneShown(int pane) const;

    // The table wrapper's activation call.
    static void SetTableActiveFlag(CTableGrid* table, BOOL active);

private:
    CPhotoDoc& m_doc;
    BOOL m_bStandardShown = FALSE, m_bSampleShown = FALSE, m_bSepShown = FALSE, m_bSepMode = FALSE;
    BOOL m_bSampleTablePrevious = FALSE, m_bSampleGraphPrevious = FALSE, m_bSepTablePrevious = FALSE;
    PaneHost m_paneHost;
};

} // namespace Photometric
