/*
 * Gives a table control a caption strip above its grid and lets a TitledTableKind decide where one
 * titled table differs from another. The constructor installs the titled parts, and the
 * framework's calls then reach the kind's texts, dispatch members and print and security choices
 * through them or through the overrides here. Strip and grid share the client area: the strip's
 * height is the grid's top offset, so it is laid out at construction and again before each resize.
 * Edits that change content end in tableModified(), while settings changes go through
 * PageChanged().
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledPresentation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRepeatRows.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRowSequence.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace PhotoTbl {

CTitledTableCtrl::CTitledTableCtrl(short tableKind, const TitledTableKind& kind,
                                   std::unique_ptr<CTitleStrip> strip, const QString& caption,
                                   QWidget* parent)
    : CPhotoTblCtrl(tableKind, parent), m_kind(kind), m_title(std::move(strip))
{
    // The parts are given m_kind, the control's own copy, because the automation and words parts
    // keep a reference to it; a reference to the constructor's argument could outlive that object.
    SetTitledAutomation(std::make_unique<CTitledTableAutomation>(*this, m_kind, caption));
    SetHistory(std::make_unique<CTitledTableHistory>(*this, m_kind.text, m_kind.history));
    Parts().words = std::make_unique<CTitledTableWords>(*this, m_kind);
    m_title->Layout(rect(), QFontMetrics(font()).height());
    Parts().repeatRows = std::make_unique<CTitledRepeatRows>(*this, m_kind);
    Parts().rowSequence = std::make_unique<CTitledRowSequence>(*this);
    Parts().presentation = std::make_unique<CTitledPresentation>(*this, m_kind);
}

CTitledTableCtrl::~CTitledTableCtrl() = default;

// ---- dispatch ----

HRESULT CTitledTableCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const OwnDispatch& own = m_kind.ownMembers;
    // Once the table holds the member, its result is final: a failure there is returned and not
    // tried again on the framework's members.
    if (own.holds && own.holds(member))
        return own.invoke(*this, member, flags, params, result);
    return own.frameworkMembers ? CPhotoTblCtrl::Invoke(member, flags, params, result)
                                : TevOcx::CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CTitledTableCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    const OwnDispatch& own = m_kind.ownMembers;
    if (!own.idsOfNames)
        return CPhotoTblCtrl::GetIDsOfNames(names, count, ids);
    // Only S_OK counts as found. Otherwise the framework resolves the whole list of names again,
    // so one call is never answered half from each table.
    const HRESULT found = own.idsOfNames(names, count, ids);
    return found == S_OK || !own.frameworkMembers ? found : CPhotoTblCtrl::GetIDsOfNames(names, count, ids);
}

// ---- row words ----

QString CTitledTableWords::GetSampleTypeText(short type)
{
    return sampleTypeText(m_kind.types, m_kind.text, type);
}

short CTitledTableWords::GetSampleTypeFromText(const QString& text) const
{
    return sampleTypeFromText(m_kind.types, m_kind.text, text);
}

QString CTitledTableWords::GetRepeatTypeText()
{
    return m_kind.text(m_kind.repeatType);
}

QString CTitledTableWords::GetNewRowTypeText()
{
    // A count of 0 or 1 words the new row by newRowType; from 2 on it is worded as a repeat.
    return m_kind.text(m_table.RepeatState().m_nRepetitionCount < 2 ? m_kind.newRowType : m_kind.repeatType);
}

// ---- edits and members every titled table shares ----

void CTitledTableCtrl::GetSecureObjectName(QString& name) const
{
    if (m_kind.securedByTypeName)
        name = m_kind.TypeName();
    else
        CPhotoTblCtrl::GetSecureObjectName(name);
}

BOOL CTitledTableCtrl::GetPrintRect(TevOcx::CDC& dc, QRect& rect)
{
    if (!m_kind.printsBelowHeaderRow)
        return CPhotoTblCtrl::GetPrintRect(dc, rect);
    if (!Grid())
        return FALSE;
    rect = QRect(QPoint(0, 0), size());
    // Moving the top leaves the bottom edge in place: a control 300 high with a header row of 20
    // gives a rectangle from 20 to 299, which is 280 high.
    rect.setTop(rect.top() + Grid()->GetRowHeight(0));
    return TRUE;
}

void CTitledTableCtrl::tableModified()
{
    SetTableModified(TRUE);
    SaveState().SetDirtyFlag(TRUE);
}

void CTitledTableCtrl::ShowTableMessage(UINT id)
{
    TevUtil::Message message;
    message.text = m_kind.messageText(id);
    message.id = id;
    message.parent = this;
    TevUtil::messageService().show(message);
}

void CTitledTableCtrl::TakeNewStem(const QString& name, bool takeAlways,
                                   const std::function<void(const QString&)>& rename,
                                   const std::function<bool()>& instrumentReads)
{
    CSampleIDColNode* column = sampleIdColumn();
    if (!column) {
        reportMemberFailure("SetDefaultSampleIDName");
        return;
    }
    CSampleIDColNode& ids = *column;
    try {
        // An empty name leaves before the notification below, so neither the pages nor the
        // modified marks react to it.
        if (name.isEmpty())
            return;
        // The comparison ignores letter case: going from "Smp" to "smp" renames no samples, and
        // the new spelling is taken only with takeAlways.
        if (ids.GetUndeletedCellCount() > 0 && !ids.m_strDefaultName.isEmpty() &&
            ids.m_strDefaultName.compare(name, Qt::CaseInsensitive) != 0) {
            // The old stem is copied before the column takes the new one, since rename() needs it
            // to recognise the IDs to change and runs with the new stem already in place.
            const QString old = ids.m_strDefaultName;
            m_bRenaming = TRUE;
            ids.m_strDefaultName = name;
            rename(old);
            m_bRenaming = FALSE;
            if (instrumentReads()) {
                ids.m_strNextSample.clear();
                RowOperations().SetForNextSampleToRead(QString());
            }
        }
        if (takeAlways)
            ids.m_strDefaultName = name;
        Presentation().NotifyPagesChanged();
        tableModified();
    } catch (const std::bad_alloc&) {
        // A memory failure inside rename() skips the reset above, so the flag is cleared here too;
        // otherwise the table would go on as if still renaming.
        m_bRenaming = FALSE;
        reportMemberFailure("SetDefaultSampleIDName");
    }
}

CSampleIDColNode* CTitledTableCtrl::sampleIdColumn() const
{
    // Null both when the column is missing and when it is of another class, so callers must test
    // the result.
    return dynamic_cast<CSampleIDColNode*>(Model().FindColumnByType(colSampleId));
}

void CTitledTableCtrl::reportMemberFailure(const char* member) const
{
    ReportTableFailure(
        QStringLiteral("%1: %2().").arg(QLatin1String(m_kind.failureOwner), QLatin1String(member)));
}

void CTitledTableCtrl::resizeEvent(QResizeEvent* event)
{
    // The strip comes first, so that GridTopOffset() already gives the new height to whatever the
    // base class does with the resize.
    m_title->Layout(rect(), QFontMetrics(font()).height());
    CPhotoTblCtrl::resizeEvent(event);
}

void CTitledTableCtrl::mousePressEvent(QMouseEvent* event)
{
    // The grid activates the table for presses on its cells; here only the strip's count.
    const bool onStrip = !Grid() || event->position().y() < m_title->Height();
    if (onStrip && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        Presentation().SetTableActiveState(TRUE);
    CPhotoTblCtrl::mousePressEvent(event);
}

void CTitledTableCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    // The title text is fetched at each paint, so a changed caption or active mark needs no more
    // than a redraw.
    DrawTableWithTitle(*this, *m_title, m_titledAutomation->TitleText(), dc, rc);
}

void CTitledTableCtrl::PageChanged(DISPID pageProperty)
{
    emit BoundPropertyChanged(pageProperty);
    SetModifiedFlag();
}

} // namespace PhotoTbl
