// What a method property page tells a measurement module for its method text: a title and a table
// of settings, one row per setting with its caption and its value. The drivers' instrument and
// accessory pages answer it as well as the modules' own pages.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Unknown.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <cstring>

struct ITEVMethodText : IUnknown {
    static constexpr IID iid = makeGuid("{B8DED8C0-67B8-11D0-A3FD-0800099F5878}");
    // Copies the page's title, cut to size - 1 bytes on a character boundary and terminated.
    virtual HRESULT GetTitle(char* buffer, int size) = 0;
    // The settings as a two-dimensional array of BSTR (VT_ARRAY | VT_BSTR), rows x 2, lower
    // bounds 0: column 0 the caption, column 1 the value. The caller owns and clears the VARIANT.
    virtual HRESULT GetText(VARIANT* table) = 0;
};

namespace MethodText {

using Rows = QList<QPair<QString, QString>>;

// The table of GetText from caption and value pairs; E_OUTOFMEMORY (the VARIANT untouched) when
// the array or a string cannot be made.
inline HRESULT makeTable(const Rows& rows, VARIANT* table)
{
    if (!table)
        return E_POINTER;
    const SAFEARRAYBOUND bounds[2] = {{ULONG(rows.size()), 0}, {2, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 2, bounds);
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG row = 0; row < LONG(rows.size()); ++row)
        for (LONG column = 0; column < 2; ++column) {
            const QString& text = column == 0 ? rows[row].first : rows[row].second;
            BSTR s = SysAllocQString(text);
            const LONG at[2] = {row, column};
            const HRESULT hr = s ? SafeArrayPutElement(array, at, s) : E_OUTOFMEMORY;
            SysFreeString(s);
            if (FAILED(hr)) {
                SafeArrayDestroy(array);
                return E_OUTOFMEMORY;
            }
        }
    VariantInit(table);
    table->vt = VT_ARRAY | VT_BSTR;
    table->parray = array;
    return S_OK;
}

// The rows of such a table (empty for anything else).
inline Rows readTable(const VARIANT& table)
{
    Rows rows;
    if (table.vt != (VT_ARRAY | VT_BSTR) || !table.parray || SafeArrayGetDim(table.parray) != 2)
        return rows;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(table.parray, 1, &low);
    SafeArrayGetUBound(table.parray, 1, &high);
    for (LONG row = low; row <= high; ++row) {
        QString cells[2];
        for (LONG column = 0; column < 2; ++column) {
            const LONG at[2] = {row, column};
            BSTR s = nullptr;
            if (SUCCEEDED(SafeArrayGetElement(table.parray, at, &s)))
                cells[column] = QStringFromBSTR(s);
            SysFreeString(s);
        }
        rows.append({cells[0], cells[1]});
    }
    return rows;
}

// A title into a caller's buffer of size bytes (UTF-8), cut on a character boundary.
inline HRESULT copyTitle(const QString& title, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return E_POINTER;
    QByteArray bytes = title.toUtf8();
    int n = std::min(int(bytes.size()), size - 1);
    while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n; // not inside a multibyte character
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = 0;
    return S_OK;
}

} // namespace MethodText
