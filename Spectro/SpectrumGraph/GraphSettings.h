// The look of a spectrum graph (titles, ranges, modes, decimals, flags, colours) and the forms it
// is kept in: a map of values (what the registry and the settings objects carry), registry values
// under an open key, the control's property stream. One data set's look travels as a map too.
#pragma once

#include "Spectro/SpectrumGraph/GraphModel.h"

#include <QByteArray>
#include <QVariantMap>

#include <cmath>
#include <optional>

namespace Platform::Registry {
class Key;
}
namespace TevOcx {
class CPropExchange;
}

namespace SpectrumGraph {

// The visible ranges of the axes.
struct AxisRanges {
    double x0 = 0, x1 = 100, y0 = 0, y1 = 1;
    friend bool operator==(const AxisRanges&, const AxisRanges&) = default;
};

// A range a member may set and the graph can draw: both ends and the width finite, min below max.
inline bool ValidRange(double min, double max)
{
    return std::isfinite(min) && std::isfinite(max) && min < max && std::isfinite(max - min);
}

// The ranges that show every finite point of the shown data sets: a range too narrow for its
// magnitude widened (AxisTicks.h), 5 % of the Y span added above and below. Nothing when no point
// is finite or a span cannot be drawn (it overflows).
std::optional<AxisRanges> AutoScaledRanges(const GraphModel& model);

struct GraphLook {
    QString title, xLabel, yLabel[2];
    AxisRanges ranges;
    SHORT graphType = EnzymeGraph;
    SHORT displayMode = Overlaid;
    SHORT axisMode[2] = {0, 0};
    QString compare[2]; // the two compared data sets (not saved)
    LONG xDecimals = -1, yDecimals = -1;
    BOOL nameFormatEnabled = FALSE, timeCourseReset = FALSE;
    BOOL showInformation = FALSE, showLegendBox = FALSE, showGrid = TRUE;
    LONG styleValue = 0;
    SHORT nameFormat = 6;
    LONG backColour = 0xFFFFFF;

    // The name as the graph shows it (the name format applies once nameFormatEnabled is set).
    QString displayName(const QString& name) const;

    QVariantMap toMap() const;
    // Takes the values the map holds and can be trusted (valid ranges, known modes); others stay.
    void apply(const QVariantMap& values);

    // Registry values: numbers as REG_DWORD, ranges as text in C conventions. False when a value
    // cannot be written (or the key is not open).
    bool save(const Platform::Registry::Key& key) const;
    // The values the key holds, typed as toMap() types them; empty when it holds none.
    QVariantMap load(const Platform::Registry::Key& key) const;

    // The part of the look the control's property stream keeps.
    void exchange(TevOcx::CPropExchange* px);
};

// One data set's look: attributes, shown, its own ranges.
QVariantMap DataLookOf(const DataSet& set);
void ApplyDataLook(DataSet& set, const QVariantMap& values);

// The settings objects of 76/77 and 95/96 carry a look as bytes.
QByteArray EncodeLook(const QVariantMap& look);
// False for bytes that do not hold a look.
bool DecodeLook(const QByteArray& bytes, QVariantMap& look);
// A new settings object holding the look (the caller takes the reference).
IUnknown* NewSettingsObject(const QVariantMap& look);
// The look of a settings object; false for null or another kind of object.
bool ReadSettingsObject(IUnknown* object, QVariantMap& look);

} // namespace SpectrumGraph
