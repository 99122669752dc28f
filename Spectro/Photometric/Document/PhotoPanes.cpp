/*
 * Keeps the shown flags of the three tables in step with the document's active table. Showing a
 * table activates it unless its neighbour already holds the activation, and hiding one deactivates
 * it and then passes the activation to a neighbour that is still shown. The sample and SEP tables
 * share one row, and SEP mode decides which of the two controls is visible there. The window's
 * panes are reached through the installed host callbacks.
 */
#include "Spectro/Photometric/Document/PhotoPanes.h"

#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"

namespace Photometric {

void CPhotoPanes::SetTableActiveFlag(CTableGrid* table, BOOL active)
{
    // Only the three wrappers make the call public; the base's is reached through them.
    if (auto* standard = qobject_cast<CStandardGrid*>(table))
        standard->SetTableActive(active);
    else if (auto* sample = qobject_cast<CUnknownGrid*>(table))
        sample->SetTableActive(active);
    else if (auto* sep = qobject_cast<CSepGrid*>(table))
        sep->SetTableActive(active);
}

void CPhotoPanes::ShowStandardTable(BOOL shown)
{
    m_bStandardShown = shown;
    // The sample table keeps the activation if it has it; with any other active table, the SEP
    // table included, the standards table takes over.
    if (m_doc.GetActiveTable() != CPhotoDoc::SampleTable) {
        SetTableActiveFlag(m_doc.GetStandardGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::StandardTable, TRUE);
    }
}

void CPhotoPanes::HideStandardTable(BOOL shown)
{
    m_doc.OnTableActivation(CPhotoDoc::StandardTable, FALSE);
    SetTableActiveFlag(m_doc.GetStandardGrid(), FALSE);
    m_bStandardShown = shown;
    // The active table is read again here, after the handler has run for the deactivation, so the
    // test sees what that call left behind.
    if (m_doc.GetActiveTable() != CPhotoDoc::SampleTable && m_bSampleShown) {
        SetTableActiveFlag(m_doc.GetSampleGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::SampleTable, TRUE);
    }
}

void CPhotoPanes::ShowSampleTable(BOOL shown)
{
    m_bSampleShown = shown;
    if (m_doc.GetActiveTable() != CPhotoDoc::StandardTable) {
        SetTableActiveFlag(m_doc.GetSampleGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::SampleTable, TRUE);
    }
}

void CPhotoPanes::HideSampleTable(BOOL shown)
{
    m_doc.OnTableActivation(CPhotoDoc::SampleTable, FALSE);
    SetTableActiveFlag(m_doc.GetSampleGrid(), FALSE);
    m_bSampleShown = shown;
    if (m_doc.GetActiveTable() != CPhotoDoc::StandardTable && m_bStandardShown) {
        SetTableActiveFlag(m_doc.GetStandardGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::StandardTable, TRUE);
    }
}

void CPhotoPanes::ShowSepTable()
{
    m_bSepShown = TRUE;
    if (m_doc.GetActiveTable() != CPhotoDoc::StandardTable) {
        SetTableActiveFlag(m_doc.GetSepGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::SepTable, TRUE);
    }
}

void CPhotoPanes::HideSepTable()
{
    m_bSepShown = FALSE;
    SetTableActiveFlag(m_doc.GetSepGrid(), FALSE);
    m_doc.OnTableActivation(CPhotoDoc::SepTable, FALSE);
    if (m_doc.GetActiveTable() != CPhotoDoc::StandardTable && m_bStandardShown) {
        SetTableActiveFlag(m_doc.GetStandardGrid(), TRUE);
        m_doc.OnTableActivation(CPhotoDoc::StandardTable, TRUE);
    }
}

void CPhotoPanes::SetSepMode(BOOL on)
{
    m_bSepMode = on;
    m_bSepShown = on;
    // The two tables of the shared row get opposite flags, whatever they were before. Only flags
    // change here; ShowSepOrSampleTable swaps the controls.
    m_bSampleShown = on ? FALSE : TRUE;
}

CPhotoPanes::PaneState CPhotoPanes::GetPaneState() const
{
    return {m_doc.GetActiveTable(), m_bSepMode ? 2 : 1, m_bSampleTablePrevious, m_bSampleGraphPrevious,
            m_bSepTablePrevious};
}

void CPhotoPanes::SetPaneState(const PaneState& state)
{
    m_bSampleTablePrevious = state.sampleTablePrevious;
    m_bSampleGraphPrevious = state.sampleGraphPrevious;
    m_bSepTablePrevious = state.sepTablePrevious;
    SetTableMode(state.unknownShowing);
    // SetTableMode has already settled the row, so the activation comes last. A kind for which
    // GetTable gives null leaves the activation as it is.
    if (CTableGrid* table = m_doc.GetTable(state.activeTable)) {
        SetTableActiveFlag(table, TRUE);
        m_doc.OnTableActivation(state.activeTable, TRUE);
    }
}

void CPhotoPanes::SetTableMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    SetSepMode(mode == 2 ? TRUE : FALSE);
    ShowSepOrSampleTable();
}

void CPhotoPanes::ShowSepOrSampleTable()
{
    // The casts give both branches of the conditional the common type QWidget.
    QWidget* shown = m_bSepShown ? static_cast<QWidget*>(m_doc.GetSepGrid()) : m_doc.GetSampleGrid();
    QWidget* hidden = m_bSepShown ? static_cast<QWidget*>(m_doc.GetSampleGrid()) : m_doc.GetSepGrid();
    // Hiding first keeps the two controls from being visible in the row together.
    if (hidden)
        hidden->hide();
    if (shown)
        shown->show();
}

void CPhotoPanes::ShowTablePane(int pane, BOOL show)
{
    if (m_paneHost.show)
        m_paneHost.show(pane, show);
}

BOOL CPhotoPanes::IsPaneShown(int pane) const
{
    return m_paneHost.isShown ? m_paneHost.isShown(pane) : FALSE;
}

} // namespace Photometric
