// Grid columns as text: one column is "<d>0x<id><d><width><d><+|-><d><title>" with its own
// delimiter d in front; a column list is an outer delimited string of such texts. Table controls
// keep their default and current columns in this form.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <vector>

namespace TevGrid {

class ORVEXA_EXPORT CGridCol {
public:
    CGridCol() = default;
    CGridCol(UINT id, const QString& title, int width, bool visible)
        : m_id(id), m_title(title), m_width(width), m_visible(visible)
    {
    }
    CGridCol(UINT id, const char* title, int width, bool visible)
        : CGridCol(id, QString::fromUtf8(title), width, visible)
    {
    }

    // Parses one column specification (its first character is its delimiter).
    CGridCol& operator=(const QString& spec);
    CGridCol& operator=(const char* spec);

    operator unsigned int() const { return m_id; }
    bool operator<(const CGridCol& other) const { return m_id < other.m_id; }
    bool operator==(const CGridCol& other) const { return m_id == other.m_id; }

    // Ids of data columns are single bits, so that a set of columns fits into one mask; 0 is a
    // column without id.
    UINT m_id = 0;
    QString m_title;
    int m_width = 0; // 0: the grid chooses
    bool m_visible = false;
};

class ORVEXA_EXPORT CGridColString {
public:
    explicit CGridColString(const char* spec)
    {
        Decompose(spec ? QString::fromUtf8(spec) : QString(), !spec);
    }
    explicit CGridColString(const QString& spec) { Decompose(spec, false); }
    CGridColString(const CGridCol& col, char delimiter) : m_delimiter(delimiter), m_col(col) {}

    CGridColString& operator=(const char* spec)
    {
        Decompose(spec ? QString::fromUtf8(spec) : QString(), !spec);
        return *this;
    }
    CGridColString& operator=(const QString& spec)
    {
        Decompose(spec, false);
        return *this;
    }
    CGridColString& operator=(const CGridCol& col)
    {
        m_col = col;
        return *this;
    }

    QString GetString() const;
    const CGridCol& Col() const { return m_col; }
    char Delimiter() const { return m_delimiter; }

private:
    void Decompose(const QString& spec, bool null);

    char m_delimiter = ',';
    CGridCol m_col;
};

// The vector gets one column per element of the list (surplus entries dropped).
ORVEXA_EXPORT void BuildColumns(std::vector<CGridCol>& cols, const QString& list);
// The list of cols: per column the outer delimiter and its text with the inner delimiter.
ORVEXA_EXPORT void BuildGridString(const std::vector<CGridCol>& cols, QString& list, char outer, char inner);
// The ids of the visible columns, or-ed.
ORVEXA_EXPORT UINT GetColumnMask(const std::vector<CGridCol>& cols);
// Columns with an id are shown exactly when the mask holds one of their bits; id-0 columns keep
// their visibility.
ORVEXA_EXPORT void SetColumnMask(std::vector<CGridCol>& cols, UINT mask);

} // namespace TevGrid
