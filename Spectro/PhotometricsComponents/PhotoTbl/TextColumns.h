// The plain text columns: sample type, date, time and comments.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

// A cell holding one text.
class ORVEXA_EXPORT CTextCellBase : public CCellData {
public:
    // Dates and times are held here as text too, with no parsing or checking of their format.
    QString m_strText;

protected:
    void WriteFields(CArchive& ar) override;
    void ReadFields(CArchive& ar) override;
};

// Adds no field of its own: the sample type it sets, m_nSampleType, is inherited from CCellData.
class ORVEXA_EXPORT CTypeData : public CTextCellBase {
public:
    // Copies through the concrete class, so the clone keeps its real type. A new cell class needs
    // its own override, or its clones would be made as the class it derives from.
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CTypeData>(*this); }
    // Stores the text; a text naming a sample type (case-insensitively) also sets the cell's type.
    void SetTypeText(const QString& text);
};

// The one cell class here that replaces the failure texts for writing and reading; the others keep
// the inherited ones.
class ORVEXA_EXPORT CDateData : public CTextCellBase {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CDateData>(*this); }

protected:
    const char* WriteFailureText() const override { return "DataData: Write()."; }
    const char* ReadFailureText() const override { return "DateData: Read()."; }
};

class ORVEXA_EXPORT CTimeData : public CTextCellBase {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CTimeData>(*this); }
};

// The cell of the comments column.
class ORVEXA_EXPORT CTextData : public CTextCellBase {
public:
    std::unique_ptr<CCellData> Clone() const override { return std::make_unique<CTextData>(*this); }
};

// What the text columns share: a BSTR per cell for automation, the cell's text in the grid.
class ORVEXA_EXPORT CTextColumnBase : public CColumnNode {
public:
    using CColumnNode::CColumnNode;
    // The flag has no effect in the text columns, neither here nor in GetColumnData and FillGrid.
    BOOL GetData(const QString& sampleId, VARIANT* value, int flag) override;
    BOOL GetColumnData(VARIANT* value, int flag) override;
    void GetCellText(short row, QString& text) override;
    BOOL FillGrid(IColumnGrid& grid, int flag) override;

    // A null from CellAt comes through as null, so callers test the result before use, as
    // SetTextAt does.
    CTextCellBase* TextCellAt(int n) const { return static_cast<CTextCellBase*>(CellAt(n)); }

protected:
    // Takes ownership of the cell and answers what appendCell answers. The concrete AddCell
    // methods choose the cell class and may set further fields before the call.
    short addTextCell(std::unique_ptr<CTextCellBase> cell, const QString& rowName, short pos,
                      const QString& text);
};

// The column whose AddCell takes a sample type besides the text, as its cells carry both.
class ORVEXA_EXPORT CTypeColNode : public CTextColumnBase {
    DECLARE_SERIAL(CTypeColNode)
public:
    CTypeColNode();
    CTypeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);
    short AddCell(const QString& rowName, short sampleType, short pos, const QString& text);
    // The index counts cells, including deleted ones if CellAt finds them there; the result tells
    // whether a cell was found.
    BOOL SetTypeTextAt(int n, const QString& text);

protected:
    const ColumnTexts& texts() const override;
    // Must make the same class as AddCell does, because SetTypeTextAt casts the column's cells to
    // CTypeData. The other columns pair newCell and AddCell in the same way.
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CTypeData>(); }
};

// Has no setter of its own for changing a text after AddCell, unlike the other three columns;
// TextCellAt still reaches the cell.
class ORVEXA_EXPORT CDateColNode : public CTextColumnBase {
    DECLARE_SERIAL(CDateColNode)
public:
    CDateColNode();
    CDateColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);
    short AddCell(const QString& rowName, short pos, const QString& text);

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CDateData>(); }
};

class ORVEXA_EXPORT CTimeColNode : public CTextColumnBase {
    DECLARE_SERIAL(CTimeColNode)
public:
    CTimeColNode();
    CTimeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);
    short AddCell(const QString& rowName, short pos, const QString& text);
    // Offers by index what the comments column offers by row.
    BOOL SetTextAt(int n, const QString& text);

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CTimeData>(); }
};

class ORVEXA_EXPORT CCommentsColNode : public CTextColumnBase {
    DECLARE_SERIAL(CCommentsColNode)
public:
    CCommentsColNode();
    CCommentsColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);
    short AddCell(const QString& rowName, short pos, const QString& text);
    // Overrides a method of the base, so a comment can be set through a CColumnNode pointer
    // without knowing the column's class.
    BOOL SetCellTextAtRow(short row, const QString& text) override;

protected:
    const ColumnTexts& texts() const override;
    std::unique_ptr<CCellData> newCell() const override { return std::make_unique<CTextData>(); }
};

// Loads a column's name and description from the string table (the creating constructors).
void LoadColumnTexts(CColumnNode& column, UINT nameId, UINT descriptionId);

} // namespace PhotoTbl
