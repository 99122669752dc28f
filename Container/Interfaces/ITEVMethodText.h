// What a method property page tells a measurement module for its method text: a title and a table
// of settings, one row per setting with its caption and its value. The drivers' instrument and
// accessory pages answer it as well as the modules' own pages. A method sheet offers its pages to
// the method text control through ITEVMethodPropertySheet; the control's members are listed below.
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

// A method property sheet as the method text control reads it. The results are plain values.
struct ITEVMethodPropertySheet : IUnknown {
    static constexpr IID iid = makeGuid("{CDBC4B60-7505-11D0-A3FD-0800099F5878}");
    virtual int GetPageCount() = 0;
    // The controlling IUnknown of the page, without a reference added; null when index is negative
    // or not below the page count (or the page has no COM face).
    virtual IUnknown* GetPage(int index) = 0;
};

// The suite's method text control: the readable method text of a data set, built from the pages
// of a registered method sheet. Its dispatch members (reached through IDispatch::Invoke):
//   EnableMenu            1  BOOL property; setting it marks the control as modified
//   RegisterPropertySheet 7  (VT_UNKNOWN sheet) -> BOOL: the sheet whose pages it describes
//   UpdateText            8  () -> BOOL: rebuilds the text from the registered sheet's pages
//   AddParagraph          9  (VT_BSTR title, VARIANT rows x 2 table) -> BOOL: appends a paragraph
//   ResetControl         10  (): empties the control
//   SearchAndReplace     12  (VT_BSTR item, VT_BSTR text) -> BOOL: replaces the value of the item
// Its IPersistStorage keeps the text as one stream per page, named kMethodTextStreamFormat.
inline constexpr CLSID CLSID_MethodTextControl = makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}");
enum : DISPID {
    DISPID_METHODTEXT_ENABLEMENU = 1,
    DISPID_METHODTEXT_REGISTERPROPERTYSHEET = 7,
    DISPID_METHODTEXT_UPDATETEXT = 8,
    DISPID_METHODTEXT_ADDPARAGRAPH = 9,
    DISPID_METHODTEXT_RESETCONTROL = 10,
    DISPID_METHODTEXT_SEARCHANDREPLACE = 12,
};
inline constexpr char kMethodTextStreamFormat[] = "PageTexts%d";

// The rows x 2 table of label and value texts in which method texts travel: a VARIANT holding a
// two-dimensional BSTR array (lower bounds 0), cleared with the object unless it was handed out.
class CPropPageSafeArray {
public:
    CPropPageSafeArray() { VariantInit(&m_value); }
    ~CPropPageSafeArray() { VariantClear(&m_value); }
    CPropPageSafeArray(const CPropPageSafeArray&) = delete;
    CPropPageSafeArray& operator=(const CPropPageSafeArray&) = delete;

    // Clears what is held and makes an empty table of rows rows; false when it cannot be made.
    bool CreateTable(LONG rows)
    {
        VariantClear(&m_value);
        if (rows < 0)
            return false;
        const SAFEARRAYBOUND bounds[2] = {{ULONG(rows), 0}, {2, 0}};
        SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 2, bounds);
        if (!array)
            return false;
        m_value.vt = VT_ARRAY | VT_BSTR;
        m_value.parray = array;
        return true;
    }
    LONG rowCount() const
    {
        if (m_value.vt != (VT_ARRAY | VT_BSTR) || !m_value.parray)
            return 0;
        LONG low = 0, high = -1;
        SafeArrayGetLBound(m_value.parray, 1, &low);
        SafeArrayGetUBound(m_value.parray, 1, &high);
        return high - low + 1;
    }
    // Stores row's label and value; FALSE, with nothing changed, when row lies outside the table
    // or a text cannot be allocated.
    BOOL SetElement(LONG row, const QString& label, const QString& value)
    {
        if (row < 0 || row >= rowCount())
            return FALSE;
        BSTR texts[2] = {SysAllocQString(label), SysAllocQString(value)};
        BOOL ok = texts[0] && texts[1];
        for (LONG column = 0; ok && column < 2; ++column) {
            const LONG at[2] = {row, column};
            ok = SUCCEEDED(SafeArrayPutElement(m_value.parray, at, texts[column]));
        }
        SysFreeString(texts[0]);
        SysFreeString(texts[1]);
        return ok;
    }
    // Hands the table out (the receiver clears it); the object holds nothing afterwards.
    VARIANT Detach()
    {
        VARIANT out = m_value;
        VariantInit(&m_value);
        return out;
    }
    const VARIANT& value() const { return m_value; }

private:
    VARIANT m_value;
};

namespace MethodText {

using Rows = QList<QPair<QString, QString>>;

// The table of GetText from caption and value pairs; E_OUTOFMEMORY (the VARIANT untouched) when
// the array or a string cannot be made.
inline HRESULT makeTable(const Rows& rows, VARIANT* table)
{
    if (!table)
        return E_POINTER;
    CPropPageSafeArray array;
    if (!array.CreateTable(LONG(rows.size())))
        return E_OUTOFMEMORY;
    for (LONG row = 0; row < LONG(rows.size()); ++row)
        if (!array.SetElement(row, rows[row].first, rows[row].second))
            return E_OUTOFMEMORY;
    *table = array.Detach();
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
