// The photometric module's offers to the report generator: the kinds of object a report may hold
// (tables, graphs, method text, summary and history) with their controls, menu texts, prompts,
// object names and link names, and the registration of a new document's offers.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ITEVReportMaker;

namespace Photometric {

// The object types the module and the report generator exchange (5 is not used).
enum ReportObjectType : int {
    MethodTextObject = 0,
    StandardTableObject = 1,
    SampleTableObject = 2,
    SepTableObject = 3,
    GraphObject = 4,
    SummaryObject = 6,
    HistoryObject = 7,
};

// The interface the report generator reaches a module's objects through.
inline constexpr IID kReportObjectInterfaceId = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");

class CReportObjectList {
public:
    // The class id of the control that draws the object; GUID_NULL for a type outside the table.
    static CLSID GetObjectClassId(int type);
    // The texts of the type; empty for a type outside the table.
    QString GetObjectMenuText(int type) const;
    QString GetObjectPrompt(int type) const;
    // The names as a one-dimensional BSTR array in table order; VT_EMPTY for a type outside the
    // table. The list built last is kept.
    Platform::Com::Variant GetObjectNames(int type);
    Platform::Com::Variant GetLinkNames(int type);
    QString GetModuleName() const;
    QString GetMenuName() const;
    // Whether the first of the link names is not the first link: such a link means the sample graph
    // or the method history of a graph or history object.
    bool IsNotFirstLink(const VARIANT& linkNames) const;

private:
    static Platform::Com::Variant toVariant(const QStringList& names);
    QStringList m_linkNames;
    QStringList m_objectNames;
    LONG m_reserved = 0;
};

// Registers the module and the objects a new document offers with the report generator: the
// client, then in the fixed order standard, sample and SEP tables, summary, method text, history
// and graph (each table, the method text and the graph only when listed in `offered`; summary and
// history always), then the text field group "Active Data File". Answers the first failure.
HRESULT RegisterReportObjects(ITEVReportMaker* reportMaker, const QList<int>& offered);

} // namespace Photometric
