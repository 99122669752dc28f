// The data sets of a spectrum graph in drawing order, each with its look and its marks (areas,
// point labels, a range marker). Plain data: the control repaints and fires events around it.
#pragma once

#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace SpectrumGraph {

// The suite's 16 standard colours (0x00BBGGRR), black first: the palette of new data sets.
extern const LONG kPalette[16];

// A filled region of a data set between start and end, down to zero or to the chord.
struct Area {
    SHORT id;
    double start, end;
    bool zeroBaseline;
    LONG colour;
    SHORT hatch;
};

struct PointLabel {
    double x, y;
    QString text;
    SHORT mark;
    bool highlighted = false;
};

// Two vertical lines at first and last, the band between them optionally filled.
struct RangeMarker {
    LONG kind;
    double first, last;
    bool filled;
    LONG colour;
    LONG width;
};

// One named data set: the caller's arrays by reference, or arrays of the graph's own (loaded,
// live or copied).
struct DataSet {
    QString name;
    const double* refX = nullptr;
    const double* refY = nullptr;
    LONG refCount = 0;
    bool ownsRef = false; // FreeDataMemory(TRUE): the referenced arrays are ours to delete[]
    bool useOwn = false;  // ownX/ownY hold the points
    std::vector<double> ownX, ownY;
    LONG mode = 0;
    DataAttributes attr;
    bool shown = true;
    bool markedLoaded = false;
    int axis = 0; // 0 left, 1 right
    bool hasXRange = false, hasYRange = false;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::map<LONG, PointLabel> labels;
    std::vector<Area> areas;
    std::optional<RangeMarker> marker;
    QStringList group;
    quint64 revision = 0; // grows with every change of the points
    // The revision last saved or loaded through the data set's object (none yet: never equal).
    quint64 savedRevision = ~quint64(0);

    DataSet() = default;
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;
    ~DataSet() { releaseRef(); }

    const double* xs() const { return useOwn ? ownX.data() : refX; }
    const double* ys() const { return useOwn ? ownY.data() : refY; }
    LONG count() const { return useOwn ? LONG(ownX.size()) : refCount; }
    // Forgets the caller's arrays (deleting them when they were handed over).
    void releaseRef();
    // From now on the points are the graph's own: a copy of the caller's arrays.
    void takeCopy();
};

class GraphModel {
public:
    // Names are compared without regard to case. A null name finds nothing.
    DataSet* find(const QString& name) const;
    DataSet* find(const char* name) const { return name ? find(QString::fromUtf8(name)) : nullptr; }
    const std::vector<std::unique_ptr<DataSet>>& sets() const { return m_sets; }
    std::vector<const DataSet*> shownSets() const;

    // Appends an empty data set.
    DataSet& add(const QString& name);
    // False when there is no such data set.
    bool remove(const QString& name);
    void clear();
    LONG nextPaletteColour();

    // The smallest and largest X (or Y) over the points whose X and Y are both finite.
    static bool extent(const DataSet& set, bool yAxis, double& min, double& max);
    // The data set's own range of display mode 3 when it has one, else its extent.
    static bool ownRange(const DataSet& set, bool yAxis, double& min, double& max);
    static SpectrumRecord recordOf(const DataSet& set);
    static void applyRecord(DataSet& set, const SpectrumRecord& record);

private:
    std::vector<std::unique_ptr<DataSet>> m_sets;
    int m_paletteNext = 0;
};

} // namespace SpectrumGraph
