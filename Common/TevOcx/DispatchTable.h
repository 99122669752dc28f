// A control's dispatch members declared once, as a table of rows (id, name, argument types,
// member). The table answers Invoke and GetIDsOfNames and checks every call before a member runs:
// an id not in the table gives DISP_E_MEMBERNOTFOUND, a wrong number of arguments
// DISP_E_BADPARAMCOUNT, an argument that cannot be read as its type DISP_E_TYPEMISMATCH.
//
//   using Table = TevOcx::DispatchTable<CMyControl>;
//   const Table& CMyControl::dispatchTable()
//   {
//       static const Table table{
//           Table::method<&CMyControl::SetTitle>(DISPID_SETTITLE, "SetTitle"),
//           Table::property<&CMyControl::GetGrid, &CMyControl::SetGrid>(DISPID_GRID, "Grid"),
//       };
//       return table;
//   }
//   HRESULT CMyControl::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result)
//   {
//       if (dispatchTable().contains(id))
//           return dispatchTable().Invoke(*this, id, flags, params, result);
//       return CTevOleControl::Invoke(id, flags, params, result); // the stock properties
//   }
//
// The argument types follow from the member's C++ parameters (DispatchArg below):
//   const char*                    VT_BSTR, handed over as UTF-8 (numbers convert to text)
//   SHORT, LONG (and BOOL), double VT_I2, VT_I4, VT_R8 (anything VariantChangeType converts)
//   SHORT*, LONG*, double*, const double*  VT_BYREF | VT_I2, VT_I4 or VT_R8 (the pointer may be null)
//   VARIANT*                       VT_BYREF | VT_VARIANT: the caller's VARIANT, filled by the member
//   IUnknown*, an interface I*     VT_UNKNOWN or VT_DISPATCH (empty for none), queried for I
//   IUnknown**                     VT_BYREF | VT_UNKNOWN
//   const QStringList&             VT_ARRAY | VT_BSTR (directly or through a VARIANT reference)
//   const QString&                 VT_BSTR as a QString (numbers convert to text)
//   QString*                       VT_BYREF | VT_BSTR: the caller's string, replaced after the call
//   const VARIANT&                 any VARIANT, a copy (a VARIANT reference is followed)
//   QStringList*, std::vector<double>*  VT_BYREF | VT_VARIANT: receives a new array that the
//                                  caller owns, written only when the member answers nonzero
// A result of BOOL or LONG is answered as VT_I4, SHORT as VT_I2, double as VT_R8, QString as
// VT_BSTR, a Platform::Com::Variant as itself (copied); void answers
// nothing. A property row answers DISPATCH_PROPERTYGET (no arguments) from its getter and any
// other call with one argument through its setter.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace TevOcx {

inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr DISPID DISPID_UNKNOWN = -1;

// One call's arguments in their declared order (DISPPARAMS holds them last first) and its result.
class ORVEXA_EXPORT DispatchCall {
public:
    DispatchCall(DISPPARAMS* params, VARIANT* result) : m_params(params), m_result(result) {}
    UINT count() const { return m_params && m_params->rgvarg ? m_params->cArgs : 0; }
    const VARIANT& arg(UINT i) const { return m_params->rgvarg[m_params->cArgs - 1 - i]; }
    HRESULT answer(LONG value) const;
    HRESULT answer(SHORT value) const;
    HRESULT answer(double value) const;
    HRESULT answer(const QString& value) const;
    HRESULT answer(const VARIANT& value) const;

private:
    DISPPARAMS* m_params;
    VARIANT* m_result;
};

// Readers of one argument; each answers S_OK or the failure Invoke reports.
ORVEXA_EXPORT HRESULT ReadDispatchText(const VARIANT& v, QByteArray& out);
ORVEXA_EXPORT HRESULT ReadDispatchShort(const VARIANT& v, SHORT& out);
ORVEXA_EXPORT HRESULT ReadDispatchLong(const VARIANT& v, LONG& out);
ORVEXA_EXPORT HRESULT ReadDispatchDouble(const VARIANT& v, double& out);
ORVEXA_EXPORT HRESULT ReadDispatchTexts(const VARIANT& v, QStringList& out);
ORVEXA_EXPORT HRESULT ReadDispatchObject(const VARIANT& v, IUnknown*& out);
ORVEXA_EXPORT HRESULT ReadDispatchVariant(const VARIANT& v, Platform::Com::Variant& out);
// The pointer of a by-reference argument of exactly type VT_BYREF | vt.
ORVEXA_EXPORT HRESULT ReadDispatchReference(const VARIANT& v, VARTYPE vt, void*& out);
// The VARIANT an out argument (VT_BYREF | VT_VARIANT) points to; never null on success.
ORVEXA_EXPORT HRESULT ReadDispatchOutVariant(const VARIANT& v, VARIANT*& out);
// Makes out a new VT_ARRAY | VT_R8 or VT_ARRAY | VT_BSTR value (what it held is cleared).
ORVEXA_EXPORT HRESULT WriteDispatchDoubles(VARIANT* out, const std::vector<double>& values);
ORVEXA_EXPORT HRESULT WriteDispatchTexts(VARIANT* out, const QStringList& values);
// Replaces the string a VT_BYREF | VT_BSTR argument points to.
ORVEXA_EXPORT HRESULT WriteDispatchString(BSTR* out, const QString& value);

