// The Michaelis-Menten table's grid: [S], weight and v of each activity row and the row's point in
// the current transform (the X and Y columns, captioned by the transform).
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/MmGridBase.h"

namespace EnzymeFit {

class ORVEXA_EXPORT CMmGrid : public CMmGridBase {
    Q_OBJECT
public:
    CMmGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
            QWidget* parent = nullptr);

    // The X and Y columns' captions of the current transform.
    void UpdateAxisCaptions();

    void SetMethod(int transform) override;
    void InitCols() override;

protected:
    unsigned XKindOf(int transform) const override;
    unsigned YKindOf(int transform) const override;
    std::span<const NumberColumn> NumberColumns() const override;
};

} // namespace EnzymeFit
