// The COM face of a module's method page: ITEVMethodText (and whatever further interfaces a page
// kind answers), through which the method text control reads the page's title and its table of
// settings. The face counts its own references, so a host may keep it beyond the page; once the
// page is gone every call answers E_UNEXPECTED. Every call runs with the resources of the module
// that made the page current (the module's state).
//
// A page holds its face in a CMethodPageFace and hands out face.unknown() as its controlling
// IUnknown; the page itself offers GetTitle (char*, int) and GetText (VARIANT*).
#pragma once

#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Resources/Resources.h"

namespace Spectrum {

template <class Page, class... More>
class CMethodPageObject : public Platform::Com::ComObject<ITEVMethodText, More...> {
public:
    explicit CMethodPageObject(Page* page)
        : m_page(page), m_resources(Platform::Resources::currentResourceHandle())
    {
    }

    // Runs f on the page with the module's resources current; E_UNEXPECTED once the page is gone.
    template <class F> HRESULT call(F f)
    {
        if (!m_page)
            return E_UNEXPECTED;
        Platform::Resources::ResourceScope scope(m_resources);
        return f(*m_page);
    }

    HRESULT GetTitle(char* buffer, int size) override
    {
        return call([&](Page& page) { return page.GetTitle(buffer, size); });
    }
    HRESULT GetText(VARIANT* table) override
    {
        return call([&](Page& page) { return page.GetText(table); });
    }

    // The page is going: later calls answer E_UNEXPECTED.
    void detach() { m_page = nullptr; }
    IUnknown* controllingUnknown() { return static_cast<ITEVMethodText*>(this); }

private:
    Page* m_page;
    Platform::Resources::ResourceHandle m_resources;
};

// A page's hold on its face: one reference from the page's construction, the page cut off from
// the face when the hold ends.
template <class Object> class CMethodPageFace {
public:
    template <class Page> explicit CMethodPageFace(Page* page) : m_object(new Object(page))
    {
        m_object->AddRef();
    }
    ~CMethodPageFace()
    {
        m_object->detach();
        m_object->Release();
    }
    CMethodPageFace(const CMethodPageFace&) = delete;
    CMethodPageFace& operator=(const CMethodPageFace&) = delete;

    Object* get() const { return m_object; }
    // The face's controlling IUnknown; no reference added.
    IUnknown* unknown() const { return m_object->controllingUnknown(); }

private:
    Object* m_object;
};

} // namespace Spectrum
