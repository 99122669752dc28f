// CPhotoCalibration: the photometric document's calibration between controls that never call one
// another: the standards table's standards to the calibration curve (only a changed set, in place of
// the curve's), readings of the sample and SEP tables through the curve into concentrations and
// predicted concentrations written back, and the tables' calibration settings pushed into the curves.
// One per document; it reaches the controls through the document.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>

#include <vector>

struct VARIANT;

namespace Photometric {

class CPhotoDoc;

class CPhotoCalibration {
public:
    explicit CPhotoCalibration(CPhotoDoc& document) : m_doc(document) {}

    // The column of the standards table (or, for a K-factor calibration, of the sample table) that
    // feeds the curve; set from the tables' calibration settings.
    void SetCurveColumnName(const QString& name) { m_strCurveColumn = name; }
    void SetSampleCurveColumnName(const QString& name) { m_strSampleCurveColumn = name; }
    BOOL HasCurveColumn() const;
    // Multi point or single point: the standards make the curve.
    BOOL UsesStandardCurve() const;
    // The column the calibration reads: the standards' curve column with a standard curve, the
    // sample table's for a K-factor calibration, else none.
    QString GetCurveColumnName() const;
    // Whether the column (case-sensitive) is the one the calibration reads; FALSE without one.
    BOOL IsCurveColumn(const QString& column) const;
    const PhotoTbl::CTableCalibrationData& GetStandardRecord() const { return m_standardRecord; }
    const PhotoTbl::CTableCalibrationData& GetSampleRecord() const { return m_sampleRecord; }
    // The records as an import of standards fills them.
    PhotoTbl::CTableCalibrationData& StandardRecord() { return m_standardRecord; }
    PhotoTbl::CTableCalibrationData& SampleRecord() { return m_sampleRecord; }

    // A reading through the calibration curve when there is a curve column and the curve is valid;
    // FALSE leaves the concentration as the caller preset it.
    BOOL ComputeConcentration(double reading, double& concentration);
    // The same without those checks; of the two roots of a second-order Abs = f(Conc) curve, the one
    // among the standards (else the branch the standards lie on).
    BOOL ReadingToConcentration(double reading, double& concentration);

    // The standards table's standards to the calibration curve when they differ from the set it
    // was given last (in place of the curve's standards).
    void TransferStandardsToCurve();
    // The next hand-over sends the standards whatever they are.
    void ForgetStandards() { m_rememberedStandards.clear(); }
    // Every read sample's concentration from its curve-column reading (DBL_MAX where it cannot be had).
    void RecalculateSampleConcentrations();
    // Every read SEP sample's predicted concentration (DBL_MAX for all while the curve is not valid).
    void RecalculateSepPredictions();
    // Both, as far as the tables hold measured data.
    void RecalculateAll();
    // In SEP mode: points of the named reference line of the calibration curve (the line made first
    // with the SEP line's attributes).
    void ShowSepOnCurve(const QString& name, const VARIANT& x, const VARIANT& y);
    // In SEP mode with a calibration: the SEP table's read, included predictions on the curve.
    void PlotSepPredictions();

    // A method has been applied (a new method sheet has none).
    void SetAvailable(BOOL available) { m_bAvailable = available; }
    BOOL IsAvailable() const { return m_bAvailable; }

    // While set, the document itself pushes calibration settings into a curve and the tables'
    // calibration events are ignored.
    void SetUpdateGuard(BOOL on) { m_bUpdateGuard = on; }
    BOOL IsUpdateGuardSet() const { return m_bUpdateGuard; }
    // The reference lines drawn on the calibration curve (the samples', the predictions').
    BOOL IsSepDrawnOnCurve() const { return m_bSepDrawnOnCurve; }
    void ClearDrawnOnCurve() { m_bSamplesDrawnOnCurve = m_bSepDrawnOnCurve = FALSE; }
    void MarkSamplesDrawnOnCurve() { m_bSamplesDrawnOnCurve = TRUE; }
    // After an older file was converted: the method's calibration into the calibration curve (a start
    // state without its column). 0 without the curve or the method, else 1.
    int ApplyConvertedCalibration();
    // Columns, records and the remembered standards of a new document or method.
    void Clear();
    void ClearRecords();

    // The tables' calibration events. The sample table's answer whether the sample graph is to be
    // drawn again.
    void OnAddedCalCurveParams(const QString& column);
    void OnAddedCalCurveParamsSampleTable(const QString& column);
    void OnCalCurveDataStandardTable(short row);
    void OnRecalibratedStandardTable();
    BOOL OnAddedInstrumentDataSampleTable(short row, const QString& column, double value);
    BOOL OnEquationDataSampleTable(short row, const QString& column, double value);
    void OnAddedInstrumentDataSep(short row, const QString& column, double value);
    void OnEquationDataSep(short row, const QString& column, double value, const QString& sampleId);

private:
    BOOL ignoresCalibrationEvents() const;
    // The sample's concentration from the value into the sample table's concentration column;
    // FALSE when it could not be had or written.
    BOOL writeSampleConcentration(short row, double value, BOOL dataRowsOnly);
    // The predicted concentration of the SEP sample, drawn on the curve when written.
    void writeSepPrediction(const QString& sampleId, double value);

    CPhotoDoc& m_doc;
    QString m_strCurveColumn, m_strSampleCurveColumn;
    PhotoTbl::CTableCalibrationData m_standardRecord, m_sampleRecord;
    std::vector<graph_point> m_rememberedStandards;
    BOOL m_bUpdateGuard = FALSE;
    BOOL m_bAvailable = FALSE;
    BOOL m_bSamplesDrawnOnCurve = FALSE, m_bSepDrawnOnCurve = FALSE;
};

} // namespace Photometric
