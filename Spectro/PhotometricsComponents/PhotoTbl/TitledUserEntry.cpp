// The typed entry every titled table shares: a typed sample ID's first checks and an accepted edit
// handed on by its cell.
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledUserEntry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

#include <new>

namespace PhotoTbl {

CTitledUserEntry::CTitledUserEntry(CTitledTableCtrl& table) : CTableUserEntry(table), m_titled(table) {}

// Validation runs in two stages: the shared sample-ID checks here, then the subclass's
// ValidateTypedEntry. An empty sample ID is accepted at once and never reaches the subclass. A
// position without a column also passes; GetUserEdit looks the column up in the same way and drops
// such an edit.
BOOL CTitledUserEntry::ValidateCellEntry(short row, short col, const QString& text)
{
    CColumnNode* column = m_titled.Model().FindColumnByTblPos(col, FALSE);
    if (!column)
        return TRUE;
    if (column->m_nColumnType == colSampleId) {
        if (text.isEmpty())
            return TRUE;
        const TitledTableKind& kind = m_titled.Kind();
        bool haveMethod = false;
        // What counts as having a method depends on the kind of table: a named curve column, a
        // named calibration, or stored calibration data. haveMethod starts as false, so a mark
        // that matches no case counts as no method.
        switch (kind.methodMark) {
        case TitledTableKind::MethodMark::CurveColumn:
            haveMethod = !EntryState().GetCurveColumnName().isEmpty();
            break;
        case TitledTableKind::MethodMark::CalibrationName:
            haveMethod = !m_titled.Model().Calibration().m_strName.isEmpty();
            break;
        case TitledTableKind::MethodMark::CalibrationData:
            haveMethod = m_titled.Storage().HasCalibrationDataFlag();
            break;
        }
        // A nonzero result is both the refusal and the message to show, so 0 must stay reserved
        // for a text that passes.
        if (const UINT message = m_titled.TitledRows().TypedSampleIdMessage(text, kind.sampleIdMessages,
                                                                            haveMethod, kind.noMethod)) {
            m_titled.ShowTableMessage(message);
            return FALSE;
        }
    }
    return ValidateTypedEntry(*column, row, col, text);
}

// Storing is left to the subclass; this method only picks the branch by column type. A
// std::bad_alloc from either branch ends here as a report under the table's own failureOwner name,
// while other exceptions pass on to the caller.
void CTitledUserEntry::GetUserEdit(short row, short col, const QString& text, double value)
{
    CColumnNode* column = m_titled.Model().FindColumnByTblPos(col, FALSE);
    if (!column)
        return;
    try {
        if (column->m_nColumnType == colSampleId)
            StoreSampleIdEdit(row, text);
        else
            StoreCellEdit(*column, row, col, text, value);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(
            QStringLiteral("%1: GetUserEdit().").arg(QLatin1String(m_titled.Kind().failureOwner)));
    }
}

bool CTitledUserEntry::ReportsAverageReading(double) const
{
    return !m_titled.TitledRows().AveragingBlankRepeats();
}

// The result is inverted compared with ParseNumber: true means the text was refused and the user
// has already been told, so a caller can simply return on true.
bool CTitledUserEntry::NumberRefused(const QString& text, double& value, UINT message)
{
    if (ParseNumber(text, value))
        return false;
    m_titled.ShowTableMessage(message);
    return true;
}

} // namespace PhotoTbl
