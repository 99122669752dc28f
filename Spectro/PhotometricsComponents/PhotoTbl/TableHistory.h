// The history lines a table reports to its host (HistoryUpdate). The framework's part writes none;
// a titled table's (CTitledTableHistory) writes "<table> - <action> <detail>", or with what changed
// named, "<table> - <action> <what> <detail>", and the detail of a changed cell, every word from
// the table's own texts.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>

#include <array>

namespace PhotoTbl {

class CPhotoTblCtrl;

// The action codes of history lines (the index of their words in HistoryTexts::actions).
enum HistoryAction : int {
    historyAdded = 0,
    historyDeleted = 1,
    historyUndeleted = 2,
    historyModified = 3,
    historySaved = 4,
    historyNotSaved = 5,
    historyClearedAll = 6,
};

// A table's history words by their string ids.
struct HistoryTexts {
    // The actions by code: added, deleted, undeleted, modified, saved, not saved, cleared all.
    std::array<UINT, 7> actions{};
    UINT line = 0;      // "<table> - %1 %2": action, detail
    UINT namedLine = 0; // "<table> - %1 %2 %3": action, what, detail
    UINT row = 0;
    UINT column = 0;     // a row's or column's line names it with this word
    UINT cellColumn = 0; // the column of a changed cell
    UINT idChange = 0;   // "[%1]->[%2]"
    UINT dataChange = 0; // "data [%1]->[%2]"
    // A changed cell shows the row word before the sample ("Row(S1)") rather than after it.
    bool rowWordFirst = false;
    // A history text the framework sends stands as the line's detail rather than as what changed.
    bool frameworkTextAsDetail = false;
};

// The history steps of a table, which the framework takes when rows, columns or settings change.
class ORVEXA_EXPORT CTableHistory {
public:
    explicit CTableHistory(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableHistory() = default;
    CTableHistory(const CTableHistory&) = delete;
    CTableHistory& operator=(const CTableHistory&) = delete;

    // A column added (0), deleted (1) or modified (3), a row by its sample ID (action codes of
    // HistoryAction), and a text of the framework's (a saved or cleared table).
    virtual void AddColumnHistory(const QString& name, int action) {}
    virtual void AddRowHistory(const QString& sampleId, int action) {}
    virtual void AddHistoryText(int action, const QString& text) {}
    // A calibration record's settings and its changes, with the history code (3: modified).
    virtual void AddParameterHistory(const CHistoryItemList& settings, const CHistoryItemList& changes,
                                     int code)
    {
    }
    // The changes between two calibration records as one parameter-history step (code 3).
    void ReportCalibrationChanges(const CTableCalibrationData& newData, const CTableCalibrationData& oldData);

protected:
    CPhotoTblCtrl& m_table;
};

// The lines of a titled table, in the words of its kind.
class ORVEXA_EXPORT CTitledTableHistory : public CTableHistory {
public:
    CTitledTableHistory(CPhotoTblCtrl& table, TableTextFn text, const HistoryTexts& words)
        : CTableHistory(table), m_text(text), m_words(words)
    {
    }

    void AddHistoryText(int action, const QString& text) override { SendFrameworkText(action, text); }
    void AddRowHistory(const QString& sampleId, int action) override { SendRow(sampleId, action); }
    void AddColumnHistory(const QString& name, int action) override { SendColumn(name, action); }

    // A line for an action code (another code has no word), naming what changed unless it is empty.
    void Send(int action, const QString& what, const QString& detail) const;
    void SendRow(const QString& sampleId, int action) const { Send(action, sampleId, m_text(m_words.row)); }
    void SendColumn(const QString& name, int action) const { Send(action, name, m_text(m_words.column)); }
    // A text of the framework's (a saved or cleared table, a changed parameter).
    void SendFrameworkText(int action, const QString& text) const;
    // A changed cell: "<Row> [old]->[new]" for a sample ID, "<sample>(<Row>)/<column>(<Col.>)
    // data [old]->[new]" for any other.
    void SendCellChange(int action, bool sampleId, const QString& sample, const QString& column,
                        const QString& before, const QString& after) const;
    QString CellChange(bool sampleId, const QString& sample, const QString& column, const QString& before,
                       const QString& after) const;
    QString ActionText(int action) const;

private:
    TableTextFn m_text;
    HistoryTexts m_words;
};

} // namespace PhotoTbl
