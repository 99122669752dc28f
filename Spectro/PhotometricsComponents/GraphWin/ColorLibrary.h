// The library-wide colour tables shared by every graph of the process: the default line-colour
// table (built in, then read from "GraphWin.cfg"), the basic colours of the palette windows and the
// custom colours of the line-colours page. Used on the GUI thread only.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/LineColor.h"

#include <QLoggingCategory>

#include <array>

namespace GraphWin {

ORVEXA_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcGraphWin)

    inline constexpr int kDefaultLineColorCount = 16;
inline constexpr int kBasicColorCount = 48;
inline constexpr int kCustomColorCount = 16;

struct ColorLibrary {
    std::array<CLineColor, kDefaultLineColorCount> defaultTable;
    bool defaultTableChanged = false; // set by every graph made; GraphWin.cfg is saved when set
    std::array<COLORREF, kBasicColorCount> basicColors{};
    std::array<COLORREF, kCustomColorCount> customColors{};
    COLORREF* currentCustomColors = nullptr; // a caller's 16 colours, or customColors
};

// The tables; built with their built-in values on first use.
ORVEXA_EXPORT ColorLibrary& colorLibrary();
// Builds every table anew from the built-in values (the default-table flag cleared).
ORVEXA_EXPORT void buildColorTables();

// "GraphWin.cfg" in $ORVEXA_HOME (the library's own folder).
ORVEXA_EXPORT QString graphConfigPath();
// Reads the default table from the stream "Contents" of the file. A missing file or stream leaves
// the table as it is; a bad record stops the reading (the records before it stay) and is logged
// with the file and stream. Returns the number of records read.
ORVEXA_EXPORT int loadDefaultLineColors(const QString& path);
// Writes the default table into a new file that replaces the old one only when complete; a
// failure is logged and answers false.
ORVEXA_EXPORT bool saveDefaultLineColors(const QString& path);

} // namespace GraphWin
