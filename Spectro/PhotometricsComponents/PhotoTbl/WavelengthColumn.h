// The wavelength (reading) column: one photometric reading per sample row at one wavelength of
// the method, its blank correction by measuring mode, the evaluation of a measured spectrum
// (peak, valley, maximum, minimum, area) and the mean over repeat readings. It keeps a second,
// blank-corrected ("<name> Modified") stream beside its own.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <vector>

namespace PhotoTbl {

// Measuring modes: ratios in percent (1, 4), differences (2, 3).
enum MeasuringMode : int {
    modeNone = -1,
    modeTransmittance = 1,
    modeAbsorbance = 2,
    modeEnergy = 3,
    modeReflectance = 4
};

// A reference value that stands for "no reference" in the ratio modes.
inline constexpr double kNoReference = -2.2250738585072014e-308;

class ORVEXA_EXPORT CWaveLengthData : public CCellData {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CWaveLengthData>(*this); }
    // The invalid value shows "*****"; a valid one sets an unset first value.
    void SetValue(double x);
    // "*****" (any case) invalidates; other text is read in the user's locale.
    void SetValueText(const QString& text);
    QString GetValueText() const;
    // v / r * 100 in the ratio modes, v - r in the difference modes, invalid otherwise.
    double GetCorrectedValue(double reference, int mode) const;
    QString GetCorrectedText(double reference, int mode) const;

    QString m_strValueText;
    QString m_strBlankName;
    double m_dValue = kInvalidValue;
    double m_dFirstValue = kNoValue;
    int m_bHasRepeats = 0;
    int m_bAveraged = 0;
    short m_nRepeatPos = 0;
    short m_nRepeatCount = 0;
    int m_bBlank = 0;
    int m_nMarker = 0;

protected:
    void WriteFields(CArchive& ar) override;
    void ReadFields(CArchive& ar) override;
};

class ORVEXA_EXPORT CWavelengthColNode : public CColumnNode {
    DECLARE_SERIAL(CWavelengthColNode)
public:
    enum Evaluation : short { evalPeak = 0, evalValley = 1, evalMaximum = 2, evalMinimum = 3, evalArea = 4 };

    CWavelengthColNode();
    CWavelengthColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);

    // ---- column slots ----
    BOOL GetData(const QString& sampleId, VARIANT* value, int corrected) override; // GetCellData
    BOOL GetColumnData(VARIANT* value, int corrected) override;
    void GetValue(short index, double& value) override;    // GetValueAt
    void GetCellText(short index, QString& text) override; // GetTextAt
    void GetColumnName(QString& name) override;
    BOOL HasModifiedData() override { return m_bModified; }
    void SetMeasuringMode(int mode) override { m_nMeasuringMode = mode; }
    BOOL FillGrid(IColumnGrid& grid, int corrected) override { return RefreshCellTexts(grid, corrected); }
    void SetBlankSampleIDs(const QStringList& ids) override { SetPendingBlanks(ids); }
    HRESULT WriteColDataToStg(IStorage* storage) override;
    HRESULT WriteModColToStg(IStorage* storage, BOOL configOnly) override;
    void SetDigitFormat(IColumnGrid& grid, int places, int corrected) override
    {
        ApplyDigitFormat(grid, short(places), corrected);
    }

    BOOL RefreshCellTexts(IColumnGrid& grid, BOOL corrected);
    void SetPendingBlanks(const QStringList& blanks) { m_pendingBlanks = blanks; }
    void ApplyDigitFormat(IColumnGrid& grid, short decimals, BOOL corrected);

    // ---- cells ----
    short AddCell(const QString& sampleId, short pos, const QString& text, double value, int decimals,
                  BOOL hasRepeats, short repeatPos, short repeatCount);
    double GetCellValue(const QString& sampleId, const QString* blankName);
    double GetCellValueAtPos(unsigned pos, const QString* blankName) const;
    double GetBlankValue(const QString& blankName) const;
    QString GetCellBlankName(const QString& sampleId);
    int GetCellHasRepeats(const QString& sampleId);
    short GetCellRepeatPos(const QString& sampleId);
    int GetCellAveraged(const QString& sampleId);
    void SetCellAveraged(const QString& sampleId, int value, BOOL meanRow);
    QString GetCellTextAtPos(short pos, const QString* blankName) const;
    QString GetCellTextAt(short index, const QString* blankName) const;
    BOOL SetCellValueAtPos(short pos, const QString& text, double value, const QString* blankName);
    BOOL SetCellValueAt(short index, const QString& text, double value, const QString* blankName);
    BOOL SetBlankCellValue(short index, const QString& text, double value);
    void SetCellMarker(int marker, const QString* sampleId);
    void ClearCellMarkers();
    int GetActiveCellCount() const { return GetUndeletedCellCount(); }
    CWaveLengthData* WaveCellAt(int n) const { return static_cast<CWaveLengthData*>(CellAt(n)); }

    // ---- evaluation ----
    void SetRangeKind(BOOL range);
    void SetEvaluationType(short type);
    void SetSpectrum(const std::vector<double>& y, const std::vector<double>& x);
    void GetSpectrumX(std::vector<double>& x) const { x = m_spectrumX; }
    void GetSpectrumY(std::vector<double>& y) const { y = m_spectrumY; }
    // The stored spectrum's value by the evaluation type; the invalid value when none results.
    double Evaluate();
    // Mean of the repeat group ending at a row (the repeat count's rows); invalid when one is.
    double MeanOverRepeats(unsigned lastPos, const QString* blankName) const;

    HRESULT WriteOrgColDataToStg(IStorage* storage);
    HRESULT WriteModifiedColDataToStg(IStorage* storage);
    QString ModifiedName() const;

    QStringList m_pendingBlanks;
    CTableCalibrationData m_calibration;
    int m_bNameToggle = 0;
    int m_nMarker = 0;
    int m_bModified = 0;
    int m_nRangeKind = 1;
    short m_nEvaluation = evalValley;
    double m_dRangeStart = 500.0;
    double m_dRangeEnd = 400.0;
    double m_dThreshold = 0.001;
    double m_dLastValue = 0.0;
    double m_dLastWavelength = 0.0;
    int m_nMinPoints = 4;
    int m_nMeasuringMode = modeNone;
    short m_nRepeatCount = 0;
    short m_nRepeatsReceived = 0;
    QString m_strRangeKind;
    QString m_strEvaluation;

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CWaveLengthData>(); }
    void writeExtras(CArchive& ar, BOOL configOnly) override;
    void writeTrailer(CArchive& ar) override;
    void readExtras(CArchive& ar) override;
    void readTrailer(CArchive& ar) override;
    void adopt(CColumnNode& fresh) override;

private:
    bool isPending(const QString& blank) const;
    // The reference for a cell in the look-ups by sample ID and position.
    double lookupValue(const CWaveLengthData& cell, const QString* blankName, bool keepBlankless) const;
    CWaveLengthData* firstActive(const QString& sampleId) const;
    CWaveLengthData* firstActiveAt(unsigned pos) const;
    // A cell's text, corrected by the blank it names when that is the blank asked for and the cell
    // is marked; blankless: the reference when the blank has no valid value.
    QString shownText(const CWaveLengthData* cell, const QString* blankName, double blankless) const;
    // The cell's value, or its text when the value is takeText; the blank it names when given.
    BOOL setCellValue(CWaveLengthData* cell, const QString& text, double value, const QString* blankName,
                      double takeText);

    std::vector<double> m_spectrumY, m_spectrumX;
    bool m_keepX = false; // read back with an empty spectrum: the wavelengths stay as they were
};

} // namespace PhotoTbl
