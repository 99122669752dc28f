// The peak finder's tree in its host's storage:
//   "ControlSettings.1" / "Grid.1"      the table's font: our versioned record (version, face,
//                                       points, weight, italic); an unknown record is skipped
//   "Data.1" / "DataHeader.1"           int16 name format, int32 data sets, int32 first visible
//                                       column, 5 x int32 column widths
//   "Data.1" / "DataSet<i>.1" (i from 1, in ascending order numbers): "DataSetName.1" (the
//                                       canonical name as an archive string), the point streams
//                                       ("Data Header.1", "X Data.1", "Y Data.1") and the data
//                                       set's own stream
//   "Active Dataset.1"                  the active name as an archive string
// Every data set that cannot be written or read makes the whole save or load fail; only
// "Grid.1" and "Active Dataset.1" may be missing.
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace PeakFinder {

struct TableFont {
    QString face = QStringLiteral("Arial");
    LONG points = 8;
    LONG weight = 400;
    bool italic = false;
    bool operator==(const TableFont&) const = default;
};

struct ControlHeader {
    SHORT nameFormat = 0;
    LONG leftColumn = 1;
    std::array<LONG, 5> columnWidths{-1, -1, -1, -1, -1};
    bool operator==(const ControlHeader&) const = default;
};

struct ControlTree {
    TableFont font;
    bool fontRead = false; // false when "Grid.1" was missing or not ours
    ControlHeader header;
    QString activeName;
};

// Writes the tree; the data sets in the order given (the caller sorts by order number). The
// storage's error, or STG_E_WRITEFAULT, when any part of a data set cannot be written.
HRESULT SaveControlTree(IStorage* root, const ControlTree& tree, const std::vector<CDataSetObj*>& sets);

// Reads the tree. obtain gives the object for a stored name (made when new) or null when the
// control cannot take it; each object gets its points (owned) and then loads its own stream.
// STG_E_READFAULT (or the storage's error) when a data set cannot be read or taken.
HRESULT LoadControlTree(IStorage* root, ControlTree& tree,
                        const std::function<CDataSetObj*(const QString&)>& obtain);

} // namespace PeakFinder
