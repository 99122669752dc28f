// CLinksPPG: the property page that lists report links as "link description" and "data set", one
// row per description (a link standing for several data sets has a blank description on its
// further rows). It informs only: nothing on it is kept.
//
// CResolveLinks: the view-links sheet that shows one links page for a report object; OK alone
// closes it (there is nothing to cancel).
//
// Each module names the page, its dialog and its two columns by its own string ids.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QStringList>

#include <functional>

class QTreeWidget;

namespace Spectrum {

struct LinksPageIds {
    UINT dialog = 21470;
    UINT caption = 0; // 0: the dialog's own caption
    UINT descriptionColumn = 21364;
    UINT dataSetColumn = 21365;
};

class ORVEXA_EXPORT CLinksPPG : public CCSHelpPPG {
    Q_OBJECT
public:
    enum { kListId = 1029 };
    // Looks up a text by id; without one the framework's lookup (a module's language library
    // made current comes first).
    using TextLookup = std::function<QString(UINT)>;

    explicit CLinksPPG(const LinksPageIds& ids = {}, TextLookup lookup = {});

    // Both lists have one entry per row.
    void SetLinkLists(const QStringList& descriptions, const QStringList& dataSets);
    const QStringList& descriptions() const { return m_descriptions; }
    const QStringList& dataSets() const { return m_dataSets; }
    QTreeWidget* list() const { return m_list; }
    // One row per description, with the data set of the same index; the columns fit their texts.
    void FillList();

protected:
    BOOL OnInitDialog() override;
    // The columns follow the view's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(UINT id) const;
    void fitColumns();

    LinksPageIds m_ids;
    TextLookup m_lookup;
    QTreeWidget* m_list = nullptr;
    QStringList m_dataSets;
    QStringList m_descriptions;
};

class ORVEXA_EXPORT CResolveLinks : public CCSHelpPSheet {
    Q_OBJECT
public:
    CResolveLinks(UINT captionId, const QStringList& descriptions, const QStringList& dataSets,
                  QWidget* parent = nullptr, UINT selectPage = 0, const LinksPageIds& ids = {},
                  CLinksPPG::TextLookup lookup = {});
    ~CResolveLinks() override;

    CLinksPPG& linksPage() { return m_links; }

protected:
    BOOL OnInitDialog() override;

private:
    CLinksPPG m_links;
};

} // namespace Spectrum
