// The data tree's items: files, their storages and the storages' data sets, each level a map
// ordered by the names' UTF-8 bytes, and their stream "TreeData" in a host's storage.
//
// Stream: the file count (32-bit); per file its name (archive string), saved flag (32-bit),
// storage count (32-bit); per storage its name and data-set count; per data set its name, show
// flag (32-bit) and colour (32-bit). Tree item handles are not stored.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <map>

class QTreeWidgetItem;

namespace DataNav {

// Names ordered as their UTF-8 bytes compare (case-sensitive).
struct Utf8Less {
    bool operator()(const QString& a, const QString& b) const { return a.toUtf8() < b.toUtf8(); }
};

// Each item knows its tree item once drawn (null before, and never stored); items compare by
// their values alone.
struct CDataSetItem {
    BOOL show = FALSE;
    DWORD color = 0; // an OLE colour
    QTreeWidgetItem* item = nullptr;
    bool operator==(const CDataSetItem& o) const { return show == o.show && color == o.color; }
};

struct CStorageItem {
    std::map<QString, CDataSetItem, Utf8Less> datasets;
    QTreeWidgetItem* item = nullptr;
    bool operator==(const CStorageItem& o) const { return datasets == o.datasets; }
};

struct CFileItem {
    BOOL saved = FALSE;
    std::map<QString, CStorageItem, Utf8Less> storages;
    QTreeWidgetItem* item = nullptr;
    bool operator==(const CFileItem& o) const { return saved == o.saved && storages == o.storages; }
};

using CFileMap = std::map<QString, CFileItem, Utf8Less>;

ORVEXA_EXPORT void WriteTreeData(CArchive& ar, const CFileMap& files);
// Every count is checked against the bytes left; a damaged stream throws CArchiveException.
ORVEXA_EXPORT CFileMap ReadTreeData(CArchive& ar);

// S_OK, or E_FAIL for a null storage, a stream that cannot be made or a failed write.
ORVEXA_EXPORT HRESULT SaveTreeData(IStorage* storage, const CFileMap& files);
// S_OK with the stored items; E_FAIL for a null storage, a missing or damaged stream. files is
// replaced only on success.
ORVEXA_EXPORT HRESULT LoadTreeData(IStorage* storage, CFileMap& files);

} // namespace DataNav
