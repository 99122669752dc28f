// The report clients as the report document keeps them: one group per registered client (the
// container, the instrument bar, the modules), each with the kinds of objects the client lets
// the user insert into a report (its printable items). The document owns the list; it is not
// written to report files.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <QString>

#include <memory>
#include <vector>

namespace ReportMaker {

// One kind of object that a client lets the user insert.
class ORVEXA_EXPORT CPrintableItem {
public:
    LONG m_kind = 0;                      // the client's value (for example 1 or 28)
    Platform::Com::Variant m_secondNames; // an array of BSTR, or empty; taken over from the client
    GUID m_itemId{};                      // the class id of the control the item inserts
    Platform::Com::Variant m_firstNames;  // likewise
    UINT m_commandId = 0;                 // the tool box's command for the item (0: none)
    QString m_prompt;                     // status text and tool tip, separated by a line break
    QString m_menuText;                   // caption in the client's "Insert Object" submenu
};

// One registered client as a source of printable objects.
class ORVEXA_EXPORT CGroupItem {
public:
    CGroupItem(const GUID& client, QString groupName, QString menuText)
        : m_clientId(client), m_groupName(std::move(groupName)), m_menuText(std::move(menuText))
    {
    }

    GUID m_clientId;
    QString m_groupName;
    std::vector<std::unique_ptr<CPrintableItem>> m_items; // lookups find the first of an id
    QString m_menuText;                                   // the client's submenu caption
};

using CClientGroups = std::vector<std::unique_ptr<CGroupItem>>;

// The first group of the client; null when it has none.
ORVEXA_EXPORT CGroupItem* FindClientGroup(const CClientGroups& groups, const GUID& client);
// The printable item `item` of the group of `group`: its second name list into `first`, its first
// name list into `second` (copies; each out VARIANT is cleared first) and its kind into `value`.
// FALSE, outputs untouched, when there is none.
ORVEXA_EXPORT BOOL FindPrintableItem(const CClientGroups& groups, const GUID& group, const GUID& item,
                                     VARIANT* first, VARIANT* second, DWORD* value);
// The client id of the first group that has a printable item of that id, else the null GUID.
ORVEXA_EXPORT GUID FindGroupOfItem(const CClientGroups& groups, const GUID& item);

} // namespace ReportMaker
