// CTableStorage: a table in a storage: the write of its configuration, columns and file version
// (as a template, with or without sample IDs, when asked), the read that checks the stored record
// aside, reads the columns into a new model and swaps both in only after a complete read, the record
// of the table's settings and back, and, before a save, the questions about unmeasured samples and
// the template's duplicate rows. Its state is a CTableSaveState it holds and the table settings the
// record carries; the control holds it (Storage()) and its persistence members call it. The steps
// a derived table changes (its save, its fields after the record, what a save keeps of unread
// rows, the steps after a load, ...) are the virtual members below, with their framework forms;
// a table installs its own subclass.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableSaveState.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableStoredSettings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableView.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CColumnNode;
class CTableModel;

class ORVEXA_EXPORT CTableStorage {
public:
    explicit CTableStorage(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableStorage() = default;
    CTableStorage(const CTableStorage&) = delete;
    CTableStorage& operator=(const CTableStorage&) = delete;

    // What the table knows of its storage between a load and a save, an object of its own.
    CTableSaveState& SaveState() { return m_saveState; }
    const CTableSaveState& SaveState() const { return m_saveState; }

    HRESULT WriteToStg(IStorage* storage);
    HRESULT ReadFromStg(IStorage* storage);
    int WriteTblConfig(IStorage* storage);
    int ReadFileVersion(IStorage* storage);
    int WriteFileVersion(IStorage* storage);
    // The record of the table as it stands (the template forms applied) and back.
    TableConfigRecord CaptureConfiguration();
    void ApplyConfiguration(TableConfigRecord& record);
    void PrepareSaveState(LONG templateFlag, BOOL skip);
    void RestoreSaveState();
    // The entries of the column list: undeleted columns, modified wavelength columns twice.
    short GetColumnCount(BOOL undeletedOnly);
    // ---- the steps a table changes ----
    // The worker of Save; the framework writes nothing (1), the concrete tables write.
    virtual HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) { return 1; }
    // Whether the write adds a column's modified data as a second entry of the list.
    virtual BOOL WritesModifiedColumn(CColumnNode& column);
    // The report of a memory failure in the write's configuration part or its column data.
    virtual QString WriteFailureText(BOOL columnData) const;
    // A table's own fields after the configuration record in "Data": written after it; read aside
    // (damage thrown as an archive error) and taken over only once the whole table has been read.
    virtual void WriteConfigTail(CArchive&) {}
    virtual void ReadConfigTail(CArchive&) {}
    virtual void ApplyConfigTail() {}
    // After the stored columns are in place (the concrete tables recompute; the framework has
    // nothing to do).
    virtual void AfterLoad() {}
    // How a save that drops unmeasured samples (ConfirmUnmeasuredSamples) takes the row of a
    // sample that is not fully read, by the row's sample type: an average row keeps the sample
    // with the rows that belong to it; the table's own result rows are kept; others are dropped.
    enum class UnreadRow { Drop, Keep, KeepWithItsRows };
    virtual UnreadRow UnreadRowRule(short type) const
    {
        return type == sampleAverage || type == kBlankAverageType ? UnreadRow::KeepWithItsRows
                                                                  : UnreadRow::Drop;
    }
    // Takes the rows a template leaves out out of the table; how many (none in the framework).
    virtual long RemovePostAnalysisRowsFromTemplateFile() { return 0; }

    BOOL ConfirmUnmeasuredSamples(int count, int& position, const QStringList& ids, HRESULT& result);
    BOOL ConfirmUnmeasuredTail(int count, int& position, const QStringList& ids, HRESULT& result);
    int ConfirmSaveUnmeasured(const QString& first, const QString& last);
    // Whether the unread samples first ... last may be left out of the save: FALSE, with result
    // E_ABORT, when the user says no.
    BOOL ConfirmLeavingOut(const QString& first, const QString& last, HRESULT& result);
    void RestorePostAnalysisRows(int mode, int count, const QStringList& ids, int start);
    BOOL DeleteSinglePtSampleDuplicatesFromTemplateFile(const QStringList& ids);
    // The number of samples deleted; -1 after a failure.
    short DeleteAllSampleDuplicatesFromTemplateFile(int count, const QStringList& ids);
    void ResetSaveState();

    // Columns read before the window existed; the window's creation places them.
    BOOL ColumnsPending() const { return m_bColumnsPending; }
    void SetColumnsPending(BOOL on) { m_bColumnsPending = on; }
    std::vector<std::unique_ptr<CColumnNode>>& PendingColumns() { return m_pendingColumns; }
    // The window just made: the columns read before it are placed and the load ends as it ends
    // for a table that had its window, so a copy shows the rows as the table it was read from.
    void PlacePendingLoad();
    const std::vector<std::unique_ptr<CColumnNode>>& PendingColumns() const { return m_pendingColumns; }
    short GetMaxColumns() const { return m_nMaxColumns; }
    BOOL IsTableCoupled() const { return m_bTableCoupled; }
    void SetTableCoupled(BOOL on) { m_bTableCoupled = on; }
    BOOL GetInitialVisibility() const { return m_bInitialVisibility; }
    void SetInitialVisibility(BOOL on) { m_bInitialVisibility = on; }
    BOOL SecurityModeFlag() const { return m_bSecurityMode; }
    void SetSecurityModeFlag(BOOL on) { m_bSecurityMode = on; }
    // Whether the table has its method's calibration (the derived tables set it).
    BOOL HasCalibrationDataFlag() const { return m_bHaveCalibrationData; }
    void SetCalibrationDataFlag(BOOL on) { m_bHaveCalibrationData = on; }
    // How the grid moves after Enter (the grid's own codes; 4 its default).
    int EnterDirection() const { return m_nEnterDirection; }

private:
    // The second half of ReadFromStg: the checked record and model replace the table's own. Should
    // that fail after all, the table's own are put back and the failure goes on to the caller.
    HRESULT applyLoaded(TableConfigRecord& record, CTableModel& loaded);

    BOOL m_bColumnsPending = FALSE;
    // What a read before the window keeps for the window: the grid's stored settings and whether
    // the file held the calibration.
    GridRecord m_pendingGrid;
    bool m_pendingHasCalibration = true;
    std::vector<std::unique_ptr<CColumnNode>> m_pendingColumns;
    short m_nMaxColumns = CTableView::kMaxColumns;
    BOOL m_bTableCoupled = FALSE;
    BOOL m_bHaveCalibrationData = FALSE;
    BOOL m_bInitialVisibility = FALSE;
    BOOL m_bSecurityMode = FALSE;
    int m_nEnterDirection = 4;

    HRESULT readInto(IStorage* storage);
    // The record's settings and the model (swapped with the table's) into the table and its grid.
    void install(TableConfigRecord& record, CTableModel& model);
    // The steps of a load that need the grid, its columns placed.
    void finishLoad(bool hasCalibrationRecord);
    // Rows enough for every loaded sample before its cells are placed.
    void makeRoomForEverySample();
    bool m_bRowsGrown = false;
    // The loaded rows as the table showed them before the save: each row numbered (a mark of the
    // next sample kept), an exclude box only where a sample is excluded.
    void showLoadedRows();

    CPhotoTblCtrl& m_table;
    CTableStoredSettings m_storedSettings;
    CTableSaveState m_saveState;
};

} // namespace PhotoTbl
