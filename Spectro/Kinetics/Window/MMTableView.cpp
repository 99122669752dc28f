/*
 * Fills the information pane with one of three controls that the document's panes make, and passes
 * the stored decimals and data set format to the tables. OnInitialUpdate must run first: it has
 * the controls made, and until then SelectTab has no control to show and the Apply methods find no
 * table. From construction on, the document's viewsUpdated signal drives the method text,
 * whichever tab is shown.
 */
#include "Spectro/Kinetics/Window/MMTableView.h"

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/Method.h"

#include <QResizeEvent>

namespace Kinetics {

CMMTableView::CMMTableView(CKineticsDoc* document, QWidget* parent) : CKineBaseView(document, parent)
{
    if (!document)
        return;
    // The active data set's method text follows it.
    connect(document, &CKineticsDoc::viewsUpdated, this, [this](quint32 hint) {
        CKineticsDoc* doc = GetDocument();
        // Only hints 0 and 1 refresh the text; a time-course hint such as 0x100 stops here.
        if (!doc || (hint != 0 && hint != 1))
            return;
        QString name;
        CKineDataBase* found = nullptr;
        // With no active set, or one that is not a CTmcElementData, set is null and the method
        // text is emptied instead of keeping the previous method.
        auto* set = doc->GetTimeCourseManager()->GetActiveDataSet(name, &found)
                        ? dynamic_cast<CTmcElementData*>(found)
                        : nullptr;
        ShowMethodSnapshot(set ? &set->m_method : nullptr);
    });
}

CMMTableView::~CMMTableView()
{
    // Cleared before the release, so GetActiveControl gives null while the controls go.
    m_pShown = nullptr;
    if (CKineticsDoc* doc = GetDocument())
        doc->GetPanes().ReleaseInfoControls();
}

void CMMTableView::OnInitialUpdate()
{
    // A second call would make the controls again and throw the user back to the method tab.
    if (m_bInitialized)
        return;
    CKineBaseView::OnInitialUpdate();
    CKineticsDoc* doc = GetDocument();
    if (doc)
        doc->GetPanes().CreateInfoControls(this);
    SelectTab(TabMethod);
    ApplyDecimals();
    ApplyMiscSettings();
    ApplyMethod();
    if (doc)
        doc->ClearUndoHistory();
    m_bInitialized = true;
}

void CMMTableView::SelectTab(int tab)
{
    CKineticsDoc* doc = GetDocument();
    if (m_pShown)
        m_pShown->hide();
    QWidget* control = nullptr;
    if (doc) {
        CKinePanes& panes = doc->GetPanes();
        control = tab == TabMethod       ? static_cast<QWidget*>(panes.GetMethodView())
                  : tab == TabEventTable ? static_cast<QWidget*>(panes.GetEventTable())
                                         : static_cast<QWidget*>(panes.GetEnzymeTable());
    }
    // Other values are stored as 2, so a call with 7 shows the enzyme table and GetDisplayName
    // still finds its text.
    m_nTab = tab == TabMethod || tab == TabEventTable ? tab : TabEnzymeTable;
    m_pShown = control;
    if (control) {
        // resizeEvent resizes only the shown control, so one that was hidden may have an outdated
        // size and is fitted here.
        control->setGeometry(rect());
        control->show();
    }
    update();
    if (doc)
        doc->ClearUndoHistory();
    ShowPropertiesIfOpen();
}

void CMMTableView::ShowMethodSnapshot(const Spectrum::CMemoryStorage* method)
{
    CKineticsDoc* doc = GetDocument();
    Spectrum::CMethod* view = doc ? doc->GetPanes().GetMethodView() : nullptr;
    if (!view)
        return;
    // The reset comes before the null test, which is how a null snapshot leaves the control empty.
    view->ResetControl();
    if (!method) {
        view->update();
        return;
    }
    method->Restore(view->GetControlUnknown(), TRUE, FALSE);
    // The snapshot is restored on every tab, but the view is shown only on its own; otherwise it
    // would cover the table on show.
    if (m_nTab == TabMethod) {
        view->setGeometry(rect());
        view->show();
    }
}

BOOL CMMTableView::ApplyDecimals()
{
    CKineticsDoc* doc = GetDocument();
    CEnzymeFit* table = doc ? doc->GetPanes().GetEnzymeTable() : nullptr;
    CViewSettings* sheet = doc ? doc->GetViewSettings() : nullptr;
    int places[11] = {};
    // A missing table or sheet, or a failed read, leaves the table's decimals as they were.
    if (!table || !sheet || !sheet->GetEnzymeDecimals(11, places))
        return FALSE;
    table->SetDecimalPlaces(places);
    return TRUE;
}

BOOL CMMTableView::ApplyMiscSettings()
{
    CKineticsDoc* doc = GetDocument();
    if (!doc)
        return TRUE;
    // The format the settings sheet keeps in the module settings.
    int stored = 0;
    CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, stored, 0);
    const short format = short(stored);
    if (CEnzymeFit* table = doc->GetPanes().GetEnzymeTable())
        table->SetDatasetFormat(format);
    if (CEventOcx* events = doc->GetPanes().GetEventTable())
        events->SetDatasetFormat(format);
    return TRUE;
}

void CMMTableView::GetDisplayName(QString& name) const
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    static const UINT kNames[] = {IDS_INFO_METHOD, IDS_INFO_EVENT_TABLE, IDS_INFO_ENZYME_TABLE};
    name = m_nTab >= 0 && m_nTab < 3 ? KineticsDocText(kNames[m_nTab]) : QString();
}

void CMMTableView::resizeEvent(QResizeEvent* event)
{
    CKineBaseView::resizeEvent(event);
    if (m_pShown)
        m_pShown->resize(event->size());
}

} // namespace Kinetics
