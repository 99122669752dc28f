// What a titled table tells its host: its pages reload on the property its kind names (none: they
// are not told), and becoming the active table marks its caption and raises TableActive.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TablePresentation.h"

#include <optional>

namespace PhotoTbl {

class CTitledTableCtrl;
struct TitledTableKind;

class ORVEXA_EXPORT CTitledPresentation : public CTablePresentation {
public:
    CTitledPresentation(CTitledTableCtrl& table, const TitledTableKind& kind);

    void SetTableActiveState(BOOL active) override;
    void NotifyPagesChanged() override;

private:
    CTitledTableCtrl& m_titled;
    std::optional<DISPID> m_pagesChanged;
};

} // namespace PhotoTbl
