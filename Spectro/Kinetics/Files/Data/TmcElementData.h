// CTmcElementData: one time course (the readings of one acquisition: times and values), its
// sample identifier, time unit and wavelength, the activity region and the activity computed over
// it, and the persisted states of the analysis controls and of the method text that belong to
// the curve.
//
// Stored form, a storage of its own: "DataSetHeaderStream" (the data-set header),
// "TmcSpecificParamStm" (sample identifier, time unit, wavelength), "DataArrayStm" (measuring
// mode, n, n times in seconds, n values), "ActivityInfoStm" (activity valid, start, end, factor,
// correction factor, activity), "HistoryStorage", "Manipulation" ("ManipTimeUnit" and the peak,
// point and area results that are held) and "MethodOcxStg" (the method snapshot). Every failure
// throws CFileException or CArchiveException naming the element; a data set that fails to load
// is not changed.
#pragma once

#include "Spectro/Kinetics/Files/Data/TimeUnit.h"
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"

#include <QStringList>

#include <memory>

namespace Kinetics {

// Which analysis result a holder keeps (the control whose persisted state it is).
enum class AnalysisKind { AreaMeter, PointFinder, PeakFinder, Method };

class CTmcElementData : public CKineDataBase {
    DECLARE_DYNCREATE(CTmcElementData)
public:
    CTmcElementData();
    ~CTmcElementData() override;
    CTmcElementData(const CTmcElementData& other) : CTmcElementData() { *this = other; }
    CTmcElementData& operator=(const CTmcElementData& other);

    void Load(const QString& setName, IStorage* parent, CKineVersionCB* version) override;
    void Save(const QString& setName, IStorage* parent) override;
    int GetDirtyFlag() const override { return CKineDataBase::GetDirtyFlag(); }

    // The times in seconds, minutes or hours (unit 0, 1, 2); null for another unit or none.
    const double* GetTimeArray(int unit) const;
    const double* GetDataArray() const { return m_values.get(); }
    // Makes the to-unit array from the from-unit one; FALSE, nothing changed, when that array or
    // the values are absent or a unit is not 0..2.
    BOOL ConvertTimeArray(int fromUnit, int toUnit);
    // Adopts times (count of them, in unit) and derives the other units from them when the
    // values are there (with the point count held). FALSE for a unit not 0..2.
    BOOL SetTimeArray(int unit, int count, std::unique_ptr<double[]> times);
    BOOL SetDataArray(int count, std::unique_ptr<double[]> values);
    // Frees the arrays and resets the acquisition and activity fields.
    void ResetData();

    // The holder of an analysis result; null for none.
    Spectrum::CMemoryStorage* GetAnalysisStorage(AnalysisKind kind);

    // The acquisition parameters as a title and name/value pairs (start time, end time, data
    // points, acquisition rate). With fewer than two readings the end time and the rate stay
    // empty (no rate can be formed); without readings the start time does as well.
    void GetParameterLines(QString& title, QStringList& names, QStringList& values) const;
    // The reading nearest a time given in unit; -1 outside the readings (half a step beyond
    // either end counts), with fewer than two readings or a step that is not positive and finite.
    qint32 TimeToIndex(int unit, double time) const;

    // The number shown with decimals more than 2 for magnitudes below 1 (0.05: three decimals).
    static QString FormatParameterNumber(double value);

    qint32 m_nMeasuringMode = 0; // 1 transmittance, 2 absorbance, 3 energy, 4 reflectance
    qint32 m_nPoints = 0;
    QString m_strSampleId;
    qint32 m_nTimeUnit = 0;
    double m_dWavelength = 300.0;
    qint32 m_nActivityValid = 0;
    double m_dActivityStart = 0.0; // seconds
    double m_dActivityEnd = 0.0;   // seconds
    double m_dFactor = 1.0;
    double m_dCorrectionFactor = 1.0;
    double m_dActivity = 0.0;
    qint32 m_nRegionShown = 0; // not stored: 0 after loading
    qint32 m_nManipTimeUnit = 0;

    Spectrum::CMemoryStorage m_method;
    Spectrum::CMemoryStorage m_peakFinder;
    Spectrum::CMemoryStorage m_pointFinder;
    Spectrum::CMemoryStorage m_areaMeter;

private:
    std::unique_ptr<double[]> m_seconds;
    std::unique_ptr<double[]> m_minutes;
    std::unique_ptr<double[]> m_hours;
    std::unique_ptr<double[]> m_values;
};

} // namespace Kinetics
