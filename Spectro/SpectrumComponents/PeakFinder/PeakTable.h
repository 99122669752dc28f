// What the peak finder shows of one data set: the rows of its table, the heading of the Y column,
// the texts of the marks on the host's graph, and where a description typed into a row belongs.
// The numbers' text comes from the caller (the control formats them for its ambient locale).
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStream.h"

#include <QStringList>

#include <QVector>

#include <functional>
#include <optional>

namespace PeakFinder {

// The string of the Y heading for a photometric mode: 1 "T%", 2 absorbance, 3 energy, 4 "R%",
// 5 intensity, -1 "..." (no data set); 0 (an empty heading) for any other mode.
UINT YHeadingStringId(LONG photometricMode);

// Label parts as bits of a label type, in the order they are written.
enum LabelBits : LONG { LabelNumber = 1, LabelY = 2, LabelDescription = 4, LabelX = 8 };

using NumberText = std::function<QString(double value, bool isX)>;

// The rows: listed peaks numbered 1..P, then listed valleys numbered P+1..P+V (valleys always
// after all peaks found), each with its description.
std::vector<PeakTableRow> BuildTableRows(const StoredDataSet& results, const NumberText& number);

// The mark texts of one kind: the parts the label type selects, each followed by two spaces,
// trailing spaces removed; empty texts for a label type of 0.
QStringList MarkTexts(const StoredDataSet& results, bool peaks, LONG labelType, const NumberText& number);

// The arguments of the events that put one kind of marks on the host's graph and take them off.
// None when the kind has no results (nothing is sent then). The count is the number found,
// whatever the listing flags.
struct MarkPointArgs {
    QVector<double> x, y;
    LONG count = 0;
    QStringList labels;
    SHORT markStyle = 0;
    QStringList keys;
};
struct UnMarkPointArgs {
    LONG count = 0;
    QStringList keys;
};
std::optional<MarkPointArgs> BuildMarkPoint(const StoredDataSet& results, const QStringList& keys, bool peaks,
                                            const NumberText& number);
std::optional<UnMarkPointArgs> BuildUnMarkPoint(const StoredDataSet& results, const QStringList& keys,
                                                bool peaks);

// Where a description typed into a table row (1-based) is kept.
struct RowTarget {
    bool peak = true;
    size_t descriptionIndex = 0;
};
RowTarget DescriptionTarget(const StoredDataSet& results, int row);

} // namespace PeakFinder
