// What the enzyme analysis control's tests share: a control whose rights the test switches, held
// as a host holds it with an undo manager, and calls of its members by dispatch id.
#pragma once

#include "EnzymeFitTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QSignalSpy>

#include <memory>
#include <set>

namespace MmCtrlTestSupport {

using namespace EnzymeFitTestSupport;
using V = Platform::Com::Variant;

// Rights are switched per id: an id in disabled answers FALSE whatever the control would say, and
// other ids fall through to the control's own rule. The using-declarations make the base's drag
// handlers callable from a test, and keep its other IsTokenEnabled overloads visible, which the
// override would otherwise hide.
class RightsCtrl : public CMmCtrl {
public:
    std::set<UINT> disabled;
    BOOL IsTokenEnabled(UINT id) const override
    {
        return disabled.count(id) ? FALSE : CMmCtrl::IsTokenEnabled(id);
    }
    using CMmCtrl::IsTokenEnabled;
    using CMmCtrl::OnDragOver;
    using CMmCtrl::OnDrop;
};

using CtrlHost = Testing::ControlHost<RightsCtrl>;

inline V text(const QString& s)
{
    return V::fromString(s);
}
inline V number(LONG n)
{
    return V::fromLong(n);
}
inline V real(double d)
{
    return V::fromDouble(d);
}
// A by-reference argument of type vt pointing at p.
template <class T> V ref(VARTYPE vt, T* p)
{
    // The variant stores only the address, so the pointed-to variable must outlive the call that
    // uses it. A null p still carries its type, which is how create() passes "no array".
    V v;
    v.vt = VARTYPE(VT_BYREF | vt);
    v.byref = p;
    return v;
}

// DataUpdated's arguments as one record.
struct Update {
    // The defaulted comparison and the stream operator below let a test compare whole lists of
    // updates and print the ones that differ.
    SHORT table, method;
    QString dataset, history;
    SHORT category;
    bool operator==(const Update&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Update& u)
{
    return os << u.table << " " << u.method << " " << u.dataset.toStdString() << " ["
              << u.history.toStdString() << "] " << u.category;
}
inline std::vector<Update> updates(const QSignalSpy& spy)
{
    // Each recorded emission is a list of five arguments in signal order. The numbers are read as
    // int and narrowed to SHORT to match the record.
    std::vector<Update> out;
    for (const QList<QVariant>& a : spy)
        out.push_back({SHORT(a[0].toInt()), SHORT(a[1].toInt()), a[2].toString(), a[3].toString(),
                       SHORT(a[4].toInt())});
    return out;
}

class CtrlTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        // Expected texts use a decimal point, so the default locale is fixed here instead of taken
        // from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<CtrlHost>(QSize(640, 380), QRect(0, 0, 620, 360));
        ctrl = host->control;
        undo = Testing::FakeUndoManager::create();
        ASSERT_EQ(ctrl->InitUndoRedo(undo.get(), 7), S_OK);
    }
    void TearDown() override
    {
        // The control goes first, while the undo manager it was given in SetUp still exists.
        host.reset();
        undo = nullptr;
        QLocale::setDefault(QLocale::c());
        ClassTest::TearDown();
    }
    HRESULT call(DISPID id, std::initializer_list<const VARIANT*> args, V* result = nullptr)
    {
        return TevOcx::InvokeMember(host->ref.get(), id, DISPATCH_METHOD, args, result);
    }
    // A member's BOOL (or short) answer.
    LONG answer(DISPID id, std::initializer_list<const VARIANT*> args)
    {
        // A BOOL and a short arrive as different variant types, so both are converted to VT_I4
        // before lVal is read. The checks are EXPECT ones because ASSERT cannot be used in a
        // function that returns a value.
        V result;
        EXPECT_EQ(call(id, args, &result), S_OK) << id;
        V asLong;
        EXPECT_EQ(VariantChangeType(&asLong, &result, 0, VT_I4), S_OK) << id;
        return asLong.lVal;
    }
    LONG create(SHORT table, const QString& name)
    {
        // Typed null references stand for "no flags" and "no starting results". One variant can
        // fill all five result arguments because it points at nothing.
        V t = number(table), n = text(name), noFlags = ref(VT_I4, static_cast<LONG*>(nullptr)),
          none = ref(VT_R8, static_cast<double*>(nullptr));
        return answer(DISPID_MM_CREATEDATA, {&t, &n, &noFlags, &none, &none, &none, &none, &none});
    }
    LONG add(SHORT table, const QString& set, const QString& row, double s, double i, double v, LONG w = 1)
    {
        V a = number(table), b = text(set), c = text(row), d = real(s), e = real(i), f = real(v),
          g = number(w);
        return answer(DISPID_MM_ADDACTIVITYDATA, {&a, &b, &c, &d, &e, &f, &g});
    }
    void addSetATo(SHORT table, const QString& set, int count = 5)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(add(table, set, QStringLiteral("r%1").arg(i + 1), kSetAS[i], 0, kSetAV[i]));
    }
    // The undo list's descriptions, newest first.
    QStringList undoDescriptions()
    {
        QStringList out;
        for (const auto& e : undo->undoList()) {
            QString d;
            e.task->GetDescription(&d);
            out << d;
        }
        return out;
    }
    // Position 0 is the newest entry. The manager answers with an optional, and an empty one
    // counts as success.
    HRESULT undoNewest() { return undo->manager().undoTo(nullptr, 0).value_or(S_OK); }
    HRESULT redoNewest() { return undo->manager().redoTo(nullptr, 0).value_or(S_OK); }

    std::unique_ptr<CtrlHost> host;
    // Borrowed from host, so it is valid only between SetUp and the reset in TearDown.
    RightsCtrl* ctrl = nullptr;
    ComPtr<Testing::FakeUndoManager> undo;
};

} // namespace MmCtrlTestSupport
