// Property pages: a page is a QWidget created by class id and reached through IPropertyPage; an
// object names its pages through ISpecifyPropertyPages. The frame that shows pages (a property
// sheet) is the page site.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QSize>
#include <QString>

class QWidget;

// A counted array of class ids from the task allocator; the receiver frees pElems.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

struct ISpecifyPropertyPages : IUnknown {
    static constexpr IID iid = makeGuid("B196B28B-BAB4-101A-B69C-00AA00341D07");
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// What a page shows in the sheet's tab and how large it wants to be.
struct PROPPAGEINFO {
    QString title;
    QSize size;
    QString docString;
    QString helpFile;
    DWORD helpContext = 0;
};

// Page status changes reported to the site.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

struct IPropertyPageSite : IUnknown {
    static constexpr IID iid = makeGuid("B196B28C-BAB4-101A-B69C-00AA00341D07");
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    // E_NOTIMPL when the site has no locale of its own.
    virtual HRESULT GetLocaleID(LCID* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
};

struct IPropertyPage : IUnknown {
    static constexpr IID iid = makeGuid("B196B28D-BAB4-101A-B69C-00AA00341D07");
    // Null site: the page is being taken out of its frame.
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // Shows the page as a child of parent (Activate) or hides it again (Deactivate).
    virtual HRESULT Activate(QWidget* parent) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits (count 0: none); each is held while the page keeps it.
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    // S_OK when the page holds changes not yet applied, S_FALSE otherwise.
    virtual HRESULT IsPageDirty() = 0;
    // Writes the page's values into the objects.
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(const QString& helpDir) = 0;
    // The page's widget (valid while the page lives).
    virtual QWidget* Widget() = 0;
};

// The stock pages every control can list.
inline constexpr CLSID CLSID_StockFontPage = makeGuid("0BE35200-8F91-11CE-9DE3-00AA004BB851");
inline constexpr CLSID CLSID_StockColorPage = makeGuid("0BE35201-8F91-11CE-9DE3-00AA004BB851");
inline constexpr CLSID CLSID_StockPicturePage = makeGuid("0BE35202-8F91-11CE-9DE3-00AA004BB851");
