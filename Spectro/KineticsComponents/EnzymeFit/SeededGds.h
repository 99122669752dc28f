// The data sets of the Hill and inhibitor tables: activity rows with the four Michaelis-Menten
// results handed over when the data set was made (the seeded results), from which each transform's
// own result follows. They store the seeded results (the inhibitor data set its common substrate
// concentration too) and always recompute their own results from the rows.
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/GdsBase.h"

namespace EnzymeFit {

inline constexpr CLSID CLSID_InhGds = makeGuid("{4D0996A0-FEC9-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_HillGds = makeGuid("{4D0996A1-FEC9-11D0-9DCC-080009EC5D5D}");

class ORVEXA_EXPORT CSeededGds : public CGdsBase {
public:
    // Vmax and Km of the seeded result of transform; false when it is not valid (or no transform).
    bool SeededValues(int transform, double& vmax, double& km) const;
    // The table header's line: the seeded constants of transform, or "***Invalid***".
    QString HeaderLine(int transform) const;
    // The caption's line: the seeded constants when the data set's own result of transform is
    // valid, else "***Invalid***".
    QString CaptionLine(int transform) const;

    // After the grid layer's contents: the data set's own fields, then the four seeded results in
    // transform order in CMOutput's archive form. A result read with a value that is not finite
    // is read as invalid.
    UINT SerializeDataset(CArchive& ar) override;

protected:
    // The seeded constants of a valid transform as the table shows them.
    virtual QString SeededLine(int transform) const = 0;
    virtual void SerializeOwnFields(CArchive&) {}
};

// A seeded data set with one result of type Output per transform.
template <class Output> class seeded_gds : public CSeededGds {
public:
    void ResetResults() override
    {
        for (Output& result : m_own)
            result.DeleteContents();
    }
    BOOL IsResultValid(int transform) const override
    {
        return transform >= 0 && transform < EnzymeData::kTransformCount &&
                       m_own[size_t(transform)].GetValidFlag()
                   ? TRUE
                   : FALSE;
    }
    const Output& OwnResult(int transform) const { return m_own[size_t(transform)]; }

protected:
    std::array<Output, EnzymeData::kTransformCount> m_own;
};

// The Hill table's data set: ln(v/(Vmax − v)) over ln[S] fitted per transform with that
// transform's seeded Vmax, giving the Hill coefficient n and constant K.
class ORVEXA_EXPORT CHillGds : public seeded_gds<CHillOutput> {
public:
    void ComputeResults() override;
    QString FormatResult(int transform) const override;
    // The transform's name and FormatVmaxLine.
    QString GetPlotCaption(int transform) const override;
    QString FormatVmaxLine(int transform) const { return CaptionLine(transform); }
    HRESULT GetDatasetClassID(CLSID* clsid) override;

protected:
    QString SeededLine(int transform) const override;
};

// The inhibitor table's data set: rows at one common substrate concentration and varying
// inhibitor concentrations; one Dixon line (1/v over [I]) gives an inhibition constant for each
// transform with a valid seeded result.
class ORVEXA_EXPORT CInhGds : public seeded_gds<CInhibitorOutput> {
public:
    // The common substrate concentration a new data set starts with.
    static constexpr double kDefaultSubstrate = 1.0;

    double CommonSubstrate() const { return m_substrate; }
    // A different value is stored and the results reset.
    void SetCommonSubstrate(double value);
    // Whether two concentrations are the same value (a NaN is the same as a NaN).
    static bool SameSubstrate(double a, double b);

    void ComputeResults() override;
    QString FormatResult(int transform) const override;
    // The transform's name, the common substrate with five decimals and FormatKmVmaxLine.
    QString GetPlotCaption(int transform) const override;
    QString FormatKmVmaxLine(int transform) const { return CaptionLine(transform); }
    HRESULT GetDatasetClassID(CLSID* clsid) override;

protected:
    QString SeededLine(int transform) const override;
    // The common substrate concentration (8-byte double).
    void SerializeOwnFields(CArchive& ar) override;

private:
    double m_substrate = kDefaultSubstrate;
};

} // namespace EnzymeFit
