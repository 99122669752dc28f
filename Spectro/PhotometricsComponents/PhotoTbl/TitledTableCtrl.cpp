#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace PhotoTbl {

CTitledTableCtrl::CTitledTableCtrl(short tableKind, std::unique_ptr<CTitleStrip> strip,
                                   const QString& caption, QWidget* parent)
    : CPhotoTblCtrl(tableKind, parent), m_strCaption(caption), m_title(std::move(strip))
{
    layoutTitle();
}

CTitledTableCtrl::~CTitledTableCtrl() = default;

CSampleIDColNode* CTitledTableCtrl::sampleIdColumn() const
{
    return dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
}

void CTitledTableCtrl::reportMemberFailure(const char* member) const
{
    ReportTableFailure(QStringLiteral("%1: %2().").arg(FailureOwner(), QLatin1String(member)));
}

void CTitledTableCtrl::layoutTitle()
{
    m_title->Layout(rect(), QFontMetrics(font()).height());
}

void CTitledTableCtrl::resizeEvent(QResizeEvent* event)
{
    layoutTitle();
    CPhotoTblCtrl::resizeEvent(event);
}

QString CTitledTableCtrl::TitleText() const
{
    return CTitleStrip::CaptionText(m_strCaption, ActiveMark(), m_bActive);
}

void CTitledTableCtrl::SetCaption(const QString& caption)
{
    m_strCaption = caption;
    SetModifiedFlag();
    update();
}

LONG CTitledTableCtrl::SetTableActive(BOOL active)
{
    m_bActive = active ? TRUE : FALSE;
    update();
    return 0;
}

void CTitledTableCtrl::SetTableActiveState(BOOL active)
{
    m_bActive = active ? TRUE : FALSE;
    update();
    emit TableActive(active != FALSE);
}

void CTitledTableCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = m_strCaption;
    about.text = TypeName() + QStringLiteral("\nVersion 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

void CTitledTableCtrl::mousePressEvent(QMouseEvent* event)
{
    // The grid activates the table for presses on its cells; here only the strip's count.
    const bool onStrip = !Grid() || event->position().y() < m_title->Height();
    if (onStrip && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        SetTableActiveState(TRUE);
    CPhotoTblCtrl::mousePressEvent(event);
}

void CTitledTableCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    DrawTableWithTitle(*this, *m_title, TitleText(), dc, rc);
}

BOOL CTitledTableCtrl::GetShowRepeatsMember()
{
    return withSampleIds("GetShowRepeats", FALSE, [&](CSampleIDColNode& ids) -> BOOL {
        const BOOL show = ids.m_bShowRepeats;
        SetShowRepeats(show);
        return show;
    });
}

void CTitledTableCtrl::SetShowRepeatsMember(BOOL show)
{
    withSampleIds("SetShowRepeats", [&](CSampleIDColNode& ids) {
        ids.m_bShowRepeats = show;
        SetShowRepeats(show);
        HideOrShowRepeat(TRUE, TRUE);
        SetModifiedFlag();
    });
}

LONG CTitledTableCtrl::AutoSaving(BOOL on)
{
    m_bAutoSaving = on;
    return 0;
}

SHORT CTitledTableCtrl::GetStandardDistribution()
{
    return SHORT(GetStatisticsRowSetting() + 1);
}

void CTitledTableCtrl::SetStandardDistribution(SHORT value)
{
    SetStatisticsRowSetting(value == 1 ? statsStdDev : value == 2 ? statsStdErr : statsNone);
    SettingsPageChanged();
}

void CTitledTableCtrl::PageChanged(DISPID pageProperty)
{
    emit BoundPropertyChanged(pageProperty);
    SetModifiedFlag();
}

} // namespace PhotoTbl
