#include "Report/ReportMaker/ReportTasks.h"

#include "Report/ReportMaker/RGDoc.h"

namespace ReportMaker {

COptionsTask::COptionsTask(CRGDoc* document, const CReportOptions& before, const CReportOptions& after)
    : CTevUndoRedoTask(UINT(IDS_OPTIONS_TASK)), m_pDoc(document), m_before(before), m_after(after)
{
    m_bValid = true;
}

HRESULT COptionsTask::Undo()
{
    if (m_pDoc)
        m_pDoc->ApplyOptions(m_before);
    return S_OK;
}

HRESULT COptionsTask::Redo()
{
    if (m_pDoc)
        m_pDoc->ApplyOptions(m_after);
    return S_OK;
}

CPageSetupTask::CPageSetupTask(CRGDoc* document, const CPageSetupState& before, const CPageSetupState& after)
    : CTevUndoRedoTask(UINT(IDS_PAGE_SETUP_TASK)), m_pDoc(document), m_before(before), m_after(after)
{
    m_bValid = true;
}

void CPageSetupTask::apply(const CPageSetupState& state)
{
    if (m_pDoc && m_pDoc->printerCfg())
        m_pDoc->printerCfg()->ApplyPageSetup(state);
}

HRESULT CPageSetupTask::Undo()
{
    apply(m_before);
    return S_OK;
}

HRESULT CPageSetupTask::Redo()
{
    apply(m_after);
    return S_OK;
}

} // namespace ReportMaker
