/*
 * Turns typed C++ calls into dispatch calls on the hosted curve control. Inputs are packed into
 * local variants whose addresses go to the base class's put, scode or invoke, or to number, which
 * converts a reply to a long. Outputs travel as by-reference variants aimed at the caller's own
 * memory, so those pointers must stay valid until the call returns. Property setters report no
 * outcome, whereas most methods hand back the control's status code.
 */
#include "Spectro/Photometric/Controls/CurveView.h"

#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/DispatchArgs.h"

namespace Photometric {

using Platform::Com::Variant;
using Spectrum::ShortVariant;

CCurveView::CCurveView(QWidget* parent) : CControlWrapper(CLSID_CurveView, parent) {}

LONG CCurveView::number(DISPID id, WORD flags, std::initializer_list<const VARIANT*> args)
{
    Variant result, answer;
    // The reply may arrive in another numeric or boolean type, so it is converted to VT_I4. A
    // failed call and a failed conversion both give 0, which a caller cannot tell from a real 0.
    if (FAILED(invoke(id, flags, args, &result)) || FAILED(VariantChangeType(&answer, &result, 0, VT_I4)))
        return 0;
    return answer.lVal;
}

void CCurveView::SetCurveType(SHORT type)
{
    put(DISPID_CURVETYPE, ShortVariant(type));
}

BOOL CCurveView::DoesReferenceDataSetExist(const QString& name)
{
    const Variant a = Variant::fromString(name);
    // Compared with 0 rather than with 1, because an automation true is -1. A failed call reads as
    // "does not exist".
    return number(DISPID_DOESREFERENCEDATASETEXIST, DISPATCH_METHOD, {&a}) != 0;
}

void CCurveView::SetCalibrationType(SHORT type)
{
    put(DISPID_CALIBRATIONTYPE, ShortVariant(type));
}
SHORT CCurveView::GetEquation()
{
    // The cast narrows the value to 16 bits, the width in which SetEquation sends it.
    return SHORT(getLong(DISPID_EQUATION));
}
void CCurveView::SetEquation(SHORT form)
{
    put(DISPID_EQUATION, ShortVariant(form));
}
void CCurveView::SetEstimatedSolution(double value)
{
    put(DISPID_ESTIMATEDSOLUTION, Variant::fromDouble(value));
}
SHORT CCurveView::GetOrder()
{
    return SHORT(getLong(DISPID_ORDER));
}
void CCurveView::SetOrder(SHORT order)
{
    put(DISPID_ORDER, ShortVariant(order));
}
void CCurveView::SetSelectSolution(SHORT selection)
{
    put(DISPID_SELECTSOLUTION, ShortVariant(selection));
}
void CCurveView::SetThroughZero(BOOL on)
{
    // The BOOL is sent as a long, so TRUE travels as 1 and not as the automation value -1. The
    // other switches below do the same.
    put(DISPID_THROUGHZERO, Variant::fromLong(on));
}
void CCurveView::SetK0(double k)
{
    put(DISPID_K0, Variant::fromDouble(k));
}
void CCurveView::SetK1(double k)
{
    put(DISPID_K1, Variant::fromDouble(k));
}
void CCurveView::SetK2(double k)
{
    put(DISPID_K2, Variant::fromDouble(k));
}
void CCurveView::SetK3(double k)
{
    put(DISPID_K3, Variant::fromDouble(k));
}

double CCurveView::GetK2()
{
    Variant result, answer;
    // Same scheme as number, but converted to VT_R8 so that the fraction survives. A failure gives
    // 0.0, the same as a coefficient that is zero.
    if (FAILED(invoke(DISPID_K2, DISPATCH_PROPERTYGET, {}, &result)) ||
        FAILED(VariantChangeType(&answer, &result, 0, VT_R8)))
        return 0.0;
    return answer.dblVal;
}

void CCurveView::SetShowSDofReplicates(BOOL on)
{
    put(DISPID_SHOWSDOFREPLICATES, Variant::fromLong(on));
}
BOOL CCurveView::GetShowSwitch(DISPID member)
{
    // One pair of functions serves several switches: the caller names the member, and it is passed
    // on unchecked, so it must be the id of a switch property.
    return getLong(member) != 0;
}
void CCurveView::SetShowSwitch(DISPID member, BOOL on)
{
    put(member, Variant::fromLong(on));
}
void CCurveView::SetShowSSE(BOOL on)
{
    put(DISPID_SHOWSSE, Variant::fromLong(on));
}
void CCurveView::SetXDecimalPoints(LONG places)
{
    put(DISPID_XDECIMALPOINTS, Variant::fromLong(places));
}
void CCurveView::SetYDecimalPoints(LONG places)
{
    put(DISPID_YDECIMALPOINTS, Variant::fromLong(places));
}
SCODE CCurveView::IsWorkingCurveValid()
{
    return scode(DISPID_ISWORKINGCURVEVALID, {});
}
SCODE CCurveView::DeleteAllReferenceData()
{
    return scode(DISPID_DELETEALLREFERENCEDATA, {});
}
SCODE CCurveView::DeleteAllStandards()
{
    return scode(DISPID_DELETEALLSTANDARDS, {});
}

SCODE CCurveView::XtoY(double x, double* y)
{
    // The const on b covers only the variant; the double it points to is what the control fills
    // in. Check the returned code before using y.
    const Variant a = Variant::fromDouble(x), b = byRef(VT_R8, y);
    return scode(DISPID_XTOY, {&a, &b});
}

SCODE CCurveView::YtoX(double y, double* x)
{
    const Variant a = Variant::fromDouble(y), b = byRef(VT_R8, x);
    return scode(DISPID_YTOX, {&a, &b});
}

SCODE CCurveView::GraphProperties(const QString& page)
{
    const Variant a = Variant::fromString(page);
    return scode(DISPID_GRAPHPROPERTIES, {&a});
}

SCODE CCurveView::RadarGraph(LONG style)
{
    const Variant a = Variant::fromLong(style);
    return scode(DISPID_RADARGRAPH, {&a});
}

SCODE CCurveView::Replot()
{
    return scode(DISPID_REPLOT, {});
}

SCODE CCurveView::SetGraphTitle(const QString& title)
{
    const Variant a = Variant::fromString(title);
    return scode(DISPID_SETGRAPHTITLE, {&a});
}

SCODE CCurveView::SetPlotDataAttributes(const QString& name, LONG colour, SHORT lineType, SHORT lineWidth,
                                        SHORT annotationType, LONG annotationColour)
{
    // Line type, widths and annotation type go as shorts and the two colours as longs. The braces
    // below must keep this order, since the arguments are matched by position and not by name.
    const Variant a = Variant::fromString(name), b = Variant::fromLong(colour), c = ShortVariant(lineType),
                  d = ShortVariant(lineWidth), e = ShortVariant(annotationType),
                  f = Variant::fromLong(annotationColour);
    return scode(DISPID_SETPLOTDATAATTRIBUTES, {&a, &b, &c, &d, &e, &f});
}

SCODE CCurveView::SetXAxisLabel(const QString& label)
{
    const Variant a = Variant::fromString(label);
    return scode(DISPID_SETXAXISLABEL, {&a});
}

SCODE CCurveView::SetXAxisLimits(double low, double high)
{
    const Variant a = Variant::fromDouble(low), b = Variant::fromDouble(high);
    return scode(DISPID_SETXAXISLIMITS, {&a, &b});
}

SCODE CCurveView::GetXAxisLimits(double* low, double* high)
{
    const Variant a = byRef(VT_R8, low), b = byRef(VT_R8, high);
    return scode(DISPID_GETXAXISLIMITS, {&a, &b});
}

SCODE CCurveView::AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& weights, const VARIANT& sd)
{
    // The caller's variants are passed on by address without repacking, so x, y, weights and sd
    // must already have the form the control takes.
    return scode(DISPID_ADDSTANDARDS, {&x, &y, &weights, &sd});
}

