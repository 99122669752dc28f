/*
 * Carries out the automation calls of a titled table, mostly by passing them to the parts of the
 * control that hold the state. Settings of the sample numbering and the repeats live in the sample
 * id column and are reached through withSampleIds, which runs the given lambda on that column.
 * Caption, active mark and auto-saving flag are held here. Setters store the value first and then
 * repaint, mark the table as modified or tell the host, so that whoever reacts reads the new
 * value.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

namespace PhotoTbl {

CTitledTableAutomation::CTitledTableAutomation(CTitledTableCtrl& table, const TitledTableKind& kind,
                                               const QString& caption)
    : CTableAutomation(table), m_table(table), m_kind(kind), m_caption(caption)
{
}

// The FALSE passed along is the answer for when there is no sample id column to ask; the other
// getters built this way pass their own default.
BOOL CTitledTableAutomation::GetAutoFillSelected()
{
    return m_table.withSampleIds("GetAutoFillSelected", FALSE,
                                 [&](CSampleIDColNode& ids) -> BOOL { return ids.m_bAutoFill; });
}

SHORT CTitledTableAutomation::GetStepValue()
{
    return m_table.withSampleIds("GetStepValue", 0,
                                 [&](CSampleIDColNode& ids) -> SHORT { return SHORT(ids.m_nStepValue); });
}

// A step outside kMinStepValue to kMaxStepValue is dropped without a message: the old step stays
// and StepValueTaken is not called.
void CTitledTableAutomation::SetStepValue(SHORT step)
{
    m_table.withSampleIds("SetStepValue", [&](CSampleIDColNode& ids) {
        // A step below 1 would never move the automatic numbering on.
        if (step < kMinStepValue || step > kMaxStepValue)
            return;
        ids.m_nStepValue = step;
        StepValueTaken();
    });
}

void CTitledTableAutomation::SetAutoFillSelected(BOOL on)
{
    m_table.withSampleIds("SetAutoFillSelected", [&](CSampleIDColNode& ids) {
        ids.m_bAutoFill = on;
        // Once there is a measurement the existing ids are left alone and only the setting
        // changes.
        const bool refill = !m_table.EntryState().m_bHaveMeasurement;
        // The flag must already be stored when the ids are filled. Filling starts at row 1 and is
        // told whether samples are repeated: a repetition count of 3 passes true, 1 passes false.
        if (refill)
            m_table.RowSequence().AutoFillSampleIds(1, m_table.RepeatState().m_nRepetitionCount > 1);
        AutoFillTaken(refill);
    });
}

// The argument tells whether the ids were filled again; here it makes no difference, and the table
// counts as modified either way.
void CTitledTableAutomation::AutoFillTaken(bool)
{
    m_table.tableModified();
}

// The pages are told before the table is marked as modified. For a kind that names no page
// property the first call does nothing.
void CTitledTableAutomation::StepValueTaken()
{
    m_table.Presentation().NotifyPagesChanged();
    m_table.tableModified();
}

// The variant stays empty when the model finds no wavelength columns.
Platform::Com::Variant CTitledTableAutomation::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    if (m_table.Model().GetColNamesOfType(names, colWavelength))
        StringArrayToVariant(&out, names);
    return out;
}

// The title is put together anew by TitleText, so a repaint is enough to show the new caption.
void CTitledTableAutomation::SetCaption(const QString& caption)
{
    m_caption = caption;
    m_table.SetModifiedFlag();
    m_table.update();
}

QString CTitledTableAutomation::TitleText() const
{
    return CTitleStrip::CaptionText(m_caption, m_kind.text(m_kind.activeMark), m_active);
}

LONG CTitledTableAutomation::SetTableActive(BOOL active)
{
    // Any nonzero value becomes TRUE. Called by CTitledPresentation, which raises the signal; this
    // method only stores the state and repaints.
    m_active = active ? TRUE : FALSE;
    m_table.update();
    return 0;
}

LONG CTitledTableAutomation::AutoSaving(BOOL on)
{
    m_autoSaving = on;
    return 0;
}

// Reading has a side effect: the column's setting is also handed to RepeatRows, which brings the
// two into agreement.
BOOL CTitledTableAutomation::GetShowRepeatsMember()
{
    return m_table.withSampleIds("GetShowRepeats", FALSE, [&](CSampleIDColNode& ids) -> BOOL {
        const BOOL show = ids.m_bShowRepeats;
        m_table.RepeatRows().SetShowRepeats(show);
        return show;
    });
}

void CTitledTableAutomation::SetShowRepeatsMember(BOOL show)
{
    m_table.withSampleIds("SetShowRepeats", [&](CSampleIDColNode& ids) {
        // Both copies of the setting are changed before the rows are hidden or shown, so that step
        // works with the new value.
        ids.m_bShowRepeats = show;
        m_table.RepeatRows().SetShowRepeats(show);
        m_table.RowOperations().HideOrShowRepeat(TRUE, TRUE);
        m_table.SetModifiedFlag();
    });
}

// The outside numbering is one higher than the internal setting: an internal 0 is answered as 1.
SHORT CTitledTableAutomation::GetStandardDistribution() const
{
    return SHORT(m_table.RepeatState().GetStatisticsRowSetting() + 1);
}

void CTitledTableAutomation::SetStandardDistribution(SHORT value)
{
    // Only 1 and 2 select a statistic; every other value, such as 0, 3 or a negative one, turns
    // the statistics rows off.
    m_table.RepeatState().SetStatisticsRowSetting(value == 1   ? statsStdDev
                                                  : value == 2 ? statsStdErr
                                                               : statsNone);
    m_table.SettingsPageChanged();
}

SHORT CTitledTableAutomation::GetMeasuringMode() const
{
    return SHORT(m_table.EntryState().m_nMeasuringMode);
}

// Stored as given, without a range check, repaint or notice to the host.
void CTitledTableAutomation::SetMeasuringMode(SHORT mode)
{
    m_table.EntryState().m_nMeasuringMode = mode;
}

// An unknown sample or column, or a failed read, gives an empty variant instead of an error.
Platform::Com::Variant CTitledTableAutomation::GetDataInAscii(const QString& sampleId, const QString& name)
{
    Platform::Com::Variant out;
    CColumnNode* c = nullptr;
    short row = 0;
    const CTitledSampleRows& rows = m_table.TitledRows();
    if (!rows.FindShownCell(sampleId, name, c, row))
        return out;
    // The type has to be set before GetData, since the text columns fill in only the string
    // pointer.
    out.vt = VARTYPE(c->m_nValueType);
    rows.PassBlankIdsForRead(*c);
    // On failure the type set above is still there, so the variant is cleared to come back as
    // empty.
    if (!c->GetData(sampleId, &out, 1))
        VariantClear(&out);
    return out;
}

void CTitledTableAutomation::ClearTable()
{
    // Emptied before its first showing, the table makes its window first (once): it then has its
    // grid to empty, and the showing does not set it up again.
    m_table.OnCreate();
    {
        // The lock spans the whole rebuild and ends with the inner block, so the signal and the
        // redraw below happen after it is released.
        const CPhotoTblCtrl::ChangeLock lock(m_table);
        m_table.TitledRows().EmptyGrid();
        m_table.Storage().SetTableCoupled(FALSE);
        // Row count, entry row and measurement flag go back to their starting values before the
        // columns are deleted and CreateGrid runs, so the new grid is not built on the old table's
        // state.
        m_table.EntryState().m_nGridRows = 1;
        m_table.RepeatState().m_nCurrentEntryRow = 0;
        m_table.EntryState().m_bHaveMeasurement = FALSE;
        m_table.Placement().DeleteAllColumns();
        m_table.CreateGrid(FALSE);
        m_table.RowOperations().ResetTable();
        // Assigning a default-made object drops all former calibration data; the storage's flag
        // for it is cleared right after, to match.
        m_table.Model().Calibration() = CTableCalibrationData();
        m_table.Storage().SetCalibrationDataFlag(FALSE);
        // The curve's column went with the columns: new settings are taken as the first ones.
        m_table.EntryState().SetCurveColumnName(QString());
    }
    // The host hears of the change only when the table is complete again, so a settings page that
    // reloads now reads the cleared state.
    emit m_table.BoundPropertyChanged(m_kind.settingsPage);
    if (m_table.Grid())
        m_table.Grid()->Redraw();
}

// Each text falls back on its own: without a caption in the kind the table's current caption is
// used, without a text the kind's type name and a version line. The kind's strings are read as
// UTF-8.
void CTitledTableAutomation::AboutBox()
{
    TevUtil::Message about;
    about.caption = m_kind.aboutCaption ? QString::fromUtf8(m_kind.aboutCaption) : m_caption;
    about.text = m_kind.aboutText ? QString::fromUtf8(m_kind.aboutText)
                                  : m_kind.TypeName() + QStringLiteral("\nVersion 1.0");
    about.parent = &m_table;
    TevUtil::messageService().show(about);
}

// Reads the count held in the sample id column, not the m_nRepetitionCount of the repeat state
// that SetAutoFillSelected consults.
SHORT CTitledTableAutomation::GetRepeatCount()
{
    return m_table.withSampleIds("GetRepeatCount", 0,
                                 [&](CSampleIDColNode& ids) -> SHORT { return SHORT(ids.m_nRepeatCount); });
}

} // namespace PhotoTbl
