/*
 * Shows a modal sheet whose single page lists one row: the active link and its data set.
 * ShowResolveLinks hands the data set text to the page before DoModal, because the page copies it
 * into the list while it initialises and not again later. LinkDataSetText makes such a text from a
 * path and a title.
 */
#include "Spectro/Photometric/Method/LinksSheet.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Photometric {

namespace {
constexpr UINT kLinksListHelp = 13143;
}

Linksppg::Linksppg() : CCSHelpPPG(IDD_LINKS_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_strCaption = reportString(IDS_LINKS_CAPTION);
    setWindowTitle(m_strCaption);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setMinimumSize(360, 160);
    TevUtil::SetControlId(m_list, IDC_LINKS_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

BOOL Linksppg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    // The labels also set the column count, which the resizing loop below relies on; a tree widget
    // starts with one column.
    m_list->setHeaderLabels({reportString(IDS_LINK_DESCRIPTION), reportString(IDS_LINK_DATA_SET)});
    m_list->clear();
    m_list->addTopLevelItem(new QTreeWidgetItem({reportString(IDS_LINK_ACTIVE), m_strDataSet}));
    m_list->setCurrentItem(m_list->topLevelItem(0));
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    m_list->header()->setStretchLastSection(true);
    SetDlgItemHelpID(this, IDC_LINKS_LIST, kLinksListHelp);
    return TRUE;
}

ResolveLinks::ResolveLinks(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(reportString(captionId), parent, selectPage)
{
    AddPage(&m_linksPage);
    // There is nothing to apply on a page that only shows, so the sheet goes without Apply, and
    // without Help.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL ResolveLinks::OnInitDialog()
{
    CCSHelpPSheet::OnInitDialog();
    // OK alone, where Cancel stood; it keeps its text.
    if (QPushButton* cancel = button(PSBTN_CANCEL))
        cancel->hide();
    if (QPushButton* ok = button(PSBTN_OK))
        ok->setDefault(true);
    return TRUE;
}

QString LinkDataSetText(const QString& pathName, const QString& title)
{
    if (!pathName.isEmpty())
        return pathName;
    // The comparison is exact, so only this English title counts as having no data set; "Scan1"
    // without a path is returned as it is.
    return title == QLatin1String("Untitled") ? QString() : title;
}

long ShowResolveLinks(const QString& dataSet, QWidget* parent)
{
    ResolveLinks sheet(IDS_VIEW_LINKS, parent);
    sheet.Page().SetDataSet(dataSet);
    sheet.DoModal();
    return 0;
}

} // namespace Photometric
