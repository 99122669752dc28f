// The document's Settings command and its settings sheet, which live with the window's classes.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/DecimalPages.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"

namespace Kinetics {

BOOL CKineticsDoc::EnsureViewSettings()
{
    // The sheet is built once, on first need, and then kept by the document, so later calls return
    // at once.
    if (m_pViewSettings)
        return TRUE;
    Spectrum::CTEVManageState state(moduleResources());
    // The deleter travels with the pointer. m_pSettingsSheet below only takes the same address, so
    // the sheet must not be deleted through it.
    m_pViewSettings = decltype(m_pViewSettings)(new CViewSettings(IDS_SETTINGS_CAPTION),
                                                [](CViewSettings* sheet) { delete sheet; });
    m_pSettingsSheet = m_pViewSettings.get();
    m_pViewSettings->BuildPages(this);
    return TRUE;
}

void CKineticsDoc::OnUpdateSettings(CCmdUI* ui)
{
    ui->Enable(IsRightEnabled(RightEditSettings));
}

BOOL CKineticsDoc::RecordDecimalChange()
{
    Spectrum::CTEVManageState state(moduleResources());
    auto* task = new CDecPtsTask(kineticsString(IDS_DECIMAL_POINTS));
    // A task without the places it would restore is dropped; the new places stay in force.
    const BOOL recorded = task->Init(this) && AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
    task->Release(); // the undo manager holds its own reference when it took the task
    return recorded;
}

void CKineticsDoc::OnSettings()
{
    Spectrum::CTEVManageState state(moduleResources());
    if (!EnsureViewSettings())
        return;
    QStringList names, keys;
    for (int i = 0; i < kPrintItemCount; ++i) {
        names << kineticsString(IDS_PRINT_ITEM_FIRST + UINT(i));
        keys << QString::fromLatin1(kPrintItemKeys[i]);
    }
    CViewSettings& sheet = *m_pViewSettings;
    Spectrum::RunWithPrintPresets(CLSID_KineticsModule, names, keys, [&](QWidget* page) {
        auto* presets = qobject_cast<CPropertyPage*>(page);
        if (presets)
            sheet.AddPage(presets);
        QStringList descriptions, rows;
        m_tmcLinks.GetMultiSetTable(descriptions, rows);
        sheet.SetTimeLinks(descriptions, rows);
        m_enzLinks.GetMultiSetTable(descriptions, rows);
        sheet.SetEnzymeLinks(descriptions, rows);
        m_graphLinks.GetMultiSetTable(descriptions, rows);
        sheet.SetGraphLinks(descriptions, rows);
        // The snapshot is taken and the flag cleared before the sheet runs, so that the flag
        // tested afterwards speaks of this run only.
        sheet.SnapshotDecimals();
        sheet.SetDecimalsModified(FALSE);
        sheet.RefreshPages();
        // A runner set on the document takes the place of the modal loop. Neither way is a result
        // looked at, so a change of decimals is recorded on the modified flag alone.
        if (m_settingsRunner)
            m_settingsRunner(sheet);
        else
            sheet.DoModal();
        if (sheet.IsDecimalsModified())
            RecordDecimalChange();
        // The sheet is kept for the next time the command runs, so the page added above must come
        // off again; left in, it would still be among the sheet's pages when the next run adds
        // one.
        if (presets)
            sheet.RemovePage(presets);
    });
}

} // namespace Kinetics
