// CLegendBar: the dockable bar of the spectrum window that holds the graph legend control, with a
// 5-pixel margin. A legend control that is not installed leaves the bar empty.
//
// CLinksPPG: the property page that lists a document's report links as link description and
// data set.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDockWidget>
#include <QPointer>
#include <QStringList>

class QTreeWidget;

namespace Spectrum {

class CDTEVLegend;

class ORVEXA_EXPORT CLegendBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 5;

    CLegendBar();
    ~CLegendBar() override;

    // Makes the bar with the legend control; the control's events go to the owner's routing. The
    // bar exists also when the control does not.
    BOOL Create(QWidget* owner, DWORD style, UINT id);
    // The legend wrapper (its control may be missing).
    CDTEVLegend* legend() const { return m_wndLegend; }
    // The area that holds the legend.
    QWidget* client() const;

private:
    class Client;
    Client* m_client = nullptr;
    CDTEVLegend* m_wndLegend = nullptr;
    QPointer<QWidget> m_pOwner;
};

class ORVEXA_EXPORT CLinksPPG : public CCSHelpPPG {
    Q_OBJECT
public:
    enum { kTemplateId = 21470, kListId = 1029 };
    CLinksPPG();

    void SetLinkLists(const QStringList& descriptions, const QStringList& dataSets);
    QTreeWidget* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;

private:
    QTreeWidget* m_list = nullptr;
    QStringList m_dataSets;
    QStringList m_descriptions;
};

} // namespace Spectrum
