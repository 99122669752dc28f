// The photometric method: nine parameter kinds in a fixed order, the common values, the history of
// changes and the column names, stored in the "Method" storage of a photometric file.
//
// Layout of the method storage: "Common Parameters" / "&Data Stream Names&" (five 32-bit values),
// "Method History" / "&Data Stream Names&" (count, three texts each), one storage per kind
// (kind table below), "Column Names" / "Data" (count, names). In standards-only mode the factors,
// the samples' measurement parameters, the equations and the pass/fail criteria are neither
// written nor read.
//
// Writing stops at the first failure and answers it, so that the document's save fails and the file
// keeps its previous content; reading stops at the first missing or damaged element with
// STG_E_READFAULT, keeping what was read whole. LastProblem names the element where it stopped.
#pragma once

#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <array>
#include <deque>
#include <vector>

class QWidget;

namespace Photometric {

// The kinds' places in the method.
enum MethodKind {
    KindCalibration = 0,
    KindWavelengths = 1,
    KindFactors = 2,
    KindStandardsMeasurement = 3,
    KindSamplesMeasurement = 4,
    KindSamplePreparations = 5,
    KindSummary = 6,
    KindEquations = 7,
    KindPassFail = 8,
    KindCount = 9,
};

// The sub-storage of each kind, by its place.
QString MethodKindStorageName(int kind);
// Whether standards-only mode leaves the kind out.
bool IsSkippedInStandardsOnly(int kind);

// An expression of an older file's wavelength settings, turned into a read-only equation.
struct OlderExpression {
    QString Name;
    QString Unit;
    int Kind = 0; // 1 ratio, 2 difference, 3 area, 5 three wavelength
    int Shown = 1;
    int Deleted = 0;
    QStringList WavelengthNames; // two or three column names
};

class CMethodsData : public CObject {
public:
    // creationValue: 1 from a document's method sheet, 0 from the importer's temporary sheet; kept.
    explicit CMethodsData(int creationValue = 1);
    ~CMethodsData() override;
    CMethodsData(const CMethodsData&) = delete;
    CMethodsData& operator=(const CMethodsData&) = delete;

    HRESULT WriteToStorage(IStorage* method);
    HRESULT ReadFromStorage(IStorage* method);
    HRESULT WriteCommonParams(IStorage* storage);
    HRESULT ReadCommonParams(IStorage* storage);
    HRESULT WriteHistory(IStorage* storage);
    HRESULT ReadHistory(IStorage* storage);
    // Where the last WriteToStorage or ReadFromStorage stopped ("Wavelengths/WL500.0").
    const MethodStorageProblem& LastProblem() const { return m_problem; }

    int IsModified();
    void ClearModified();
    void SetStandardsOnly();
    void ClearStandardsOnly();
    bool IsStandardsOnly() const { return StandardsOnly; }

    // A new history entry stamped now, with the current user.
    void AddHistoryEntry(const QString& text);
    void AddHistory(const QString& description, const QString& user, const QString& dateTime);
    void ClearHistory() { History.clear(); }
    const std::deque<CHistoryData>& GetHistory() const { return History; }

    void SetUnlockOnLoad(int value) { UnlockOnLoad = value; }
    // Also the header value of the calibration settings and the wavelength list.
    void SetCommonSetting(int value);
    int GetCalibrationType() const;
    // Type 3 also resets the calibration settings to raw data.
    void SetCalibrationType(int type);
    int GetCalibrationFormula() const;
    // Takes over the settings and their column name; 1, or 0 without a calibration kind.
    int ImportCalibration(const CCalibrationData& from);
    bool HasWavelengths() const;
    // The version of the file about to be read (the summary's creation time depends on it).
    void SetFileFormatVersion(int version);

    // A read-only equation for an older file's expression; kind receives the expression's kind.
    // Kinds below 1 add nothing.
    void AddEquationForExpression(const OlderExpression& source, int& kind);

    CMethodParams* GetKind(int index) const { return Kinds[size_t(index)].get(); }
    CCalibrationData& Calibration() const { return *m_calibration; }
    CWLData& Wavelengths() const { return *m_wavelengths; }
    CFactorsData& Factors() const { return *m_factors; }
    CMeasurementData& StandardsMeasurement() const { return *m_standardsMeasurement; }
    CMeasurementData& SamplesMeasurement() const { return *m_samplesMeasurement; }
    CSamplePrepData& SamplePreparations() const { return *m_samplePreparations; }
    CSummaryData& Summary() const { return *m_summary; }
    CEquationsData& Equations() const { return *m_equations; }
    CPassFailData& PassFail() const { return *m_passFail; }
    CParameterChecking& GetColumnNames() const { return *ColumnNames; }

    std::array<std::unique_ptr<CMethodParams>, KindCount> Kinds;
    std::unique_ptr<CParameterChecking> ColumnNames;
    std::deque<CHistoryData> History; // oldest first
    int AnyModified = 0;
    int Locked = 0;
    int UnlockOnLoad = 0;
    int StandardsAcquiredBy = 0; // 1 instrument, 0 user entry
    int SamplesAcquiredBy = 0;
    int CommonSetting = 1;
    bool StandardsOnly = false;
    int CreationValue = 1;

private:
    struct Part;
    void CreateKinds();
    // The sub-storages a write or a read goes through (the kinds a standards-only method leaves
    // out are not among them).
    std::vector<Part> Parts();

    CCalibrationData* m_calibration = nullptr;
    CWLData* m_wavelengths = nullptr;
    CFactorsData* m_factors = nullptr;
    CMeasurementData* m_standardsMeasurement = nullptr;
    CMeasurementData* m_samplesMeasurement = nullptr;
    CSamplePrepData* m_samplePreparations = nullptr;
    CSummaryData* m_summary = nullptr;
    CEquationsData* m_equations = nullptr;
    CPassFailData* m_passFail = nullptr;
    MethodStorageProblem m_problem;
};

// The message for a method that could not be read (reading) or saved, naming the file and where
// it stopped.
QString MethodProblemMessage(const MethodStorageProblem& problem, const QString& fileName, bool reading);
// Shows that message once through the message service.
void ReportMethodProblem(const MethodStorageProblem& problem, const QString& fileName, bool reading,
                         QWidget* parent = nullptr);

} // namespace Photometric