// How an argument of C++ type T travels: its VARTYPE, read before the call, written back after it.
template <class T> struct DispatchArg;

template <> struct DispatchArg<const char*> {
    static constexpr VARTYPE type = VT_BSTR;
    QByteArray value;
    HRESULT read(const VARIANT& v) { return ReadDispatchText(v, value); }
    const char* get() { return value.constData(); }
};

template <> struct DispatchArg<QString> {
    static constexpr VARTYPE type = VT_BSTR;
    QString value;
    HRESULT read(const VARIANT& v)
    {
        QByteArray text;
        const HRESULT hr = ReadDispatchText(v, text);
        value = QString::fromUtf8(text);
        return hr;
    }
    const QString& get() { return value; }
};

template <> struct DispatchArg<QString*> {
    static constexpr VARTYPE type = VT_BYREF | VT_BSTR;
    BSTR* target = nullptr;
    QString value;
    HRESULT read(const VARIANT& v)
    {
        void* p = nullptr;
        const HRESULT hr = ReadDispatchReference(v, VT_BSTR, p);
        target = static_cast<BSTR*>(p);
        return hr;
    }
    QString* get() { return &value; }
    HRESULT write() { return WriteDispatchString(target, value); }
};

template <> struct DispatchArg<VARIANT> {
    static constexpr VARTYPE type = VT_VARIANT;
    Platform::Com::Variant value;
    HRESULT read(const VARIANT& v) { return ReadDispatchVariant(v, value); }
    const VARIANT& get() { return value; }
};

template <> struct DispatchArg<SHORT> {
    static constexpr VARTYPE type = VT_I2;
    SHORT value = 0;
    HRESULT read(const VARIANT& v) { return ReadDispatchShort(v, value); }
    SHORT get() { return value; }
};

template <> struct DispatchArg<LONG> {
    static constexpr VARTYPE type = VT_I4;
    LONG value = 0;
    HRESULT read(const VARIANT& v) { return ReadDispatchLong(v, value); }
    LONG get() { return value; }
};

template <> struct DispatchArg<double> {
    static constexpr VARTYPE type = VT_R8;
    double value = 0;
    HRESULT read(const VARIANT& v) { return ReadDispatchDouble(v, value); }
    double get() { return value; }
};

// By-reference scalars: the member reads or writes the caller's value itself.
template <class T, VARTYPE Vt> struct DispatchReference {
    static constexpr VARTYPE type = VT_BYREF | Vt;
    T* value = nullptr;
    HRESULT read(const VARIANT& v)
    {
        void* p = nullptr;
        const HRESULT hr = ReadDispatchReference(v, Vt, p);
        value = static_cast<T*>(p);
        return hr;
    }
    T* get() { return value; }
};
template <> struct DispatchArg<LONG*> : DispatchReference<LONG, VT_I4> {
};
template <> struct DispatchArg<double*> : DispatchReference<double, VT_R8> {
};
template <> struct DispatchArg<const double*> : DispatchReference<double, VT_R8> {
};
template <> struct DispatchArg<IUnknown**> : DispatchReference<IUnknown*, VT_UNKNOWN> {
};
template <> struct DispatchArg<SHORT*> : DispatchReference<SHORT, VT_I2> {
};

// A VARIANT the member fills itself (VT_BYREF | VT_VARIANT).
template <> struct DispatchArg<VARIANT*> {
    static constexpr VARTYPE type = VT_BYREF | VT_VARIANT;
    VARIANT* value = nullptr;
    HRESULT read(const VARIANT& v) { return ReadDispatchOutVariant(v, value); }
    VARIANT* get() { return value; }
};

template <> struct DispatchArg<IUnknown*> {
    static constexpr VARTYPE type = VT_UNKNOWN;
    IUnknown* value = nullptr;
    HRESULT read(const VARIANT& v) { return ReadDispatchObject(v, value); }
    IUnknown* get() { return value; }
};

