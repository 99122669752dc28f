// What the point finder writes outside its host's document: the table as a text file, point
// templates (a compound file with the point list in its "Contents" stream) and the user settings
// under a registry key the host opened.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/SpectrumComponents/PointFinder/PointList.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PointFinder {

struct PointTableText {
    QString title;    // the data set's name in the control's format
    QString xHeading; // XColumnText
    QString yHeading; // by photometric mode, empty for others
    QString descriptionHeading;
    QString noPoints; // the line written instead of the table when there are no points
    struct Row {
        QString x, y, description;
    };
    std::vector<Row> rows;
};

// Title line, then the heading and a line per point, or the no-points line (CR LF). Texts are
// between qualifiers, a qualifier inside them doubled; numbers are never qualified. Written into a
// new file beside path that then replaces it: false, path as it was, when that fails.
bool WritePointTable(const QString& path, const PointTableText& table, const QString& delimiter,
                     const QString& qualifier);

// A template: false when any step fails (the file is then not left half written).
bool WritePointTemplate(const QString& path, const std::vector<CDataPoint>& points);
// Reads the whole list first; false, out untouched, for a missing, unreadable or damaged template.
bool ReadPointTemplate(const QString& path, std::vector<StoredPoint>& out);

// "LabelType" (4 bytes) then "MarkStyle" (2), REG_BINARY. A key that is not open: TRUE and nothing
// done; otherwise FALSE at the first value that fails, the later one untouched.
BOOL SaveMarkSettings(const Platform::Registry::Key& key, LONG labelType, SHORT markStyle);
BOOL LoadMarkSettings(const Platform::Registry::Key& key, LONG& labelType, SHORT& markStyle);

} // namespace PointFinder
