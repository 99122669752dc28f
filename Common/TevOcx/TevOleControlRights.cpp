/*
 * Ties the control to the shared configuration object and keeps the security tokens that depend on
 * it. AttachConfiguration registers m_sink once, and from then on notices arrive through
 * ConfigItemChanged, which passes each ID to its OnCfg handler. GetDefaultConfiguration runs the
 * security, font and help file handlers directly, without waiting for a notice. The security
 * handler switches m_bHasSecurity and fills m_tokenMap, which GetRights copies out and SetRights
 * replaces.
 */
#include "Common/TevOcx/TevOleControlParts.h"

#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/TevUtil.h"

#include <algorithm>

namespace TevOcx {

using Platform::Com::Variant;

// ---- Rights -----------------------------------------------------------------------------------

BOOL CTevOleControl::ReInitRights()
{
    m_tokenMap.reset();
    return InitRights();
}

BOOL CTevOleControl::GetRights(SECURITY_TOKEN*& tokens, int& count)
{
    AttachConfiguration();
    if (!m_bConfigRead)
        GetDefaultConfiguration();
    tokens = nullptr;
    count = 0;
    if (!HasSecurity())
        return FALSE;
    count = m_tokenMap.size();
    if (count == 0)
        return FALSE;
    tokens = TevUtil::CTevTokenMap::AllocateTokens(count);
    if (!tokens)
        return FALSE;
    m_tokenMap.UnmapTokens(tokens, count);
    return TRUE;
}

BOOL CTevOleControl::SetRights(SECURITY_TOKEN* tokens, int count)
{
    // The map is emptied in either case, so null tokens or a zero count clear all rights.
    m_tokenMap.reset();
    if (tokens && count > 0)
        m_tokenMap.MapTokens(tokens, count);
    return TRUE;
}

BOOL CTevOleControl::IsTokenEnabled(UINT id) const
{
    const_cast<CTevOleControl*>(this)->AttachConfiguration();
    // Without security every token counts as enabled; with it, an ID missing from the map is
    // disabled.
    if (!HasSecurity())
        return TRUE;
    const TevUtil::CTevSecurityToken* token = m_tokenMap.Find(id);
    return token ? token->m_bEnabled : FALSE;
}

// ---- Configuration ----------------------------------------------------------------------------

CTevOleControl::CFontInfo::CFontInfo(const QString& face, UINT pointSize)
    : faceName(face.isEmpty() ? QStringLiteral("Arial") : face), points(pointSize ? pointSize : 8)
{
    // The configured font beats even the face and size passed in, field by field. A second field
    // of " 10 " gives 10 points, while "x" or "0" keeps the size set above, 8 if none was given.
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_DEFAULTFONT, item) || item.vt != VT_BSTR)
        return;
    const TevUtil::CDelimStr list(QStringFromBSTR(item.bstrVal));
    const QString f = list[0];
    if (!f.isEmpty())
        faceName = f;
    bool ok = false;
    const uint p = list[1].trimmed().toUInt(&ok, 10);
    if (ok && p != 0)
        points = p;
}

QFont CTevOleControl::CFontInfo::toFont() const
{
    QFont f(faceName);
    f.setPointSize(int(points));
    f.setWeight(QFont::Weight(std::clamp<int>(weight, 1, 1000)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeThrough);
    return f;
}

bool CTevOleControl::CfgGetItem(UINT id, VARIANT& value)
{
    // attach takes over the reference that TevGetConfigObject returns, so the ComPtr releases it
    // without adding one.
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevUtil::TevGetConfigObject(nullptr));
    if (!config)
        return false;
    VariantClear(&value);
    return SUCCEEDED(config->GetItem(id, &value));
}

void CTevOleControl::AttachConfiguration()
{
    if (m_config)
        return;
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevUtil::TevGetConfigObject(nullptr));
    if (!config || FAILED(config->Advise(m_sink.get())))
        return;
    // Set only once Advise has succeeded, so a failed attempt is repeated at the next call. It is
    // also set before the handlers run, so one that comes back here returns at once.
    m_config = config;
    // Whatever the control ran on until now were its defaults; the object's settings count now.
    ConfigItemChanged(TevUtil::TEVCFG_SECURITY);
    ConfigItemChanged(TevUtil::TEVCFG_HELPFILE);
}

HRESULT CTevOleControl::ConfigItemChanged(UINT id)
{
    switch (id) {
    case TevUtil::TEVCFG_CHANGED:
        OnCfgUnknown();
        break;
    case TevUtil::TEVCFG_INTERNATIONAL:
        OnCfgInternational();
        break;
    case TevUtil::TEVCFG_SYSCOLORS:
        OnCfgSysColors();
        break;
    case TevUtil::TEVCFG_HELPFILE:
        OnCfgHelpfile();
        break;
    case TevUtil::TEVCFG_SECURITY:
        OnCfgSecurity();
        break;
    case TevUtil::TEVCFG_GLP:
        OnCfgGLP();
        break;
    case TevUtil::TEVCFG_DEFAULTFONT:
        OnCfgDefaultFont();
        break;
    default:
        OnCfgOther(id);
        break;
    }
    // The handlers' bool results are dropped; the sender gets S_OK even if a handler found no
    // usable value.
    return S_OK;
}

void CTevOleControl::GetDefaultConfiguration()
{
    // Set first: a handler that reaches GetRights must not read the configuration again.
    m_bConfigRead = true;
    ConfigItemChanged(TevUtil::TEVCFG_SECURITY);
    ConfigItemChanged(TevUtil::TEVCFG_DEFAULTFONT);
    ConfigItemChanged(TevUtil::TEVCFG_HELPFILE);
}

void CTevOleControl::GetDefaultFont(CFontInfo& info)
{
    info = CFontInfo();
}

bool CTevOleControl::OnCfgSysColors()
{
    update();
    return true;
}

bool CTevOleControl::OnCfgHelpfile()
{
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_HELPFILE, item) || item.vt != VT_BSTR)
        return false;
    SetHelpFile(QStringFromBSTR(item.bstrVal).toUtf8().constData());
    return true;
}

bool CTevOleControl::OnCfgSecurity()
{
    Variant item;
    if (!CfgGetItem(TevUtil::TEVCFG_SECURITY, item) || item.vt != VT_BOOL)
        return false;
    // Rights are rebuilt only when security goes from off to on. A repeated notice leaves the
    // present token map as it is, including one set through SetRights.
    if (item.boolVal != VARIANT_TRUE)
        m_bHasSecurity = FALSE;
    else if (!m_bHasSecurity)
        m_bHasSecurity = ReInitRights();
    return true;
}

bool CTevOleControl::OnCfgDefaultFont()
{
    if (!m_bDefaultFont)
        return false;
    CFontInfo info;
    GetDefaultFont(info);
    const QFont font = info.toFont();
    const bool modified = m_bModified;
    m_font = font;
    OnFontChanged();
    // A configured default is not a change of the user's.
    m_bModified = modified;
    return true;
}

void CTevOleControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Gives a control shown without InitNew or Load its configuration, and retries an attempt that
    // failed earlier.
    AttachConfiguration();
}

} // namespace TevOcx
