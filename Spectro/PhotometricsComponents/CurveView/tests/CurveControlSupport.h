// A calibration-curve control in a host window, called by dispatch id as hosts call it, with a
// record of its events.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace CurveViewTest {

// This helper and those below set vt together with the matching union member; vt tells the called
// side which member to read, so the two must be changed together.
inline Platform::Com::Variant num(double v)
{
    Platform::Com::Variant r;
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

// Also used for BOOL arguments and colours, which the control's methods take as a 32-bit integer.
inline Platform::Com::Variant i4(LONG v)
{
    Platform::Com::Variant r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

inline Platform::Com::Variant i2(SHORT v)
{
    Platform::Com::Variant r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}

// The variant gets a newly allocated BSTR, so it does not depend on the lifetime of s.
inline Platform::Com::Variant text(const QString& s)
{
    Platform::Com::Variant r;
    r.vt = VT_BSTR;
    r.bstrVal = SysAllocQString(s);
    return r;
}

// The byRef helpers store only the address. The variable pointed to must outlive the call, and the
// pointer's type picks the overload and so the vt.
inline Platform::Com::Variant byRef(LONG* p)
{
    Platform::Com::Variant r;
    r.vt = VT_BYREF | VT_I4;
    r.plVal = p;
    return r;
}

inline Platform::Com::Variant byRef(double* p)
{
    Platform::Com::Variant r;
    r.vt = VT_BYREF | VT_R8;
    r.pdblVal = p;
    return r;
}

// For arguments whose type the method chooses, such as the arrays GETSTANDARDS gives back.
inline Platform::Com::Variant byRef(VARIANT* p)
{
    Platform::Com::Variant r;
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = p;
    return r;
}

// Tests reach the control by two routes: call and get expect the dispatch to succeed and return
// the method's own answer, while put returns the HRESULT so that a test can expect a refusal.
// Events are kept in the order fired, until a test clears them.
struct CurveHost : Testing::ControlHost<CurveView::CCurveViewCtrl> {
    std::vector<LONG> events;
    CurveHost() : ControlHost(QSize(420, 420), QRect(10, 10, 350, 350))
    {
        CurveView::StartCurveViewLibrary();
        // Connected after the base class has made the control, so events fired during its
        // construction are not in the record. The window is the connection's context, which ends
        // the connection with it.
        QObject::connect(control, &CurveView::CCalCrvBaseCtrl::eventFired, &window,
                         [this](LONG e) { events.push_back(e); });
    }
    // A method or property get; the answer.
    Platform::Com::Variant call(DISPID id, std::initializer_list<const VARIANT*> args = {},
                                WORD flags = DISPATCH_METHOD)
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failed dispatch the test goes on with whatever result holds.
        Platform::Com::Variant result;
        EXPECT_EQ(TevOcx::InvokeMember(ref.get(), id, flags, args, &result), S_OK) << "dispatch id " << id;
        return result;
    }
    Platform::Com::Variant get(DISPID id) { return call(id, {}, DISPATCH_PROPERTYGET); }
    HRESULT put(DISPID id, const VARIANT& value)
    {
        return TevOcx::InvokeMember(ref.get(), id, DISPATCH_PROPERTYPUT, {&value}, nullptr);
    }
    // A reference set with a black line of type 0 and annotation 1.
    LONG createReference(const QString& name)
    {
        // The arguments go in the order name, style, colour, line type, annotation.
        const Platform::Com::Variant n = text(name), style = i4(0), colour = i4(0), type = i2(0),
                                     mark = i2(1);
        return call(CurveView::DISPID_CREATEREFERENCEDATASET, {&n, &style, &colour, &type, &mark}).lVal;
    }
    // Weights and deviations are passed as empty variants. The set has to be created first, under
    // the same name.
    LONG addReference(const QString& name, const std::vector<double>& x, const std::vector<double>& y)
    {
        const Platform::Com::Variant n = text(name), vx = doubles(x), vy = doubles(y), empty;
        return call(CurveView::DISPID_ADDREFERENCEDATA, {&n, &vx, &vy, &empty, &empty}).lVal;
    }
    // Looks at the series the graph holds, past the dispatch interface, so a test can check what
    // is drawn.
    const CPlotData* series(const QString& name) const
    {
        return control->graph()->impl()->FindPlotData(name);
    }
    long count(LONG event) const { return std::count(events.begin(), events.end(), event); }
    // Exact standards on y = 0.5 x - 0.01.
    LONG addLine(std::vector<double> x)
    {
        // For x of 1, 2 and 3 this gives 0.49, 0.99 and 1.49. Each call adds to the standards
        // already there, and the answer is the method's code, 0 on success.
        std::vector<double> y;
        for (double v : x)
            y.push_back(0.5 * v - 0.01);
        const Platform::Com::Variant vx = doubles(x), vy = doubles(y), empty;
        return call(CurveView::DISPID_ADDSTANDARDS, {&vx, &vy, &empty, &empty}).lVal;
    }
};

} // namespace CurveViewTest
