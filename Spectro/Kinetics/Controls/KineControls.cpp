/*
 * Turns typed calls on the kinetics module's controls into calls by dispatch id: arguments are
 * packed into variants, properties go out through put and methods through call. The order of an
 * argument list is the contract with the control, since nothing here names the parameters. Results
 * come back through variants that point at local variables or at the caller's own arrays. Such a
 * variant is set to VT_EMPTY before it is destroyed, by hand or by ByRef, because it does not own
 * what it points at. A small table also maps control kind numbers to class ids.
 */
#include "Spectro/Kinetics/Controls/KineControls.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <type_traits>

namespace Kinetics {

using Platform::Com::Variant;
using Spectrum::ShortVariant;

namespace {

// The kind number is the index, so the entries must follow the order of the kind numbers: kind 0
// is the spectrum graph, kind 2 the method text. One entry too many does not compile, but a
// missing one leaves a zeroed class id at the end without any complaint.
constexpr CLSID kKindClassIds[KindCount] = {
    SpectrumGraph::CLSID_SpectrumGraph,
    Spectrum::CLSID_DataListControl,
    CLSID_MethodTextControl,
    Spectrum::CLSID_AreaMeterControl,
    Spectrum::CLSID_PeakFinderControl,
    Spectrum::CLSID_PointFinderControl,
    CLSID_EventControl,
    CLSID_ActivityControl,
    CLSID_KineMainGridControl,
    CLSID_EnzymeFitControl,
    Spectrum::CLSID_HistoryControl,
    Spectrum::CLSID_LegendControl,
    Spectrum::CLSID_SummaryControl,
};

} // namespace

// A kind below 0 or from KindCount upwards gives a zeroed class id instead of a read outside the
// table.
CLSID ControlKindClassId(int kind)
{
    return kind >= 0 && kind < KindCount ? kKindClassIds[kind] : CLSID{};
}

BOOL IsControlOfType(REFCLSID clsid, int kind)
{
    return clsid == ControlKindClassId(kind) ? TRUE : FALSE;
}

void ForceFileExtension(const QString& path, QString& result, const QString& extension)
{
    Spectrum::ReplaceExtension(path, &result, extension);
}

// ---- Main table -----------------------------------------------------------------------------

void CKineMainGrid::SetTimeUnit(short unit)
{
    put(DISPID_TIMEUNIT, ShortVariant(unit));
}

// Seven parameters of one type follow each other, so the compiler will not notice two that are
// swapped. The table ties each to its property, and each goes out as a put of its own.
void CKineMainGrid::SetDecimals(short x, short y, short activity, short perMinute, short factors,
                                short wavelength, short sd)
{
    const struct {
        DISPID id;
        short value;
    } places[] = {{DISPID_DP_TIME, x},
                  {DISPID_DP_YDATA, y},
                  {DISPID_DP_ACTIVITY, activity},
                  {DISPID_DP_MABSMIN, perMinute},
                  {DISPID_DP_FACTORS, factors},
                  {DISPID_DP_WAVELENGTH, wavelength},
                  {DISPID_DP_SD, sd}};
    for (const auto& p : places)
        put(p.id, ShortVariant(p.value));
}

void CKineMainGrid::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, ShortVariant(format));
}

BOOL CKineMainGrid::SetActivityRegion(const QString& name, double start, double end)
{
    const Variant n = Variant::fromString(name), a = Variant::fromDouble(start), b = Variant::fromDouble(end);
    return call(DISPID_SETACTIVITYREGION, {&n, &a, &b});
}

