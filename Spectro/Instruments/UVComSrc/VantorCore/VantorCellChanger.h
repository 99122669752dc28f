// The multi-cell changer of the newer-generation link: its type, initialisation, position and
// moves. A collaborator of the link object over the shared exchange core.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"

class CVantorCellChanger : public CVantorLinkUser {
public:
    using CVantorLinkUser::CVantorLinkUser;

    // The instrument's multi-cell type for an attachment type 1..6 (0 for any other).
    static int MultiCellTypeOf(int attachmentType);

    LinkStatus InitializeMultiCell(int attachmentType);
    LinkResult<int> GetMultiCellType();
    LinkStatus MoveToCell(int cell);
    // The changer's cell (the instrument's answer); Hardware without a changer. Every answer past
    // the link checks carries a cell (0 unless the instrument sent one).
    LinkResult<int> GetCellPosition();
};
