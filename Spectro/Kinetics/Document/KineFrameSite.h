// What the kinetics document asks of the window it works in (the kinetics child frame implements
// it): the instrument tool bar's run state, the refresh of the views after a new method, the
// printable item the user looks at, and the window itself as the parent of the method sheet and the
// receiver of the measurements' end messages. Being one also marks the kinetics child frame among
// the main window's children. Every answer has a default, so a window that shows none of these
// needs to give none.
//
// KineInstrumentState: the run states and accessories the instrument tool bar shows.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class QWidget;

namespace Kinetics {

class CKinePanes;

struct KineInstrumentState {
    enum State { NotConnected = 0, Idle = 1, TimeCourse = 2, Baseline = 3, CellBlank = 4 };
    enum Accessory { NoAccessory = 0, CellChanger = 1, Sipper = 2 };
};

class CKineFrameSite {
public:
    virtual ~CKineFrameSite();

    // The instrument tool bar's run state (KineInstrumentState), the instrument's sub-state and
    // its accessory. Without a tool bar nothing is kept and the state reads as left.
    virtual void SetInstrumentState(int state, int subState, int accessory);
    virtual void GetInstrumentState(int& state, int& subState, int& accessory) const;
    // The views take the method the sheet now holds; TRUE without views.
    virtual BOOL ApplyMethodToViews();
    // The key of the printable item of the active pane, the enzyme type read through the panes;
    // empty without an active pane or an item there.
    virtual QString PrintItemKey(const CKinePanes& panes) const;
    // The window: the method sheet's parent and the target of the measurements' end messages.
    virtual QWidget* FrameWindow();
};

} // namespace Kinetics
