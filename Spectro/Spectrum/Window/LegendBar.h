// The legend bar of the spectrum window is the framework's CLegendBar.
//
// CLinksPPG: the property page that lists a document's report links as link description and
// data set.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/LegendBar.h"

#include <QStringList>

class QTreeWidget;

namespace Spectrum {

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