// An interface other than IUnknown: the object given is asked for it.
template <class I>
requires(std::is_base_of_v<IUnknown, I> && !std::is_same_v<I, IUnknown>) struct DispatchArg<I*> {
    static constexpr VARTYPE type = VT_UNKNOWN;
    ComPtr<I> value;
    HRESULT read(const VARIANT& v)
    {
        IUnknown* object = nullptr;
        if (const HRESULT hr = ReadDispatchObject(v, object); FAILED(hr))
            return hr;
        if (object && FAILED(object->QueryInterface(I::iid, reinterpret_cast<void**>(value.put()))))
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
    I* get() { return value.get(); }
};

template <> struct DispatchArg<QStringList> {
    static constexpr VARTYPE type = VT_ARRAY | VT_BSTR;
    QStringList value;
    HRESULT read(const VARIANT& v) { return ReadDispatchTexts(v, value); }
    const QStringList& get() { return value; }
};

// Out arrays: the member fills a C++ container, which then becomes the caller's new array.
template <class T, HRESULT (*Write)(VARIANT*, const T&)> struct DispatchOutArray {
    static constexpr VARTYPE type = VT_BYREF | VT_VARIANT;
    VARIANT* target = nullptr;
    T value;
    HRESULT read(const VARIANT& v) { return ReadDispatchOutVariant(v, target); }
    T* get() { return &value; }
    HRESULT write() { return Write(target, value); }
};
template <>
struct DispatchArg<std::vector<double>*> : DispatchOutArray<std::vector<double>, &WriteDispatchDoubles> {
};
template <> struct DispatchArg<QStringList*> : DispatchOutArray<QStringList, &WriteDispatchTexts> {
};

template <class T> using DispatchArgOf = DispatchArg<std::remove_cvref_t<T>>;

template <class... A>
inline constexpr std::array<VARTYPE, sizeof...(A)> kDispatchArgTypes{DispatchArgOf<A>::type...};

enum class DispatchKind { Method, Property };

// One row of a control's table.
template <class Control> struct DispatchMember {
    DISPID id;
    const char* name;
    DispatchKind kind;
    std::span<const VARTYPE> args; // a method's arguments; a property's value
    HRESULT (*invoke)(Control& control, WORD flags, DispatchCall& call);
};

namespace Detail {

template <class A> HRESULT writeBack(A& arg)
{
    if constexpr (requires { arg.write(); })
        return arg.write();
    else
        return S_OK;
}

template <class R> HRESULT answer(DispatchCall& call, const R& value)
{
    if constexpr (std::is_base_of_v<VARIANT, R>)
        return call.answer(static_cast<const VARIANT&>(value));
    else if constexpr (std::is_same_v<R, SHORT> || std::is_same_v<R, double> || std::is_same_v<R, QString>)
        return call.answer(value);
    else
        return call.answer(LONG(value));
}

// Reads every argument, calls the member, writes the out arguments back when it succeeded: a
// result that converts to true, or, for a member answering an SCODE (zeroSucceeds), a result of 0.
template <class R, class... A> struct MemberShape {
};

template <class Control, class M, class R, class... A, size_t... I>
HRESULT invokeMember(Control& control, M member, MemberShape<R, A...>, DispatchCall& call,
                     std::index_sequence<I...>, bool zeroSucceeds)
{
    std::tuple<DispatchArgOf<A>...> args;
    HRESULT hr = S_OK;
    // Each fold runs over the arguments in order and stops at the first that fails.
    (void)((SUCCEEDED(hr = std::get<I>(args).read(call.arg(UINT(I))))) && ...);
    if (FAILED(hr))
        return hr;
    if constexpr (std::is_void_v<R>) {
        (control.*member)(std::get<I>(args).get()...);
        (void)((SUCCEEDED(hr = writeBack(std::get<I>(args)))) && ...);
        return hr;
    } else {
        const R result = (control.*member)(std::get<I>(args).get()...);
        bool succeeded = true;
        if constexpr (std::is_convertible_v<R, bool>)
            succeeded = zeroSucceeds ? !bool(result) : bool(result);
        if (succeeded)
            (void)((SUCCEEDED(hr = writeBack(std::get<I>(args)))) && ...);
        return FAILED(hr) ? hr : answer(call, result);
    }
}

template <class Control, class Object, class R, class... A>
HRESULT invokeMember(Control& control, R (Object::*member)(A...), DispatchCall& call,
                     bool zeroSucceeds = false)
{
    return invokeMember(control, member, MemberShape<R, A...>{}, call, std::index_sequence_for<A...>{},
                        zeroSucceeds);
}

template <class Control, class Object, class R, class... A>
HRESULT invokeMember(Control& control, R (Object::*member)(A...) const, DispatchCall& call,
                     bool zeroSucceeds = false)
{
    return invokeMember(control, member, MemberShape<R, A...>{}, call, std::index_sequence_for<A...>{},
                        zeroSucceeds);
}

template <class M> struct Signature;
template <class Object, class R, class... A> struct Signature<R (Object::*)(A...)> {
    static constexpr std::span<const VARTYPE> args{kDispatchArgTypes<A...>};
};
template <class Object, class R, class... A> struct Signature<R (Object::*)(A...) const> {
    static constexpr std::span<const VARTYPE> args{kDispatchArgTypes<A...>};
};

} // namespace Detail

template <class Control> class DispatchTable {
public:
    using Member = DispatchMember<Control>;
    // The class of the part that the control's member Part hands out.
    template <auto Part> using PartOf = std::remove_reference_t<decltype((std::declval<Control&>().*Part)())>;

    DispatchTable(std::initializer_list<Member> members) : m_members(members) {}

    // A method: the member's parameters are the arguments, its result the answer.
    template <auto M> static Member method(DISPID id, const char* name)
    {
        return {id, name, DispatchKind::Method, Detail::Signature<decltype(M)>::args,
                [](Control& control, WORD, DispatchCall& call) -> HRESULT {
                    return Detail::invokeMember(control, M, call);
                }};
    }

    // A method of a part the control holds; Part is the control's member that hands out the part.
    template <auto Part, auto M> static Member partMethod(DISPID id, const char* name)
    {
        return {id, name, DispatchKind::Method, Detail::Signature<decltype(M)>::args,
                [](Control& control, WORD, DispatchCall& call) -> HRESULT {
                    return Detail::invokeMember((control.*Part)(), M, call);
                }};
    }

    // A row of a part's own table (a property, a method answering an SCODE, ...), answered by the
    // part that the control's member Part hands out.
    template <auto Part, auto Row> static Member onPart(DISPID id, const char* name)
    {
        const auto row = Row(id, name);
        return {id, name, row.kind, row.args,
                [](Control& control, WORD flags, DispatchCall& call) -> HRESULT {
                    return Row(0, nullptr).invoke((control.*Part)(), flags, call);
                }};
    }

    // A property of a part the control holds.
    template <auto Part, auto Get, auto Put> static Member partProperty(DISPID id, const char* name)
    {
        return onPart<Part, &DispatchTable<PartOf<Part>>::template property<Get, Put>>(id, name);
    }

    // A method of a part answering an SCODE (see scodeMethod).
    template <auto Part, auto M> static Member partScodeMethod(DISPID id, const char* name)
    {
        return onPart<Part, &DispatchTable<PartOf<Part>>::template scodeMethod<M>>(id, name);
    }

    // A method answering an SCODE: 0 is its success, after which its out arguments are written.
    template <auto M> static Member scodeMethod(DISPID id, const char* name)
    {
        return {id, name, DispatchKind::Method, Detail::Signature<decltype(M)>::args,
                [](Control& control, WORD, DispatchCall& call) -> HRESULT {
                    return Detail::invokeMember(control, M, call, true);
                }};
    }

    // A property with a getter (no arguments) and a setter (one).
    template <auto Get, auto Put> static Member property(DISPID id, const char* name)
    {
        return {id, name, DispatchKind::Property, Detail::Signature<decltype(Put)>::args,
                [](Control& control, WORD flags, DispatchCall& call) -> HRESULT {
                    if (flags & DISPATCH_PROPERTYGET)
                        return call.count() == 0 ? Detail::invokeMember(control, Get, call)
                                                 : DISP_E_BADPARAMCOUNT;
                    return call.count() == 1 ? Detail::invokeMember(control, Put, call)
                                             : DISP_E_BADPARAMCOUNT;
                }};
    }

    std::span<const Member> members() const { return m_members; }
    const Member* find(DISPID id) const
    {
        for (const Member& m : m_members)
            if (m.id == id)
                return &m;
        return nullptr;
    }
    bool contains(DISPID id) const { return find(id) != nullptr; }

    HRESULT Invoke(Control& control, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) const
    {
        const Member* m = find(id);
        if (!m)
            return DISP_E_MEMBERNOTFOUND;
        DispatchCall call(params, result);
        if (m->kind == DispatchKind::Method && call.count() != m->args.size())
            return DISP_E_BADPARAMCOUNT;
        return m->invoke(control, flags, call);
    }

    // Names are matched without regard to case. Only the member's own name is known: further
    // names (of parameters) get DISPID_UNKNOWN and the answer DISP_E_UNKNOWNNAME.
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids) const
    {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        const QString wanted = QString::fromUtf16(names[0]);
        for (const Member& m : m_members)
            if (wanted.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                ids[0] = m.id;
        return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }

private:
    std::vector<Member> m_members;
};

} // namespace TevOcx
