// The SEP table in its host's storage: the set size after the framework's record in "Data", and
// the save driver. An ordinary save of a set without its result row asks first and, on Yes,
// leaves the whole set out of the file; a template without IDs writes no rows.
//
// The rows are taken out of the live table only for the write; a guard puts them back on every
// way out (a refused question, a failed write, an exception), so a failed save never loses them.
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStorage.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QScopeGuard>
#include <QSignalBlocker>

#include <vector>

namespace SepGrid {

using namespace PhotoTbl;

// ---- the table's storage steps ----

CSepGridStorage::CSepGridStorage(CSepGridCtrl& table) : CTableStorage(table), m_sepTable(table) {}

// ---- the "Data" stream ----

void CSepGridStorage::WriteConfigTail(CArchive& ar)
{
    m_sepTable.Sep().WriteCount(ar);
}

void CSepGridStorage::ReadConfigTail(CArchive& ar)
{
    m_sepTable.Sep().ReadCount(ar);
}

void CSepGridStorage::ApplyConfigTail()
{
    m_sepTable.Sep().ApplyReadCount();
    m_sepTable.Presentation().NotifyPagesChanged();
}

QString CSepGridStorage::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("SepGridCtl: WriteToStg().")
                      : QStringLiteral("SepGridCtl: WriteTblConfig().");
}

// ---- loading ----

void CSepGridStorage::AfterLoad()
{
    if (!m_sepTable.Grid())
        return;
    showUncomputedCellsEmpty();
    const short last = m_sepTable.SepRows().LastTypedRow();
    if (last >= 1 && m_sepTable.Sep().IsSepResultRow(last)) {
        std::vector<TevGrid::ROWCOL> after;
        for (auto row = TevGrid::ROWCOL(last) + 1; row <= m_sepTable.Grid()->GetRowCount(); ++row)
            after.push_back(row);
        if (!after.empty())
            m_sepTable.Grid()->RemoveRows(after);
        m_sepTable.Grid()->SetEntryRowCount(last);
        // The file keeps no value for the result row's own cell.
        m_sepTable.Sep().UpdateSepResult(FALSE);
    }
    const bool ordinary = m_sepTable.TemplateMode() != 2;
    m_sepTable.InitEntryState();
    // The set goes on where it stood when saved: a sample whose repeats were being read takes
    // its next repeat.
    if (ordinary)
        m_sepTable.Readings().ResumeOpenRepeatGroup();
}

void CSepGridStorage::showUncomputedCellsEmpty()
{
    for (const auto& node : m_sepTable.Columns()) {
        auto* equation = dynamic_cast<CEquationColNode*>(node.get());
        if (!equation || equation->m_bDeleted || equation->m_nTablePos < 1)
            continue;
        for (int i = 0; i < equation->GetCellCount(); ++i) {
            const auto* cell = dynamic_cast<const CEquationData*>(equation->CellAt(i));
            if (cell && !cell->m_bDeleted && cell->m_dFirstValue == kNoValue && cell->m_nCurPos >= 1)
                m_sepTable.View().SetCellText(cell->m_nCurPos, equation->m_nTablePos, QString());
        }
    }
}

// ---- saving ----

CTableStorage::UnreadRow CSepGridStorage::UnreadRowRule(short type) const
{
    return type == sampleSepResult ? UnreadRow::Keep : CTableStorage::UnreadRowRule(type);
}

