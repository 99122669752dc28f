// Private to the control base: the objects through which the control answers its COM interfaces.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Registry/Batch.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcTevOcx)

namespace TevOcx {

using Platform::Com::ComObject;

// ---- The configuration sink -------------------------------------------------------------------

// The configuration object holds this small object, never the control: its reference cannot keep
// a control alive, and a notice arriving after the control is gone is dropped.
class CTevOleControl::ConfigSink final : public ComObject<ITevConfigSink> {
public:
    // The pointer is not counted: detach must run before the control dies, or a later notice would
    // reach a dead object.
    explicit ConfigSink(CTevOleControl* control) : m_control(control) {}
    void detach() { m_control = nullptr; }
    HRESULT ConfigItemChanged(UINT id) override
    {
        return m_control ? m_control->ConfigItemChanged(id) : S_OK;
    }

private:
    CTevOleControl* m_control;
};

// ---- Interface parts --------------------------------------------------------------------------

#define TEVOCX_PART_UNKNOWN                                                                                  \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                                 \
    {                                                                                                        \
        return m_c->QueryInterface(riid, ppv);                                                               \
    }                                                                                                        \
    ULONG AddRef() override                                                                                  \
    {                                                                                                        \
        return m_c->AddRef();                                                                                \
    }                                                                                                        \
    ULONG Release() override                                                                                 \
    {                                                                                                        \
        return m_c->Release();                                                                               \
    }

// Each COM interface gets a small object that holds only a pointer back to the control.
// TEVOCX_PART_UNKNOWN sends QueryInterface, AddRef and Release to the control, so the parts share
// its identity and reference count and have no lifetime of their own. A part checks arguments and
// converts results where needed, then calls the control.
struct CTevOleControl::ComInterfaces {
    // Combines the control's own storage hooks with the framework steps in
    // TevOleControlPersist.cpp. The first failure ends a sequence and is returned, so later steps
    // may count on the earlier ones.
    struct XPersist final : IPersistStorage {
        CTevOleControl* m_c;
        explicit XPersist(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT GetClassID(CLSID* clsid) override
        {
            if (!clsid)
                return E_POINTER;
            *clsid = m_c->GetControlClassID();
            return S_OK;
        }
        // The flag answers first; the control's IsDirty is asked only while m_bModified is clear,
        // so it can report changes the flag does not cover.
        HRESULT IsDirty() override { return m_c->m_bModified ? S_OK : m_c->IsDirty(); }
        HRESULT InitNew(IStorage* stg) override
        {
            // The framework defaults go in first, so the control's InitNew can override them.
            const HRESULT hr = m_c->frameworkInitNew(stg);
            return FAILED(hr) ? hr : m_c->InitNew(stg);
        }
        HRESULT Load(IStorage* stg) override
        {
            // PreLoad can stop the load before the stock properties change; Load runs last, when
            // they already hold their stored values.
            HRESULT hr = m_c->PreLoad(stg);
            if (FAILED(hr))
                return hr;
            hr = m_c->frameworkLoad(stg);
            if (FAILED(hr))
                return hr;
            return m_c->Load(stg);
        }
        HRESULT Save(IStorage* stg, BOOL sameAsLoad) override
        {
            // PreSave runs before the properties are collected, so what it changes in them is
            // still written. Save runs after the stock properties have gone to the storage.
            HRESULT hr = m_c->PreSave(stg, sameAsLoad);
            if (FAILED(hr))
                return hr;
            hr = m_c->frameworkSave(stg, sameAsLoad);
            if (FAILED(hr))
                return hr;
            return m_c->Save(stg, sameAsLoad);
        }
        HRESULT SaveCompleted(IStorage* stg) override { return m_c->SaveCompleted(stg); }
        HRESULT HandsOffStorage() override { return m_c->HandsOffStorage(); }
    };

    struct XView final : IViewObject2 {
        CTevOleControl* m_c;
        explicit XView(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT Draw(DWORD aspect, LONG, QPaintDevice* target, QPainter* painter,
                     const QRect* bounds) override
        {
            if (!painter || !bounds)
                return E_INVALIDARG;
            // Drawing works for the screen and for printing, but GetExtent below answers for
            // DVASPECT_CONTENT alone.
            if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT)
                return DV_E_DVASPECT;
            return m_c->DrawTo(painter, *bounds, target);
        }
        HRESULT GetExtent(DWORD aspect, LONG, QSize* extent) override
        {
            if (!extent)
                return E_POINTER;
            if (aspect != DVASPECT_CONTENT)
                return DV_E_DVASPECT;
            *extent = m_c->m_extent;
            return S_OK;
        }
    };

