// Cell controls and helpers that the table controls use inside their grids: data-set names in a
// display format, locale numbers with decimals and a unit suffix, a guard that makes a grid
// writable for a while, and typed readers of an edited cell's value.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlNumber.h"

namespace TevGrid {

// Shows a canonical data-set name ("file?storage|dataset") in one of the name's display forms,
// shortened to the cell's width.
class ORVEXA_EXPORT CGXDataset : public CGXStatic {
public:
    CGXDataset(CGXGridCore* grid, TevUtil::CDatasetName::Format format);
    // Values outside the known forms are ignored.
    void SetFormat(int format);
    TevUtil::CDatasetName::Format GetFormat() const { return m_format; }

    BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* value,
                        const CGXStyle& style) override;
    void Draw(QPainter* painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override;
    bool OwnDrawing() const override { return true; }

private:
    TevUtil::CDatasetName::Format m_format;
};

// A number cell: the value (C form) is shown in the user's locale with the decimals that a user
// attribute gives, followed by a suffix attribute (not while editing); a display-text attribute
// overrides both. Typed text is checked with the locale's rules and stored in the C form, so that
// row classes read it with the C conversions whatever the user's decimal separator.
class ORVEXA_EXPORT CGXFloat : public CGXControl {
public:
    // Attribute ids of 0 are unused.
    CGXFloat(CGXGridCore* grid, UINT decimalsAttr, UINT suffixAttr, UINT textAttr, UINT id = 0);

    BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                        const CGXStyle& style) override;
    BOOL ValidateString(const QString& text) override;
    void OnInvalidKeyPressed(const QString& text) override;
    QString ValueFromEditText(const QString& text) override;
    CGXStyle::HorzAlign DefaultHorizontalAlignment() const override { return CGXStyle::right; }
    UINT Id() const { return m_id; }

private:
    TevUtil::CIntlNumber m_number{0.0, -1};
    UINT m_decimalsAttr;
    UINT m_suffixAttr;
    UINT m_textAttr;
    UINT m_id;
};

// Makes the grid writable for the guard's lifetime; afterwards it is read-only (whatever it was).
class ORVEXA_EXPORT CLockReadOnly {
public:
    explicit CLockReadOnly(CGXGridCore& grid) : m_grid(grid) { m_grid.SetReadOnly(FALSE); }
    ~CLockReadOnly() { m_grid.SetReadOnly(TRUE); }
    CLockReadOnly(const CLockReadOnly&) = delete;
    CLockReadOnly& operator=(const CLockReadOnly&) = delete;

private:
    CGXGridCore& m_grid;
};

// Reads an edited cell's value into a typed field; each reader answers true when the field
// changed (and only then stores the new value). Numbers use the C conversions (a text that is no
// number reads as 0).
class ORVEXA_EXPORT CUpdateFromStyle {
public:
    explicit CUpdateFromStyle(const CGXStyle& style) : m_style(style) {}

    bool get_CString(QString& field) const;
    bool get_long(long& field) const;
    bool get_DWORD(DWORD& field) const;
    bool get_UINT(UINT& field) const;
    bool get_WORD(WORD& field) const;
    bool get_short(short& field) const;
    bool get_float(float& field) const;
    bool get_double(double& field) const;
    bool get_bool(bool& field) const;
    bool get_BOOL(BOOL& field) const;

private:
    const CGXStyle& m_style;
};

} // namespace TevGrid
