// The "View Links" sheet: shown when the report generator asks the module to resolve a report's
// links. Its one page, "Links", lists the link of the module's objects: the active data file.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QString>

class QTreeWidget;

namespace Photometric {

enum : UINT {
    IDD_LINKS_PAGE = 22538,
    IDC_LINKS_LIST = 1174,
    IDS_VIEW_LINKS = 22667,       // "View Links"
    IDS_LINKS_CAPTION = 22671,    // "Links"
    IDS_LINK_DESCRIPTION = 22665, // "Link Description"
    IDS_LINK_DATA_SET = 22666,    // "Data Set"
    IDS_LINK_ACTIVE = 22673,      // "Active"
};

class Linksppg : public CCSHelpPPG {
    Q_OBJECT
public:
    Linksppg();
    void SetDataSet(const QString& text) { m_strDataSet = text; }
    QTreeWidget* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;

private:
    QString m_strCaption;
    QString m_strDataSet;
    QTreeWidget* m_list = nullptr;
};

class ResolveLinks : public CCSHelpPSheet {
    Q_OBJECT
public:
    ResolveLinks(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    Linksppg& Page() { return m_linksPage; }

protected:
    BOOL OnInitDialog() override;

private:
    Linksppg m_linksPage;
};

// The data set a document's link shows: its path once saved, else its title; nothing for the
// title "Untitled".
QString LinkDataSetText(const QString& pathName, const QString& title);

// Shows the "View Links" sheet for the data set modally; the module answers the report generator
// 0 whatever the user does.
long ShowResolveLinks(const QString& dataSet, QWidget* parent = nullptr);

} // namespace Photometric