    struct XSecurity final : ISecurity {
        CTevOleControl* m_c;
        explicit XSecurity(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        LONG Reserved(LONG, LONG) override { return E_NOTIMPL; }
        LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override
        {
            if (!tokens || !count)
                return FALSE;
            *tokens = nullptr;
            // The control counts in int while the interface wants LONG, hence the local; *count is
            // written even when the answer is FALSE.
            int n = 0;
            const BOOL ok = m_c->GetRights(*tokens, n);
            *count = n;
            return ok ? TRUE : FALSE;
        }
        LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override
        {
            // An empty set is refused here, though the control's SetRights would take it as a
            // request to clear the token map.
            if (!tokens || count <= 0)
                return FALSE;
            return m_c->SetRights(tokens, int(count)) ? TRUE : FALSE;
        }
        LONG GetDefaultRights(SECURITY_TOKEN**, LONG*) override { return E_NOTIMPL; }
        LONG GetClassID(CLSID* clsid) override
        {
            if (!clsid)
                return FALSE;
            *clsid = m_c->GetControlClassID();
            return TRUE;
        }
        LONG GetName(OLECHAR* buffer, UINT size) override
        {
            QString name;
            m_c->GetSecureObjectName(name);
            // An empty name counts as failure. A zero size must be caught here, since size - 1
            // would wrap around below.
            if (name.isEmpty() || !buffer || size == 0)
                return FALSE;
            // At most size characters, the terminator included.
            const UINT n = std::min<UINT>(UINT(name.size()), size - 1);
            // A name of 12 characters in a buffer of 8 gives n = 7: seven characters are copied,
            // buffer[7] ends them, and the call still returns TRUE, so the caller is not told that
            // the name was cut.
            std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
            buffer[n] = 0;
            return TRUE;
        }
        LONG IsTokenEnabled(UINT id) override { return m_c->IsTokenEnabled(id) ? TRUE : FALSE; }
    };

    // Each command tests IsEnabled again before acting, so a container that skips the matching Can
    // query still cannot run a disabled command. FALSE from a command means either disabled or
    // failed.
    struct XClipboard final : IOcxClipboard {
        CTevOleControl* m_c;
        explicit XClipboard(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        LONG Copy() override { return m_c->IsEnabled(OcxCopy) && m_c->DoCopy(FALSE) ? TRUE : FALSE; }
        LONG Cut() override { return m_c->IsEnabled(OcxCut) && m_c->DoCut() ? TRUE : FALSE; }
        LONG Paste() override { return m_c->IsEnabled(OcxPaste) && m_c->DoPaste() ? TRUE : FALSE; }
        LONG SelectAll() override
        {
            return m_c->IsEnabled(OcxSelectAll) && m_c->DoSelectAll() ? TRUE : FALSE;
        }
        LONG CanCopy() override { return m_c->IsEnabled(OcxCopy) ? TRUE : FALSE; }
        LONG CanCut() override { return m_c->IsEnabled(OcxCut) ? TRUE : FALSE; }
        LONG CanPaste() override { return m_c->IsEnabled(OcxPaste) ? TRUE : FALSE; }
        LONG CanSelectAll() override { return m_c->IsEnabled(OcxSelectAll) ? TRUE : FALSE; }
    };

    struct XUndo final : ITEVUndoManagerClient {
        CTevOleControl* m_c;
        explicit XUndo(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) override
        {
            if (!manager)
                return E_NOINTERFACE;
            // This reference lasts only until the call returns; the control is handed the bare
            // pointer.
            ComPtr<ITEVUndoManager> m;
            const HRESULT hr = manager->QueryInterface(ITEVUndoManager::iid, m.putVoid());
            if (FAILED(hr))
                return hr;
            return m_c->InitUndoRedo(m.get(), ownerId);
        }
    };

    struct XMenuSite final : ITevContextMenuSite {
        CTevOleControl* m_c;
        explicit XMenuSite(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT RegisterContextMenu(ITevContextMenu* menu) override { return m_c->RegisterContextMenu(menu); }
        HRESULT RevokeContextMenu(ITevContextMenu* menu) override { return m_c->RevokeContextMenu(menu); }
    };

    struct XPrint final : ITEVPrint {
        CTevOleControl* m_c;
        explicit XPrint(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        static CDC dc(QPainter* painter, QPaintDevice* attrib)
        {
            // Packs the container's painter and device for the control's print methods. A missing
            // attrib falls back to the painter's device; with neither given it stays null, so the
            // print methods must expect that.
            CDC d;
            d.painter = painter;
            d.attrib = attrib ? attrib : (painter ? painter->device() : nullptr);
            d.printing = true;
            return d;
        }
        HRESULT SetStartRow(QPainter* painter, QPaintDevice* attrib, LONG row) override
        {
            CDC d = dc(painter, attrib);
            return m_c->SetCtrlStartRow(d, row);
        }
        HRESULT GetRemainingLength(QPainter* painter, QPaintDevice* attrib, LONG* remaining) override
        {
            CDC d = dc(painter, attrib);
            return m_c->GetCtrlRemainingLength(d, remaining);
        }
        HRESULT SetPrintRange(QPainter* painter, QPaintDevice* attrib) override
        {
            CDC d = dc(painter, attrib);
            return m_c->SetCtrlPrintRange(d);
        }
        HRESULT GetPrintRange(LONG& first, LONG& last) override
        {
            return m_c->GetCtrlPrintRange(first, last);
        }
    };

