// Reading the data list's stored forms whole before the control takes anything from them: the
// control's tree in its host's storage ("ControlSettings.1"/"Grid.1", "Data.1" with its header and
// one storage per data set) and the column layout ("ColumnNumber.1"). Every count is bounded by
// what the storage holds, so damaged input cannot make a large allocation.
#pragma once

#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace DataList {

// The grid's font record: our own, versioned; another version is skipped.
struct FontRecord {
    QString face;
    LONG points = 0, weight = 400;
    bool italic = false;
};

struct StoredDataSet {
    QString name;
    SpectroControl::PointArrays points; // owned
    LONG photometricMode = -1;
    QByteArray settings; // the "DataList" stream
};

struct StoredTree {
    bool fontRead = false;
    FontRecord font;
    bool headerRead = false; // false: no "DataHeader.1" (no data sets)
    SHORT nameFormat = 0;
    LONG xColumnWidth = 100;
    std::vector<StoredDataSet> sets;
};

// The storage's error for a missing "ControlSettings.1" or "Data.1"; STG_E_READFAULT for a damaged
// header, a count beyond the storages present, or any data set that cannot be read whole.
HRESULT ReadControlTree(IStorage* root, StoredTree& tree);

struct ColumnLayoutEntry {
    QString name;
    LONG column = 0;
};

struct StoredLayout {
    bool headerRead = false;
    LONG xColumnWidth = 0;
    bool lastRead = false; // the last announced entry was read
    std::vector<ColumnLayoutEntry> entries;
};

// FALSE when "ColumnNumber.1" or its header cannot be read or the count is beyond the storages
// present; entries that cannot be read are dropped (lastRead tells about the last one).
bool ReadColumnLayout(IStorage* root, StoredLayout& layout);

} // namespace DataList
