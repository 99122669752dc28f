// CTableUserEntry: what the user types into a table: a reading of a wavelength column with its
// type, time and date, a value typed into a cell, and the edit of an entry that was already there
// (a repeat of an averaged sample, whose average and statistics rows follow the edit, or a typed
// concentration or factor that the sample's other rows take over). Its switches are
// a CTableEntryState it holds. The control holds it (UserEntry()); the steps a derived table
// changes (the check and the storing of a typed text, a reading from the instrument, the data
// acquisition mode, the keys typed in the grid, the exclude mark) are its virtual members, whose
// framework forms are here: a table installs a subclass that overrides them.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableEntryState.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CWavelengthColNode;

class ORVEXA_EXPORT CTableUserEntry {
public:
    explicit CTableUserEntry(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableUserEntry() = default;
    CTableUserEntry(const CTableUserEntry&) = delete;
    CTableUserEntry& operator=(const CTableUserEntry&) = delete;

    // The entry switches and counters, an object of their own.
    CTableEntryState& EntryState() { return m_entryState; }
    const CTableEntryState& EntryState() const { return m_entryState; }
    // Whether the instrument is reading into the table: the host's question of the table itself.
    BOOL IsInstrumentReading() const { return m_entryState.IsInstrumentReading(); }
    // Takes the laboratory's GLP switch from the configuration (item 0x10000002), when it has one.
    void ReadGLPSetting();

    // A reading that gave no value: the column's cell and the grid show the invalid marker.
    void StoreInvalidReading(CWavelengthColNode& column, short row);
    // A blank's own reading, by which the rows after it are corrected.
    void KeepBlankReading(CWavelengthColNode& column, const QString& sampleId, double value);

    // Stores one typed reading of a wavelength column with its time and date.
    void AddUserEntryData(const QString& columnName, const QString& sampleName, const QString& valueText,
                          const QString& typeText, const QString& timeText, const QString& dateText);
    void UpdateCurrentStem(const QString& sampleName);
    void SetUpRepeatRow(short row);
    // Set the edit flags before an existing entry is changed.
    BOOL PrepareRepeatEdit(short row, short col);
    BOOL PrepareRowEdit(short row);
    BOOL IsSingleRepeatRow(short row);
    // After an edit of an averaged repeat: its average and statistics rows, or the typed
    // concentration or factor on the sample's other rows.
    void RecalculateAverageAfterEdit(const QString& sampleName, short col, short editedRow,
                                     const QString& text);
    void PropagateConcEdit(const QString& sampleName, short col, short editedRow, const QString& text);
    void PropagateFactorEdit(const QString& sampleName, short col, short editedRow, const QString& text);
    // A value typed into a cell (the grid hands over accepted cells).
    void OnCellEntry(short row, short col, const QString& text, short columnType);
    // Whether the sample's readings are complete (its repeats averaged).
    virtual BOOL IsSampleAveraged(const QString& sampleId);

    // A text typed into a cell, before the cell takes it: TRUE to take it. The framework checks
    // nothing; a table refuses what it cannot store.
    virtual BOOL ValidateCellEntry(short row, short col, const QString& text) { return TRUE; }
    // A text the cell took (value: its number, or the invalid value); the framework stores nothing.
    virtual void GetUserEdit(short row, short col, const QString& text, double value) {}
    // A reading from the instrument; the framework takes none (1).
    virtual LONG DoAddInstrumentData(const QString& column, const QString& sampleId,
                                     const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                     const QString& time, const QString& date)
    {
        return 1;
    }
    // Readings from the instrument (TRUE) or typed; TRUE when the table took the mode, which the
    // framework never does.
    virtual BOOL SetDataAcquireModeHelper(BOOL fromInstrument) { return FALSE; }
    // Average rows: whether AddAvgRow reports a column's mean (AddedInstrumentData) when it is not
    // averaging blanks; every mean by default.
    virtual bool ReportsAverageReading(double mean) const { return true; }
    // A key typed in the grid (not in a cell's editor); TRUE when the table handled it.
    virtual BOOL OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Flips a row's exclude check cell; blank, repeat and statistics rows and rows without all
    // their readings stay clear (a blank row says so).
    virtual BOOL ToggleExclude(short row, short tablePos);

private:
    void propagateEdit(short col, short editedRow, const QString& valueText);

private:
    CPhotoTblCtrl& m_table;
    CTableEntryState m_entryState;
};

} // namespace PhotoTbl
