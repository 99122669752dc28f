// The container's one property window for the whole program: it shows the property pages of the
// object that the user selected in a document and applies every change at once. Pinned, it stays
// while the user works elsewhere; unpinned, a click outside it applies its changes and closes it.
// Reached through ITEVContainer::GetPinnedPropertySheet.
#pragma once

#include "Platform/Com/PropertyPage.h"

#include <QString>

struct IPinnedOlePropertySheet : IUnknown {
    static constexpr IID iid = makeGuid("{5E2B7A41-93C6-4D18-A0F2-7C31D84E69B5}");
    // S_OK while the sheet exists, S_FALSE otherwise.
    virtual HRESULT IsOpen() = 0;
    // Shows the object's pages (none for a null object). With replace the pages shown go first;
    // with create a missing sheet is made (unpinned). S_FALSE without a sheet when create is not
    // set; E_UNEXPECTED when the pages cannot be shown (an object without pages).
    virtual HRESULT SetObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) = 0;
    // The given page classes for the objects, always replacing the pages shown; with onlyIfOpen a
    // missing sheet is not made (S_FALSE).
    virtual HRESULT SetPages(const CAUUID* pages, IUnknown** objects, ULONG count, const QString& caption,
                             BOOL onlyIfOpen) = 0;
    // Back to the empty sheet; S_FALSE without a sheet.
    virtual HRESULT Clear() = 0;
    // 1 when the sheet is visible, 0 when it is hidden or there is none (the value itself).
    virtual HRESULT IsVisible() = 0;
    // E_FAIL without a sheet. The request is remembered for sheets made later.
    virtual HRESULT Hide() = 0;
    virtual HRESULT Show() = 0;
    // As SetObjects, showing only the object's stock font page.
    virtual HRESULT UpdateObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) = 0;
    // A user's command asked for the pages (Properties): the sheet comes up and takes the keys,
    // where Show leaves them in the window the user works in. E_FAIL without a sheet; S_FALSE
    // while the sheet is kept hidden (Hide, or not yet shown at start-up).
    virtual HRESULT Activate() = 0;
};
