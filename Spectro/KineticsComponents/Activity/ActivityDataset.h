// CActivityDataset: one absorbance time course of the activity table, a copy of the caller's
// points under a name, with the saved widths of its four columns. Its stream record: name, point
// count n, four widths, then n pairs of time and absorbance (doubles).
#pragma once

#include "Common/TevGrid/GridData.h"

#include <array>
#include <vector>

namespace Activity {

inline constexpr CLSID CLSID_ActivityDataset = makeGuid("{BD751D42-2F3B-11D1-9DCE-080009EC5D5D}");
inline constexpr const char* kActivityDatasetProgId = "Tessarin.Activity.Dataset.1";

class ORVEXA_EXPORT CActivityDataset : public TevGrid::CGridData {
public:
    static constexpr int kUseStringWidth = -1;

    CActivityDataset() = default;
    explicit CActivityDataset(const QString& name) : m_name(name) {}

    QString RowName() const override { return m_name; }
    void SetName(const QString& name);
    // Copies count pairs (count 0 empties the course) and marks the data set changed.
    void SetPoints(const double* times, const double* absorbances, long count);
    const std::vector<double>& Times() const { return m_times; }
    const std::vector<double>& Absorbances() const { return m_absorbances; }
    bool Rising() const { return m_rising; }

    // Saved width of column 0..3 of the group; kUseStringWidth for the column string's.
    int SavedWidth(int column) const { return m_widths[std::size_t(column)]; }
    void SetSavedWidth(int column, int width) { m_widths[std::size_t(column)] = width; }

    void GetClassID(GUID& clsid) const override { clsid = CLSID_ActivityDataset; }
    // The record alone: it carries no row tag of the grid layer.
    void Serialize(CArchive& ar) override;
    using TevGrid::CGridData::GetClassID;

private:
    QString m_name;
    std::vector<double> m_times;
    std::vector<double> m_absorbances;
    bool m_rising = true;
    std::array<int, 4> m_widths{kUseStringWidth, kUseStringWidth, kUseStringWidth, kUseStringWidth};
};

} // namespace Activity
