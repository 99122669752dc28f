// CSecurityPropertySheet: the security administration. One button, "閉じる(&C)", at the right edge;
// every way of closing ends the sheet the same way (the store commits what the pages changed).
#pragma once

#include "Common/TevUI/CSHelp.h"

namespace Security {

class CSecurityPropertySheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    CSecurityPropertySheet();

protected:
    BOOL OnInitDialog() override;

private:
    void placeCloseButton();
};

} // namespace Security
