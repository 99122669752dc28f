// The unknown-sample table's property members and the simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CUnknownGridCtrl::StepValueTaken()
{
    // The control is modified; the table fires no change of its content and its storage stays
    // as it was.
    SetModifiedFlag();
}

void CUnknownGridCtrl::AutoFillTaken(bool refilled)
{
    // The control is modified; refilled IDs make the storage dirty too, without a change signal.
    SetModifiedFlag();
    if (refilled)
        MarkModified();
}

QString CUnknownGridCtrl::GetDefaultSampleIDName()
{
    return withSampleIds("GetDefaultSampleIDName", {}, [&](CSampleIDColNode& ids) -> QString {
        QString stem = ids.m_strDefaultName;
        if (Grid() && Grid()->GetRowCount() > 1) {
            short row = short(Grid()->GetRowCount());
            while (row > 2 && (SampleRows().GetSampleIDType(row) == sampleStatMean ||
                               SampleRows().GetSampleIDType(row) == sampleStatStdDev))
                --row;
            const QString shown = TitledRows().StemShownAt(row);
            if (!shown.isEmpty() && shown != stem)
                stem = shown;
        }
        return stem;
    });
}

void CUnknownGridCtrl::SetDefaultSampleIDName(const QString& name)
{
    withSampleIds("SetDefaultSampleIDName", [&](CSampleIDColNode& ids) {
        if (name.isEmpty() || !ids.m_bAutoFill || ids.m_strDefaultName.isEmpty() ||
            ids.m_strDefaultName.compare(name, Qt::CaseInsensitive) == 0)
            return;
        const QString old = ids.m_strDefaultName;
        m_bDefaultNameChanged = TRUE;
        ids.m_strDefaultName = name;
        // The row that showed the old stem takes the new one while it holds no data.
        const short row = Model().GetRowPosBySampleIdName(old);
        if (row >= 1 && !View().HasWavelengthReading(old) && Grid()) {
            Model().RenameSampleId(name, old);
            Grid()->SetCellText(ROWCOL(row), 1, name);
        }
        // The samples still to be read follow the new stem: after the last read one, or from
        // the first repeat of a sample whose repeats are running.
        short from = short(std::max<int>(2, RepeatState().m_nCurrentEntryRow + 1));
        if (RepeatState().m_nRepetitionCount > 1 && RepeatState().m_nCurrentEntryRow >= 1) {
            const int group = RepeatState().m_nRepetitionCount + 1;
            const int into = RepeatState().m_nCurrentEntryRow % group;
            if (into != 0)
                from = short(std::max(2, RepeatState().m_nCurrentEntryRow - into + 1));
        }
        renumberUnreadSampleIds(from);
        if (EntryState().m_nDataAcquireMode == 1) {
            ids.m_strNextSample.clear();
            RowOperations().SetForNextSampleToRead(QString());
        }
        emit BoundPropertyChanged(DISPID_UPDATELIST);
        MarkModified();
    });
}

void CUnknownGridCtrl::renumberUnreadSampleIds(short from)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    const int step = ids->m_nStepValue;
    QString previous;
    for (short r = from; r <= View().LastShownRow(); ++r) {
        const QString id = View().SampleIdAtRow(r);
        // Read samples, repeat and result rows keep their names.
        if (id.isEmpty() || View().HasWavelengthReading(id) ||
            IsStatisticsRowType(SampleRows().GetSampleIDType(r)) ||
            (RepeatState().m_nRepetitionCount > 1 && CTableRepeatState::BaseSampleName(id) != id))
            continue;
        const auto inUse = [this, r](const QString& candidate) {
            return TitledRows().IsIdShownElsewhere(candidate, r);
        };
        std::optional<QString> next;
        if (previous.isEmpty()) {
            const QString first = NormaliseTypedSampleId(ids->m_strDefaultName);
            next = inUse(first) ? NextAutomaticSampleId(first, step, inUse) : std::optional<QString>(first);
        } else {
            next = NextAutomaticSampleId(previous, step, inUse);
        }
        if (!next)
            return;
        previous = *next;
        if (*next == id)
            continue;
        Model().RenameSampleId(*next, id);
        Grid()->SetCellText(ROWCOL(r), 1, *next);
    }
}

QString CUnknownGridCtrl::GetDataAcquiredSetting()
{
    return unkString(EntryState().m_nDataAcquireMode == 1 ? IDS_UNK_INSTRUMENT : IDS_UNK_USER_ENTRY);
}