// The control gets the curves as pointers into the data set, without a copy being made here, so
// the set's arrays must stay in place until the call returns.
BOOL CKineMainGrid::AddData(const QString& name, const CTmcElementData& set)
{
    TevUtil::CIntlDateTime stamp;
    QString analyst, comments, user;
    int number = 0;
    // Five values are filled in, but only the comments travel on, as the last argument.
    set.GetUserInformation(stamp, analyst, comments, user, number);
    const Variant n = Variant::fromString(name);
    Variant x, y;
    x.vt = VT_R8 | VT_BYREF;
    // Times are asked for in seconds whatever m_nTimeUnit says; that unit is sent separately. The
    // const_cast is needed because the variant's field is a plain double pointer.
    x.pdblVal = const_cast<double*>(set.GetTimeArray(TimeUnitSeconds));
    y.vt = VT_R8 | VT_BYREF;
    y.pdblVal = const_cast<double*>(set.GetDataArray());
    // The reference variants carry only an address, so this count is the one length the control
    // receives, and both arrays must hold at least that many values. The time unit is sent one
    // higher than it is stored: a stored 0 goes out as 1.
    const Variant count = Variant::fromLong(set.m_nPoints), shown = Variant::fromLong(set.GetShowHideFlag()),
                  region = Variant::fromLong(set.m_nRegionShown),
                  timeUnit = ShortVariant(short(set.m_nTimeUnit + 1)),
                  sample = Variant::fromString(set.m_strSampleId),
                  wavelength = Variant::fromDouble(set.m_dWavelength),
                  start = Variant::fromDouble(set.m_dActivityStart),
                  end = Variant::fromDouble(set.m_dActivityEnd), factor = Variant::fromDouble(set.m_dFactor),
                  correction = Variant::fromDouble(set.m_dCorrectionFactor),
                  remark = Variant::fromString(comments);
    const BOOL answer = call(DISPID_ADDDATA, {&n, &x, &y, &count, &shown, &region, &timeUnit, &sample,
                                              &wavelength, &start, &end, &factor, &correction, &remark});
    // The variants point at the data set's arrays: nothing of theirs to free.
    x.vt = VT_EMPTY;
    y.vt = VT_EMPTY;
    return answer;
}

// When the call fails or something other than an array comes back, the answer is FALSE and names
// keeps its old contents.
BOOL CKineMainGrid::GetListofAllFiles(QStringList& names)
{
    Variant list;
    Variant out;
    // The control writes its answer into list through this reference. Emptying the type after the
    // call leaves list as the only variant in charge of the array.
    out.vt = VT_BYREF | VT_VARIANT;
    out.pvarVal = &list;
    const BOOL answered = call(DISPID_GETLISTOFALLFILES, {&out});
    out.vt = VT_EMPTY;
    if (!answered || !(list.vt & VT_ARRAY))
        return FALSE;
    names = Platform::Com::ReadBstrVector(&list);
    return TRUE;
}

// ---- Activity table -------------------------------------------------------------------------

void CActivity::SetDecimals(short x, short y, short activity)
{
    put(DISPID_DP_TIME, ShortVariant(x));
    put(DISPID_DP_ABSORBANCE, ShortVariant(y));
    put(DISPID_DP_ACTIVITY, ShortVariant(activity));
}

void CActivity::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, ShortVariant(format));
}

BOOL CActivity::CopyToClipboard()
{
    return call(DISPID_COPYTOCLIPBOARD, {});
}

BOOL CActivity::SaveAsASCII(const QString& path, const QString& delimiter)
{
    const Variant p = Variant::fromString(path), d = Variant::fromString(delimiter);
    return call(DISPID_SAVEASASCII, {&p, &d});
}

// ---- Event table ----------------------------------------------------------------------------

void CEventOcx::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, ShortVariant(format));
}

BOOL CEventOcx::CopyToClipboard()
{
    return call(DISPID_COPYTOCLIPBOARD, {});
}

// The event table takes a name ahead of the path and delimiter, while the activity table takes
// just those two, so the argument lists are not interchangeable although the id constant has the
// same name.
BOOL CEventOcx::SaveAsASCII(const QString& name, const QString& path, const QString& delimiter)
{
    const Variant n = Variant::fromString(name), p = Variant::fromString(path),
                  d = Variant::fromString(delimiter);
    return call(DISPID_SAVEASASCII, {&n, &p, &d});
}

// ---- Enzyme table ---------------------------------------------------------------------------

