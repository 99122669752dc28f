#include "Spectro/ModuleFramework/LinksPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/DialogTextId.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Spectrum {

CLinksPPG::CLinksPPG(const LinksPageIds& ids, TextLookup lookup)
    : CCSHelpPPG(ids.dialog), m_ids(ids), m_lookup(std::move(lookup))
{
    setWindowTitle(text(m_ids.caption ? m_ids.caption : dialogTextId(m_ids.dialog, 0)));
    setObjectName(QStringLiteral("LinksPage"));
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, kListId);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for a link's description beside the start of its data set.
    m_list->setMinimumSize(360, 160);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

QString CLinksPPG::text(UINT id) const
{
    return m_lookup ? m_lookup(id) : frameworkString(id);
}

void CLinksPPG::SetLinkLists(const QStringList& descriptions, const QStringList& dataSets)
{
    m_descriptions = descriptions;
    m_dataSets = dataSets;
    // A page that was shown before shows the new rows at once.
    if (isInitialized())
        FillList();
}

void CLinksPPG::FillList()
{
    m_list->clear();
    for (qsizetype i = 0; i < m_descriptions.size(); ++i)
        new QTreeWidgetItem(m_list, {m_descriptions[i], m_dataSets.value(i)});
    fitColumns();
}

void CLinksPPG::fitColumns()
{
    // Each column as wide as its widest text with the item's margins (its heading included), so
    // that nothing is cut; the description takes at least half the view, the data set all of it.
    // The view's width as the page lays it out, also before the page is first shown.
    if (layout())
        layout()->activate();
    const int width = m_list->maximumViewportSize().width();
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    m_list->setColumnWidth(0, std::max(m_list->columnWidth(0), width / 2));
    m_list->setColumnWidth(1, std::max(m_list->columnWidth(1), width));
}

void CLinksPPG::resizeEvent(QResizeEvent* event)
{
    CCSHelpPPG::resizeEvent(event);
    if (isInitialized())
        fitColumns();
}

BOOL CLinksPPG::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    m_list->setHeaderLabels({text(m_ids.descriptionColumn), text(m_ids.dataSetColumn)});
    FillList();
    TevUI::SetWindowContextHelpId(m_list, 20004);
    return TRUE;
}

CResolveLinks::CResolveLinks(UINT captionId, const QStringList& descriptions, const QStringList& dataSets,
                             QWidget* parent, UINT selectPage, const LinksPageIds& ids,
                             CLinksPPG::TextLookup lookup)
    : CCSHelpPSheet(captionId, parent, selectPage), m_links(ids, std::move(lookup))
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_links);
    m_links.SetLinkLists(descriptions, dataSets);
}

CResolveLinks::~CResolveLinks()
{
    RemovePage(&m_links);
}

BOOL CResolveLinks::OnInitDialog()
{
    const BOOL result = CCSHelpPSheet::OnInitDialog();
    // Nothing to cancel: OK alone closes the sheet, where Cancel would stand.
    if (QPushButton* cancel = button(PSBTN_CANCEL))
        cancel->hide();
    return result;
}

} // namespace Spectrum
