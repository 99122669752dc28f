#pragma once

#include "Platform/Com/Unknown.h"

#include <utility>

namespace Platform::Com {

// A class factory whose objects come from a function: for classes built with arguments (a test
// double sharing a log with its test, say), registered with CoRegisterClassObject. make()
// returns a new object holding no reference.
template <class Make> class FunctionClassFactory final : public ComObject<IClassFactory> {
public:
    explicit FunctionClassFactory(Make make) : m_make(std::move(make)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        const ComPtr object(m_make());
        if (!object)
            return E_OUTOFMEMORY;
        return object->QueryInterface(riid, ppv);
    }
    // Registered in the running process, so there is no library to keep loaded.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    Make m_make;
};

template <class Make> ComPtr<IClassFactory> makeClassFactory(Make make)
{
    return ComPtr<IClassFactory>(new FunctionClassFactory<Make>(std::move(make)));
}

} // namespace Platform::Com
