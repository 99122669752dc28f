/*
 * Drives the module's embedded controls through automation: a setter packs its argument into a
 * variant and hands it to put under a dispatch id, while an action passes the addresses of its
 * variants to call and returns the answer. Results come back through by-reference variants that
 * point at locals or at the caller's memory. Those are reset to empty once the call returns, so
 * that only the real owner frees anything. Two helpers map a control kind to its class id, and one
 * swaps a file name's extension.
 */
#include "Spectro/Kinetics/Files/Controls/KineControls.h"

#include <QFileInfo>

namespace Kinetics {

using Platform::Com::Variant;

namespace {

// Indexed directly by kind, so the order here must follow the kind constants. A new kind needs its
// class id at the matching position, or the kinds after it resolve to the wrong control.
constexpr CLSID kKindClassIds[KindCount] = {
    makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}"), // graph
    makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}"), // data list
    makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}"), // method text
    makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}"), // area meter
    makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}"), // peak finder
    makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}"), // point finder
    CLSID_EventControl,
    CLSID_ActivityControl,
    CLSID_KineMainGridControl,
    CLSID_EnzymeFitControl,
    makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}"), // history
    makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}"), // legend
    makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}"), // summary
};

// The type tag and the union member have to agree: VT_I2 tells the receiver to read iVal.
Variant shortValue(short value)
{
    Variant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

} // namespace

// A kind outside 0 .. KindCount - 1 gives the all-zero class id instead of reading past the table.
CLSID ControlKindClassId(int kind)
{
    return kind >= 0 && kind < KindCount ? kKindClassIds[kind] : CLSID{};
}

BOOL IsControlOfType(REFCLSID clsid, int kind)
{
    return clsid == ControlKindClassId(kind) ? TRUE : FALSE;
}

// The extension is passed without its dot. Only the last suffix is replaced: "runs/a.b.csv" with
// "txt" becomes "runs/a.b.txt", and a bare "a" becomes "a.txt". A path that already has the
// extension in another letter case is returned exactly as written.
void ForceFileExtension(const QString& path, QString& result, const QString& extension)
{
    const QFileInfo info(path);
    if (info.suffix().compare(extension, Qt::CaseInsensitive) == 0) {
        result = path;
        return;
    }
    // The folder part as it was written (none for a bare name).
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // slash + 1 keeps the separator itself, so the base name can be appended directly.
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    result = folder + info.completeBaseName() + QLatin1Char('.') + extension;
}

// ---- Main table -----------------------------------------------------------------------------

void CKineMainGrid::SetTimeUnit(short unit)
{
    put(DISPID_TIMEUNIT, shortValue(unit));
}

void CKineMainGrid::SetDecimals(short x, short y, short activity, short perMinute, short factors,
                                short wavelength, short sd)
{
    // Pairs each member id with its value, so that the order of sending can change without a value
    // reaching the wrong member.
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
        put(p.id, shortValue(p.value));
}

void CKineMainGrid::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, shortValue(format));
}

BOOL CKineMainGrid::SetActivityRegion(const QString& name, double start, double end)
{
    // Named locals, because call receives their addresses and they must live until it returns.
    const Variant n = Variant::fromString(name), a = Variant::fromDouble(start), b = Variant::fromDouble(end);
    return call(DISPID_SETACTIVITYREGION, {&n, &a, &b});
}

// The names come back as an array inside a variant. When the call fails or the answer is not an
// array, names keeps what it held.
BOOL CKineMainGrid::GetListofAllFiles(QStringList& names)
{
    Variant list;
    Variant out;
    // The control is given the address of list and writes its answer there; out itself carries no
    // data.
    out.vt = VT_BYREF | VT_VARIANT;
    out.pvarVal = &list;
    const BOOL answered = call(DISPID_GETLISTOFALLFILES, {&out});
    // out only borrowed list, which stays the sole owner of the returned array.
    out.vt = VT_EMPTY;
    if (!answered || !(list.vt & VT_ARRAY))
        return FALSE;
    names = Platform::Com::ReadBstrVector(&list);
    return TRUE;
}

// ---- Activity table -------------------------------------------------------------------------

void CActivity::SetDecimals(short x, short y, short activity)
{
    put(DISPID_DP_TIME, shortValue(x));
    put(DISPID_DP_ABSORBANCE, shortValue(y));
    put(DISPID_DP_ACTIVITY, shortValue(activity));
}

