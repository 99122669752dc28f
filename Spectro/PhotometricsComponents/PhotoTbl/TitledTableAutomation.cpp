#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

namespace PhotoTbl {

void CTitledTableAutomation::SetCaption(const QString& caption)
{
    m_caption = caption;
    m_table.SetModifiedFlag();
    m_table.update();
}

LONG CTitledTableAutomation::SetTableActive(BOOL active)
{
    m_active = active ? TRUE : FALSE;
    m_table.update();
    return 0;
}

LONG CTitledTableAutomation::AutoSaving(BOOL on)
{
    m_autoSaving = on;
    return 0;
}

BOOL CTitledTableAutomation::GetShowRepeatsMember()
{
    return m_table.withSampleIds("GetShowRepeats", FALSE, [&](CSampleIDColNode& ids) -> BOOL {
        const BOOL show = ids.m_bShowRepeats;
        m_table.SetShowRepeats(show);
        return show;
    });
}

void CTitledTableAutomation::SetShowRepeatsMember(BOOL show)
{
    m_table.withSampleIds("SetShowRepeats", [&](CSampleIDColNode& ids) {
        ids.m_bShowRepeats = show;
        m_table.SetShowRepeats(show);
        m_table.RowOperations().HideOrShowRepeat(TRUE, TRUE);
        m_table.SetModifiedFlag();
    });
}

SHORT CTitledTableAutomation::GetStandardDistribution() const
{
    return SHORT(m_table.RepeatState().GetStatisticsRowSetting() + 1);
}

void CTitledTableAutomation::SetStandardDistribution(SHORT value)
{
    m_table.RepeatState().SetStatisticsRowSetting(value == 1   ? statsStdDev
                                                  : value == 2 ? statsStdErr
                                                               : statsNone);
    m_table.SettingsPageChanged();
}

SHORT CTitledTableAutomation::GetMeasuringMode() const
{
    return SHORT(m_table.EntryState().m_nMeasuringMode);
}

void CTitledTableAutomation::SetMeasuringMode(SHORT mode)
{
    m_table.EntryState().m_nMeasuringMode = mode;
}

Platform::Com::Variant CTitledTableAutomation::GetDataInAscii(const QString& sampleId, const QString& name)
{
    Platform::Com::Variant out;
    CColumnNode* c = nullptr;
    short row = 0;
    const CTitledSampleRows& rows = m_table.TitledRows();
    if (!rows.FindShownCell(sampleId, name, c, row))
        return out;
    out.vt = VARTYPE(c->m_nValueType);
    rows.PassBlankIdsForRead(*c);
    if (!c->GetData(sampleId, &out, 1))
        VariantClear(&out);
    return out;
}

void CTitledTableAutomation::AboutBox()
{
    TevUtil::Message about;
    about.caption = m_kind.aboutCaption ? QString::fromUtf8(m_kind.aboutCaption) : m_caption;
    about.text = m_kind.aboutText ? QString::fromUtf8(m_kind.aboutText)
                                  : m_kind.TypeName() + QStringLiteral("\nVersion 1.0");
    about.parent = &m_table;
    TevUtil::messageService().show(about);
}

} // namespace PhotoTbl