HRESULT CSepGridStorage::SaveToStorage(IStorage* storage, BOOL)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    const int mode = m_sepTable.IsSaveAsTemplate() ? (m_sepTable.IsSaveSampleIds() ? 1 : 2) : 0;
    const bool check = m_sepTable.ChecksCompletedSamples();
    m_sepTable.Automation().CheckForCompletedSamples(FALSE);
    if (mode == 1)
        return 1;

    QStringList ids;
    m_sepTable.SampleRows().GetGridSampleIds(ids, FALSE);
    const short gridRows = m_sepTable.View().GridRows();
    const short entryRows = m_sepTable.Grid() ? m_sepTable.Grid()->GetEntryRowCount() : short(0);
    const short currentEntryRow = m_sepTable.CurrentEntryRow();
    CColumnNode* idColumn = m_sepTable.Model().FindColumnByType(colSampleId);
    QStringList leftOut;
    bool prepared = false;
    // The table's automatic fill lives in its sample-ID column: off, with the default stem, while
    // the file is written without the set.
    CSampleIDColNode* idNode = m_sepTable.sampleIdColumn();
    const BOOL autoFill = idNode ? idNode->m_bAutoFill : FALSE;
    const QString stem = idNode ? idNode->m_strDefaultName : QString();
    bool autoFillHeld = false;
    const auto holdAutoFill = [&] {
        if (!idNode || !idNode->m_bAutoFill)
            return;
        idNode->m_bAutoFill = FALSE;
        idNode->m_strDefaultName = tableString(IDS_DEFAULT_SAMPLE_NAME);
        autoFillHeld = true;
    };
    HRESULT hr = E_FAIL;
    const BOOL events = m_sepTable.EventFlag();

    // Whatever is taken out below comes back here, on every way out of this function; only a
    // written file lets the left-out set go.
    const auto restore = qScopeGuard([&] {
        m_sepTable.SetEventFlag(FALSE);
        m_sepTable.TitledRows().UnDeleteLeftOut(leftOut);
        if (prepared)
            RestoreSaveState();
        if (autoFillHeld) {
            idNode->m_bAutoFill = autoFill;
            idNode->m_strDefaultName = stem;
        }
        if (m_sepTable.Grid())
            m_sepTable.Grid()->SetEntryRowCount(entryRows);
        m_sepTable.SetCurrentEntryRow(currentEntryRow);
        if (hr == S_OK && !leftOut.isEmpty()) {
            const CPhotoTblCtrl::ChangeLock lock(m_sepTable);
            // The set's rows were reported once, as not saved; their removal tells the host nothing.
            const QSignalBlocker quiet(&m_sepTable);
            // From the last row up: an average row takes its repeat rows with it.
            for (auto id = leftOut.crbegin(); id != leftOut.crend(); ++id)
                if (const short row = m_sepTable.Model().GetRowPosBySampleIdName(*id); row >= 1)
                    m_sepTable.RowOperations().DeleteTblRows(row, TRUE, FALSE, 0);
            if (m_sepTable.Grid())
                m_sepTable.Grid()->Redraw();
        }
        m_sepTable.SetEventFlag(events);
    });

    if (mode == 0 && check) {
        const short last = m_sepTable.SepRows().LastTypedRow();
        if (gridRows > 0) {
            const bool complete = last >= 1 && m_sepTable.Sep().IsSepResultRow(last);
            if (!complete && last >= 1 && askContinueWithIncompleteSet() == IDNO)
                return hr = E_ABORT;
            ResetSaveState();
            if (last < 1) {
                PrepareSaveState(0, FALSE);
                prepared = true;
            }
            if (complete) {
                // Only the empty rows after the result row stay out of the file.
                if (m_sepTable.Grid())
                    m_sepTable.Grid()->SetEntryRowCount(last);
            } else if (last >= 1) {
                if (!prepared) {
                    // Automatic fill and the measured-data flag are off for the write.
                    PrepareSaveState(0, FALSE);
                    prepared = true;
                }
                holdAutoFill();
                for (const QString& id : std::as_const(ids)) {
                    if (!idColumn || !idColumn->FindCell(id))
                        continue;
                    m_sepTable.SampleRows().DeleteSample(id);
                    leftOut.append(id);
                    m_sepTable.History().AddRowHistory(id, historyNotSaved);
                }
                if (m_sepTable.Grid())
                    m_sepTable.Grid()->SetEntryRowCount(1);
            }
        } else if (m_sepTable.Grid()) {
            m_sepTable.Grid()->SetEntryRowCount(gridRows);
        }
    } else if (mode == 2) {
        ResetSaveState();
        if (m_sepTable.Grid())
            m_sepTable.Grid()->SetEntryRowCount(1);
        m_sepTable.SetCurrentEntryRow(1);
        // The remembered state comes back after the write as after an ordinary one.
        PrepareSaveState(0, FALSE);
        prepared = true;
        holdAutoFill();
    }

    hr = WriteToStg(storage);
    // The undo records end with a save that changed the set or wrote a template.
    if (hr == S_OK && (mode == 2 || check))
        m_sepTable.Undo().ResetUndoState();
    return hr;
}

// ---- the table's question ----

int CSepGridStorage::askContinueWithIncompleteSet()
{
    if (m_sepTable.TitledAutomation().IsAutoSaving()) {
        m_sepTable.TitledAutomation().AutoSaving(FALSE);
        return IDYES;
    }
    TevUtil::Message m;
    m.text = QStringLiteral("%1 %2").arg(sepString(IDS_SEP_RESULT_ID), sepString(IDS_SEP_SET_NOT_SAVED));
    m.style = MB_YESNO;
    return TevUtil::messageService().show(m);
}

} // namespace SepGrid
