/*
 * Packs column contents into one-dimensional, zero-based SAFEARRAYs and hands them over in a
 * VARIANT. Each Put function settles the empty column itself, then gives putArray an element type
 * and a lambda that fills the locked array. The VARIANT is cleared first, so it must be
 * initialised on entry; afterwards the array belongs to it.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"

namespace PhotoTbl {

namespace {

// T must be the C type of vt, since the raw data pointer is cast to it unchecked.
template <class T, class Fill> BOOL putArray(VARIANT* out, VARTYPE vt, int size, Fill fill)
{
    if (!out)
        return FALSE;
    VariantClear(out);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, ULONG(size));
    if (!array)
        return FALSE;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return FALSE;
    }
    fill(static_cast<T*>(data));
    SafeArrayUnaccessData(array);
    out->vt = VARTYPE(VT_ARRAY | vt);
    out->parray = array;
    return TRUE;
}

} // namespace

BOOL PutTextColumn(VARIANT* out, const QStringList& texts, int size)
{
    if (out && (size == 0 || texts.isEmpty())) {
        VariantClear(out);
        return TRUE;
    }
    return putArray<BSTR>(out, VT_BSTR, size, [&](BSTR* data) {
        // With size 5 and three texts, elements 3 and 4 stay null, which automation reads as empty
        // strings; texts beyond size are dropped.
        for (qsizetype i = 0; i < texts.size() && i < size; ++i)
            data[i] = SysAllocQString(texts[i]);
    });
}

BOOL PutValueColumn(VARIANT* out, const std::vector<double>& values)
{
    if (out && values.empty()) {
        VariantClear(out);
        return TRUE;
    }
    return putArray<double>(out, VT_R8, int(values.size()),
                            [&](double* data) { std::copy(values.begin(), values.end(), data); });
}

BOOL PutMarkColumn(VARIANT* out, const std::vector<short>& marks, int size)
{
    if (out && size == 0) {
        VariantClear(out);
        return TRUE;
    }
    return putArray<SHORT>(out, VT_I2, size, [&](SHORT* data) {
        for (size_t i = 0; i < marks.size() && int(i) < size; ++i)
            data[i] = marks[i];
    });
}

} // namespace PhotoTbl
