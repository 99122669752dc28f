/*
 * Turns typed member calls into dispatch calls on the wrapped control. Properties are written with
 * put, methods go through call with a list of Variant addresses, and data sets are fetched by name
 * with callForObject. Each class uses the ids of its own enum, since the same id name often has
 * another number in another class. The wrappers keep no copy of what they send, and arguments are
 * listed in the order of the C++ parameters.
 */
#include "Spectro/ModuleFramework/PaneWrappers.h"

namespace Spectrum {

using Platform::Com::Variant;

// ---- Peak area ------------------------------------------------------------------------------

void CAreameter::SetResultsDecPts(short places)
{
    // A short goes through ShortVariant, while long parameters use Variant::fromLong; the variant
    // follows the parameter's type.
    put(DISPID_RESULTSDECPTS, ShortVariant(places));
}

void CAreameter::SetXDataText(const QString& text)
{
    put(DISPID_XDATATEXT, Variant::fromString(text));
}

void CAreameter::SetRangeDecPts(short places)
{
    put(DISPID_RANGEDECPTS, ShortVariant(places));
}

BOOL CAreameter::LoadTemplate(const QString& file)
{
    // The Variant is a named local because call takes its address, so it must live until call
    // returns.
    const Variant f = Variant::fromString(file);
    return call(DISPID_LOADTEMPLATE, {&f});
}

BOOL CAreameter::SaveTemplate(const QString& file)
{
    const Variant f = Variant::fromString(file);
    return call(DISPID_SAVETEMPLATE, {&f});
}

BOOL CAreameter::GetDataSetIUnk(const QString& name, IUnknown** out)
{
    // The id is 12 here, 19 in CPeakFinder and 25 in CDataList, so the line cannot be moved
    // between classes without its enum.
    return callForObject(DISPID_GETDATASETIUNK, name, out);
}

void CAreameter::SetRange(double start, double end)
{
    // The limits go out as given, neither ordered nor checked here. The result of call is dropped,
    // so the caller is not told whether the control took the range.
    const Variant a = Variant::fromDouble(start), b = Variant::fromDouble(end);
    call(DISPID_SETRANGE, {&a, &b});
}

BOOL CAreameter::SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                             const QString& qualifier)
{
    const Variant a = Variant::fromString(name), b = Variant::fromString(path),
                  c = Variant::fromString(delimiter), d = Variant::fromString(qualifier);
    // All four arguments are strings, so two in the wrong order would still compile; keep the list
    // in step with the parameters.
    return call(DISPID_SAVEASASCII, {&a, &b, &c, &d});
}

void CAreameter::SetHatchBkColor(long colour)
{
    const Variant c = Variant::fromLong(colour);
    call(DISPID_SETHATCHBKCOLOR, {&c});
}

// ---- Data list ------------------------------------------------------------------------------

short CDataList::GetNumDataSets()
{
    // The property is read through getLong and narrowed, so the count is exact only up to 32767.
    return short(getLong(DISPID_NUMDATASETS));
}

void CDataList::SetMainColumnText(const QString& text)
{
    put(DISPID_MAINCOLUMNTEXT, Variant::fromString(text));
}

void CDataList::SetXDecimalPoints(short places)
{
    put(DISPID_XDECIMALPOINTS, ShortVariant(places));
}

void CDataList::SetYDecimalPoints(short places)
{
    put(DISPID_YDECIMALPOINTS, ShortVariant(places));
}

void CDataList::SetLimitDisplay(long limit)
{
    put(DISPID_LIMITDISPLAY, Variant::fromLong(limit));
}

void CDataList::SetAutoFit(short mode)
{
    // The mode is passed on without a range check here; the values 0 to 2 are the caller's to
    // keep.
    put(DISPID_AUTOFIT, ShortVariant(mode));
}

BOOL CDataList::GetDataSetIUnk(const QString& name, IUnknown** out)
{
    return callForObject(DISPID_GETDATASETIUNK, name, out);
}

void CDataList::InitRange(double start, double end)
{
    const Variant a = Variant::fromDouble(start), b = Variant::fromDouble(end);
    // A method call with both limits at once, not two property writes, so one limit is never sent
    // without the other.
    call(DISPID_INITRANGE, {&a, &b});
}

BOOL CDataList::SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                            const QString& qualifier)
{
    const Variant a = Variant::fromString(name), b = Variant::fromString(path),
                  c = Variant::fromString(delimiter), d = Variant::fromString(qualifier);
    return call(DISPID_SAVEASASCII, {&a, &b, &c, &d});
}

