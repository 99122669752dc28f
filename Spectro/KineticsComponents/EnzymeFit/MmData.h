// The activity row of the enzyme tables: a name with substrate and inhibitor concentrations,
// velocity and weight; the values derived from them by column kind (EnzymeMath::RowValue); how a
// row writes a cell and takes an edited one.
#pragma once

#include "Common/TevGrid/GridData.h"
#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"

#include <optional>

namespace TevGrid {
class CGXGridCore;
}

namespace EnzymeFit {

using EnzymeData::RowValueKind;

inline constexpr CLSID CLSID_MmData = makeGuid("{9F944580-01C3-11D1-9DCC-080009EC5D5D}");

// User attributes of the number cells: the third attribute, decimals, the text shown instead.
inline constexpr UINT kSuffixAttribute = 66;
inline constexpr UINT kDecimalsAttribute = 67;
inline constexpr UINT kNoValueAttribute = 68;

// Refresh flags of an edit: the cells of these kinds are written again.
inline constexpr UINT kRefreshSubstrate = EnzymeData::KindSubstrate;
inline constexpr UINT kRefreshInhibitor = EnzymeData::KindInhibitor;
inline constexpr UINT kRefreshAxes = EnzymeData::KindX | EnzymeData::KindY;

// The largest weight a row holds (a 32-bit signed number).
inline constexpr long kMaxWeight = 2147483647L;

struct ActivityValues {
    QString name;
    double substrate = 0.0;
    double inhibitor = 0.0;
    double velocity = 0.0;
    LONG weight = 1;
};

class ORVEXA_EXPORT CMmData : public TevGrid::CGridData {
public:
    CMmData() = default;

    // A row made through its class object (the tables' way), filled with values; null when the
    // class cannot be created. The caller owns the reference.
    static CMmData* Create(const ActivityValues& values);

    void Fill(const ActivityValues& values);
    const ActivityValues& Values() const { return m_values; }

    // The row's value of kind; vmax only for the Hill ratio.
    EnzymeData::ValueResult GetValue(unsigned kind, std::optional<double> vmax = std::nullopt) const;
    // Writes the cell of kind (the grid is writable for the call).
    void UpdateCellStyle(unsigned kind, TevGrid::CGXGridCore& grid, DWORD row, DWORD col,
                         std::optional<double> vmax) const;

    // ---- CGridData ----
    QString RowName() const override { return m_values.name; }
    // The base's comparison (without regard to case) without copying the name.
    bool operator==(const QString& name) const override
    {
        return m_values.name.compare(name, Qt::CaseInsensitive) == 0;
    }
    void UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD extra) override;
    int OnChangedField(UINT field, const TevGrid::CGXStyle& style, UINT& flags) override;
    void GetClassID(GUID& clsid) const override { clsid = CLSID_MmData; }
    using TevGrid::CGridData::GetClassID;
    // After the row header: name, [S], [I], v (8-byte doubles), weight (32-bit).
    void Serialize(CArchive& ar) override;

protected:
    ~CMmData() override = default;

private:
    ActivityValues m_values;
};

} // namespace EnzymeFit
