// The data sets of the enzyme tables: the activity rows of one data set with its four
// Michaelis-Menten results (one per transform), the weighted straight line through the rows, and
// the result line the grid shows. CMmGds is the Michaelis-Menten table's data set.
#pragma once

#include "Common/TevGrid/GridData.h"
#include "Spectro/KineticsComponents/EnzymeData/Outputs.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmData.h"

#include <QSet>

#include <array>
#include <initializer_list>
#include <optional>

namespace EnzymeFit {

class CDecimal_callback;

inline constexpr CLSID CLSID_MmGds = makeGuid("{03B541C0-FEC4-11D0-9DCC-080009EC5D5D}");

// The results a data set hands out (GetOutputs, CreateData): one element per transform.
struct MmResultArrays {
    std::array<BOOL, 4> valid{};
    std::array<double, 4> vmax{}, km{}, intercept{}, slope{}, r2{};
};

// A fitted line through a data set's rows.
struct RowLine {
    double intercept = 0.0; // k0
    double slope = 0.0;     // k1
    double r2 = 0.0;
};

class ORVEXA_EXPORT CGdsBase : public TevGrid::CGridDataset {
public:
    // The tables fit only data sets of at least this many rows.
    static constexpr DWORD kMinFitRows = 3;

    // The seeded results of the inhibitor and Hill data sets (the Michaelis-Menten one ignores them):
    // each valid transform takes Vmax and Km derived from its line; a transform with a value
    // that is not finite stays without a result.
    virtual void SetMmResults(const MmResultArrays& results);
    virtual void ResetResults() = 0;
    // kind 0 only: the four Michaelis-Menten results as they stand (no fit starts).
    virtual BOOL GetOutputs(int kind, MmResultArrays& out) const;
    // The result line of a transform (fitted when it is not valid); empty when it cannot be fitted.
    virtual QString GetResultText(int transform);
    // The caption line of a transform (the plot's name; -1 gives the last name).
    virtual QString GetPlotCaption(int transform) const;
    // The line of y kind over x kind through every row, each with its weight; none when a row is
    // not an activity row or gives no value, or the line cannot be fitted.
    virtual std::optional<RowLine> FitLine(unsigned xKind, unsigned yKind, std::optional<double> vmax) const;
    virtual BOOL IsResultValid(int transform) const = 0;
    virtual bool EnsureResult(int transform);
    virtual void ComputeResults() = 0;
    virtual QString FormatResult(int transform) const = 0;

    // Adds through a name index (the base looks for a row of the same name row by row), so that
    // adding many rows stays linear; a name that may exist goes the base's way.
    AddResult AddData(TevGrid::CGridData* row) override;

    void SetDecimalCallback(CDecimal_callback* callback) { m_decimals = callback; }
    CDecimal_callback* DecimalCallback() const { return m_decimals; }
    const CMOutput& MmResult(int transform) const { return m_results[size_t(transform)]; }

    // A number of a result line with the control's decimals (4 without a control); a value that
    // is not finite shows as a value that cannot be computed, never as "nan" or "inf".
    static QString formatNumber(double value, short decimals);
    // The text of id with its "%s" filled in order by values (a language library's text may hold
    // fewer; no other conversions are read).
    static QString fillLine(UINT id, std::initializer_list<QString> values);

protected:
    short decimals(short (CDecimal_callback::*getter)()) const;

    std::array<CMOutput, 4> m_results;
    CDecimal_callback* m_decimals = nullptr;

private:
    // The index is current while the rows are those it was made from: the same count and the
    // same first and last row (every other change of the rows changes one of them).
    bool namesCurrent() const;
    void indexNames();

    QSet<QString> m_names; // case-folded
    size_t m_namesCount = 0;
    const TevGrid::CGridData* m_namesFirst = nullptr;
    const TevGrid::CGridData* m_namesLast = nullptr;
    bool m_namesValid = false;
};

class ORVEXA_EXPORT CMmGds : public CGdsBase {
public:
    void SetMmResults(const MmResultArrays&) override {}
    void ResetResults() override;
    BOOL IsResultValid(int transform) const override;
    void ComputeResults() override;
    void ComputeResult(int transform);
    QString FormatResult(int transform) const override;
    HRESULT GetDatasetClassID(CLSID* clsid) override;
};

} // namespace EnzymeFit
