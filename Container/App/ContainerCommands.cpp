// The commands that the container owns although they stand in every module's menus, with their
// updates, and the hand-over of files to the laboratory information management system.
#include "Container/App/ContainerApp.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/MainFrame.h"
#include "Container/App/OutputBar.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Settings/RegistryNames.h"
#include "Platform/Process/Process.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {

// A bar's toggle: enabled with a check mark while shown; disabled, unchecked without the bar.
void updateToggle(CCmdUI* ui, const QWidget* bar)
{
    ui->Enable(bar ? TRUE : FALSE);
    ui->SetCheck(bar && bar->isVisible() ? 1 : 0);
}

// The handlers pass the frame's bars on unchecked, so a null bar must be harmless here.
void toggle(QWidget* bar)
{
    if (bar)
        bar->setVisible(!bar->isVisible());
}

} // namespace

void CContainerApp::OnInstrumentAdd()
{
    // The bar does the adding itself; the container contributes only its frame, and without a bar
    // the command does nothing.
    if (ITEVInstrumentBar* bar = instrumentBar())
        bar->AddInstrument(m_frame);
}

void CContainerApp::OnUpdateInstrumentAdd(CCmdUI* ui) const
{
    // Instrument rights are addressed by bare index: 0 for adding, 1 for removing and 2 for
    // configuring. Exchanging the numbers would tie a menu item to another item's right.
    ui->Enable(IsInstrumentTokenEnabled(0));
}

void CContainerApp::OnInstrumentRemove()
{
    if (!instrumentBar())
        return;
    // The scope object lives until the method returns and so spans the whole RemoveInstrument
    // call. Without resources of its own the container passes the handle that is already current.
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    instrumentBar()->RemoveInstrument(m_frame);
}

void CContainerApp::OnUpdateInstrumentRemove(CCmdUI* ui) const
{
    // Without an installed instrument there is nothing to remove.
    bool any = false;
    ComPtr<IEnumUnknown> installed;
    if (instrumentBar() && SUCCEEDED(instrumentBar()->EnumInstruments(IUnknown::iid, installed.put())) &&
        installed) {
        ComPtr<IUnknown> first;
        ULONG got = 0;
        // One element is enough to answer the question. An empty enumeration returns S_FALSE with
        // a count of 0, so both the result and the count have to agree before the item is enabled.
        any = installed->Next(1, first.put(), &got) == S_OK && got == 1;
    }
    ui->Enable(IsInstrumentTokenEnabled(1) && any);
}

// Returns an empty pointer in three cases: there is no instrument bar, the bar reports no current
// driver, or the driver does not offer ISpectroInstrument. Callers need to test only the pointer.
ComPtr<ISpectroInstrument> CContainerApp::currentSpectroInstrument() const
{
    if (!instrumentBar())
        return {};
    ComPtr<IUnknown> driver;
    // The call fills in a name as well as the driver; the name is not used here, but the buffer
    // and its size must still be supplied.
    char name[256] = {};
    if (FAILED(instrumentBar()->GetCurrentInstrument(driver.put(), name, int(sizeof name))) || !driver)
        return {};
    return driver.as<ISpectroInstrument>();
}

void CContainerApp::OnInstrumentConfigure()
{
    // The instrument may have gone since the menu was updated: then nothing happens.
    if (ComPtr<ISpectroInstrument> instrument = currentSpectroInstrument())
        instrument->ShowConfigDialog(m_frame);
}

void CContainerApp::OnUpdateInstrumentConfigure(CCmdUI* ui) const
{
    // The right is checked first, so the bar is asked for its driver only when configuring is
    // permitted at all.
    ui->Enable(IsInstrumentTokenEnabled(2) && currentSpectroInstrument());
}

void CContainerApp::OnUpdateEditOptions(CCmdUI* ui) const
{
    ui->Enable(IsTokenEnabled(TOKEN_OPTIONS));
}

void CContainerApp::OnEditUndo()
{
    // The newest task is itself the target of the undo. When there is no task the command does
    // nothing, even if the menu item was still enabled. Redo follows the same pattern on its own
    // list.
    if (ComPtr<ITEVUndoRedo> task = m_undo.NewestUndo())
        m_undo.undoTo(task.get(), 0);
}

