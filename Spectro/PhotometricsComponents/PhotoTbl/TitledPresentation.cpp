/*
 * Passes a titled table's changes on to its host as signals of the control.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledPresentation.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

namespace PhotoTbl {

// The table is kept by reference and must outlive this object; the property id is copied out of
// the kind.
CTitledPresentation::CTitledPresentation(CTitledTableCtrl& table, const TitledTableKind& kind)
    : CTablePresentation(table), m_titled(table), m_pagesChanged(kind.pagesChanged)
{
}

// The automation takes the state first, so a receiver of TableActive already finds the caption
// marked.
void CTitledPresentation::SetTableActiveState(BOOL active)
{
    m_titled.TitledAutomation().SetTableActive(active);
    emit m_titled.TableActive(active != FALSE);
}

void CTitledPresentation::NotifyPagesChanged()
{
    if (m_pagesChanged)
        emit m_titled.BoundPropertyChanged(*m_pagesChanged);
}

} // namespace PhotoTbl