double CUnknownGridCtrl::GetInitialFactorValue()
{
    try {
        const auto* factor = dynamic_cast<const CFactorColNode*>(Model().FindColumnByType(colFactor));
        return factor ? factor->m_dInitialFactor : 1.0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:GetInitialFactorValue()."));
    }
    return 0.0;
}

void CUnknownGridCtrl::SetInitialFactorValue(double value)
{
    if (auto* factor = dynamic_cast<CFactorColNode*>(Model().FindColumnByType(colFactor))) {
        factor->m_dInitialFactor = value;
        emit BoundPropertyChanged(DISPID_UPDATELIST);
    }
    SetModifiedFlag();
}

void CUnknownGridCtrl::SetRepeatCount(SHORT count)
{
    withSampleIds("SetRepeatCount", [&](CSampleIDColNode&) {
        Automation().SetSampleRepetitionsCnt(count);
        emit BoundPropertyChanged(DISPID_UPDATELIST);
        MarkModified();
    });
}

void CUnknownGridCtrl::SetInstrumentReadingMember(BOOL on)
{
    EntryState().SetInstrumentReading(on);
    if (!Grid())
        return;
    TitledRows().LockSampleIdsForReading(on, false);
    emit BoundPropertyChanged(DISPID_UNK_UPDATEUNKPAGE);
}

BOOL CUnknownGridCtrl::SetDataAcquireModeHelper(BOOL fromInstrument)
{
    if (EntryState().m_bHaveMeasurement)
        return TRUE;
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids) {
        ReportTableFailure(QStringLiteral("UnkCtl: SetDataAcquireModeHelper()."));
        return FALSE;
    }
    EntryState().m_nDataAcquireMode = fromInstrument ? 1 : 0;
    if (!fromInstrument && RepeatState().m_nRepetitionCount > 0)
        ids->m_bShowRepeats = TRUE;
    if (!fromInstrument && ids->GetUndeletedCellCount() > 0)
        Placement().UpdateColumnCellsForEdit(colWavelength);
    emit BoundPropertyChanged(DISPID_UNK_UPDATEUNKPAGE);
    return TRUE;
}

// ---- renaming a wavelength column ----

LONG CUnknownGridCtrl::ChangeWLColumnName(const QString& oldName, const QString& newName)
{
    try {
        CColumnNode* column = Model().FindColumnByName(oldName, FALSE);
        if (!column || column->m_nColumnType != colWavelength || newName.isEmpty())
            return 1;
        // The new name must be one a column can take (another column's name, a reserved or
        // unstorable one is refused); the same name in other letter case is a rename of itself.
        if (newName.compare(oldName, Qt::CaseInsensitive) != 0 &&
            Automation().ValidateColumnName(newName) != 0)
            return 1;
        if (!IsStorableWavelengthName(newName))
            return 1;
        const QString previous = column->m_strName;
        column->SetColumnName(newName);
        if (Grid() && column->m_nTablePos >= 1)
            Grid()->SetCellText(0, ROWCOL(column->m_nTablePos), newName);
        for (const auto& node : Columns()) {
            auto* equation = dynamic_cast<CEquationColNode*>(node.get());
            if (!equation)
                continue;
            equation->m_strFormula = RenameOperand(equation->m_strFormula, previous, newName);
            equation->m_strUnmodifiedFormula =
                RenameOperand(equation->m_strUnmodifiedFormula, previous, newName);
            for (QString& operand : equation->m_operands)
                if (operand.compare(previous, Qt::CaseInsensitive) == 0)
                    operand = newName;
        }
        if (EntryState().GetCurveColumnName().compare(previous, Qt::CaseInsensitive) == 0)
            EntryState().SetCurveColumnName(newName);
        MarkModified();
        emit BoundPropertyChanged(DISPID_UPDATELIST);
        History().Send(3, newName, unkString(IDS_UNK_OLD_NEW).arg(previous, newName));
        if (Grid())
            Grid()->Redraw();
        return 0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ChangeWLColumnName()."));
    }
    return 1;
}

Platform::Com::Variant CUnknownGridCtrl::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    for (const auto& column : Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength &&
            column->m_nColumnKind != kExternalDataSetKind)
            names.append(column->m_strName);
    if (!names.isEmpty())
        StringArrayToVariant(&out, names);
    return out;
}

} // namespace UnknownGrid
