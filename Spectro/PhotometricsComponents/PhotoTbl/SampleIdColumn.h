// The sample-ID column: the row names themselves, plus the table's sample-naming settings and the
// next sample to measure (marked "n *" in its row header).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

class ORVEXA_EXPORT CSampleIDData : public CCellData {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CSampleIDData>(*this); }
    QString m_strText;
    BOOL m_bNumbered = FALSE;

protected:
    void WriteFields(CArchive& ar) override { ar << m_strText << qint32(m_bNumbered); }
    void ReadFields(CArchive& ar) override;
};

class ORVEXA_EXPORT CSampleIDColNode : public CColumnNode {
    DECLARE_SERIAL(CSampleIDColNode)
public:
    CSampleIDColNode();
    CSampleIDColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);

    short AddCell(const QString& rowName, short sampleType, short pos, BOOL numbered, int number);
    void ResetSettings() override;
    BOOL GetData(const QString& sampleId, VARIANT* value, int flag) override;
    BOOL GetColumnData(VARIANT* value, int flag) override;
    void GetCellText(short row, QString& text) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;
    // Never a deleted cell.
    CCellData* FindCellAtRow(short row) override;

    // The next sample to measure.
    void SetCurrentSample(const QString* sampleId, int row);
    void SetCurrentSampleByRow(int row);
    void SetDefaultCurrentSample();
    void MarkNextSample(IColumnGrid& grid);
    void ShowRowNumber(IColumnGrid& grid);

    // Case-insensitive look-ups by sample ID.
    short GetSampleRowPos(const QString& sampleId) const;
    BOOL GetReadStatusByName(const QString& sampleId) const;
    BOOL GetShowByName(const QString& sampleId) const;
    void SetShowByName(const QString& sampleId, BOOL shown);
    BOOL GetDeleteStatusBySavedName(const QString& sampleId) const;
    QString GetRowNameAt(int n) const;
    QString GetRowNameAtRow(short row) const;

    int m_nRepeatCount = 1;
    int m_nStepValue = 1;
    QString m_strDefaultName; // the stem of automatic sample IDs
    int m_nNextSampleRow = 0;
    QString m_strNextSample;
    QString m_strPrevNextSample;
    BOOL m_bTemplateWrite = FALSE; // not stored; a template carries no next sample
    BOOL m_bAutoFill = FALSE;
    BOOL m_bShowRepeats = TRUE;

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CSampleIDData>(); }
    void writeExtras(CArchive& ar, BOOL configOnly) override;
    void readExtras(CArchive& ar) override;
    QStringList dataTexts() const override;
    void adopt(CColumnNode& fresh) override;
};

} // namespace PhotoTbl
