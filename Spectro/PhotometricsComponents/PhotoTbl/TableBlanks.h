// CTableBlanks: the table's blanks: the blank manager (which samples are blanks, which is pending,
// which are excluded, whether blank mode is on), storing and deleting a blank, a reading stored
// with its blank applied, and the equation columns of a row recomputed when its blank changes.
// The control holds it (Blanks()); the steps a derived table changes (ExcludeBlank,
// StoreWavelengthReading, ApplyBlankToFollowingRows) are its virtual members: a table installs a
// subclass that overrides them.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CColumnNode;
class CWavelengthColNode;

class ORVEXA_EXPORT CTableBlanks {
public:
    explicit CTableBlanks(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableBlanks() = default;
    CTableBlanks(const CTableBlanks&) = delete;
    CTableBlanks& operator=(const CTableBlanks&) = delete;

    CBlankManager& BlankManager() { return m_blankManager; }
    BOOL IsBlankExcluded(const QString& sampleId);
    virtual BOOL ExcludeBlank(const QString& sampleId, BOOL exclude);
    // Stores a reading with its blank applied (a table may refuse or report otherwise).
    virtual BOOL StoreWavelengthReading(CWavelengthColNode& column, short row, short gridCol, double& value,
                                        const QString& sampleId, const QString& blankId);
    // Withdraws (or applies) the correction of the blank at row from the rows after it; the
    // framework has no rows to correct.
    virtual void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) {}
    // Only 1 switches blank mode on.
    void SetDoingBlanks(long value) { m_blankManager.m_bDoingBlanks = value == 1; }
    void GetBlankSampleIds(QStringList& ids) const;
    BOOL StoreBlankSample(const QString& sampleId, short position);
    void DeleteBlank(const QString& sampleId);
    void ResetBlanks();
    void UpdateBlankInfluenceOnEquationCols(short row);
    // The text a column's cell at row shows for the sample: a reading corrected by its blank unless
    // the blank is excluded.
    QString ShownCellText(CColumnNode& column, const QString& sampleId, short row);
    // One wavelength column's rows from start up to the next blank row: statistics rows computed
    // again, the readings taken against blank marked and shown with it (or without it: withdraw);
    // an invalid value shows the invalid text (showInvalid) or leaves the cell. Whether a row was
    // visited, and whether a row changed.
    struct BlankPass {
        bool visited = false;
        bool changed = false;
    };
    BlankPass ApplyBlankToColumnRows(CWavelengthColNode& column, const QString& blank, short start,
                                     BOOL withdraw, bool showInvalid);

private:
    CBlankManager m_blankManager;

private:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