void CActivity::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, shortValue(format));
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
    put(DISPID_DATASETFORMAT, shortValue(format));
}

BOOL CEventOcx::CopyToClipboard()
{
    return call(DISPID_COPYTOCLIPBOARD, {});
}

// Takes a name ahead of the path and delimiter, one argument more than the activity table's call
// under the same id constant.
BOOL CEventOcx::SaveAsASCII(const QString& name, const QString& path, const QString& delimiter)
{
    const Variant n = Variant::fromString(name), p = Variant::fromString(path),
                  d = Variant::fromString(delimiter);
    return call(DISPID_SAVEASASCII, {&n, &p, &d});
}

// ---- Enzyme table ---------------------------------------------------------------------------

void CEnzymeFit::SetDatasetFormat(short format)
{
    put(DISPID_DATASETFORMAT, shortValue(format));
}

void CEnzymeFit::SetDecimalPlaces(const int (&places)[11])
{
    // Position i of places goes to member kMembers[i]: places[0] sets member 11, places[2] member
    // 8 and places[10] member 14. The ids 8 to 18 each occur once, so callers depend on this order
    // and it must not be sorted.
    static constexpr DISPID kMembers[11] = {11, 12, 8, 16, 10, 13, 9, 15, 17, 18, 14};
    for (int i = 0; i < 11; ++i)
        put(kMembers[i], shortValue(short(places[i])));
}

// The five result arrays travel as plain pointers to their first double, without a length. The
// caller must make each one large enough for whatever the control writes.
BOOL CEnzymeFit::CreateData(short type, const QString& name, long* valid, double* vmax, double* km,
                            double* intercept, double* slope, double* correlation)
{
    const Variant t = shortValue(type), n = Variant::fromString(name);
    Variant v, a, b, c, d, e;
    v.vt = VT_BYREF | VT_I4;
    v.plVal = reinterpret_cast<LONG*>(valid);
    // Both lists run in the same order, so vmax goes into a, km into b and so on to correlation in
    // e, which is also the order of the arguments in the call.
    double* arrays[] = {vmax, km, intercept, slope, correlation};
    Variant* refs[] = {&a, &b, &c, &d, &e};
    for (int i = 0; i < 5; ++i) {
        refs[i]->vt = VT_BYREF | VT_R8;
        refs[i]->pdblVal = arrays[i];
    }
    const BOOL answer = call(DISPID_CREATEDATA, {&t, &n, &v, &a, &b, &c, &d, &e});
    // The variants point at the caller's arrays: nothing of theirs to free.
    for (Variant* r : {&v, &a, &b, &c, &d, &e})
        r->vt = VT_EMPTY;
    return answer;
}

BOOL CEnzymeFit::AddActivityData(short type, const QString& dataSet, const QString& row, double substrate,
                                 double inhibitor, double velocity, double weight)
{
    const Variant t = shortValue(type), s = Variant::fromString(dataSet), r = Variant::fromString(row),
                  a = Variant::fromDouble(substrate), b = Variant::fromDouble(inhibitor),
                  c = Variant::fromDouble(velocity), w = Variant::fromDouble(weight);
    return call(DISPID_ADDACTIVITYDATA, {&t, &s, &r, &a, &b, &c, &w});
}

BOOL CEnzymeFit::SetCommonConcentration(const QString& name, double value)
{
    const Variant n = Variant::fromString(name), v = Variant::fromDouble(value);
    return call(DISPID_SETCOMMONCONCENTRATION, {&n, &v});
}

// The control writes into locals first, so table and transform change only when the call succeeds.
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
    // Emptied so that text is released once, by the explicit SysFreeString below.
    for (Variant* r : {&a, &b, &c})
        r->vt = VT_EMPTY;
    // A string handed back through a by-reference BSTR belongs to the receiver. It is copied and
    // freed whatever the answer was, or a failed call that had set it would leak.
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

// Takes the same three values in the same order as GetActiveTableInfo, but by value, so no
// clean-up of references is needed.
BOOL CEnzymeFit::SetActiveTableInfo(short table, short transform, const QString& name)
{
    const Variant a = shortValue(table), b = shortValue(transform), n = Variant::fromString(name);
    return call(DISPID_SETACTIVETABLEINFO, {&a, &b, &n});
}

} // namespace Kinetics
