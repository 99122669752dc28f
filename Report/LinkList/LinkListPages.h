// The link list's two pages: the links the object shows (a check list in the order the module
// offers them, with an upper limit) and the print options (place and size on the page).
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/LinkList/ILinkList.h"

class CCheckListBoxEx;
class CIntlEdit;
class QCheckBox;
class QPushButton;

namespace LinkList {

class CLinkListCtrl;

// The first selected object when it is a link list.
CLinkListCtrl* FirstLinkList(const TevOcx::CTevOlePpg& page);

class ORVEXA_EXPORT COCXLinksPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    COCXLinksPropPage();
    CLSID GetPageClassID() const override { return CLSID_LinksPage; }

    CCheckListBoxEx* list() const { return m_list; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* linkStateButton() const { return m_linkState; }
    QCheckBox* includeBox() const { return m_include; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(UINT id) const;
    // A check changed in the list: the limit applies, and the control hears the checked links.
    void onCheckChanged();

    CCheckListBoxEx* m_list = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_linkState = nullptr;
    QCheckBox* m_include = nullptr;
    QStringList m_identifiers;
    LONG m_maximum = -1;
};

class ORVEXA_EXPORT CNoLinkPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CNoLinkPropPage();
    CLSID GetPageClassID() const override { return CLSID_PrintOptionsPage; }

    QCheckBox* printEveryBox() const { return m_printEvery; }
    CIntlEdit* widthEdit() const { return m_width; }
    CIntlEdit* heightEdit() const { return m_height; }
    CIntlEdit* leftEdit() const { return m_left; }
    CIntlEdit* topEdit() const { return m_top; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QString text(UINT id) const;
    QString format(const CIntlEdit* edit, double value) const;
    void loadValues(bool onlyChanged);
    void saveValues(TevUtil::CDataExchange* pDX);
    // Shows the message, marks the edit and the page, puts the focus there and fails the exchange.
    [[noreturn]] void refuse(TevUtil::CDataExchange* pDX, UINT message, CIntlEdit* edit);

    QCheckBox* m_printEvery = nullptr;
    CIntlEdit* m_width = nullptr;
    CIntlEdit* m_top = nullptr;
    CIntlEdit* m_left = nullptr;
    CIntlEdit* m_height = nullptr;
    double m_pageWidth = 0, m_pageHeight = 0;
    bool m_exchanging = false;
    bool m_initialised = false;
    bool m_editsEnabled = true;
};

} // namespace LinkList
