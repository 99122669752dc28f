// CDescripTask: the undo step of a table change that the container's Undo and Redo commands
// replay: a deleted row (restored by undo, deleted again by redo) or an edited cell (its old text
// back by undo, its new text by redo: a `CCellTextChange` on the model, the grid following).
// Both renumber the row headers after the replay. Held in the undo list as `CTableCommand` says.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableChange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCommand.h"

#include <optional>

namespace PhotoTbl {

class ORVEXA_EXPORT CDescripTask final : public CTableCommand {
public:
    // A deleted row: the sample ID it showed and its grid row.
    CDescripTask(CPhotoTblCtrl& table, const QString& sampleId, short row, BOOL rowDeletion,
                 const QString& description);
    // An edited cell: the text undo puts back, the text redo puts back, the cell.
    CDescripTask(CPhotoTblCtrl& table, const QString& text, const QString& secondText, short row,
                 short tablePos, const QString& description);

    const QString& Text() const { return m_strText; }
    short Row() const { return m_nRow; }
    short Column() const { return m_edit ? m_edit->TablePos() : short(-1); }
    BOOL IsRowDeletion() const { return m_edit ? FALSE : TRUE; }

protected:
    HRESULT Revert(CPhotoTblCtrl& table) override;
    HRESULT Apply(CPhotoTblCtrl& table) override;

private:
    QString m_strText;
    short m_nRow;
    std::optional<CCellTextChange> m_edit;
};

} // namespace PhotoTbl
