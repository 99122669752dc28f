/*
 * Builds a page of buttons and edit fields that act on the first peak finder control the page
 * finds. Button handlers look the control up at the moment of the click, while the edit fields go
 * through exchangeFields by property id. The layout is built by OnSetPageSite, which
 * DoDataExchange calls itself when that has not happened yet.
 */
#include "Spectro/SpectrumComponents/PeakFinder/DebugPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderShared.h"

#include <QCheckBox>
#include <QGridLayout>

namespace PeakFinder {

// ---- the dialogs ----

CRemovDlg::CRemovDlg(CPeakFinderCtrl& control, QWidget* parent)
    : CRemoveDataDlg({207, 229, QStringLiteral("Remove DataSet"), text(IDS_DEBUG_OK)}, control, parent)
{
}

CASCIIDlg::CASCIIDlg(CPeakFinderCtrl& control, QWidget* parent)
    : CSaveTextDlg({209, 230, 231, 232, 233, 245, text(IDS_DEBUG_OK)}, control, parent)
{
}

// ---- CDebugPPG ----

CDebugPPG::CDebugPPG() : CDebugPage(101, QStringLiteral("PeakFinderDebugPage"), text(IDS_DEBUG_PAGE)) {}

CPeakFinderCtrl* CDebugPPG::control() const
{
    return firstControl<CPeakFinderCtrl>();
}

// The handlers run long after this method, so they call control() again instead of capturing a
// pointer that could have gone stale. Where it gives null, the removing, saving and selecting
// buttons do nothing.
void CDebugPPG::OnSetPageSite()
{
    auto* layout = new QGridLayout(this);
    addButton(layout, IDC_ADD, text(IDS_DEBUG_ADD), 0, 0, [this] { addSpectrumFile(control(), QString()); });
    addButton(layout, IDC_REMOVE, text(IDS_DEBUG_REMOVE), 1, 0, [this] {
        if (CPeakFinderCtrl* c = control()) {
            // The dialog lives on the stack with this page as its Qt parent; it leaves the
            // parent's child list when the block ends, so it is not deleted twice.
            CRemovDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(layout, IDC_REMOVE_ALL, text(IDS_DEBUG_REMOVE_ALL), 2, 0, [this] {
        if (CPeakFinderCtrl* c = control())
            c->RemoveAllData();
    });
    addButton(layout, IDC_SAVE_ASCII, text(IDS_DEBUG_SAVE_ASCII), 3, 0, [this] {
        if (CPeakFinderCtrl* c = control()) {
            CASCIIDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(layout, IDC_SELECT_ALL, text(IDS_DEBUG_SELECT_ALL), 4, 0, [this] {
        if (CPeakFinderCtrl* c = control())
            c->SelectAll();
    });
    // This pointer also tells DoDataExchange that the page has been built.
    m_security = new QCheckBox(text(IDS_DEBUG_SECURITY), this);
    TevUtil::SetControlId(m_security, IDC_SECURITY);
    layout->addWidget(m_security, 0, 1, 1, 2);
    addEdit(layout, IDC_X_TEXT, text(IDS_DEBUG_X_TEXT), 1);
    addEdit(layout, IDC_X_DECIMALS, text(IDS_DEBUG_X_DECIMALS), 2);
    addEdit(layout, IDC_Y_DECIMALS, text(IDS_DEBUG_Y_DECIMALS), 3);
    // Row 5 holds no controls and takes the spare height, which keeps rows 0 to 4 together at the
    // top.
    layout->setRowStretch(5, 1);
}

void CDebugPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The edit fields must exist before values are exchanged with them.
    if (!m_security)
        OnSetPageSite();
    // The security box names a property the peak finder does not have: it changes nothing.
    exchangeFields(pDX,
                   {{IDC_X_TEXT, DISPID_XCOLUMNTEXT, false},
                    {IDC_X_DECIMALS, DISPID_XDECIMALPOINTS, true},
                    {IDC_Y_DECIMALS, DISPID_YDECIMALPOINTS, true}},
                   MB_OK);
}

} // namespace PeakFinder
