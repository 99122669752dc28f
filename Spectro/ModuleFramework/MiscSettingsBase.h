// CMiscSettingsBase: what the measuring modules' "Misc." settings pages share: the three
// confirmations (before a file is converted, before one is overwritten, before data is deleted
// from memory), their check boxes' ids and help, and their exchange with the page. The module
// makes the boxes with its own texts and keeps the values in its settings.
#pragma once

#include "Common/TevUI/CSHelp.h"

namespace Spectrum {

class ORVEXA_EXPORT CMiscSettingsBase : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : int {
        IDC_NOTIFY_OVERWRITING = 1026,
        IDC_NOTIFY_CONVERTING = 1032,
        IDC_NOTIFY_DELETE = 1035,
    };
    using CCSHelpPPG::CCSHelpPPG;

    // 1: ask first.
    int m_bNotifyConverting = 1;
    int m_bNotifyOverwriting = 1;
    int m_bNotifyDelete = 1;

protected:
    void exchangeConfirmations(TevUtil::CDataExchange* pDX);
    void setConfirmationHelpIds();
};

} // namespace Spectrum
