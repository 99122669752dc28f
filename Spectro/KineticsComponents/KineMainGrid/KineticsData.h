// A row of the kinetics main table: one time course (absorbance at evenly spaced times, seconds)
// with its activity region, factors and the results of the line through the region; the row set
// that holds the rows; and the callback through which a row reaches its control.
#pragma once

#include "Common/TevGrid/GridData.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityLine.h"

#include <QString>

#include <vector>

namespace KineMainGrid {

// Column codes of the table; the column spec and the column mask use them.
enum KineticsField : UINT {
    FieldName = 0,
    FieldSampleID = 0x1,
    FieldGraph = 0x2,
    FieldRegionShown = 0x4,
    FieldActivity = 0x8,
    FieldWavelength = 0x10,
    FieldStart = 0x20,
    FieldEnd = 0x40,
    FieldInitial = 0x80,
    FieldSD = 0x100,
    FieldMAbsMin = 0x200,
    FieldFactor = 0x400,
    FieldCorrection = 0x800,
    FieldComment = 0x1000,
};
// The fields a new activity changes; and those a change of the control's time unit refreshes.
inline constexpr UINT kResultFields = FieldActivity | FieldSD | FieldMAbsMin;
inline constexpr UINT kTimeUnitFields = FieldActivity | FieldStart | FieldEnd | FieldSD | FieldMAbsMin;

// User attributes of the numeric cells: unit suffix, digits, the placeholder shown instead.
inline constexpr UINT kUnitsAttribute = 257;
inline constexpr UINT kDigitsAttribute = 258;
inline constexpr UINT kPlaceholderAttribute = 259;

inline constexpr CLSID CLSID_KineticsData = makeGuid("{82FBD2C0-CB78-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_KineticsDataset = makeGuid("{FBB8A802-FE86-11D0-9DCC-080009EC5D5D}");

// Implemented by the control that owns the rows.
class CKineticsDataCB {
public:
    virtual ~CKineticsDataCB() = default;
    virtual void OnActivityCalculated(const QString& name, BOOL valid, double activity) = 0;
    virtual short GetDatasetFormat() = 0;
    virtual short GetTimeUnit() = 0;
    virtual short GetFactorDecimals() = 0;
    virtual short GetTimeDecimals() = 0;
};

// What a row is made from (AddData, StartScan).
struct KineticsRowValues {
    QString name;
    const double* times = nullptr;
    const double* values = nullptr;
    long count = 0;
    BOOL graph = FALSE;
    BOOL regionShown = FALSE;
    short timeUnit = TimeUnitSeconds;
    QString sampleID;
    double wavelength = 0.0;
    double activityStart = 0.0;
    double activityEnd = 0.0;
    double factor = 1.0;
    double correctionFactor = 1.0;
    QString comment;
};

// Field digits clamped to what a printf format can take (the properties keep their values).
int ClampDecimals(int digits);

class ORVEXA_EXPORT CKineticsData : public TevGrid::CGridData {
public:
    CKineticsData() = default;
    CKineticsData(const QString& name, CKineticsDataCB* callback);

    // ---- Time course ----
    // A whole course: the arrays are copied (the caller may free them at once).
    void Fill(const KineticsRowValues& values);
    // A course that a scan will stream: the arrays stay the caller's until EndScan, the row copies
    // each part AppendPoints announces. Graph and region shown become TRUE. The region is kept as
    // given until EndScan snaps it to the sample times.
    void FillForScan(const KineticsRowValues& values);
    BOOL BeginScan();
    // The caller's arrays now hold count points; FALSE unless scanning or when count is below the
    // points already announced. Answers the fields to refresh in mask.
    BOOL AppendPoints(long count, UINT& mask);
    // Ends the scan: the caller's arrays are forgotten and the region snapped to the times (the
    // row recalculates when that moved it).
    BOOL EndScan();
    // Forgets the caller's arrays (the row is being removed).
    void DropCallerArrays();
    // The region [a, b] snapped to the sample times; FALSE (nothing changes) when a time is outside
    // the course or b comes before a.
    BOOL SetRegion(double a, double b, UINT& mask);
    // The control's time unit changed: rows not scanning recalculate.
    UINT TimeUnitChanged();
    void ResetSums();
    void Recalculate(size_t from);

    // ---- Fields ----
    void SetGraph(BOOL on) { m_graph = on; }
    void SetRegionShown(BOOL on) { m_regionShown = on; }
    void SetComment(const QString& comment) { m_comment = comment; }
    void SetName(const QString& name) { m_name = name; }
    void SetCallback(CKineticsDataCB* callback) { m_callback = callback; }

    BOOL Scanning() const { return m_scanning; }
    BOOL Loaded() const { return m_loaded; }
    // Whether the row holds a time course (its points or a scan's arrays).
    bool HoldsCourse() const { return !m_times.empty() || m_scanning; }
    size_t PointCount() const { return m_times.size(); }
    int RegionCount() const { return m_line.Count(); }
    // Whether the results are there to show or store (loaded, or at least 2 region points).
    bool HasResults() const { return m_loaded || m_line.Count() >= 2; }
    const QString& SampleID() const { return m_sampleID; }
    const QString& Comment() const { return m_comment; }
    BOOL Graph() const { return m_graph; }
    BOOL RegionShown() const { return m_regionShown; }
    double Activity() const { return m_activity; }
    double Wavelength() const { return m_wavelength; }
    double RegionStart() const { return m_start; }
    double RegionEnd() const { return m_end; }
    double InitialValue() const { return m_initial; }
    double Factor() const { return m_factor; }
    double CorrectionFactor() const { return m_correction; }
    short TimeUnit() const { return m_timeUnit; }
    const QString& HistoryText() const { return m_history; }
    double Intercept() const { return m_intercept; }
    double Slope() const { return m_slope; }
    double SD() const { return m_sd; }
    double MAbsPerMin() const { return m_mAbsPerMin; }

    // ---- CGridData ----
    QString RowName() const override { return m_name; }
    void OnAdded() override { ResetSums(); }
    void UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD extra) override;
    int OnChangedField(UINT field, const TevGrid::CGXStyle& style, UINT& mask) override;
    void GetClassID(GUID& clsid) const override { clsid = CLSID_KineticsData; }
    void Serialize(CArchive& ar) override;
    using TevGrid::CGridData::GetClassID;

protected:
    ~CKineticsData() override = default;

private:
    std::span<const double> times() const { return m_times; }
    void fillCommon(const KineticsRowValues& values);
    // Copies the caller's points from the current count up to count.
    void copyCallerPoints(size_t count);
    short controlTimeUnit() const;
    // The unit times are shown in: the control's, or the row's own when the control's is 0.
    short displayUnit() const;
    QString timeText(double seconds) const;
    QString factorText(double value) const;
    void makeRegionHistory(double oldStart, double oldEnd);
    UINT editTime(bool start, const TevGrid::CGXStyle& style);

    BOOL m_scanning = FALSE;
    ActivityLine m_line;
    std::vector<double> m_times, m_values;
    const double* m_callerTimes = nullptr;
    const double* m_callerValues = nullptr;
    QString m_name;
    QString m_sampleID;
    BOOL m_graph = FALSE;
    BOOL m_regionShown = FALSE;
    double m_activity = 0.0;
    double m_wavelength = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_initial = 0.0;
    double m_factor = 0.0;
    double m_correction = 0.0;
    QString m_comment;
    short m_timeUnit = TimeUnitSeconds;
    QString m_history;
    double m_intercept = 0.0;
    double m_slope = 0.0;
    double m_sd = 0.0;
    double m_mAbsPerMin = 0.0;
    BOOL m_loaded = FALSE;
    CKineticsDataCB* m_callback = nullptr;
};

class ORVEXA_EXPORT CKineticsDataset : public TevGrid::CGridDataset {
public:
    HRESULT GetDatasetClassID(CLSID* clsid) override;
    CKineticsData* Row(const QString& name);
    CKineticsData* RowAt(DWORD gridRow);
    // Every row reaches callback (null: none).
    void SetCallback(CKineticsDataCB* callback);
};

} // namespace KineMainGrid
