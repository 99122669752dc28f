/*
 * Looks up report clients and their printable items by id, scanning the lists in order so that the
 * first match wins. One direction narrows to a client's group and then to an item in it; the other
 * starts from an item's id and yields the client.
 */
#include "Report/ReportMaker/ReportClients.h"

namespace ReportMaker {

CGroupItem* FindClientGroup(const CClientGroups& groups, const GUID& client)
{
    for (const std::unique_ptr<CGroupItem>& g : groups)
        if (g->m_clientId == client)
            return g.get();
    return nullptr;
}

BOOL FindPrintableItem(const CClientGroups& groups, const GUID& group, const GUID& item, VARIANT* first,
                       VARIANT* second, DWORD* value)
{
    const CGroupItem* g = FindClientGroup(groups, group);
    if (!g)
        return FALSE;
    for (const std::unique_ptr<CPrintableItem>& p : g->m_items) {
        if (p->m_itemId != item)
            continue;
        // Each output is optional, and a null pointer skips it. A VARIANT passed in must be
        // initialised, because it is cleared before the copy.
        if (first) {
            VariantClear(first);
            VariantCopy(first, &p->m_secondNames);
        }
        if (second) {
            VariantClear(second);
            VariantCopy(second, &p->m_firstNames);
        }
        if (value)
            *value = DWORD(p->m_kind);
        return TRUE;
    }
    return FALSE;
}

GUID FindGroupOfItem(const CClientGroups& groups, const GUID& item)
{
    for (const std::unique_ptr<CGroupItem>& g : groups)
        for (const std::unique_ptr<CPrintableItem>& p : g->m_items)
            if (p->m_itemId == item)
                return g->m_clientId;
    return GUID_NULL;
}

} // namespace ReportMaker
