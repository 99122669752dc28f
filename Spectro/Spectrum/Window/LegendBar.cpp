/*
 * A property page that lists links in two columns, description and data set. The constructor
 * builds an empty list, SetLinkLists stores the texts and OnInitDialog fills the list from them,
 * so the texts must be set before the page is initialised.
 */
#include "Spectro/Spectrum/Window/LegendBar.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Spectrum {

// ---- CLinksPPG ---------------------------------------------------------------------------------

CLinksPPG::CLinksPPG() : CCSHelpPPG(kTemplateId)
{
    setWindowTitle(spectrumString(dialogTextId(kTemplateId, 0)));
    setObjectName(QStringLiteral("LinksPage"));
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, kListId);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    // Leaves the last column at the width that OnInitDialog sets instead of fitting it to the
    // view.
    m_list->header()->setStretchLastSection(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

void CLinksPPG::SetLinkLists(const QStringList& descriptions, const QStringList& dataSets)
{
    m_descriptions = descriptions;
    m_dataSets = dataSets;
}

BOOL CLinksPPG::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    const QFontMetrics metrics(m_list->font());
    auto widest = [&metrics](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, metrics.horizontalAdvance(t));
        return w;
    };
    const int width = m_list->viewport()->width();
    m_list->setHeaderLabels({windowString(IDS_LINK_DESCRIPTION), windowString(IDS_LINK_DATA_SET)});
    // In a view 300 wide, descriptions 120 wide get 150, and the data set column gets at least
    // 300, so the list can scroll sideways.
    m_list->setColumnWidth(0, std::max(widest(m_descriptions), width / 2));
    m_list->setColumnWidth(1, std::max(widest(m_dataSets), width));
    // The descriptions set the number of rows. A missing data set shows as empty text, and surplus
    // data sets are not shown.
    for (qsizetype i = 0; i < m_descriptions.size(); ++i)
        new QTreeWidgetItem(m_list, {m_descriptions[i], m_dataSets.value(i)});
    TevUI::SetWindowContextHelpId(m_list, 20004);
    return TRUE;
}

} // namespace Spectrum
