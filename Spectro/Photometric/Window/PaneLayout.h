// CPaneLayout: what the photometric window keeps of its panes between sessions and in a document
// file: which of the four panes are shown, the document's pane state (the active table, what the
// sample row shows, and the remembered shown states of the sample table, the sample graph and the
// SEP table) and the three proportions of the rows-first splitter.
//
// In the registry, under the module's "Pane Layout" key: DWORD values in the subkey "Pane
// Visibility" (the proportions are the splitter's own, in "Pane Dimensions"). In a document file,
// in the pane-layout storage: the stream "Pane Visibility" (four shown flags, then, when the
// window had a document, the five pane-state values, each a 32-bit number) and the stream "Pane
// Dimensions" (the three proportions in thousandths, truncated).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"

#include <array>

namespace Photometric {

class CPaneLayout {
public:
    // Pane kinds, in the order of the shown flags.
    enum PaneKind : int { StandardPane = 0, CurvePane = 1, SamplePane = 2, GraphPane = 3 };
    static constexpr int kPaneCount = 4;

    std::array<DWORD, kPaneCount> shown{1, 0, 1, 0};
    DWORD activeTable = 0;    // 0 standard, 1 sample, 2 SEP
    DWORD unknownShowing = 1; // 1 sample table, 2 SEP table
    DWORD sampleTablePrevious = 0, sampleGraphPrevious = 0, sepTablePrevious = 0;
    // "Top_Height", "TopLeft_Width", "BottomLeft_Width".
    std::array<double, 3> shares{0.5, 0.5, 0.5};

    // The "Pane Visibility" values below the layout key (a missing value, one of another type, a
    // missing subkey or a null key keep their defaults).
    void LoadVisibility(const Platform::Registry::Key* layoutKey);
    // The shown flags, and the pane state when withDocument; failures are silent.
    void SaveVisibility(const Platform::Registry::Key& layoutKey, bool withDocument) const;

    // Both streams of the pane-layout storage: values a short stream lacks keep their defaults; a
    // missing "Pane Dimensions" gives every proportion 0.5. Nothing for a null storage.
    void LoadFromStorage(IStorage* storage);
    // Both streams; the pane state only withDocument. S_OK, else the first failure (the second
    // stream is written all the same); nothing for a null storage.
    HRESULT SaveToStorage(IStorage* storage, bool withDocument) const;
};

} // namespace Photometric
