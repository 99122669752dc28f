// CTableModelMembers: the table control's members that only read or change its model (column
// look-ups, one sample's cells across the columns, the calibration record). The control holds its
// CTableModel here and keeps these members by forwarding, so the tables and their hosts call them
// on the control as before; the rules themselves are the model's (TableModel.h).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

namespace PhotoTbl {

// Gives a table control its data interface by handing calls to the one CTableModel it holds, with
// no state or checks of its own. A call here and a call through Model() therefore act on the same
// columns, samples and calibration record. What has no forwarder, such as adding a column,
// deleting or restoring a sample, or the entry rows, is reached through Model(). A new rule
// belongs in CTableModel, so that both ways to it give the same answer.
class ORVEXA_EXPORT CTableModelMembers {
public:
    CTableModel& Model() { return m_model; }
    const CTableModel& Model() const { return m_model; }
    CTableCalibrationData& CalibrationData() { return m_model.Calibration(); }

    // ---- columns (names compare case-insensitively) ----
    CColumnNode* FindColumnByName(const QString& name, BOOL includeDeleted) const
    {
        // The column stays owned by the model's list, so the caller must not delete it. Even a
        // const control hands out a column that can be changed.
        return m_model.FindColumnByName(name, includeDeleted);
    }
    CColumnNode* FindColumnByType(short type) const { return m_model.FindColumnByType(type); }
    CColumnNode* FindColumnByTblPos(short tablePos, BOOL includeDeleted) const
    {
        return m_model.FindColumnByTblPos(tablePos, includeDeleted);
    }
    QString GetColNameAtTblPos(short tablePos) const { return m_model.GetColNameAtTblPos(tablePos); }
    QString GetFirstColNameOfType(short type) const { return m_model.GetFirstColNameOfType(type); }
    // Takes an index into the column list, not a table position as FindColumnByTblPos does; the
    // two need not agree for the same column.
    CColumnNode* GetColumnAt(int index) const { return m_model.GetColumnAt(index); }
    void GetColNames(QStringList& names, BOOL includeDeleted) const
    {
        m_model.GetColNames(names, includeDeleted);
    }
    void GetDeletedColNames(QStringList& names, BOOL skipPurged) const
    {
        m_model.GetDeletedColNames(names, skipPurged);
    }
    void GetDeletedColNamesOfSubKind(QStringList& names, short subKind, BOOL skipPurged) const
    {
        m_model.GetDeletedColNamesOfSubKind(names, subKind, skipPurged);
    }
    void GetColNamesOfSubKind(QStringList& names, short subKind, BOOL includeDeleted) const
    {
        m_model.GetColNamesOfSubKind(names, subKind, includeDeleted);
    }
    BOOL GetColNamesOfType(QStringList& names, short type) const
    {
        return m_model.GetColNamesOfType(names, type);
    }
    BOOL IsColumnName(const QString& name) const { return m_model.IsColumnName(name); }
    short GetColumnTblPos(const QString& name) const { return m_model.GetColumnTblPos(name); }
    short GetColumnType(const QString& name) const { return m_model.GetColumnType(name); }
    short GetLastColumnTblPosOfType(short type) const { return m_model.GetLastColumnTblPosOfType(type); }
    // Gives one position only, the first match's. With undeleted concentration columns at
    // positions 4 and 7, in that list order, this returns 4, while IsConcColumn is TRUE for both.
    short GetConcColumnTblPos() const { return m_model.GetColumnTblPosOfType(colConcentration); }
    short GetTypeColumnTblPos() const { return m_model.GetColumnTblPosOfType(colType); }
    BOOL IsCommentsColumn(short tablePos) const { return m_model.IsColumnOfTypeAt(tablePos, colComments); }
    BOOL IsFactorsColumn(short tablePos) const { return m_model.IsColumnOfTypeAt(tablePos, colFactor); }
    BOOL IsWavelengthColumn(short tablePos) const
    {
        return m_model.IsColumnOfTypeAt(tablePos, colWavelength);
    }
    BOOL IsConcColumn(short tablePos) const { return m_model.IsColumnOfTypeAt(tablePos, colConcentration); }
    BOOL GetColumnShownFlag(const QString& name) const { return m_model.GetColumnShownFlag(name); }
    BOOL IsColumnProtected(const QString& name) const { return m_model.IsColumnProtected(name); }
    BOOL GetColumnValues(const QString& name, std::vector<double>& values, const QStringList& sampleIds) const
    {
        return m_model.GetColumnValues(name, values, sampleIds);
    }
    short GetUndeletedColumnCount() const { return m_model.GetUndeletedColumnCount(); }
    // Counts the whole list, deleted columns included, so it can exceed GetUndeletedColumnCount.
    // Use this one as the bound for GetColumnAt.
    short GetColumnListCount() const { return m_model.GetColumnListCount(); }

    // ---- one sample's cells ----
    void PurgeDeletedSample(const QString& sampleId) { m_model.PurgeDeletedSample(sampleId); }
    void SetSampleType(const QString& sampleId, short type) { m_model.SetSampleType(sampleId, type); }
    // Always TRUE.
    BOOL SetSampleExcluded(const QString& sampleId, BOOL excluded)
    {
        m_model.SetSampleExcluded(sampleId, excluded);
        return TRUE;
    }
    // The new ID comes first. Both arguments are strings, so the compiler does not notice a swap.
    void RenameSampleId(const QString& newId, const QString& oldId) { m_model.RenameSampleId(newId, oldId); }
    void MoveSampleCells(const QString& sampleId, short row) { m_model.MoveSampleCells(sampleId, row); }
    short GetSampleIDCurrentTblPos(const QString& sampleId) const
    {
        // The two row look-ups mark a missing sample differently, 0 here and -1 in
        // GetRowPosBySampleIdName. Rows start at 1, so a test for less than 1 covers both.
        return m_model.GetSampleIDCurrentTblPos(sampleId);
    }
    short GetRowPosBySampleIdName(const QString& sampleId) const
    {
        return m_model.GetRowPosBySampleIdName(sampleId);
    }
    short GetDeletedSampleIDType(const QString& sampleId) const
    {
        return m_model.GetDeletedSampleIDType(sampleId);
    }
    short IsSampleIdExcludeBitOn(const QString& sampleId) const
    {
        // Compare the result with a value: -1 for a missing column or cell would count as true in
        // a plain condition.
        return m_model.IsSampleIdExcludeBitOn(sampleId);
    }
    BOOL IsSampleIdSetExcluded(const QString& sampleId) const
    {
        return m_model.IsSampleIdSetExcluded(sampleId);
    }
    int GetSampleIdNamesCnt() const { return m_model.GetSampleIdNamesCnt(); }
    void GetSampleIdNames(QStringList& names) const { m_model.GetSampleIdNames(names); }

protected:
    // Constructor and destructor are protected, so this class exists only as a base. The
    // destructor is not virtual, and a control cannot be deleted through a pointer to this class.
    CTableModelMembers() = default;
    ~CTableModelMembers() = default;

    // Held by value, so the model and the columns it owns end with the control; column pointers
    // taken from it must not outlive it.
    CTableModel m_model;
};

} // namespace PhotoTbl
