#include "Spectro/PhotometricsComponents/PhotoTbl/VariantArrays.h"

namespace PhotoTbl {

namespace {

// A one-dimensional array whose elements are of the type its label says: an element is copied
// out at the array's own element size, so a mislabelled array would overrun the reader's value.
bool isVectorOf(const VARIANT& value, VARTYPE type)
{
    VARTYPE held = VT_EMPTY;
    return value.vt == (VT_ARRAY | type) && value.parray && SafeArrayGetDim(value.parray) == 1 &&
           SUCCEEDED(SafeArrayGetVartype(value.parray, &held)) && held == type;
}

} // namespace

void StringArrayToVariant(VARIANT* out, const QStringList& texts)
{
    if (!out)
        return;
    out->vt = VT_EMPTY;
    if (!texts.isEmpty())
        Platform::Com::PutBstrVector(out, texts);
}

BOOL VariantToStringArray(const VARIANT& value, QStringList& texts)
{
    if (!isVectorOf(value, VT_BSTR))
        return FALSE;
    texts += Platform::Com::ReadBstrVector(&value);
    return TRUE;
}

BOOL VariantToDoubleArray(const VARIANT& value, std::vector<double>& values)
{
    if (!isVectorOf(value, VT_R8))
        return FALSE;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
        return FALSE;
    for (LONG i = lower; i <= upper; ++i) {
        double v = 0;
        if (FAILED(SafeArrayGetElement(value.parray, &i, &v)))
            return FALSE;
        values.push_back(v);
    }
    return TRUE;
}

} // namespace PhotoTbl
