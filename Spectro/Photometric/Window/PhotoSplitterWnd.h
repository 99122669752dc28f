// The photometric frame's 2 x 2 splitter.
#pragma once

#include "Spectro/ModuleFramework/VariableSplitter.h"

namespace Photometric {

// The views in the panes belong to the frame's document windows, not to the splitter's slots: the
// splitter lets go of every occupied pane before its own state goes, so nothing that runs while
// the views are torn down finds them still placed.
class CPhotoSplitterWnd : public Spectrum::CVariableSplitterWnd {
    Q_OBJECT
public:
    using CVariableSplitterWnd::CVariableSplitterWnd;
    ~CPhotoSplitterWnd() override;
};

} // namespace Photometric
