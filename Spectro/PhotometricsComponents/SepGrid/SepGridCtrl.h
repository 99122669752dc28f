// CSepGridCtrl: the table that validates a calibration. The user types laboratory concentrations,
// the host writes predicted ones, a difference column follows and a closing result row carries
// the standard error of prediction. It adds to the framework's table its caption strip and
// activation and its own automation members (ISepGrid.h), which are the only ones it offers.
//
// Its own concerns are parts it holds, each with a reference back to the control:
// SepAutomation() (the members of ISepGrid.h that the framework does not answer, which its
// dispatch rows call), Sep() (the set, the concentrations, the standard error of prediction and
// the result row; installed as the table's Equations()), SepColumns() (its columns and their
// places), SepRows() (where the samples stand in the grid; installed as the table's SampleRows()),
// SampleIds() (automatic and typed sample IDs) and Readings() (its installed user entry: readings
// from the instrument, typed texts, the exclude mark and the keys); its deletion, clearing and
// restoring of rows is its row-operation part (SepRowOperations.h) and its storage steps its
// storage part (SepGridStorage.h). The control's overrides of the framework's operations hand on
// to them.
// SepAutomation() is its automation part: the framework's members it answers otherwise are its.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepCalculation.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepColumns.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridAutomation.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepReadings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepRowOperations.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleRows.h"

namespace SepGrid {

// Row kinds of the SEP table beside the framework's.
inline constexpr short sampleValidation = 1;
inline constexpr short sampleSepResult = 7;

class CSepGridCtrl : public PhotoTbl::CTitledTableCtrl {
    Q_OBJECT
public:
    explicit CSepGridCtrl(QWidget* parent = nullptr);
    ~CSepGridCtrl() override;

    // ---- automation: the table's own members only ----
    using OwnDispatchTable = TevOcx::DispatchTable<CSepGridCtrl>;
    static const OwnDispatchTable& ownDispatchTable();

    CSepGridAutomation& SepAutomation() { return *m_automation; }
    SHORT GetSepSamplesCnt() const { return Sep().SampleCount(); }
    void SetSepSamplesCnt(SHORT count);

    // ---- caption strip and printing ----
    const PhotoTbl::CTitleStrip& TitleStrip() const { return Strip(); }
    // The menu stays as the framework made it.
    bool FilterContextMenu(QMenu*) override { return true; }

    // ---- row kinds ----
    // The type text of a one-letter code (A, R, S); empty for any other.
    static QString ExpandSampleTypeCode(const QString& code);

    // ---- framework operations ----
    CLSID GetControlClassID() const override { return CLSID_SepGridCtrl; }

    // ---- columns ----
    // Column kinds of the table's own columns beside the framework's types.
    enum SepKind : short { kindDifference = 13, kindPredicted = 17, kindLabConc = 18 };
    CSepColumns& SepColumns() { return *m_columns; }

    // ---- SEP and its result row ----
    // The table's equations part (installed as Equations()) is its SEP calculation.
    CSepCalculation& Sep() { return static_cast<CSepCalculation&>(Equations()); }
    const CSepCalculation& Sep() const { return static_cast<const CSepCalculation&>(Equations()); }
    BOOL AddSepResultRow() { return Sep().AddSepResultRow(); }
    BOOL IsSepCalcComplete() const { return Sep().IsSepCalcComplete(); }

    // ---- readings ----
    // The user entry: readings from the instrument, typed texts, the exclude mark and the keys.
    CSepReadings& Readings() { return static_cast<CSepReadings&>(UserEntry()); }

    // ---- entry state ----
    CSepSampleRows& SepRows() { return *m_sampleRows; }
    CSepSampleIds& SampleIds() { return m_sampleIds; }
    // After a table was made or read: no open repeat group, the current cell at row 1, the entry
    // state from the rows read.
    void InitEntryState();

    // ---- deletion ----
    // A sample whose repeats are still open: all its rows go (history when asked), the repeat
    // readings start again, and with automatic fill the set shrinks by one.
    void DeleteSampleWithRepeats(const QString& sampleId, BOOL history);
    // ---- clearing ----
    // Back to a new table: the default columns, no rows, no calibration data, a set of 2.
    void ClearTable();

    // ---- storage (the steps are its storage part's, SepGridStorage.h) ----

    // The framework's steps its parts take as the control does.
    using CTitledTableCtrl::m_bRenaming;
    using CTitledTableCtrl::sampleIdColumn;
    using CTitledTableCtrl::SettingsPageChanged;
    using CTitledTableCtrl::ShowTableMessage;
    using CTitledTableCtrl::TakeNewStem;
    using CTitledTableCtrl::withSampleIds;

protected:
private:
    CSepColumns* m_columns = nullptr; // the installed placement
    // The installed sample-row part (SampleRows()), as the table's own.
    CSepSampleRows* m_sampleRows = nullptr;
    CSepSampleIds m_sampleIds{*this};
    CSepGridAutomation* m_automation = nullptr; // installed as the automation part
};

} // namespace SepGrid