void CContainerApp::OnUpdateEditUndo(CCmdUI* ui)
{
    ui->Enable(m_undo.UndoCount() != 0);
}

void CContainerApp::OnEditRedo()
{
    if (ComPtr<ITEVUndoRedo> task = m_undo.NewestRedo())
        m_undo.redoTo(task.get(), 0);
}

void CContainerApp::OnUpdateEditRedo(CCmdUI* ui)
{
    ui->Enable(m_undo.RedoCount() != 0);
}

// Both the menu update and the command ask this, so the item's state and the command's own check
// cannot drift apart. The store pointer is tested before it is used.
bool CContainerApp::mayAdministerSecurity() const
{
    return m_settings.securityEnabled() && m_securityStore && m_securityStore->IsAccessAllowed();
}

void CContainerApp::OnEditSecurity()
{
    if (!mayAdministerSecurity())
        return;
    Key key;
    // Read access is all that is requested. If the key cannot be opened, the administration is not
    // shown.
    if (Key::localMachine().open(RegistryNames::SecuritySettingsKey, key, Access::Read) != ERROR_SUCCESS)
        return;
    const QString name = m_settings.profileName();
    // The key must stay open for the duration of this call, which is why it is closed only
    // afterwards.
    m_securityStore->ShowAdministration(key, &name);
    key.close();
}

void CContainerApp::OnUpdateEditSecurity(CCmdUI* ui) const
{
    ui->Enable(mayAdministerSecurity());
}

void CContainerApp::OnRestart()
{
    if (!m_frame)
        return;
    // A module window runs Log Out from its own menu; closing the frame deletes that window, its
    // menu and its module's templates, so the close waits until the command has returned.
    // The new program starts only once this one has closed and let go of its single-instance
    // lock (ExitInstance); a module that refuses to close keeps this one, and nothing starts.
    QMetaObject::invokeMethod(
        m_frame,
        [this, frame = QPointer<CMainFrame>(m_frame)] {
            // The frame may be destroyed between queuing and running; the QPointer then reads null
            // and nothing is closed.
            if (!frame)
                return;
            // The flag is set before close() because closing runs synchronously and may already
            // lead towards program exit. A refused close withdraws it; otherwise a later, ordinary
            // exit would start the program again.
            m_restartPending = true;
            if (!frame->close())
                m_restartPending = false;
        },
        Qt::QueuedConnection);
}

void CContainerApp::EndUserSession()
{
    if (m_securityStore)
        m_securityStore->Logout();
}

void CContainerApp::OnViewToolBar()
{
    if (m_frame)
        toggle(m_frame->mainToolBar());
}

void CContainerApp::OnUpdateViewToolBar(CCmdUI* ui) const
{
    // Without a frame the null bar goes to updateToggle, which disables and unchecks the item. The
    // status bar and output window updates rely on this too.
    updateToggle(ui, m_frame ? m_frame->mainToolBar() : nullptr);
}

void CContainerApp::OnViewStatusBar()
{
    if (m_frame)
        toggle(m_frame->statusBar());
}

void CContainerApp::OnUpdateViewStatusBar(CCmdUI* ui) const
{
    updateToggle(ui, m_frame ? m_frame->statusBar() : nullptr);
}

void CContainerApp::OnViewOutputWindow()
{
    if (m_frame)
        toggle(m_frame->outputBar());
}

void CContainerApp::OnUpdateViewOutputWindow(CCmdUI* ui) const
{
    updateToggle(ui, m_frame ? m_frame->outputBar() : nullptr);
}

// The result is empty both when there is no instrument bar and when the bar does not implement
// ITEVViewMenu, so callers treat the two cases alike.
ComPtr<ITEVViewMenu> CContainerApp::instrumentBarView() const
{
    return instrumentBar() ? ComPtr<IUnknown>(instrumentBar()).as<ITEVViewMenu>() : ComPtr<ITEVViewMenu>();
}

void CContainerApp::OnViewInstrumentBar()
{
    ComPtr<ITEVViewMenu> view = instrumentBarView();
    BOOL visible = FALSE;
    // Visibility is asked of the bar each time rather than remembered here; if the query fails,
    // the bar is left as it is.
    if (view && SUCCEEDED(view->IsVisible(&visible)))
        view->Show(!visible);
}

