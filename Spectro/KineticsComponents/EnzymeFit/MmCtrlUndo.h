// The enzyme analysis control's recorder of undo steps: every record of the tables and the grids
// comes through Record, which first drops the control's steps, so at most one step (and after
// undoing it, one redo step) exists.
#pragma once

#include "Common/TevGrid/GridUndo.h"

namespace EnzymeFit {

class CMmCtrl;

class CMmCtrlUndo final : public TevGrid::ur_callback {
public:
    explicit CMmCtrlUndo(CMmCtrl& control) : m_control(control) {}

    BOOL DoRecord() override;
    void Record(const TevGrid::ur_grid& record) override;

private:
    CMmCtrl& m_control;
};

} // namespace EnzymeFit
