// The view pages of every table control: one lists the table's columns, the other its sample
// rows, each with "Show" or "Hide"; "&Hide", "&Show", "Sh&ow All" and a double-click (or Enter) act
// on the table at once, so the pages have nothing to apply. A page refreshes its list when the
// table reports its UpdateList property changed. Each table derives its own pair from these (its
// class id, caption and help context).
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace PhotoTbl {

class CPhotoTblCtrl;

// The same class ids in every table library.
inline constexpr CLSID CLSID_ViewColsPropPage = makeGuid("{90007DC1-E6C9-11CF-9B12-0800096BCA25}");
inline constexpr CLSID CLSID_ViewRowsPropPage = makeGuid("{7CF74DE1-E6CD-11CF-9B12-0800096BCA25}");

// What a table's property page is bound to: the first of its objects, when that is a table, and
// the notices of the bound controls that make the page reload.
class ORVEXA_EXPORT CTablePageObjects {
public:
    // Ends the previous objects' notices and takes the first object as the table, if it is one.
    void Take(ULONG count, IUnknown** objects);
    // Calls reload (on context's thread, while context lives) whenever one of controls reports a
    // change of a property that reloads accepts.
    void Watch(const QList<TevOcx::CTevOleControl*>& controls, QObject* context,
               const std::function<bool(DISPID)>& reloads, const std::function<void()>& reload);
    CPhotoTblCtrl* Table() const;

private:
    QPointer<CPhotoTblCtrl> m_table;
    QList<QMetaObject::Connection> m_connections;
};

class ORVEXA_EXPORT CViewPropPage : public TevOcx::CTevOlePpg, public CListViewTasks {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 102;
    enum ControlId : int {
        idList = 1172,
        idHide = 1226,
        idShow = 1227,
        idShowAll = 1228,
        idUpdateList = 266
    };

    ~CViewPropPage() override;

    // The first bound object, when it is a table.
    CPhotoTblCtrl* Table() const;
    CEntriesListCtrl* List() const { return m_pList; }
    QPushButton* Button(int id) const;
    BOOL IsListFilled() const { return m_bListFilled; }
    DWORD HelpContext() const { return m_helpId; }

    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Help(const QString& helpDir) override;

    // Empties the list and enters the table's columns (rows) again.
    virtual void UpdateListCtrl() = 0;
    void OnHide() { showOrHideSelected(false); }
    void OnShow() { showOrHideSelected(true); }
    virtual void OnShowAll() = 0;

protected:
    // captionId: a text of the framework's table; helpId 0: no help.
    CViewPropPage(UINT captionId, DWORD helpId);

    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void showEvent(QShowEvent* event) override;

    // The columns page refills on showing only when no fill came since it was last shown.
    virtual bool RefillWhenShown() const = 0;
    virtual QString EntriesHeader() const = 0;
    // The table hides or shows the named column (row); TRUE when it did.
    virtual BOOL ShowEntry(const QString& name, bool show) = 0;
    // A text of the page's language library, else the framework's own (a table's pages add
    // their own captions).
    virtual QString text(UINT id) const;
    // "Show" or "Hide" in the page's language.
    QString statusText(bool shown) const;
    void setStatus(int entry, bool shown);
    int entryOf(const QString& name) const;
    void setListFilled() { m_bListFilled = TRUE; }
    // Focuses the first entry and marks the list filled.
    void finishFill();

private:
    void showOrHideSelected(bool show);
    void reload();

    UINT m_captionId;
    DWORD m_helpId;
    CTablePageObjects m_objects;
    CEntriesListCtrl* m_pList = nullptr; // a child of the page
    QLabel* m_pPlaceHolder = nullptr;
    QCheckBox* m_pUpdate = nullptr;
    int m_bUpdateList = 0;
    BOOL m_bListFilled = FALSE;
    bool m_bExchanging = false;
};

class ORVEXA_EXPORT CViewColsPropPage : public CViewPropPage {
    Q_OBJECT
public:
    CViewColsPropPage();
    CLSID GetPageClassID() const override { return CLSID_ViewColsPropPage; }
    void UpdateListCtrl() override;
    void OnShowAll() override;
    void OnEntryDoubleClick(const QString& column, int entry) override;

protected:
    CViewColsPropPage(UINT captionId, DWORD helpId);
    bool RefillWhenShown() const override { return !IsListFilled(); }
    QString EntriesHeader() const override;
    BOOL ShowEntry(const QString& name, bool show) override;
};

class ORVEXA_EXPORT CViewRowsPropPage : public CViewPropPage {
    Q_OBJECT
public:
    CViewRowsPropPage();
    CLSID GetPageClassID() const override { return CLSID_ViewRowsPropPage; }
    void UpdateListCtrl() override;
    void OnShowAll() override;
    void OnEntryDoubleClick(const QString& sampleId, int entry) override;

protected:
    CViewRowsPropPage(UINT captionId, DWORD helpId);
    bool RefillWhenShown() const override { return true; }
    QString EntriesHeader() const override;
    BOOL ShowEntry(const QString& name, bool show) override;
};

} // namespace PhotoTbl
