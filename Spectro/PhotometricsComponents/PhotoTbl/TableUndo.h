// CTableUndo: the table's changes in the container's undo list: an edited cell (undo puts the old
// text back, redo the new one), a deleted row that undo puts back into the grid, a change of a
// range of grid rows run as one step, and dropping the table's tasks. The control holds it (Undo());
// a derived table changes its virtual steps (PurgeDeletedColumn, ResetUndoState, RecordRowUndo) in
// a subclass it installs (CPhotoTblCtrl::Parts()); their framework forms are here.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CGridTransaction;

class ORVEXA_EXPORT CTableUndo {
public:
    explicit CTableUndo(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableUndo() = default;
    CTableUndo(const CTableUndo&) = delete;
    CTableUndo& operator=(const CTableUndo&) = delete;

    // Undo and redo of a cell edit put the text back into the column's cell and the grid.
    void UpdateTableUndoRedoTask(short row, short tablePos, const QString& text);
    // The undo list's text for a change of a column type's cell (row deletions: "Deleted row - ").
    static QString GetUndoDescription(short columnType);
    virtual void PurgeDeletedColumn(const QString& name);
    // Runs the change on the grid rows first to last as one undo step described by the string
    // descriptionId: the selection is reset, the change applied, the rows redrawn, its second step
    // run, the rows redrawn again.
    void RunGridTransaction(short first, short last, std::unique_ptr<CGridTransaction> task,
                            UINT descriptionId);
    // An edited cell for undo (only while undo is pending): undo puts the old text back, redo the
    // new one.
    void RecordCellEditUndo(short tablePos, short row, short columnType, const QString& newText,
                            const QString& oldText);
    // A deleted row for undo (only while undo is pending), with DeletedRow.
    virtual void RecordRowUndo(short row, int rowDeletion, const QString& sampleId);
    // Drops the control's undo tasks and the records of deleted blanks.
    virtual void ResetUndoState();
    // Puts a deleted sample back into a new grid row at row.
    void UnDeleteRowToTable(const QString& sampleId, short row, short sampleType);

private:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
