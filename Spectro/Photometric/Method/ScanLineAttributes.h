// The line of the automatic scan's data set in the auto-scan graph, as the module's registry key
// keeps it: subkey "Auto Scan Window", REG_BINARY "Scan Data Line Attributes" of the five values
// as 32-bit little-endian numbers in this order, beside the graph's own settings. The document
// draws a scan with its colour and style (CScanController::Setup).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QByteArray>

namespace SpectrumGraph {
struct ISpectrumGraph;
}

namespace Photometric {

struct ScanLineAttributes {
    LONG colour = 0; // 0x00BBGGRR
    LONG style = 0;  // 0 solid line, 1 dash, 2 dot, 3 dash-dot, 4 points only
    LONG width = 1;
    LONG marker = 0;
    LONG colour2 = 0;

    static constexpr int kBytes = 20;
    QByteArray toBytes() const;
    // False, the record unchanged, unless bytes holds exactly the five values.
    bool fromBytes(const QByteArray& bytes);
    friend bool operator==(const ScanLineAttributes&, const ScanLineAttributes&) = default;
};

inline constexpr char kAutoScanWindowKey[] = "Auto Scan Window";
inline constexpr char kScanLineAttributesValue[] = "Scan Data Line Attributes";

// Reads the stored line into attributes (a missing or malformed value leaves them as they were)
// and, when a graph is given, lets it load its settings from the same key; FALSE when the key
// cannot be opened for reading and writing.
BOOL LoadScanLineAttributes(ScanLineAttributes& attributes, SpectrumGraph::ISpectrumGraph* graph);
// Takes the line of the graph's data set "Data" into attributes (kept when the graph has no such
// data set), stores it and lets the graph save its settings under the key; FALSE without a graph
// or when the key cannot be created or written.
BOOL SaveScanLineAttributes(ScanLineAttributes& attributes, SpectrumGraph::ISpectrumGraph* graph);

} // namespace Photometric