SCODE CCurveView::AddReferenceData(const QString& name, const VARIANT& x, const VARIANT& y,
                                   const VARIANT& weights, const VARIANT& sd)
{
    const Variant a = Variant::fromString(name);
    return scode(DISPID_ADDREFERENCEDATA, {&a, &x, &y, &weights, &sd});
}

SCODE CCurveView::GetStandards(VARIANT* x, VARIANT* y, VARIANT* weights, VARIANT* sd)
{
    // Each by-reference variant points at a whole VARIANT of the caller, which the control can
    // fill with a value of its own choosing. By COM convention the caller clears what it receives.
    const Variant a = byRef(VT_VARIANT, x), b = byRef(VT_VARIANT, y), c = byRef(VT_VARIANT, weights),
                  d = byRef(VT_VARIANT, sd);
    return scode(DISPID_GETSTANDARDS, {&a, &b, &c, &d});
}

SCODE CCurveView::GetReferenceData(const QString& name, VARIANT* x, VARIANT* y, VARIANT* weights, VARIANT* sd)
{
    const Variant a = Variant::fromString(name), b = byRef(VT_VARIANT, x), c = byRef(VT_VARIANT, y),
                  d = byRef(VT_VARIANT, weights), e = byRef(VT_VARIANT, sd);
    return scode(DISPID_GETREFERENCEDATA, {&a, &b, &c, &d, &e});
}

