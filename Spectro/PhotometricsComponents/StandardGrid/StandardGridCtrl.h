// CStandardGridCtrl: the table of calibration standards of the photometric module, one row per
// standard (or per repeat reading, its average and statistics rows). It adds to the framework's
// table its caption strip and activation and the row kinds of standards; its own concerns are parts
// it holds, each with a reference back to the control: OwnAutomation() (its own automation members,
// IStandardGrid.h, which its own dispatch rows call), Calibration() (the calibration settings, the
// standards' curve inputs, the equation columns and the recalculation; installed as the table's
// Equations()), EntryRows() (where entry stands, the rows of a table just read), and its other
// installed framework parts: BlankCorrections() (its blanks: their corrections of the standards
// after them) and CellEdits() (its user entry: typed texts, accepted cell edits and the
// instrument's readings). A deletion of rows
// (CStandardRowDeletion) and a write to storage (CStandardTableWrite) are objects of their own; its
// storage steps and history lines are its own subclasses of the framework's parts.
// EntryRows() is the sample-row part it installs, and its deletion, clearing and restoring of rows
// is its row-operation part (StandardRowOperations.h). OwnAutomation() is its automation part: the
// framework's members it answers otherwise are its. The framework's other operations the table
// answers otherwise stay on the control and hand on to its parts.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardBlankCorrections.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCalibration.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCellEdits.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardEntryRows.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridAutomation.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardReadings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardRowOperations.h"

#include <set>

namespace PhotoTbl {
class CConcColNode;
class CFactorColNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace StandardGrid {

// Row kinds of the standards table beside the framework's.
inline constexpr short sampleStandard = 1;
inline constexpr short sampleBlankAverage = 9;

using PhotoTbl::CColumnNode;
using PhotoTbl::CEquationColNode;

class CStandardGridCtrl : public PhotoTbl::CTitledTableCtrl {
    Q_OBJECT
public:
    explicit CStandardGridCtrl(QWidget* parent = nullptr);
    ~CStandardGridCtrl() override;

    // ---- automation ----
    using OwnDispatchTable = TevOcx::DispatchTable<CStandardGridCtrl>;
    static const OwnDispatchTable& ownDispatchTable();

    // The own members' part, which the rows of the own dispatch table call.
    CStandardGridAutomation& OwnAutomation() { return *m_ownAutomation; }
    // The repetition count of the sample-ID column; the pages hear of it.

    // The framework's steps the table's parts take as the table does.
    using CTitledTableCtrl::m_bRenaming;
    using CTitledTableCtrl::PageChanged;
    using CTitledTableCtrl::sampleIdColumn;
    using CTitledTableCtrl::SettingsPageChanged;
    using CTitledTableCtrl::TakeNewStem;
    using CTitledTableCtrl::TitledRows;

    // ---- caption strip and printing ----
    const PhotoTbl::CTitleStrip& TitleStrip() const { return Strip(); }

    // ---- context menu ----
    // The method dialog's command (and the separator before it) leave unless the host's
    // provider allows its standard command.
    bool FilterContextMenu(QMenu* menu) override;

    // ---- row kinds ----
    // The type text of a one-letter type code (A, B, R, S); empty for any other.
    static QString ExpandSampleTypeCode(const QString& code);

    // ---- framework operations ----
    CLSID GetControlClassID() const override { return CLSID_StandardGridCtrl; }
    BOOL IsStandardsTable() const override { return TRUE; }
    // The calibration settings, the standards' curve inputs, the equation columns and the
    // recalculation: the table's equations part (installed as Equations()).
    CStandardCalibration& Calibration() { return static_cast<CStandardCalibration&>(Equations()); }
    // ---- blanks ----
    // The corrections the blanks make of the standards after them.
    CStandardBlankCorrections& BlankCorrections()
    {
        return static_cast<CStandardBlankCorrections&>(Blanks());
    }
    // Rebuilds the sample's cells in the grid from the columns.
    void RefreshSampleRow(const QString& sampleId);

    // ---- typed entry and readings ----
    // The checks and storing of typed texts, new standards' rows and the instrument's readings.
    CStandardCellEdits& CellEdits() { return static_cast<CStandardCellEdits&>(UserEntry()); }

    // ---- entry state ----
    // Where entry stands, and the rows of a table just read.
    CStandardEntryRows& EntryRows() { return *m_entryRows; }

signals:
    void UnDeletedBlank(const QString& sampleId, short tablePos);

private:
    CStandardGridAutomation* m_ownAutomation = nullptr; // installed as the automation part
    // The installed sample-row part (SampleRows()), as the table's own.
    CStandardEntryRows* m_entryRows = nullptr;
};

} // namespace StandardGrid