void CContainerApp::OnUpdateViewInstrumentBar(CCmdUI* ui) const
{
    ComPtr<ITEVViewMenu> view = instrumentBarView();
    BOOL visible = FALSE;
    if (!view || FAILED(view->IsVisible(&visible))) {
        ui->Enable(FALSE);
        ui->SetCheck(0);
        return;
    }
    ui->Enable(TRUE);
    ui->SetCheck(visible ? 1 : 0);
}

// True means that the id belongs to the container, even if its handler found nothing to do. Each
// id here has a matching case in OnUpdateContainerCommand, and a new command needs an entry in
// both.
bool CContainerApp::OnContainerCommand(UINT id)
{
    switch (id) {
    case ID_TEV_INSTRUMENT_ADD: OnInstrumentAdd(); return true;
    case ID_TEV_INSTRUMENT_REMOVE: OnInstrumentRemove(); return true;
    case ID_TEV_INSTRUMENT_CONFIGURE: OnInstrumentConfigure(); return true;
    case ID_TEV_EDIT_OPTIONS: ShowOptionsSheet(); return true;
    case ID_TEV_EDIT_SECURITY: OnEditSecurity(); return true;
    case ID_TEV_LOG_OUT: OnRestart(); return true;
    case ID_TEV_VIEW_TOOLBAR: OnViewToolBar(); return true;
    case ID_TEV_VIEW_STATUS_BAR: OnViewStatusBar(); return true;
    case ID_TEV_VIEW_OUTPUT_WINDOW: OnViewOutputWindow(); return true;
    case ID_TEV_VIEW_INSTRUMENT_BAR: OnViewInstrumentBar(); return true;
    default: return false;
    }
}

bool CContainerApp::OnUpdateContainerCommand(UINT id, CCmdUI* ui)
{
    switch (id) {
    case ID_TEV_INSTRUMENT_ADD: OnUpdateInstrumentAdd(ui); return true;
    case ID_TEV_INSTRUMENT_REMOVE: OnUpdateInstrumentRemove(ui); return true;
    case ID_TEV_INSTRUMENT_CONFIGURE: OnUpdateInstrumentConfigure(ui); return true;
    case ID_TEV_EDIT_OPTIONS: OnUpdateEditOptions(ui); return true;
    case ID_TEV_EDIT_SECURITY: OnUpdateEditSecurity(ui); return true;
    // Log Out depends on no right and no security setting.
    case ID_TEV_LOG_OUT: ui->Enable(TRUE); return true;
    case ID_TEV_VIEW_TOOLBAR: OnUpdateViewToolBar(ui); return true;
    case ID_TEV_VIEW_STATUS_BAR: OnUpdateViewStatusBar(ui); return true;
    case ID_TEV_VIEW_OUTPUT_WINDOW: OnUpdateViewOutputWindow(ui); return true;
    case ID_TEV_VIEW_INSTRUMENT_BAR: OnUpdateViewInstrumentBar(ui); return true;
    default: return false;
    }
}

// ---- LIMS ---------------------------------------------------------------------------------------

BOOL CContainerApp::IsLimsAvailable() const
{
    // Only the setting is tested; whether the program can start is first learned in
    // TransferToLims.
    return m_settings.dataControlSystem().isEmpty() ? 0 : 1;
}

BOOL CContainerApp::TransferToLims(const QString& file, LONG value, const QString& text) const
{
    // No program configured, or one that does not start: nothing was handed over.
    const QString program = m_settings.dataControlSystem();
    if (program.isEmpty())
        return FALSE;
    // The program receives three arguments in this order: the file, the number as decimal text (12
    // becomes "12") and the text. It runs detached, so success means that it started, not that it
    // accepted the file.
    const Platform::Process::StartResult r =
        Platform::Process::startDetached(program, {file, QString::number(value), text});
    if (!r.ok())
        qWarning("The LIMS program %s did not start (error %d)", qPrintable(program), r.systemError);
    return r.ok() ? TRUE : FALSE;
}

} // namespace Container
