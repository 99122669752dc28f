// GUIDs: the 128-bit ids of classes and interfaces, with their registry text form.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinError.h"

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstring>
#include <functional>

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
    friend bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

namespace Platform::Com::detail {
constexpr int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}
constexpr unsigned long long hexField(const char* s, int n)
{
    unsigned long long v = 0;
    for (int i = 0; i < n; ++i) {
        int d = hexDigit(s[i]);
        if (d < 0)
            throw "bad hexadecimal digit in GUID literal";
        v = v * 16 + unsigned(d);
    }
    return v;
}
} // namespace Platform::Com::detail

// A GUID from "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces, at compile time.
template <size_t N>
consteval GUID makeGuid(const char (&text)[N])
{
    using namespace Platform::Com::detail;
    const char* s = text;
    if (N == 39) {
        if (s[0] != '{' || s[37] != '}')
            throw "GUID literal needs braces on both sides";
        ++s;
    } else if (N != 37) {
        throw "GUID literal has the wrong length";
    }
    if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        throw "GUID literal needs dashes";
    GUID g{};
    g.Data1 = DWORD(hexField(s, 8));
    g.Data2 = WORD(hexField(s + 9, 4));
    g.Data3 = WORD(hexField(s + 14, 4));
    g.Data4[0] = BYTE(hexField(s + 19, 2));
    g.Data4[1] = BYTE(hexField(s + 21, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = BYTE(hexField(s + 24 + 2 * i, 2));
    return g;
}

inline constexpr GUID GUID_NULL{};

inline size_t qHash(const GUID& g, size_t seed = 0)
{
    return qHashBits(&g, sizeof g, seed);
}

template <>
struct std::hash<GUID> {
    size_t operator()(const GUID& g) const noexcept { return qHash(g); }
};

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Registry form: braces and upper-case hexadecimal, "{F5FB6890-FCA1-11D1-BA22-080009A418EF}".
ORVEXA_EXPORT QString StringFromGUID(REFGUID g);
inline QString StringFromCLSID(REFCLSID g) { return StringFromGUID(g); }
// Parses the registry form; braces are required, case is ignored. CO_E_CLASSSTRING when malformed.
ORVEXA_EXPORT HRESULT GUIDFromString(const QString& text, GUID& out);
inline HRESULT CLSIDFromString(const QString& text, CLSID& out) { return GUIDFromString(text, out); }
inline HRESULT IIDFromString(const QString& text, IID& out) { return GUIDFromString(text, out); }
// A new random GUID.
ORVEXA_EXPORT HRESULT CoCreateGuid(GUID& out);
// The class id that HKEY_CLASSES_ROOT\<progId>\CLSID names; CO_E_CLASSSTRING when there is none.
ORVEXA_EXPORT HRESULT CLSIDFromProgID(const QString& progId, CLSID& out);
// The ProgID registered under CLSID\{...}\ProgID; REGDB_E_CLASSNOTREG when there is none.
ORVEXA_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, QString& progId);
