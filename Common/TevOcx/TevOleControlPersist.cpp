/*
 * Exchanges the control's stock properties with a storage and handles the help file path, which is
 * kept in the control module. DoPropExchange is the single property list for loading, saving and
 * resetting; the CPropExchange passed in decides the direction. New and loaded controls both pass
 * through OnResetState, which sets defaults, empties the undo list and reads the configuration.
 */
#include "Common/TevOcx/ControlExtent.h"
#include "Common/TevOcx/TevOleControlParts.h"

#include "Platform/Storage/StorageError.h"

#include <cstring>

namespace TevOcx {

// ---- Persistence ------------------------------------------------------------------------------

void CTevOleControl::DoPropExchange(CPropExchange* px)
{
    if (m_nExtentLock == 0) {
        LONG cx = m_extent.width(), cy = m_extent.height();
        PX_Long(px, QStringLiteral("_ExtentX"), cx, m_extent.width());
        PX_Long(px, QStringLiteral("_ExtentY"), cy, m_extent.height());
        const QSize loaded(cx, cy);
        // A stored size is taken only if it is plausible and differs from the present one;
        // otherwise the control keeps its size.
        if (px->IsLoading() && PlausibleExtent(loaded) && loaded != m_extent) {
            m_extent = loaded;
            applyExtent();
        }
    }
    PX_Short(px, QStringLiteral("Appearance"), m_appearance, 0);
    PX_Short(px, QStringLiteral("BorderStyle"), m_borderStyle, 0);
    PX_Color(px, QStringLiteral("BackColor"), m_backColor, 0x80000005);
    PX_Color(px, QStringLiteral("ForeColor"), m_foreColor, 0x80000008);
    BOOL enabled = isEnabled();
    PX_Bool(px, QStringLiteral("Enabled"), enabled, TRUE);
    if (px->IsLoading())
        setEnabled(enabled != FALSE);
    const bool fontOk = PX_Font(px, QStringLiteral("Font"), m_font, defaultControlFont());
    if (px->IsLoading() && fontOk)
        OnFontChanged();
}

QFont CTevOleControl::defaultControlFont()
{
    CFontInfo info;
    GetDefaultFont(info);
    return info.toFont();
}

void CTevOleControl::OnResetState()
{
    // No storage has been read into this loading exchange, so the properties take the defaults
    // passed in DoPropExchange. For the extent that is the current size, which therefore stays.
    CPropExchange defaults(true);
    DoPropExchange(&defaults);
    RemoveAllUndoRedoTasks();
    GetDefaultConfiguration();
}

HRESULT CTevOleControl::frameworkInitNew(IStorage*)
{
    AttachConfiguration();
    OnResetState();
    SetModifiedFlag(false);
    return S_OK;
}

HRESULT CTevOleControl::frameworkLoad(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    AttachConfiguration();
    // Reading comes before the reset, so a storage that cannot be read leaves the stock properties
    // as they were. The modified flag is cleared last, because applying the values may set it.
    CPropExchange px(true);
    const HRESULT hr = px.readFrom(storage);
    if (FAILED(hr)) {
        const QString text = QStringLiteral("The control's properties in \"%1\" cannot be read: %2")
                                 .arg(DescribeStorageElement(storage), StorageErrorText(hr));
        qCWarning(lcTevOcx, "%s", qUtf8Printable(text));
        return ReportError(hr, text, QStringLiteral("TevOcx"));
    }
    OnResetState();
    DoPropExchange(&px);
    SetModifiedFlag(false);
    return S_OK;
}

HRESULT CTevOleControl::frameworkSave(IStorage* storage, BOOL sameAsLoad)
{
    if (!storage)
        return E_POINTER;
    CPropExchange px(false);
    DoPropExchange(&px);
    const HRESULT hr = px.writeTo(storage);
    if (FAILED(hr))
        return ReportError(hr,
                           QStringLiteral("The control's properties cannot be written to \"%1\": %2")
                               .arg(DescribeStorageElement(storage), StorageErrorText(hr)),
                           QStringLiteral("TevOcx"));
    // Saving a copy elsewhere leaves the control modified, since its own storage has not been
    // brought up to date.
    if (sameAsLoad)
        SetModifiedFlag(false);
    return hr;
}

HRESULT CTevOleControl::SetHelpFile(const char* path)
{
    CTevControlModule* module = GetControlModule();
    if (!module)
        return E_FAIL;
    module->helpFile = path ? QString::fromUtf8(path) : QString();
    return S_OK;
}

HRESULT CTevOleControl::GetHelpFile(char* buffer, UINT size) const
{
    const CTevControlModule* module = GetControlModule();
    if (!module)
        return E_FAIL;
    if (!buffer || size == 0)
        return E_INVALIDARG;
    const QByteArray path = module->helpFile.toUtf8();
    // One byte is kept for the terminator. With the path "abcé" (5 bytes) and size 5, n starts at
    // 4; byte 4 continues the é, so n drops to 3 and the caller gets "abc" with S_FALSE.
    qsizetype n = std::min<qsizetype>(path.size(), qsizetype(size) - 1);
    // A cut path ends on a whole UTF-8 character.
    while (n > 0 && n < path.size() && (uchar(path[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, path.constData(), size_t(n));
    buffer[n] = '\0';
    return n < path.size() ? S_FALSE : S_OK;
}

} // namespace TevOcx
