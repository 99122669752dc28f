// CLentPropertyPage: a page of the kinetics module (a plain property page owned by a view) as the
// graph control's sheet takes its lent pages. The sheet shows it (Activate), applies it when the
// user confirms and gives it back (Deactivate); a page given back without being applied, or
// refusing to be left, returns to the values it had when it was shown. The page stays its owner's:
// when the lending ends while a sheet still holds the page, the page is taken out of that sheet.
#pragma once

#include "Platform/Com/PropertyPage.h"

#include <QPointer>

class CPropertyPage;

namespace Kinetics {

class CLentPropertyPage final : public Platform::Com::ComObject<IPropertyPage> {
public:
    explicit CLentPropertyPage(CPropertyPage* page);

    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(QWidget* parent) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT IsPageDirty() override;
    // The page's own check for leaving it (OnKillActive), then its OnApply; E_FAIL when refused.
    HRESULT Apply() override;
    HRESULT Help(const QString& helpDir) override;
    QWidget* Widget() override;

private:
    ~CLentPropertyPage() override;
    void takeBack();

    QPointer<CPropertyPage> m_page;
    bool m_bShown = false; // shown and not yet applied
};

} // namespace Kinetics
