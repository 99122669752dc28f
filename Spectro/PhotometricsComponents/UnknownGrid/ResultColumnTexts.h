// Texts of the unknown-sample table's result columns, statistics rows and saving, by string id.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace UnknownGrid {

enum : UINT {
    IDS_RES_ARITHMETIC = 215,
    IDS_RES_TRANSFORMS = 216,
    IDS_RES_DATASET = 217,
    IDS_RES_PASSFAIL = 218,
    IDS_RES_STATISTICS = 219,
    IDS_RES_EXTERNAL = 221, // "... data.\nFileName: "
    IDS_RES_FROM = 501,     // "from "
    IDS_RES_DATASET_FAILED = 513,
};

QString resultString(UINT id);

} // namespace UnknownGrid
