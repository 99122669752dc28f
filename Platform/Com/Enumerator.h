// An enumerator over a fixed list of interface pointers, for any enumerator interface of the usual
// shape (Next, Skip, Reset, Clone). The rules keep the answers that older enumerators give where
// their callers rely on them; the defaults are the usual ones.
#pragma once

#include "Platform/Com/Unknown.h"

#include <algorithm>
#include <new>
#include <vector>

namespace Platform::Com {

struct EnumRules {
    enum class Next {
        AsManyAsLeft, // hands out what is left, S_FALSE when fewer than asked
        AllOrNothing, // fewer left than asked: S_FALSE, nothing handed out, nothing written
    };
    enum class Skip {
        ToTheEnd,    // past the end: stays at the end, S_FALSE
        OntoTheLast, // at or past the end: stays on the last element (an empty list: at 0), S_FALSE
        NotToTheEnd, // reaching or passing the end: stays where it is, S_FALSE
    };
    enum class Clone {
        WhereItStands,
        FromTheStart,
    };
    Next next = Next::AsManyAsLeft;
    Skip skip = Skip::ToTheEnd;
    Clone clone = Clone::WhereItStands;
    HRESULT nullClone = E_POINTER; // Clone's answer to a null out
};

template <class IEnum, class Item>
class Enumerator final : public ComObject<IEnum> {
public:
    Enumerator(std::vector<ComPtr<Item>> items, EnumRules rules, size_t pos = 0)
        : m_items(std::move(items)), m_rules(rules), m_pos(pos)
    {
    }

    HRESULT Next(ULONG count, Item** out, ULONG* fetched) override
    {
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        const size_t left = m_items.size() - std::min(m_pos, m_items.size());
        if (m_rules.next == EnumRules::Next::AllOrNothing && count > left)
            return S_FALSE;
        ULONG n = 0;
        for (; n < count && m_pos < m_items.size(); ++n, ++m_pos)
            out[n] = ComPtr<Item>(m_items[m_pos]).detach();
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t size = m_items.size();
        switch (m_rules.skip) {
        case EnumRules::Skip::ToTheEnd: {
            const size_t left = size - std::min(m_pos, size);
            m_pos += std::min<size_t>(count, left);
            return count <= left ? S_OK : S_FALSE;
        }
        case EnumRules::Skip::OntoTheLast:
            m_pos += count;
            if (m_pos < size)
                return S_OK;
            m_pos = size == 0 ? 0 : size - 1;
            return S_FALSE;
        case EnumRules::Skip::NotToTheEnd:
            if (m_pos + count >= size)
                return S_FALSE;
            m_pos += count;
            return S_OK;
        }
        return E_UNEXPECTED;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnum** out) override
    {
        if (!out)
            return m_rules.nullClone;
        *out = nullptr;
        const size_t pos = m_rules.clone == EnumRules::Clone::FromTheStart ? 0 : m_pos;
        auto* copy = new (std::nothrow) Enumerator(m_items, m_rules, pos);
        if (!copy)
            return E_OUTOFMEMORY;
        *out = ComPtr<IEnum>(copy).detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<Item>> m_items;
    EnumRules m_rules;
    size_t m_pos;
};

// A new enumerator over items (each held by the enumerator), held for the caller.
template <class IEnum, class Item>
ComPtr<IEnum> makeEnumerator(std::vector<ComPtr<Item>> items, EnumRules rules = {})
{
    return ComPtr<IEnum>(new Enumerator<IEnum, Item>(std::move(items), rules));
}

} // namespace Platform::Com
