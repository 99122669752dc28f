/*
 * Ties three confirmation flags to their check boxes and gives each box its help id; the derived
 * page must have made the boxes under these ids first.
 */
#include "Spectro/ModuleFramework/MiscSettingsBase.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"

namespace Spectrum {

void CMiscSettingsBase::exchangeConfirmations(TevUtil::CDataExchange* pDX)
{
    // pDX carries the direction of the exchange.
    TevUtil::DDX_Check(pDX, IDC_NOTIFY_CONVERTING, m_bNotifyConverting);
    TevUtil::DDX_Check(pDX, IDC_NOTIFY_OVERWRITING, m_bNotifyOverwriting);
    TevUtil::DDX_Check(pDX, IDC_NOTIFY_DELETE, m_bNotifyDelete);
}

void CMiscSettingsBase::setConfirmationHelpIds()
{
    SetDlgItemHelpID(this, IDC_NOTIFY_CONVERTING, 20000);
    SetDlgItemHelpID(this, IDC_NOTIFY_OVERWRITING, 20001);
    SetDlgItemHelpID(this, IDC_NOTIFY_DELETE, 20002);
}

} // namespace Spectrum
