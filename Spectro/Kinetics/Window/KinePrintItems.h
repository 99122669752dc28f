// The kinetics window's printable items: what the user looks at (the active pane, the control it
// shows, its graph tab and the enzyme table's active table) names one of the 23 items whose
// report the print presets keep, or none. The document's print commands print that item's report.
#pragma once

#include <QString>

#include <optional>

namespace Kinetics {

class CKineBaseView;
class CKinePanes;

struct CKinePrintSource {
    enum Pane { OtherPane, TimeCourseGraphPane, InformationPane, EnzymeGraphPane, OperationPane };
    enum Control {
        NoControl,
        Graph,
        MethodView,
        EventTable,
        EnzymeTable,
        PeakFinder,
        AreaMeter,
        PointFinder,
        DataList,
        MainTable,
        ActivityTable,
        OtherControl
    };
    Pane pane = OtherPane;
    Control control = NoControl;
    // The pane's graph tab: 0 active, 1 overlay, 2 stacked (other values count as active).
    int mode = 0;
    // The enzyme table's active table (0 Michaelis-Menten, 1 inhibitor, 2 Hill); none when the
    // table is missing or does not answer.
    std::optional<int> enzymeType;
};

// What the view shows, with the enzyme type from the document's enzyme table.
CKinePrintSource ReadPrintSource(const CKineBaseView& view, const CKinePanes& panes);
// The item's number (1 to 23, the order of the keys); 0 when the source is no printable item.
int PrintItemOf(const CKinePrintSource& source);
// The item's key; empty for none.
QString PrintItemKeyOf(const CKinePrintSource& source);

} // namespace Kinetics