void CEnzymeFit::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, ShortVariant(format));
}

void CEnzymeFit::SetDecimalPlaces(const int (&places)[11])
{
    // Position i of the caller's array goes to the member id at position i here: places[0] to 11,
    // places[3] to 16, places[10] to 14. The ids 8 to 18 each occur once, so changing one entry
    // alone would set one member twice and another not at all.
    static constexpr DISPID kMembers[11] = {11, 12, 8, 16, 10, 13, 9, 15, 17, 18, 14};
    for (int i = 0; i < 11; ++i)
        put(kMembers[i], ShortVariant(short(places[i])));
}

namespace {

// A variant that points at the caller's value; nothing of its own to free.
template <typename T> struct ByRef : Variant {
    // The type of the pointer picks the variant tag. Whatever is not double, SHORT or LONG falls
    // to the last branch, where only a BSTR pointer compiles. The value pointed at must outlive
    // the call.
    ByRef(T* value)
    {
        if constexpr (std::is_same_v<T, double>) {
            vt = VT_BYREF | VT_R8;
            pdblVal = value;
        } else if constexpr (std::is_same_v<T, SHORT>) {
            vt = VT_BYREF | VT_I2;
            piVal = value;
        } else if constexpr (std::is_same_v<T, LONG>) {
            vt = VT_BYREF | VT_I4;
            plVal = value;
        } else {
            vt = VT_BYREF | VT_BSTR;
            pbstrVal = value;
        }
    }
    // This runs before the base class destructor, which then finds an empty variant and leaves the
    // caller's value alone.
    ~ByRef() { vt = VT_EMPTY; }
    ByRef(const ByRef&) = delete;
    ByRef& operator=(const ByRef&) = delete;
};

// A text a member handed back through a reference, freed.
QString takeText(BSTR& text)
{
    QString out = text ? QStringFromBSTR(text) : QString();
    if (text)
        SysFreeString(text);
    // With the pointer cleared, the caller's variable no longer refers to the freed text and a
    // second call gives an empty string.
    text = nullptr;
    return out;
}

} // namespace

// The five result arrays and the flags go over as references to the caller's arrays of four.
BOOL CEnzymeFit::CreateData(short type, const QString& name, long* valid, double* vmax, double* km,
                            double* intercept, double* slope, double* correlation)
{
    const Variant t = ShortVariant(type), n = Variant::fromString(name);
    const ByRef<LONG> v(reinterpret_cast<LONG*>(valid));
    // The control writes straight into the caller's arrays, so whatever it wrote before a failure
    // stays there. The results count only when the answer is TRUE.
    const ByRef<double> a(vmax), b(km), c(intercept), d(slope), e(correlation);
    return call(DISPID_CREATEDATA, {&t, &n, &v, &a, &b, &c, &d, &e});
}

// Arguments and their order are the same as in CreateData; only the member called differs.
BOOL CEnzymeFit::GetMmOutput(short type, const QString& name, long* valid, double* vmax, double* km,
                             double* intercept, double* slope, double* correlation)
{
    const Variant t = ShortVariant(type), n = Variant::fromString(name);
    const ByRef<LONG> v(reinterpret_cast<LONG*>(valid));
    const ByRef<double> a(vmax), b(km), c(intercept), d(slope), e(correlation);
    return call(DISPID_GETMMOUTPUT, {&t, &n, &v, &a, &b, &c, &d, &e});
}

BOOL CEnzymeFit::RemoveData(short type, const QString& name)
{
    const Variant t = ShortVariant(type), n = Variant::fromString(name);
    return call(DISPID_REMOVEDATA, {&t, &n});
}

BOOL CEnzymeFit::RenameData(short type, const QString& name, const QString& newName)
{
    const Variant t = ShortVariant(type), n = Variant::fromString(name), m = Variant::fromString(newName);
    return call(DISPID_RENAMEDATA, {&t, &n, &m});
}

