// The numeric plain columns: concentration and factor. A cell keeps its value, the first value it
// ever had and the text shown for it.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

class ORVEXA_EXPORT CConcData : public CCellData {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CConcData>(*this); }
    // "*****" (any case) makes both values invalid; other text is read in the user's locale.
    void SetText(const QString& text);
    // A valid value; the text becomes the value in the user's locale.
    void SetValue(double value);
    // Empty while the first value is unset, the formatted value when valid, else "*****".
    QString GetText();

    QString m_strText;
    double m_dValue = kInvalidValue;
    double m_dFirstValue = kNoValue; // unset

protected:
    void WriteFields(CArchive& ar) override;
    void ReadFields(CArchive& ar) override;
    const char* WriteFailureText() const override { return "ConcData: Write()."; }
    const char* ReadFailureText() const override { return "ConcData: Read()."; }
};

class ORVEXA_EXPORT CFactorData : public CCellData {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CFactorData>(*this); }
    // "*****" makes the value 1 (the factor that changes nothing).
    void SetText(const QString& text);
    // The invalid value stands for 1 here.
    void SetValue(double value);
    // The formatted value, empty when there is none.
    QString GetText();

    QString m_strText;
    double m_dValue = kInvalidValue;
    double m_dFirstValue = kInvalidValue; // unset while invalid

protected:
    void WriteFields(CArchive& ar) override;
    void ReadFields(CArchive& ar) override;
    const char* WriteFailureText() const override { return "FactData: Write()."; }
    const char* ReadFailureText() const override { return "FactData: Read()."; }
};

// What both numeric columns share.
template <class Cell> class CNumberColumn : public CColumnNode {
public:
    using CColumnNode::CColumnNode;
    Cell* NumberCellAt(int n) const { return static_cast<Cell*>(CellAt(n)); }
    BOOL GetColumnData(VARIANT* value, int flag) override;
    void GetValue(short row, double& value) override;
    void GetCellText(short row, QString& text) override;
    BOOL MakeCellsEditable(IColumnGrid& grid) override;
    // The n-th cell takes the value, or the text when the value is invalid; FALSE past the end.
    BOOL SetCellAt(int n, const QString& text, double value);
    QString GetTextAt(int n) const;
};

class ORVEXA_EXPORT CConcColNode : public CNumberColumn<CConcData> {
    DECLARE_SERIAL(CConcColNode)
public:
    CConcColNode();
    CConcColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);

    short AddCell(const QString& rowName, short pos, const QString& text, double value, BOOL read,
                  int decimals);
    BOOL GetData(const QString& sampleId, VARIANT* value, int flag) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;
    void SetDigitFormat(IColumnGrid& grid, int places, int flag) override;

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CConcData>(); }
    QStringList dataTexts() const override;
};

class ORVEXA_EXPORT CFactorColNode : public CNumberColumn<CFactorData> {
    DECLARE_SERIAL(CFactorColNode)
public:
    CFactorColNode();
    CFactorColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);

    short AddCell(const QString& rowName, short pos, const QString& text, double value, BOOL read,
                  int decimals);
    BOOL GetData(const QString& sampleId, VARIANT* value, int flag) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;
    void SetDigitFormat(IColumnGrid& grid, int places, int flag) override;
    // The value of the undeleted cell named so (any case); invalid when none.
    double GetFactorValue(const QString& sampleId) const;

    double m_dInitialFactor = 1.0;
    BOOL m_bNoCells = FALSE; // set by the table just before a template write without sample IDs

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CFactorData>(); }
    void writeExtras(CArchive& ar, BOOL configOnly) override;
    void readExtras(CArchive& ar) override;
    bool writesCells() const override { return !m_bNoCells; }
    bool readsCells() const override { return !m_bNoCells; }
    BOOL recordConfigOnly(BOOL configOnly) const override { return m_bNoCells ? m_bConfigOnly : configOnly; }
    int writeCell(CArchive& ar, const CCellData& cell, BOOL configOnly) override;
    void afterRead() override;
    QStringList dataTexts() const override;
    void adopt(CColumnNode& fresh) override;

private:
    // The cell as a template stores it: the initial factor in place of the value.
    std::unique_ptr<CFactorData> templateCopy(const CFactorData& cell) const;
};

} // namespace PhotoTbl
