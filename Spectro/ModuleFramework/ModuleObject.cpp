/*
 * Answers a module's icon, name and rights questions from its CModuleObjectInfo and keeps the
 * table of rights tokens. The name and icon functions first put a CTEVManageState on the stack, so
 * the module's own callbacks run under its resources. ModuleRightNames supplies the names from
 * which the CModuleRights table is built, and callers then read or replace that table only by
 * copy.
 */
#include "Spectro/ModuleFramework/ModuleObject.h"

#include "Platform/Com/Activation.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MeasuringModule.h"

#include <QIcon>

#include <cstring>

namespace Spectrum {

CModuleRights::CModuleRights(const QStringList& names) : m_tokens(size_t(names.size()))
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        SECURITY_TOKEN& token = m_tokens[size_t(i)];
        std::memset(&token, 0, sizeof token);
        const QByteArray name = names[i].toUtf8();
        // At most 127 bytes, cut on a character boundary, so the name ends within its field.
        qsizetype length = std::min<qsizetype>(name.size(), 127);
        // A continuation byte at the cut means a split character: with 126 ASCII bytes and a
        // two-byte one, length goes from 127 to 126. The terminator comes from the memset.
        while (length > 0 && length < name.size() && (uchar(name[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(token.szName, name.constData(), size_t(length));
        token.dwRightID = DWORD(i);
        token.bEnabled = TRUE;
    }
}

LONG CModuleRights::Get(SECURITY_TOKEN** tokens, LONG* count) const
{
    if (!tokens)
        return 0;
    const size_t bytes = m_tokens.size() * sizeof(SECURITY_TOKEN);
    // An empty table still asks for one byte, so success gives a pointer to free.
    auto* copy = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(std::max<size_t>(bytes, 1)));
    if (!copy)
        return 0;
    if (bytes)
        std::memcpy(copy, m_tokens.data(), bytes);
    *tokens = copy;
    if (count)
        *count = this->count();
    return 1;
}

LONG CModuleRights::Set(const SECURITY_TOKEN* tokens, LONG count)
{
    if (!tokens || count != this->count())
        return 0;
    std::copy(tokens, tokens + count, m_tokens.begin());
    // The records come from the caller, whose names may fill the whole field.
    for (SECURITY_TOKEN& t : m_tokens)
        t.szName[sizeof t.szName - 1] = '\0';
    return 1;
}

LONG CModuleRights::IsEnabled(UINT rightId) const
{
    // Searched by id, not by position, because Set replaces the ids too.
    for (const SECURITY_TOKEN& t : m_tokens)
        if (t.dwRightID == rightId)
            return t.bEnabled;
    return 0;
}

LONG CopySecureObjectName(const QString& name, OLECHAR* buffer, UINT size)
{
    if (!buffer || size == 0)
        return 1;
    // One place is kept for the terminator: size 5 leaves at most 4 characters, or 3 if the fourth
    // is a high surrogate.
    UINT n = std::min<UINT>(UINT(name.size()), size - 1);
    // A cut name ends on a whole character.
    if (n > 0 && n < UINT(name.size()) && QChar::isHighSurrogate(name[n - 1].unicode()))
        --n;
    std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
    buffer[n] = 0;
    return 1;
}

HRESULT GetModuleIcons(const CModuleObjectInfo& info, Platform::Resources::ResourceHandle* resources,
                       QIcon* small, QIcon* large)
{
    CTEVManageState state(info.resources());
    if (resources)
        *resources = info.resources();
    if (small)
        *small = info.icon(16);
    if (large)
        *large = info.icon(32);
    return S_OK;
}

HRESULT GetModuleName(const CModuleObjectInfo& info, QString* name)
{
    CTEVManageState state(info.resources());
    if (name)
        *name = info.text(info.nameId);
    return S_OK;
}

LONG GetModuleSecureName(const CModuleObjectInfo& info, OLECHAR* buffer, UINT size)
{
    // Tested before the module's resources are switched and its text loaded for nothing.
    if (!buffer || size == 0)
        return 1;
    CTEVManageState state(info.resources());
    return CopySecureObjectName(info.text(info.secureNameId), buffer, size);
}

QStringList ModuleRightNames(const CModuleObjectInfo& info)
{
    CTEVManageState state(info.resources());
    return info.rightNames();
}

} // namespace Spectrum
