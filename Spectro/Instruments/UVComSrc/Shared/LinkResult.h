// What an operation of a driver's link object answers: a fault by name (None when it was done) and,
// for a reading, the value read. The drivers' COM members turn it into their HRESULT with toHResult;
// nothing inside the link object deals in HRESULTs.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Base/WinError.h"

#include <cassert>
#include <optional>
#include <utility>

namespace UVCom {

enum class LinkFault {
    None,
    // The instrument refused the command on a link that still works; the answer counts as done
    // (a success code at the COM face) and a reading still carries what the instrument sent.
    Refused,
    NoLink,
    Busy,
    InvalidArgument,
    OutOfMemory,
    Unexpected,
    Timeout,
    Retry,
    Hardware,
    NotAvailable,
    NoCommunication,
    WrongModel,
};

// Done or refused: the operation went through to the instrument.
constexpr bool succeeded(LinkFault fault)
{
    return fault == LinkFault::None || fault == LinkFault::Refused;
}

constexpr HRESULT toHResult(LinkFault fault)
{
    struct Row {
        LinkFault fault;
        HRESULT hr;
    };
    constexpr Row rows[] = {
        {LinkFault::None, S_OK},
        {LinkFault::Refused, INSTR_S_REFUSED},
        {LinkFault::NoLink, E_HANDLE},
        {LinkFault::Busy, INSTR_E_BUSY},
        {LinkFault::InvalidArgument, E_INVALIDARG},
        {LinkFault::OutOfMemory, E_OUTOFMEMORY},
        {LinkFault::Unexpected, E_UNEXPECTED},
        {LinkFault::Timeout, INSTR_E_TIMEOUT},
        {LinkFault::Retry, INSTR_E_RETRY},
        {LinkFault::Hardware, INSTR_E_HARDWARE},
        {LinkFault::NotAvailable, INSTR_E_NOT_AVAILABLE},
        {LinkFault::NoCommunication, INSTR_E_NO_COMMUNICATION},
        {LinkFault::WrongModel, INSTR_E_TYPE},
    };
    for (const Row& row : rows)
        if (row.fault == fault)
            return row.hr;
    return E_UNEXPECTED;
}

constexpr const char* faultName(LinkFault fault)
{
    constexpr const char* names[] = {
        "None",    "Refused", "NoLink",   "Busy",         "InvalidArgument", "OutOfMemory", "Unexpected",
        "Timeout", "Retry",   "Hardware", "NotAvailable", "NoCommunication", "WrongModel"};
    const auto index = static_cast<unsigned>(fault);
    return index < sizeof names / sizeof names[0] ? names[index] : "?";
}

// A reading: the fault and, when the operation got as far as reading it, the value. A value comes
// with None and Refused; a few operations also answer what they had set before they failed (the
// member says so).
template <class T = void> class LinkResult {
public:
    LinkResult(T value) : m_value(std::move(value)) {}
    LinkResult(LinkFault fault) : m_fault(fault) {}
    LinkResult(LinkFault fault, T value) : m_fault(fault), m_value(std::move(value)) {}

    bool ok() const { return m_fault == LinkFault::None; }
    explicit operator bool() const { return ok(); }
    LinkFault fault() const { return m_fault; }
    bool hasValue() const { return m_value.has_value(); }
    const T& value() const
    {
        assert(m_value);
        return *m_value;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

private:
    LinkFault m_fault = LinkFault::None;
    std::optional<T> m_value;
};

template <> class LinkResult<void> {
public:
    LinkResult() = default;
    LinkResult(LinkFault fault) : m_fault(fault) {}

    bool ok() const { return m_fault == LinkFault::None; }
    explicit operator bool() const { return ok(); }
    LinkFault fault() const { return m_fault; }

private:
    LinkFault m_fault = LinkFault::None;
};

using LinkStatus = LinkResult<void>;

template <class T> HRESULT toHResult(const LinkResult<T>& result)
{
    return toHResult(result.fault());
}

// The COM form of a reading: the value goes to *out when the answer carries one and out is given.
template <class T, class Out> HRESULT toHResult(const LinkResult<T>& result, Out* out)
{
    if (out && result.hasValue())
        *out = static_cast<Out>(result.value());
    return toHResult(result.fault());
}

} // namespace UVCom
