#include "Spectro/PhotometricsComponents/PhotoTbl/VariantArrays.h"

namespace PhotoTbl {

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
    if (value.vt != (VT_ARRAY | VT_BSTR))
        return FALSE;
    texts += Platform::Com::ReadBstrVector(&value);
    return TRUE;
}

BOOL VariantToDoubleArray(const VARIANT& value, std::vector<double>& values)
{
    if (value.vt != (VT_ARRAY | VT_R8) || !value.parray)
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
