// The interfaces every control of the suite offers besides IDispatch and IPersistStorage: its own
// control interface, the clipboard operations, printing over a print range and drawing by a host.
#pragma once

#include "Platform/Com/PropertyPage.h"
#include "Platform/Com/Unknown.h"

#include <QRect>
#include <QSize>

class QPainter;
class QPaintDevice;

namespace Platform::Registry {
class Key;
}

// The control's own interface.
struct ITevOleControl : IUnknown {
    static constexpr IID iid = makeGuid("{3BE177E0-A4B5-11D1-B9F5-080009A418EF}");
    // The help file of the control's library (UTF-8). E_FAIL when the control has no library record.
    virtual HRESULT SetHelpFile(const char* path) = 0;
    // Copies the help file into buffer, always terminated: S_OK, or S_FALSE when it had to be cut
    // (on a character boundary); E_INVALIDARG for a null buffer or size 0.
    virtual HRESULT GetHelpFile(char* buffer, UINT size) = 0;
    virtual HRESULT ShowFontPage(BOOL show) = 0;
    // 1 when the stock font page is hidden, else 0.
    virtual HRESULT IsFontPageHidden() = 0;
    virtual HRESULT ContainerActivate(BOOL activate) = 0;
    // 1 (TRUE) or 0, as the control's own operation answers.
    virtual HRESULT SaveToRegistry(const Platform::Registry::Key& key) = 0;
    virtual HRESULT LoadFromRegistry(const Platform::Registry::Key& key) = 0;
    // Nested: while locked the extent is neither saved nor loaded. Unlocking an unlocked extent
    // answers E_UNEXPECTED.
    virtual HRESULT LockExtent(BOOL lock) = 0;
    virtual HRESULT EnableContextMenu(BOOL enable) = 0;
    virtual HRESULT GetPropertyPage(GUID page, CAUUID* pages) = 0;
    // S_OK when the control's operation answers TRUE, else 1.
    virtual HRESULT DontSerializeOnFont(BOOL dont) = 0;
};

// Clipboard operations offered to the host. The answers are BOOLs: 1 done or possible, 0 not.
struct IOcxClipboard : IUnknown {
    static constexpr IID iid = makeGuid("{8DE4D680-1207-11D0-BFE1-080009A418EF}");
    virtual LONG Copy() = 0;
    virtual LONG Cut() = 0;
    virtual LONG Paste() = 0;
    virtual LONG SelectAll() = 0;
    virtual LONG CanCopy() = 0;
    virtual LONG CanCut() = 0;
    virtual LONG CanPaste() = 0;
    virtual LONG CanSelectAll() = 0;
};

// Printing a long control in pieces: the host sets the first row, asks how much is left, fixes
// the range that fits its page and draws. painter is the page's painter, attrib the device whose
// metrics count (the printer; the same device unless previewing). E_NOTIMPL without a print helper.
struct ITEVPrint : IUnknown {
    static constexpr IID iid = makeGuid("{FA70DC40-5A7C-11D1-9411-080009ED74FB}");
    virtual HRESULT SetStartRow(QPainter* painter, QPaintDevice* attrib, LONG row) = 0;
    virtual HRESULT GetRemainingLength(QPainter* painter, QPaintDevice* attrib, LONG* remaining) = 0;
    virtual HRESULT SetPrintRange(QPainter* painter, QPaintDevice* attrib) = 0;
    virtual HRESULT GetPrintRange(LONG& first, LONG& last) = 0;
};

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

// Drawing by a host: the control's content into any painter (screen, image, printer, PDF).
struct IViewObject : IUnknown {
    static constexpr IID iid = makeGuid("{0000010D-0000-0000-C000-000000000046}");
    // target: the device whose metrics count (a printer while previewing); given, it marks the
    // drawing as printing. bounds: in the painter's coordinates; null is E_INVALIDARG.
    virtual HRESULT Draw(DWORD aspect, LONG index, QPaintDevice* target, QPainter* painter,
                         const QRect* bounds) = 0;
};

struct IViewObject2 : IViewObject {
    static constexpr IID iid = makeGuid("{00000127-0000-0000-C000-000000000046}");
    using Base = IViewObject;
    // The control's extent in HIMETRIC (0.01 mm).
    virtual HRESULT GetExtent(DWORD aspect, LONG index, QSize* extent) = 0;
};
