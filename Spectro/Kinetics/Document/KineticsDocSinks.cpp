// The document's COM parts: the photometer status bar's notifications (start key, cell moves),
// the instrument bar's question whether the current instrument may change, the undo manager's
// hand-over and the hosted controls' context menus.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevUI/DocView.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/InstrumentBarAdvice.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QThread>

namespace Kinetics {

namespace {

// The controls' own standard commands that stay in their menus (Save As, Copy, New and the
// like); every other one gives way, Print and Properties to the window's own items.
constexpr UINT kStandardCommandsKept[] = {2, 3, 1000, 1001, 1010, 1011};

struct MenuItem {
    UINT id, prompt;
};
// The table also decides which commands belong to this handler: InvokeCommand, GetCommandString
// and GetCommandState refuse an id that has no row with E_INVALIDARG. A new menu command therefore
// needs a row here.
constexpr MenuItem kMenuItems[] = {
    {ID_CONTEXT_PRINT, IDS_PROMPT_PRINT},
    {ID_CONTEXT_PROPERTIES, IDS_PROMPT_PROPERTIES},
    {ID_CONTEXT_SPEED_PRINT, IDS_PROMPT_SPEED_PRINT},
};

const MenuItem* findMenuItem(UINT id)
{
    for (const MenuItem& item : kMenuItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The sipper's texts by the sequence state's bits 0, 1 and 2.
constexpr UINT kSipperTexts[] = {IDS_SIPPING, IDS_RINSING, IDS_PURGING};

} // namespace

// The document's COM interfaces live in this separate counted object, because clients may hold
// references to it after the document has gone. It keeps only a plain pointer back, which each
// method that needs the document loads once and tests.
class CKineticsDoc::Parts final
    : public Platform::Com::ComObject<ISpectroInstrumentAdviseSink, Spectrum::CDocInstrumentBarSink,
                                      ITEVUndoManagerClient, ITevContextMenu> {
public:
    explicit Parts(CKineticsDoc* doc) : m_doc(doc) {}
    // Called by dropParts. From then on posted work is dropped and the remaining methods answer
    // without the document.
    void forget() { m_doc = nullptr; }

    // The status bar calls on its polling thread: the work is posted to the document's thread.
    HRESULT OnStartKey() override
    {
        post([](CKineticsDoc* doc) { doc->OnStartKey(); });
        return S_OK;
    }
    HRESULT OnCellPositionChanged(long cell) override
    {
        post([cell](CKineticsDoc* doc) { doc->SetInstrumentCell(int(cell)); });
        return S_OK;
    }

    // S_FALSE refuses the change, and only while a measurement runs, no reselection is under way
    // and a Kinetics frame is the active child. S_FALSE is a success code, so callers must compare
    // with it; SUCCEEDED does not tell the two answers apart.
    HRESULT CanChangeInstrument() override
    {
        CKineticsDoc* doc = m_doc;
        if (doc && doc->m_bMeasuring && !doc->m_bReselecting && doc->KineticsFrameActive())
            return S_FALSE;
        return S_OK;
    }

    // The old manager is released first, so a null manager, or one without the undo interface,
    // leaves the document with none rather than with the previous one.
    HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) override
    {
        if (CKineticsDoc* doc = m_doc) {
            doc->m_pUndoManager.reset();
            if (manager)
                manager->QueryInterface(ITEVUndoManager::iid, doc->m_pUndoManager.putVoid());
            doc->m_nUndoContext = LONG(ownerId);
        }
        return S_OK;
    }

    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown* owner) override;
    HRESULT InvokeCommand(UINT command, IUnknown* owner) override;
    HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown* owner) override;
    HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown* owner) override;
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override
    {
        for (UINT kept : kStandardCommandsKept)
            if (command == kept)
                return S_OK;
        return S_FALSE;
    }

private:
    // On the document's own thread the work is done before post returns; from another thread it is
    // queued and the caller goes on at once. The work must therefore carry its values by copy, as
    // the cell number does.
    template <class F> void post(F&& work)
    {
        CKineticsDoc* doc = m_doc;
        if (!doc)
            return;
        if (QThread::currentThread() == doc->thread()) {
            work(doc);
            return;
        }
        // Tested again when the queued call runs, because the document may be destroyed between
        // posting and running.
        QPointer<CKineticsDoc> target(doc);
        QMetaObject::invokeMethod(
            doc,
            [target, work] {
                if (target)
                    work(target.data());
            },
            Qt::QueuedConnection);
    }

    // Atomic because the status bar's thread reads it while forget() may clear it on another.
    std::atomic<CKineticsDoc*> m_doc;
};

