/*
 * Gives the graph's property pages and sheets their shared setup: titles and label texts looked up
 * by id, and help ids passed on to the dialog helper.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

#include <QLabel>

namespace GraphWin {

BOOL SetItemHelpId(QWidget* dialog, int itemId, DWORD helpId)
{
    return SetDlgItemHelpID(dialog, UINT(itemId), UINT(helpId));
}

} // namespace GraphWin

CBasePropPage::CBasePropPage(UINT templateId) : CCSHelpPPG(templateId)
{
    // Control id 0 yields the title of the page itself.
    setWindowTitle(text(0));
}

QLabel* CBasePropPage::label(int controlId, QWidget* buddy)
{
    auto* l = GraphWin::withId(new QLabel(text(controlId), this), controlId);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void CBasePropPage::DoDataExchange(TevUtil::CDataExchange*) {}

CBasePropSheet::CBasePropSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(GraphWin::graphString(captionId), parent, selectPage)
{
    // Set in both constructors, so neither way of giving the caption brings an Apply button.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CBasePropSheet::CBasePropSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(caption, parent, selectPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}
