// The equation column: cells computed from other columns of the row by a formula, and the derived
// result columns built on it (pass/fail, arithmetic, transforms, data-set calculation, statistics,
// area under a measured curve, three-wavelength baseline).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationHost.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <vector>

namespace PhotoTbl {

// A formula the evaluation can compute: not empty, not the "unknown formula" placeholder.
ORVEXA_EXPORT bool IsUsableFormula(const QString& formula);
// Whether the row type is a repeat or a statistics row, which no formula computes in any table.
ORVEXA_EXPORT bool IsRepeatOrStatisticsRowType(short type);
// Rows whose sample type an equation leaves alone: their values come from other rows or are none.
ORVEXA_EXPORT bool FormulaSkipsRowType(short type, bool blanksToo);

class ORVEXA_EXPORT CEquationData : public CCellData {
public:
    CEquationData() = default;
    CEquationData(const QString& rowName, short pos, const QString& text, double value, int decimals);
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CEquationData>(*this); }
    void SetText(const QString& text);
    // The invalid value shows "*****" and invalidates the first value; the value itself stays.
    void SetValue(double value);
    // "*****" while the first value was never set or the value is invalid.
    QString GetText() const;

    QString m_strText;
    double m_dValue = kInvalidValue;
    double m_dFirstValue = kNoValue;

protected:
    void WriteFields(CArchive& ar) override { ar << m_strText << m_dValue << m_dFirstValue; }
    void ReadFields(CArchive& ar) override { ar >> m_strText >> m_dValue >> m_dFirstValue; }
    const char* WriteFailureText() const override { return "EquData: Write()."; }
    const char* ReadFailureText() const override { return "EquData: Read()."; }
};

class ORVEXA_EXPORT CEquationColNode : public CColumnNode {
    DECLARE_SERIAL(CEquationColNode)
public:
    // Column kinds of the derived result columns.
    enum Kind : short {
        kindPassFail = 10,
        kindArithmetic = 11,
        kindTransform = 12,
        kindDataSet = 14,
        kindStatistics = 16
    };

    CEquationColNode();
    CEquationColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly,
                     const QString& formula, const QString& unmodifiedFormula);

    void GetOperandValue(const QString& name, double& value) override; // FetchOperandValue
    BOOL GetData(const QString& sampleId, VARIANT* value, int asText) override;
    BOOL GetColumnData(VARIANT* value, int flag) override;
    void GetValue(short row, double& value) override;
    void GetCellText(short row, QString& text) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;
    void SetDigitFormat(IColumnGrid& grid, int places, int flag) override;

    // The computations; each reports 1 with a value and its text, or 0 with "*****".
    int ComputeValue(QString& text, double& value, int row, IEquationHost* host);
    int ComputeAreaUnderCurve(QString& text, double& value, IEquationHost* host);
    int ComputeThreeWavelength(QString& text, double& value, IEquationHost* host, int row);
    int ComputeMean(QString& text, double& value) const;
    // Sample standard deviation: sqrt(sum (x - mean)^2 / (n - 1)).
    int ComputeStdDev(QString& text, double& value) const;

    short AddCell(const QString& rowName, short pos, const QString& text, double value, int decimals);
    BOOL SetCellValue(int index, const QString& text, double value);
    void SetFormulas(const QString& formula, const QString& unmodified);
    void SetOperand(int index, const QString& text);
    // The three operand columns of a ratio, difference or three-wavelength formula and its operators.
    void SetOperands(const QString& first, const QString& second, const QString& third,
                     const QString& operators);
    void SetUsedSamples(const QStringList& samples);
    // The table that the column asks (every computation sets it too); not owned.
    void SetHost(IEquationHost* host) { m_host = host; }
    CEquationData* EquationCellAt(int n) const { return static_cast<CEquationData*>(CellAt(n)); }

    QString m_strFormula;
    QString m_strUnmodifiedFormula;
    short m_nEquationKind = 0;
    double m_dScalar = 0.0;
    int m_bHasMeanRow = 0;
    int m_bHasSDRow = 0;
    QString m_operands[3];
    QString m_strSDRowName;
    QString m_strMeanRowName;
    QString m_strSpare;
    CTableCalibrationData m_calibration;
    QStringList m_usedSamples;
    QStringList m_initialUsedSamples;
    std::vector<double> m_storedValues;

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CEquationData>(); }
    void writeExtras(CArchive& ar, BOOL configOnly) override;
    void readExtras(CArchive& ar) override;
    void writeTrailer(CArchive& ar) override { m_calibration.Serialize(ar); }
    void readTrailer(CArchive& ar) override { m_calibration.Serialize(ar); }
    QStringList dataTexts() const override;
    void adopt(CColumnNode& fresh) override;

private:
    QString formatted(double value) const;
    // The text a cell shows in a row of the given sample type (empty when the row hides it).
    QString gridText(const CEquationData& cell, int index, short sampleType) const;

    IEquationHost* m_host = nullptr;
    int m_nCurrentRow = -1;
};

} // namespace PhotoTbl
