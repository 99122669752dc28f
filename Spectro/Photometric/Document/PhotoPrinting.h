// CPhotoPrinting: the photometric window's print commands (print, print without the dialog, print
// preview) on the pane that has the focus, the context menu's Print and the tables' and curves'
// Print events. A pane's control stands for one printable item; the report generator prints or
// previews the report that the print presets hold for that item. Nothing is printed without a
// report generator, for a control that is no item, or for an item without a report.
//
// It keeps no state: each use works on its document's controls and report generator.
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

class CCmdUI;
class QWidget;

namespace Photometric {

class CPhotoDoc;

class CPhotoPrinting {
public:
    enum Mode : int { ModePrint = 0, ModePrintDirect = 1, ModePreview = 2 };
    using TEVCommand::Id::ID_FILE_PRINT;
    using TEVCommand::Id::ID_FILE_PRINT_DIRECT;
    using TEVCommand::Id::ID_FILE_PRINT_PREVIEW;

    explicit CPhotoPrinting(CPhotoDoc& document) : m_doc(document) {}

    // The item key of one of the document's five display controls or its method text; empty for
    // any other control (also null).
    QString ItemKey(const QWidget* control) const;
    // Prints (mode 0), prints without the print dialog (1) or previews (2) the report of the
    // control's item. 1 when the report generator was handed the report; 0 when nothing printed.
    int PrintPane(QWidget* control, int mode);

    // The three print commands on the control of the active view; FALSE for other ids.
    BOOL OnCommand(UINT id, QWidget* activeControl);
    // Enabled while the user may print reports; FALSE for other ids.
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) const;
    // A table's or curve's Print event prints its pane without the dialog; FALSE for other events.
    BOOL OnControlEvent(UINT control, int number);

private:
    CPhotoDoc& m_doc;
};

} // namespace Photometric
