// The exclude column: a check mark per row that leaves the sample out of calculations.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

class ORVEXA_EXPORT CExcludeData : public CCellData {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CExcludeData>(*this); }
    short m_nMark = 0; // 1 excluded

protected:
    void WriteFields(CArchive& ar) override { ar << m_nMark; }
    void ReadFields(CArchive& ar) override { ar >> m_nMark; }
    const char* WriteFailureText() const override { return "ExclData: Write()."; }
    const char* ReadFailureText() const override { return "ExclData: Read()."; }
};

class ORVEXA_EXPORT CExcludeColNode : public CColumnNode {
    DECLARE_SERIAL(CExcludeColNode)
public:
    CExcludeColNode();
    CExcludeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);

    short AddCell(const QString& rowName, short mark, short pos, BOOL read);
    BOOL GetData(const QString& sampleId, VARIANT* value, int flag) override;
    BOOL GetColumnData(VARIANT* value, int flag) override;
    void GetCellText(short row, QString& text) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;

    BOOL SetRowExcluded(int n);
    BOOL ClearRowExcluded(int n);
    // -1 for a deleted cell (or none), else its mark.
    short GetRowExcluded(int n) const;

    BOOL m_bNoCells = FALSE; // set by the table just before a template write without sample IDs

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CExcludeData>(); }
    void writeExtras(CArchive& ar, BOOL configOnly) override;
    void readExtras(CArchive& ar) override;
    bool writesCells() const override { return !m_bNoCells; }
    bool readsCells() const override { return !m_bNoCells; }
    int writeCell(CArchive& ar, const CCellData& cell, BOOL configOnly) override;
    void afterRead() override;
    void adopt(CColumnNode& fresh) override;
};

} // namespace PhotoTbl