SCODE CCurveView::SetXAxisNumFmt(const QString& format)
{
    const Variant a = Variant::fromString(format);
    return scode(DISPID_SETXAXISNUMFMT, {&a});
}

SCODE CCurveView::GetPlotDataAttributes(const QString& name, LONG* colour, LONG* lineType, LONG* lineWidth,
                                        LONG* annotationType, LONG* annotationColour)
{
    // All five outputs are declared VT_I4 and so need LONG variables, although the setter sends
    // three of them as shorts. A SHORT behind one of these pointers would be overrun.
    const Variant a = Variant::fromString(name), b = byRef(VT_I4, colour), c = byRef(VT_I4, lineType),
                  d = byRef(VT_I4, lineWidth), e = byRef(VT_I4, annotationType),
                  f = byRef(VT_I4, annotationColour);
    return scode(DISPID_GETPLOTDATAATTRIBUTES, {&a, &b, &c, &d, &e, &f});
}

SCODE CCurveView::SetYAxisLabel(LONG axis, const QString& label)
{
    // The axis comes first here but last in SetYAxisLimits. Both orders follow the control's
    // parameter lists as called here, so do not align them.
    const Variant a = Variant::fromLong(axis), b = Variant::fromString(label);
    return scode(DISPID_SETYAXISLABEL, {&a, &b});
}

SCODE CCurveView::SetYAxisLimits(double low, double high, LONG axis)
{
    const Variant a = Variant::fromDouble(low), b = Variant::fromDouble(high), c = Variant::fromLong(axis);
    return scode(DISPID_SETYAXISLIMITS, {&a, &b, &c});
}

SCODE CCurveView::CreateReferenceDataSet(const QString& name, LONG style, LONG colour, SHORT lineType,
                                         SHORT annotationType)
{
    const Variant a = Variant::fromString(name), b = Variant::fromLong(style), c = Variant::fromLong(colour),
                  d = ShortVariant(lineType), e = ShortVariant(annotationType);
    return scode(DISPID_CREATEREFERENCEDATASET, {&a, &b, &c, &d, &e});
}

BOOL CCurveView::FreezeUpdate(BOOL freeze)
{
    const Variant a = Variant::fromLong(freeze);
    // A result of FALSE can be the control's answer or a failed call.
    return number(DISPID_FREEZEUPDATE, DISPATCH_METHOD, {&a}) != 0;
}

void CCurveView::ShowStandardDataPoints(BOOL show)
{
    const Variant a = Variant::fromLong(show);
    // No result is asked for and the status is dropped, so a failure goes unnoticed by the caller.
    invoke(DISPID_SHOWSTANDARDDATAPOINTS, DISPATCH_METHOD, {&a}, nullptr);
}

SCODE CCurveView::GetReferenceLineNames(QStringList* names)
{
    Variant list;
    // The cast yields the address of the plain VARIANT inside the local wrapper, which the control
    // fills in during the next call.
    const Variant a = byRef(VT_VARIANT, static_cast<VARIANT*>(&list));
    const SCODE result = scode(DISPID_GETREFERENCELINENAMES, {&a});
    // The names are converted only on exactly S_OK; any other code, other success codes included,
    // leaves the caller's list as it was. A null names is allowed and just returns the code.
    if (names && result == S_OK)
        Spectrum::SafeArrayToStringArray(list, *names);
    return result;
}

void CCurveView::ClearControl()
{
    // As with ShowStandardDataPoints, the outcome of the call is not reported.
    invoke(DISPID_CLEARCONTROL, DISPATCH_METHOD, {}, nullptr);
}

} // namespace Photometric
