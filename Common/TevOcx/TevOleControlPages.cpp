/*
 * Decides which property pages a container is offered and supplies the base answers for picture
 * and color properties. GetPropPageIDs walks the null-terminated list from GetRawPropPageIDs,
 * drops what IncludePropPage refuses, and returns the rest in an array that the caller frees with
 * CoTaskMemFree.
 */
#include "Common/TevOcx/TevOleControl.h"

#include <algorithm>

namespace TevOcx {

// ---- Property pages ---------------------------------------------------------------------------

bool CTevOleControl::IncludePropPage(const GUID& page) const
{
    if (page == CLSID_StockFontPage)
        return m_bShowFontPage;
    return true;
}

HRESULT CTevOleControl::GetPropPageIDs(CAUUID* pages) const
{
    if (!pages)
        return E_POINTER;
    const GUID* const* raw = GetRawPropPageIDs();
    if (!raw)
        return S_OK;
    std::vector<GUID> kept;
    for (const GUID* const* p = raw; *p; ++p)
        if (IncludePropPage(**p))
            kept.push_back(**p);
    // An empty result leaves pages unwritten, so the caller must clear it first, as
    // XSpecifyPages::GetPages does.
    if (kept.empty())
        return S_OK;
    auto* out = static_cast<GUID*>(CoTaskMemAlloc(kept.size() * sizeof(GUID)));
    if (!out)
        return E_OUTOFMEMORY;
    std::copy(kept.begin(), kept.end(), out);
    pages->pElems = out;
    pages->cElems = ULONG(kept.size());
    return S_OK;
}

void CTevOleControl::PropPageHook(int, int) {}

QImage CTevOleControl::GetPictureProperty(DISPID) const
{
    return {};
}

bool CTevOleControl::SetPictureProperty(DISPID, const QImage&)
{
    return false;
}

QList<CTevOleControl::ColorProperty> CTevOleControl::GetColorProperties() const
{
    return {{DISPID_BACKCOLOR, QStringLiteral("BackColor"), tr("Background color")},
            {DISPID_FORECOLOR, QStringLiteral("ForeColor"), tr("Text color")}};
}

} // namespace TevOcx