    // Return conventions differ within this part: SaveToRegistry and LoadFromRegistry give 1 for
    // success and 0 for failure, and IsFontPageHidden gives 1 for hidden. SUCCEEDED holds for both
    // numbers, so a caller has to compare the value itself.
    struct XTevOcx final : ITevOleControl {
        CTevOleControl* m_c;
        explicit XTevOcx(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT SetHelpFile(const char* path) override { return m_c->SetHelpFile(path); }
        HRESULT GetHelpFile(char* buffer, UINT size) override { return m_c->GetHelpFile(buffer, size); }
        HRESULT ShowFontPage(BOOL show) override
        {
            // IncludePropPage reads this flag, so a change shows at the next GetPages call.
            m_c->m_bShowFontPage = show != FALSE;
            return S_OK;
        }
        HRESULT IsFontPageHidden() override { return m_c->m_bShowFontPage ? 0 : 1; }
        HRESULT ContainerActivate(BOOL activate) override { return m_c->ContainerActivate(activate); }
        HRESULT SaveToRegistry(const Platform::Registry::Key& key) override
        {
            // A control saves dozens of settings: one write of the hive for all of them.
            Platform::Registry::Batch batch;
            const bool saved = m_c->SaveToRegistry(key) != FALSE;
            // The batch is committed only after the control reports success, and the result is 1
            // only if both worked.
            return saved && batch.commit() == ERROR_SUCCESS ? 1 : 0;
        }
        HRESULT LoadFromRegistry(const Platform::Registry::Key& key) override
        {
            return m_c->LoadFromRegistry(key) ? 1 : 0;
        }
        HRESULT LockExtent(BOOL lock) override
        {
            // Locks nest: after two locks and one unlock the count is 1, and DoPropExchange still
            // leaves the extent out of loading and saving. An unlock without a lock is refused,
            // which keeps the count from going below zero.
            if (lock) {
                ++m_c->m_nExtentLock;
                return S_OK;
            }
            if (m_c->m_nExtentLock == 0)
                return E_UNEXPECTED;
            --m_c->m_nExtentLock;
            return S_OK;
        }
        HRESULT EnableContextMenu(BOOL enable) override
        {
            // This governs only the control's own menu; GetContextMenu still asks the providers
            // when it is off.
            m_c->m_bContextMenu = enable;
            return S_OK;
        }
        HRESULT GetPropertyPage(GUID page, CAUUID* pages) override
        {
            return m_c->GetPropertyPage(page, pages);
        }
        // The 1 equals S_FALSE: it can be told apart from S_OK but does not count as a failure
        // code.
        HRESULT DontSerializeOnFont(BOOL dont) override { return m_c->DontSerializeOnFont(dont) ? S_OK : 1; }
    };

    struct XSpecifyPages final : ISpecifyPropertyPages {
        CTevOleControl* m_c;
        explicit XSpecifyPages(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        HRESULT GetPages(CAUUID* pages) override
        {
            if (!pages)
                return E_POINTER;
            // Cleared first because GetPropPageIDs can return S_OK without writing to pages, for
            // example when the filter drops every page.
            pages->cElems = 0;
            pages->pElems = nullptr;
            return m_c->GetPropPageIDs(pages);
        }
    };

    // Hands out the bare C++ pointer without AddRef, so the caller needs its own reference to the
    // control for as long as it uses the pointer.
    struct XObject final : ITevControlObject {
        CTevOleControl* m_c;
        explicit XObject(CTevOleControl* c) : m_c(c) {}
        TEVOCX_PART_UNKNOWN
        CTevOleControl* Control() override { return m_c; }
    };

    // The part constructors only store the pointer, so this object can be built while the control
    // itself is still under construction. The parts are members here, so it must last as long as
    // any interface pointer to one of them is in use.
    explicit ComInterfaces(CTevOleControl* c)
        : persist(c), view(c), security(c), clipboard(c), undo(c), menuSite(c), print(c), tevOcx(c), pages(c),
          object(c)
    {
    }

    XPersist persist;
    XView view;
    XSecurity security;
    XClipboard clipboard;
    XUndo undo;
    XMenuSite menuSite;
    XPrint print;
    XTevOcx tevOcx;
    XSpecifyPages pages;
    XObject object;
};

} // namespace TevOcx
