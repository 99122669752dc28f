/*
 * Lets a maintainer drive a live data list control by hand. The buttons call the control directly,
 * either at once or through a small dialog, while the three edits go through the page's property
 * exchange. The layout has to exist before values can be exchanged, so DoDataExchange builds it
 * when OnSetPageSite has not yet run.
 */
#include "Spectro/SpectrumComponents/DataList/DataListDebugPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

#include <QGridLayout>

namespace DataList {

// ---- dialogs ----

CRemovDlg::CRemovDlg(CDListCtrl& control, QWidget* parent)
    : CRemoveDataDlg({207, 222, QStringLiteral("REMOVE DATASET"), QStringLiteral("OK")}, control, parent)
{
}

CASCIIDlg::CASCIIDlg(CDListCtrl& control, QWidget* parent)
    : CSaveTextDlg({208, 225, 224, 223, 227, 237, QStringLiteral("OK")}, control, parent)
{
}

// ---- page ----

CDebugPPG::CDebugPPG() : CDebugPage(103, QStringLiteral("DataListDebugPage"), DataListText(IDS_DEBUG_PAGE)) {}

CDListCtrl* CDebugPPG::control() const
{
    return firstControl<CDListCtrl>();
}

void CDebugPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_DEBUG_PAGE));
    auto* layout = new QGridLayout(this);
    addButton(layout, IDC_ADD, DataListText(IDS_DEBUG_ADD), 0, 0,
              [this] { addSpectrumFile(control(), QStringLiteral("?RawData")); });
    // The control is looked up at click time, not when the button is made, and may be null; the
    // button then does nothing.
    addButton(layout, IDC_REMOVE_ALL, DataListText(IDS_DEBUG_REMOVE_ALL), 1, 0, [this] {
        if (CDListCtrl* c = control())
            c->RemoveAllData();
    });
    addButton(layout, IDC_SELECT_ALL, DataListText(IDS_DEBUG_SELECT_ALL), 2, 0, [this] {
        if (CDListCtrl* c = control())
            c->SelectAll();
    });
    // The dialog keeps a reference to the control, so the null test must come first. As a local it
    // is gone once runDialog returns.
    addButton(layout, IDC_REMOVE, DataListText(IDS_DEBUG_REMOVE), 3, 0, [this] {
        if (CDListCtrl* c = control()) {
            CRemovDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(layout, IDC_SAVE_ASCII, DataListText(IDS_DEBUG_SAVE_ASCII), 4, 0, [this] {
        if (CDListCtrl* c = control()) {
            CASCIIDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addEdit(layout, IDC_MAIN_TEXT, DataListText(IDS_DEBUG_MAIN_TEXT), 0);
    addEdit(layout, IDC_X_DECIMALS, DataListText(IDS_DEBUG_X_DECIMALS), 1);
    addEdit(layout, IDC_Y_DECIMALS, DataListText(IDS_DEBUG_Y_DECIMALS), 2);
    // Row 5 lies below the five buttons in rows 0 to 4 and takes the spare height, which keeps
    // them together at the top.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
    // Set last, so that DoDataExchange does not build a second layout.
    m_built = true;
}

void CDebugPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_built)
        OnSetPageSite();
    exchangeFields(pDX,
                   {{IDC_MAIN_TEXT, DISPID_MAINCOLUMNTEXT, false},
                    {IDC_X_DECIMALS, DISPID_XDECIMALPOINTS, true},
                    {IDC_Y_DECIMALS, DISPID_YDECIMALPOINTS, true}},
                   MB_ICONEXCLAMATION | MB_OK);
}

} // namespace DataList