// The count arrives in a local first, so the caller's variable is untouched when the call fails.
BOOL CEnzymeFit::GetActivityDataCount(short type, const QString& name, short& count)
{
    SHORT value = 0;
    const Variant t = ShortVariant(type), n = Variant::fromString(name);
    const ByRef<SHORT> c(&value);
    if (!call(DISPID_GETACTIVITYDATACOUNT, {&t, &n, &c}))
        return FALSE;
    count = value;
    return TRUE;
}

BOOL CEnzymeFit::GetActivityInfo(short type, const QString& name, short index, QString& row,
                                 double& substrate, double& inhibitor, double& velocity, long& weight)
{
    BSTR text = nullptr;
    double s = 0, i = 0, v = 0;
    LONG w = 0;
    const Variant t = ShortVariant(type), n = Variant::fromString(name), k = ShortVariant(index);
    const ByRef<BSTR> r(&text);
    const ByRef<double> a(&s), b(&i), c(&v);
    const ByRef<LONG> d(&w);
    const BOOL answer = call(DISPID_GETACTIVITYINFO, {&t, &n, &k, &r, &a, &b, &c, &d});
    // The text is taken before the answer is looked at, so a string handed back by a failed call
    // is freed as well. The caller's variables are set only after the check.
    const QString got = takeText(text);
    if (!answer)
        return FALSE;
    row = got;
    substrate = s;
    inhibitor = i;
    velocity = v;
    weight = w;
    return TRUE;
}

BOOL CEnzymeFit::GetCommonConcentration(const QString& name, double& value)
{
    double got = 0;
    const Variant n = Variant::fromString(name);
    const ByRef<double> c(&got);
    if (!call(DISPID_GETCOMMONCONCENTRATION, {&n, &c}))
        return FALSE;
    value = got;
    return TRUE;
}

BOOL CEnzymeFit::AddActivityData(short type, const QString& dataSet, const QString& row, double substrate,
                                 double inhibitor, double velocity, double weight)
{
    const Variant t = ShortVariant(type), s = Variant::fromString(dataSet), r = Variant::fromString(row),
                  a = Variant::fromDouble(substrate), b = Variant::fromDouble(inhibitor),
                  c = Variant::fromDouble(velocity), w = Variant::fromDouble(weight);
    return call(DISPID_ADDACTIVITYDATA, {&t, &s, &r, &a, &b, &c, &w});
}

BOOL CEnzymeFit::SetCommonConcentration(const QString& name, double value)
{
    const Variant n = Variant::fromString(name), v = Variant::fromDouble(value);
    return call(DISPID_SETCOMMONCONCENTRATION, {&n, &v});
}

// On failure table and transform keep their old values. The name follows its own rule: it is
// replaced whenever a text came back, and stays as it was when none did.
BOOL CEnzymeFit::GetActiveTableInfo(short& table, short& transform, QString& name)
{
    SHORT t = 0, f = 0;
    BSTR text = nullptr;
    Variant a, b, c;
    a.vt = VT_BYREF | VT_I2;
    a.piVal = &t;
    b.vt = VT_BYREF | VT_I2;
    b.piVal = &f;
    c.vt = VT_BYREF | VT_BSTR;
    c.pbstrVal = &text;
    const BOOL answer = call(DISPID_GETACTIVETABLEINFO, {&a, &b, &c});
    // These are plain variants rather than ByRef, so they must be emptied by hand before they go
    // out of scope; they point at the locals above.
    for (Variant* r : {&a, &b, &c})
        r->vt = VT_EMPTY;
    if (text) {
        name = QStringFromBSTR(text);
        SysFreeString(text);
    }
    if (answer) {
        table = t;
        transform = f;
    }
    return answer;
}

// Takes the same three values in the same order as GetActiveTableInfo, here by value, so what that
// method read can be passed back unchanged.
BOOL CEnzymeFit::SetActiveTableInfo(short table, short transform, const QString& name)
{
    const Variant a = ShortVariant(table), b = ShortVariant(transform), n = Variant::fromString(name);
    return call(DISPID_SETACTIVETABLEINFO, {&a, &b, &n});
}

} // namespace Kinetics
