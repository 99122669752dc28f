// IUnknown, the smart pointer that holds interfaces, and the base that implements them.
#pragma once

#include "Platform/Com/Guid.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

// Every interface declares its id as a static member `iid`; an interface derived from another
// one other than IUnknown names it as `Base`, so that QueryInterface answers for both.
struct IUnknown {
    static constexpr IID iid = makeGuid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default; // objects die through Release()
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = makeGuid("00000001-0000-0000-C000-000000000046");
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

inline constexpr IID IID_IUnknown = IUnknown::iid;
inline constexpr IID IID_IClassFactory = IClassFactory::iid;

template <class T>
constexpr const IID& uuidOf()
{
    return T::iid;
}
#define __uuidof(T) (::uuidOf<std::remove_cvref_t<std::remove_pointer_t<T>>>())

namespace Platform::Com {

// Counts the live objects and the locks of one library, for DllCanUnloadNow.
class ORVEXA_EXPORT ServerModule {
public:
    void objectCreated() { ++m_objects; }
    void objectDestroyed() { --m_objects; }
    void lock() { ++m_locks; }
    void unlock() { --m_locks; }
    long objects() const { return m_objects; }
    long locks() const { return m_locks; }
    bool canUnload() const { return m_objects == 0 && m_locks == 0; }

private:
    std::atomic<long> m_objects{0};
    std::atomic<long> m_locks{0};
};

// The module of the library being compiled. Each COM server library defines its own with
// ORVEXA_COM_SERVER_MODULE() (its symbols are hidden, so it binds to that one); everything else
// shares the one in the Com library.
ServerModule& thisModule();

} // namespace Platform::Com

#define ORVEXA_COM_SERVER_MODULE()                                                              \
    namespace Platform::Com {                                                                   \
    ServerModule& thisModule()                                                                  \
    {                                                                                           \
        static ServerModule module;                                                             \
        return module;                                                                          \
    }                                                                                           \
    }

// A reference-counted pointer to an interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get()))
    {
    }
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over a reference the caller already holds.
    static ComPtr attach(T* p)
    {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    T* detach() { return std::exchange(m_p, nullptr); }
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out parameters: releases what is held and gives the slot.
    T** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    template <class U>
    HRESULT queryInterface(ComPtr<U>& out) const
    {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(U::iid, out.putVoid());
    }
    template <class U>
    ComPtr<U> as() const
    {
        ComPtr<U> out;
        queryInterface(out);
        return out;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

namespace Platform::Com {

namespace detail {
template <class I>
concept HasBase = requires { typename I::Base; };

template <class I, class Self>
void* castTo(Self* self, REFIID riid)
{
    if (riid == I::iid)
        return static_cast<I*>(self);
    if constexpr (HasBase<I>)
        return castTo<typename I::Base>(static_cast<I*>(self), riid);
    return nullptr;
}
} // namespace detail

// Implements IUnknown for the listed interfaces (and their Base interfaces) with a thread-safe
// reference count that starts at zero, and counts itself in thisModule().
template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    ComObject() { thisModule().objectCreated(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        void* p = nullptr;
        if (riid == IUnknown::iid)
            p = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            p = findInterface(riid);
        if (!p)
            p = queryExtraInterface(riid);
        *ppv = p;
        if (!p)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    ULONG refCount() const { return m_refs; }
    IUnknown* unknown() { return static_cast<First*>(this); }

protected:
    virtual ~ComObject() { thisModule().objectDestroyed(); }
    // Derived classes answer further interfaces here (without AddRef).
    virtual void* queryExtraInterface(REFIID) { return nullptr; }

private:
    void* findInterface(REFIID riid)
    {
        void* p = detail::castTo<First>(static_cast<First*>(this), riid);
        ((p = p ? p : detail::castTo<Rest>(static_cast<Rest*>(this), riid)), ...);
        return p;
    }
    std::atomic<ULONG> m_refs{0};
};

// Creates an object and holds it by its first interface (or by I).
template <class T, class... Args>
ComPtr<T> makeObject(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// A class factory for a default-constructible class. Most objects start with no reference;
// a class whose objects start holding one reference of their own sets StartsWithReference.
template <class T, bool StartsWithReference = false>
class ClassFactory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* object = new (std::nothrow) T();
        if (!object)
            return E_OUTOFMEMORY;
        if constexpr (!StartsWithReference)
            object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            thisModule().lock();
        else
            thisModule().unlock();
        return S_OK;
    }
};

} // namespace Platform::Com
