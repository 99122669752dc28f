// CKineBaseView: the base of the kinetics window's four panes. The edit commands go to the hosted
// control the pane shows, Properties fills the container's pinned sheet with it, and a press
// beside it drags the control out as an embedded object. Moving between panes of one window
// leaves the sheet and the undo lists alone; coming from another window updates an open sheet
// and lets the document's undo context go.
//
// The four panes: CManipView (Operation, in ManipView.h), CMainTableGraphView (time-course graph,
// in MainTableGraphView.h), CMMTableView (information, in MMTableView.h) and CKineticsGraphView
// (enzyme graph, in KineticsGraphView.h). Until their controls come they show their caption.
//
// Helpers: RoundToDecimals, GetTimeUnitName, PumpPendingMessage.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include <QPointer>
#include <QWidget>

class CCmdUI;

namespace Kinetics {

class CKineticsDoc;

class CKineBaseView : public QWidget, public Spectrum::IFrameView {
    Q_OBJECT
public:
    CKineBaseView(CKineticsDoc* document, QWidget* parent);
    ~CKineBaseView() override;

    CKineticsDoc* GetDocument() const { return m_document; }
    QObject* viewDocument() const override;
    void OnInitialUpdate() override;

    // The hosted control (or graph) on show; null when none.
    virtual QWidget* GetActiveControl() const { return nullptr; }
    virtual BOOL ApplyDecimals() { return TRUE; }
    virtual BOOL ApplyMiscSettings() { return TRUE; }
    virtual BOOL ApplyMethod() { return TRUE; }
    // Where a drag starts: (0, 0, 3, 3).
    virtual QRect GetDragRect() const { return QRect(0, 0, 3, 3); }
    // The name of what the pane shows, for the property sheet's caption.
    virtual void GetDisplayName(QString& name) const = 0;

    // The view became active (or inactive) in favour of activated; deactivated lost it.
    void OnActivateView(BOOL activate, CKineBaseView* activated, CKineBaseView* deactivated);
    // The control on show in the pinned sheet under "<name> Properties"; with create FALSE an
    // absent sheet is not made.
    void ShowProperties(ULONG count, BOOL create);
    // An open sheet follows the pane.
    void ShowPropertiesIfOpen();

    // Cut, copy, paste, select all and Properties; FALSE for other ids.
    BOOL OnCommand(UINT id);
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) const;
    static bool isViewCommand(UINT id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab from the pane itself goes into the first field of its control.
    bool focusNextPrevChild(bool next) override;
    // The menu key (or Shift+F10) on the pane itself opens its control's menu, as a right click on
    // the control would: a control without a field to take the focus has no other way by keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<CKineticsDoc> m_document;
    int m_bInitialized = 0;
};

// Halves away from zero (the framework's).
using Spectrum::RoundToDecimals;
// 0 "Second", 1 "Minute", 2 "Hour"; empty for any other unit.
void GetTimeUnitName(int unit, QString& name);
// Qt delivers what long loops need on its own; nothing to do.
inline void PumpPendingMessage() {}

} // namespace Kinetics