BOOL CDataList::SetDataSetNameFormat(short format)
{
    const Variant f = ShortVariant(format);
    return call(DISPID_SETDATASETNAMEFORMAT, {&f});
}

void CDataList::SpeedPrint()
{
    // The method takes no arguments, hence the empty list, and its result is not reported.
    call(DISPID_SPEEDPRINT, {});
}

// ---- Peak finder ----------------------------------------------------------------------------

void CPeakFinder::SetXColumnText(const QString& text)
{
    put(DISPID_XCOLUMNTEXT, Variant::fromString(text));
}

void CPeakFinder::SetXDecimalPoints(short places)
{
    // Id 13 means the X places here but the Y places in CDataList, so an id from the wrong class
    // would change the other column.
    put(DISPID_XDECIMALPOINTS, ShortVariant(places));
}

void CPeakFinder::SetYDecimalPoints(short places)
{
    put(DISPID_YDECIMALPOINTS, ShortVariant(places));
}

BOOL CPeakFinder::GetDataSetIUnk(const QString& name, IUnknown** out)
{
    return callForObject(DISPID_GETDATASETIUNK, name, out);
}

BOOL CPeakFinder::SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                              const QString& qualifier)
{
    const Variant a = Variant::fromString(name), b = Variant::fromString(path),
                  c = Variant::fromString(delimiter), d = Variant::fromString(qualifier);
    return call(DISPID_SAVEASASCII, {&a, &b, &c, &d});
}

// ---- Point finder ---------------------------------------------------------------------------

void CPointFinder::SetXColumnText(const QString& text)
{
    put(DISPID_XCOLUMNTEXT, Variant::fromString(text));
}

void CPointFinder::SetDecimalPoints(long places)
{
    // Unlike the other tables, the point finder takes its decimal places as longs, for this
    // property and for the Y places.
    put(DISPID_DECIMALPOINTS, Variant::fromLong(places));
}

void CPointFinder::SetYDecimalPoints(long places)
{
    put(DISPID_YDECIMALPOINTS, Variant::fromLong(places));
}

BOOL CPointFinder::AddPoint(const QString& name, double x)
{
    const Variant n = Variant::fromString(name), v = Variant::fromDouble(x);
    // The name goes first and the position second, as a double: AddPoint("A", 550) sends the text
    // A and 550.0.
    return call(DISPID_ADDPOINT, {&n, &v});
}

BOOL CPointFinder::GetDataSetIUnk(const QString& name, IUnknown** out)
{
    return callForObject(DISPID_GETDATASETIUNK, name, out);
}

BOOL CPointFinder::LoadTemplate(const QString& file)
{
    const Variant f = Variant::fromString(file);
    // Loading uses id 13 and saving 18, whereas CAreameter has 10 and 11 for the same pair.
    return call(DISPID_LOADTEMPLATE, {&f});
}

BOOL CPointFinder::SaveTemplate(const QString& file)
{
    const Variant f = Variant::fromString(file);
    return call(DISPID_SAVETEMPLATE, {&f});
}

BOOL CPointFinder::SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                               const QString& qualifier)
{
    const Variant a = Variant::fromString(name), b = Variant::fromString(path),
                  c = Variant::fromString(delimiter), d = Variant::fromString(qualifier);
    return call(DISPID_SAVEASASCII, {&a, &b, &c, &d});
}

// ---- Manipulation panel, splicer ------------------------------------------------------------

void CManipulator::SetUnits(const QString& units)
{
    put(DISPID_UNITS, Variant::fromString(units));
}

BOOL CManipulator::SetDataSetNameFormat(short format)
{
    const Variant f = ShortVariant(format);
    // The format number is sent unchanged and the answer of call is returned, so a caller can tell
    // whether it was accepted.
    return call(DISPID_SETDATASETNAMEFORMAT, {&f});
}

BOOL CSplicer::SetRange(const QString& name, double start, double end)
{
    const Variant n = Variant::fromString(name), a = Variant::fromDouble(start), b = Variant::fromDouble(end);
    // The name comes before the limits, unlike CAreameter::SetRange, which has no name and returns
    // nothing.
    return call(DISPID_SETRANGE, {&n, &a, &b});
}

void CSplicer::SetEnableShiftData(BOOL on)
{
    // The comparison makes a real bool of the BOOL, so a nonzero value other than TRUE, such as 2,
    // also switches it on.
    put(DISPID_ENABLESHIFTDATA, Variant::fromBool(on != FALSE));
}

BOOL CSplicer::SetDataSetNameFormat(short format)
{
    const Variant f = ShortVariant(format);
    return call(DISPID_SETDATASETNAMEFORMAT, {&f});
}

} // namespace Spectrum