// The control is recognised by the class id from its IPersistStorage. An owner that lacks the
// interface or cannot give its class id gets no items, and its error is returned.
HRESULT CKineticsDoc::Parts::AddMenuItems(QMenu* menu, UINT index, IUnknown* owner)
{
    if (!menu || !owner)
        return E_INVALIDARG;
    Spectrum::CTEVManageState state(KineticsDocStrings());
    ComPtr<IPersistStorage> persist;
    HRESULT hr = owner->QueryInterface(IPersistStorage::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    CLSID control{};
    if (FAILED(hr = persist->GetClassID(&control)))
        return hr;
    // n shifts the common items behind the extra one. With index 5, the data list gets its own
    // print at 5 and the other two from 6; other controls get those two from 5.
    UINT n = 0;
    if (control == CLSID_KineticsDataList) {
        TevUtil::InsertContextMenuCommand(menu, int(index), ID_CONTEXT_SPEED_PRINT,
                                          KineticsDocText(IDS_MENU_SPEED_PRINT));
        n = 1;
    }
    return HRESULT(TevUtil::InsertPrintAndProperties(menu, index + n, ID_CONTEXT_PRINT,
                                                     KineticsDocText(IDS_MENU_PRINT), ID_CONTEXT_PROPERTIES,
                                                     KineticsDocText(IDS_MENU_PROPERTIES)));
}

// Nothing is carried out here: the context id is turned into the frame's command id and emitted as
// a signal. A known command whose document has gone still returns S_OK.
HRESULT CKineticsDoc::Parts::InvokeCommand(UINT command, IUnknown*)
{
    if (!findMenuItem(command))
        return E_INVALIDARG;
    CKineticsDoc* doc = m_doc;
    if (doc && command == ID_CONTEXT_PROPERTIES)
        emit doc->frameCommand(ID_KINETICS_PROPERTIES);
    // Print runs the window's Print command.
    if (doc && command == ID_CONTEXT_PRINT)
        emit doc->frameCommand(TEVCommand::ID_FILE_PRINT);
    // The data list's print of everything comes with the data list's own printing.
    return S_OK;
}

HRESULT CKineticsDoc::Parts::GetCommandString(UINT command, char* buffer, UINT size, IUnknown*)
{
    const MenuItem* item = findMenuItem(command);
    if (!item)
        return E_INVALIDARG;
    // A caller without a buffer learns only that the command is known.
    if (!buffer || size == 0)
        return S_OK;
    Spectrum::CTEVManageState state(KineticsDocStrings());
    TevUtil::CopyCommandString(KineticsDocText(item->prompt), buffer, size);
    return S_OK;
}

HRESULT CKineticsDoc::Parts::GetCommandState(UINT command, TevContextMenuUI* state, IUnknown*)
{
    // The command is tested before the state pointer, so an unknown id gives E_INVALIDARG even
    // when state is null.
    if (!findMenuItem(command))
        return E_INVALIDARG;
    if (!state)
        return E_POINTER;
    CKineticsDoc* doc = m_doc;
    switch (command) {
    case ID_CONTEXT_PRINT:
        // Print and Properties follow the user's rights and are greyed once the document has gone.
        state->bEnabled = doc ? doc->IsRightEnabled(RightPrintReport) : FALSE;
        break;
    case ID_CONTEXT_PROPERTIES:
        state->bEnabled = doc ? doc->IsRightEnabled(RightProperties) : FALSE;
        break;
    default:
        // Only the data list's own print gets here; it depends on neither the rights nor the
        // document.
        state->bEnabled = TRUE;
        break;
    }
    return S_OK;
}

// m_parts holds the reference that keeps the object alive, and m_pParts is a plain pointer for
// typed access. The cast picks one of several interface bases, as each brings its own IUnknown.
void CKineticsDoc::createParts()
{
    m_pParts = new Parts(this);
    m_parts = ComPtr<IUnknown>(static_cast<ISpectroInstrumentAdviseSink*>(m_pParts));
    Spectrum::AdviseInstrumentBar(static_cast<ITEVInstrumentBarSink*>(m_pParts), m_dwInstrumentBarCookie);
}

void CKineticsDoc::unadviseInstrumentBar()
{
    Spectrum::UnadviseInstrumentBar(m_dwInstrumentBarCookie);
}

// The order matters: both sources are told to stop first, then the object forgets the document,
// and only then is the reference released. Someone else may still hold the object, so releasing it
// alone would leave it with a pointer to a dead document.
void CKineticsDoc::dropParts()
{
    unadviseInstrumentBar();
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->Advise(nullptr);
    if (m_pParts)
        m_pParts->forget();
    m_pParts = nullptr;
    m_parts.reset();
}

IUnknown* CKineticsDoc::GetControllingUnknown() const
{
    return m_parts.get();
}

// This and the two getters below hand out the plain pointer without adding a reference; after
// dropParts they return null.
ISpectroInstrumentAdviseSink* CKineticsDoc::GetAdviseSink() const
{
    return m_pParts;
}

ITEVInstrumentBarSink* CKineticsDoc::GetInstrumentBarSink() const
{
    return m_pParts;
}

ITevContextMenu* CKineticsDoc::GetContextMenu() const
{
    return m_pParts;
}

// The document takes ownership, and an instrument set earlier is destroyed here.
void CKineticsDoc::SetInstrument(std::unique_ptr<COrvexaInstrument> instrument)
{
    m_pInstrument = std::move(instrument);
}

void CKineticsDoc::SetPhotometerStatus(IPhotometerStatus* status)
{
    m_pPhotometerStatus = ComPtr<IPhotometerStatus>(status);
}

void CKineticsDoc::SetInstrumentCell(int cell)
{
    if (m_pInstrument)
        m_pInstrument->SetCurrentCell(cell);
}

void CKineticsDoc::ShowPhotometerText(UINT id)
{
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->SetText(KineticsDocText(id));
}

// The parents of the document's first view are searched first. Without a view, or with one outside
// such a frame, the application's active child is taken if it is of the right kind.
CKineFrameSite* CKineticsDoc::GetChildFrame() const
{
    for (QWidget* w = GetFirstView(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CKineFrameSite*>(w))
            return frame;
    auto* main =
        qobject_cast<TevUI::CMDIFrameWnd*>(TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
    return main ? dynamic_cast<CKineFrameSite*>(main->MDIGetActive()) : nullptr;
}

// Looks at the kind of the active child only, not at which document it shows.
bool CKineticsDoc::KineticsFrameActive() const
{
    auto* main =
        qobject_cast<TevUI::CMDIFrameWnd*>(TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
    TevUI::CMDIChildWnd* active = main ? main->MDIGetActive() : nullptr;
    return dynamic_cast<CKineFrameSite*>(active) != nullptr;
}

// Advances the sipper by one step on each key press and starts a measurement only when that step
// reports 1.
void CKineticsDoc::OnStartKey()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // Nothing behind an open dialog.
    if (QApplication::activeModalWidget() || !m_pInstrument)
        return;
    long sequence = 0, remaining = 0;
    VARIANT speeds;
    VariantInit(&speeds);
    if (SUCCEEDED(m_pInstrument->GetSipperSequenceStatus(&sequence, &remaining)) &&
        SUCCEEDED(m_pInstrument->GetPumpSpeedList(&speeds)) && !(sequence & 8)) {
        // The lowest set bit wins: a sequence of 6 has bits 1 and 2 and shows the rinsing text.
        // With bit 3 set, as in 9, no text is shown.
        for (int bit = 0; bit < 3; ++bit)
            if (sequence & (1 << bit)) {
                ShowPhotometerText(kSipperTexts[bit]);
                break;
            }
    }
    // Outside the condition, so the list is freed whichever of the calls failed.
    VariantClear(&speeds);
    long next = 0;
    if (SUCCEEDED(m_pInstrument->AdvanceSipperSequence(&next, 1)) && next == 1) {
        if (m_pPhotometerStatus)
            m_pPhotometerStatus->StopUpdate();
        // Set before the command is queued, so the frame's handler finds it already in place.
        m_bStartKey = TRUE;
        // The start itself runs later on this thread, from the frame's command.
        QMetaObject::invokeMethod(
            this, [this] { emit frameCommand(ID_START_ACQUISITION); }, Qt::QueuedConnection);
    }
}

} // namespace Kinetics
