/*
 * Converts between Qt strings and the VARIANT arrays and char buffers of the COM interfaces, and
 * passes history lines to an advised sink.
 */
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <algorithm>
#include <cstring>

namespace UVCom {

HRESULT textArray(VARIANT* out, const QStringList& texts)
{
    return Platform::Com::PutBstrVector(out, texts);
}

HRESULT copyToBuffer(const QByteArray& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return E_POINTER;
    // Keeps one byte for the terminator: six bytes into a buffer of 4 copy three.
    const int n = std::min(int(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return S_OK;
}

QStringList textsOf(const VARIANT& array)
{
    QStringList out;
    if (array.vt != (VT_ARRAY | VT_BSTR) || !array.parray)
        return out;
    // These defaults leave the loop empty if the bounds cannot be read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array.parray, 1, &low);
    SafeArrayGetUBound(array.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        Platform::Com::BStr text;
        SafeArrayGetElement(array.parray, &i, text.put());
        out << text.toQString();
    }
    return out;
}

HRESULT adviseHistory(ComPtr<IHistoryAdviseSink>& held, IUnknown* object)
{
    held.reset();
    if (!object)
        return E_POINTER;
    IHistoryAdviseSink* sink = nullptr;
    const HRESULT hr = object->QueryInterface(IHistoryAdviseSink::iid, reinterpret_cast<void**>(&sink));
    // QueryInterface already added a reference; attach takes it over without another.
    if (SUCCEEDED(hr))
        held = ComPtr<IHistoryAdviseSink>::attach(sink);
    return hr;
}

void sendHistory(IHistoryAdviseSink* sink, const QStringList& lines)
{
    if (!sink)
        return;
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(textArray(&v, lines)))
        sink->AddHistory(&v);
    // Frees the array after the call; VariantInit makes this valid when textArray failed too.
    VariantClear(&v);
}

} // namespace UVCom
