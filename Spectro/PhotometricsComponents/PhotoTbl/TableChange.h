// A change of the table's model that an undo step applies and reverts: the model changes first,
// the table's grid then shows what the model holds. Model only (no grid, no window), so a change
// is tested with Qt Core alone.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace PhotoTbl {

class CTableModel;

class ORVEXA_EXPORT CTableChange {
public:
    virtual ~CTableChange() = default;
    // False when the model has nothing the change applies to (it then changed nothing).
    virtual bool Apply(CTableModel& model) const = 0;
    virtual bool Revert(CTableModel& model) const = 0;
};

// An edited cell: the text of the cell at a row of the undeleted column at a table position;
// applying puts the new text, reverting the old one.
class ORVEXA_EXPORT CCellTextChange final : public CTableChange {
public:
    CCellTextChange(short tablePos, short row, const QString& oldText, const QString& newText)
        : m_nTablePos(tablePos), m_nRow(row), m_strOld(oldText), m_strNew(newText)
    {
    }
    bool Apply(CTableModel& model) const override { return Put(model, m_nTablePos, m_nRow, m_strNew); }
    bool Revert(CTableModel& model) const override { return Put(model, m_nTablePos, m_nRow, m_strOld); }

    short TablePos() const { return m_nTablePos; }
    short Row() const { return m_nRow; }
    // The text the cell holds after the change was applied (reverted: the old one).
    const QString& Text(bool reverted) const { return reverted ? m_strOld : m_strNew; }

    // The text into the cell; false without such a column.
    static bool Put(CTableModel& model, short tablePos, short row, const QString& text);

private:
    short m_nTablePos;
    short m_nRow;
    QString m_strOld;
    QString m_strNew;
};

} // namespace PhotoTbl
