// The kinetics window's printable items: which of them the active pane shows, and the frame's
// answer to its document's question for it.
#include "Spectro/Kinetics/Window/KinePrintItems.h"

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Window/KineChildFrame.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/KineticsGraphView.h"
#include "Spectro/Kinetics/Window/MMTableView.h"
#include "Spectro/Kinetics/Window/MainTableGraphView.h"
#include "Spectro/Kinetics/Window/ManipView.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"

namespace Kinetics {

namespace {

using Source = CKinePrintSource;

// The controls a pane may show, by class; the first match names it.
struct ControlClass {
    const QMetaObject* meta;
    Source::Control control;
};
// Matching goes through inherits, so a subclass of a listed class takes that class's name. A class
// added here that derives from another entry must stand before it, or the base entry would answer
// first.
const ControlClass kControlClasses[] = {
    {&Spectrum::CSpectrum::staticMetaObject, Source::Graph},
    {&Spectrum::CMethod::staticMetaObject, Source::MethodView},
    {&CEventOcx::staticMetaObject, Source::EventTable},
    {&CEnzymeFit::staticMetaObject, Source::EnzymeTable},
    {&Spectrum::CPeakFinder::staticMetaObject, Source::PeakFinder},
    {&Spectrum::CAreameter::staticMetaObject, Source::AreaMeter},
    {&Spectrum::CPointFinder::staticMetaObject, Source::PointFinder},
    {&Spectrum::CDataList::staticMetaObject, Source::DataList},
    {&CKineMainGrid::staticMetaObject, Source::MainTable},
    {&CActivity::staticMetaObject, Source::ActivityTable},
};

// A null control and one of an unlisted class get different answers because PrintItemOf treats
// them differently on the enzyme graph pane: NoControl still names an item there, OtherControl
// names none.
Source::Control controlOf(const QWidget* control)
{
    if (!control)
        return Source::NoControl;
    for (const ControlClass& c : kControlClasses)
        if (control->metaObject()->inherits(c.meta))
            return c.control;
    return Source::OtherControl;
}

// The operation pane's items by control.
struct OperationItem {
    Source::Control control;
    int item;
};
// The numbers count from 1 and must agree with the order of kPrintItemKeys: the main table's 9
// reaches kPrintItemKeys[8], "Main Table".
constexpr OperationItem kOperationItems[] = {
    {Source::PeakFinder, 1}, {Source::AreaMeter, 2}, {Source::PointFinder, 3},
    {Source::DataList, 4},   {Source::MainTable, 9}, {Source::ActivityTable, 10},
};

// Active (0), overlay (1) or stacked (2); any other tab counts as active.
int graphMode(int mode)
{
    return mode == 1 || mode == 2 ? mode : 0;
}

} // namespace

// A view that matches none of the four casts leaves the pane at OtherPane, and so yields no item.
CKinePrintSource ReadPrintSource(const CKineBaseView& view, const CKinePanes& panes)
{
    Source source;
    source.control = controlOf(view.GetActiveControl());
    if (const auto* graphs = qobject_cast<const CMainTableGraphView*>(&view)) {
        source.pane = Source::TimeCourseGraphPane;
        source.mode = graphs->GetCurrentTab();
    } else if (qobject_cast<const CMMTableView*>(&view)) {
        source.pane = Source::InformationPane;
    } else if (const auto* enzyme = qobject_cast<const CKineticsGraphView*>(&view)) {
        source.pane = Source::EnzymeGraphPane;
        source.mode = enzyme->GetCurrentTab();
    } else if (qobject_cast<const CManipView*>(&view)) {
        source.pane = Source::OperationPane;
    }
    // The enzyme type is read whatever the pane is, since both the information pane and the enzyme
    // graph pane choose by it. The transform and the name are only there to satisfy the call.
    short table = 0, transform = 0;
    QString name;
    if (CEnzymeFit* fit = panes.GetEnzymeTable(); fit && fit->GetActiveTableInfo(table, transform, name))
        source.enzymeType = table;
    return source;
}

int PrintItemOf(const CKinePrintSource& source)
{
    switch (source.pane) {
    case Source::TimeCourseGraphPane:
        return source.control == Source::Graph ? 5 + graphMode(source.mode) : 0;
    case Source::InformationPane:
        switch (source.control) {
        case Source::MethodView:
            return 8;
        case Source::EventTable:
            return 11;
        case Source::EnzymeTable:
            // No answer from the table means no item, while an answer other than 1 or 2 falls back
            // to 12: type 1 gives 13, type 2 gives 14, and type 0 or 5 gives 12.
            if (!source.enzymeType)
                return 0;
            return *source.enzymeType == 1 || *source.enzymeType == 2 ? 12 + *source.enzymeType : 12;
        default:
            return 0;
        }
    case Source::EnzymeGraphPane: {
        const int type = source.enzymeType.value_or(-1);
        // Each type owns three consecutive items from 15 on, one for each tab mode: Hill (2) on
        // the overlay tab (1) gives 15 + 6 + 1 = 22. The range check keeps a missing type (-1) or
        // an unknown one from landing on another item's number.
        if (source.control == Source::Graph)
            return type >= 0 && type <= 2 ? 15 + 3 * type + graphMode(source.mode) : 0;
        // The enzyme view's custom tab reports no active control, so it prints as the active graph
        // of the current type: type 1 gives 18, and a missing or unknown type gives 15.
        if (source.control == Source::NoControl)
            return 15 + 3 * (type == 1 || type == 2 ? type : 0);
        return 0;
    }
    case Source::OperationPane:
        for (const OperationItem& o : kOperationItems)
            if (o.control == source.control)
                return o.item;
        return 0;
    default:
        return 0;
    }
}

QString PrintItemKeyOf(const CKinePrintSource& source)
{
    const int item = PrintItemOf(source);
    return item > 0 ? QString::fromLatin1(kPrintItemKeys[item - 1]) : QString();
}

QString CKineChildFrame::PrintItemKey(const CKinePanes& panes) const
{
    const CKineBaseView* view = GetActiveView();
    return view ? PrintItemKeyOf(ReadPrintSource(*view, panes)) : QString();
}

} // namespace Kinetics
