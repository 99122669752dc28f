// CPhotoBlanks: the photometric document's blanks: the three lists of blanks still to be read (one
// per table: standard, sample, SEP), the cell blanks measured for the method's cells and
// wavelengths, and whether the next standard reading asks for a missing blank once more. It
// reaches the document's method, instrument, calibration and tables through their accessors.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"

#include <array>
#include <memory>

namespace Photometric {

class CBlankCellArray;
class CPhotoDoc;

class CPhotoBlanks {
public:
    explicit CPhotoBlanks(CPhotoDoc& doc);
    ~CPhotoBlanks();

    // The blanks to be read in a table (by the document's table kind).
    CBlankArray& GetBlankList(int kind) { return m_blankLists[size_t(kind)]; }
    // The document is emptied: the standard and SEP lists go, the sample list unless standards are
    // being imported (then no blank check is due either).
    void Clear(BOOL importingStandards);

    // The cell blanks, when measured.
    CBlankCellArray* GetCellBlanks() const { return m_pCellBlanks.get(); }
    void SetCellBlanks(std::unique_ptr<CBlankCellArray> blanks);
    // The document's cell blanks and the run's copy of them go.
    void DeleteCellBlanks();
    // The cell blanks no longer fit the method (mode, cells or fixed wavelengths) or there is no
    // method or instrument to check them against; FALSE without cell blanks.
    BOOL CellBlanksOutOfDate() const;

    // The standards' one blank into a sample table without a blank of its own (with a standard
    // curve only).
    BOOL CopyStandardBlankToSampleTable();
    // The next standard reading asks for a missing blank once more.
    BOOL IsBlankCheckDue() const { return m_bBlankCheck; }
    void SetBlankCheckDue(BOOL due) { m_bBlankCheck = due; }

private:
    CPhotoDoc& m_doc;
    std::array<CBlankArray, 3> m_blankLists;
    std::unique_ptr<CBlankCellArray> m_pCellBlanks;
    BOOL m_bBlankCheck = TRUE;
};

} // namespace Photometric
