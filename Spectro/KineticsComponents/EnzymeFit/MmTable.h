// The Michaelis-Menten table: activity rows with [S] and v, fitted in each of the four linear
// transforms of the Michaelis-Menten equation (table index 0 of the enzyme analysis control).
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/MmGrid.h"
#include "Spectro/KineticsComponents/EnzymeFit/TableWnd.h"

namespace EnzymeFit {

// The header of the Michaelis-Menten table: the transform and its picture.
class ORVEXA_EXPORT CMmHeader : public CHeaderWnd {
    Q_OBJECT
public:
    using CHeaderWnd::CHeaderWnd;

protected:
    UINT IconIdOf(int transform) const override;
};

class ORVEXA_EXPORT CMmTable : public table_wnd<CMmHeader, CMmGrid, CMmGds> {
    Q_OBJECT
public:
    using table_wnd::table_wnd;

protected:
    CLSID DatasetClassId() const override { return CLSID_MmGds; }
};

} // namespace EnzymeFit
