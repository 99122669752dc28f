// The pinned property sheet: one modeless window for the whole program that shows the property
// pages of the object the user selected and applies every change at once. Pinned, it stays while
// the user works elsewhere (a click elsewhere only applies the page); unpinned, a click elsewhere
// applies the page and closes the sheet. A page that refuses its values keeps the sheet, the tab
// and the focus: the click elsewhere is swallowed.
//
// Process-wide state: the one sheet (null when none), whether it was recreated hidden at start-up
// and not shown yet, and the last Show or Hide request (1 at start). The profile section
// "OLE Pinned Property Sheet" keeps its last position ("x", "y") and whether a sheet existed when
// the program closed ("show").
#pragma once

#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Settings/MachineProfile.h"
#include "Platform/Base/Export.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QTabBar;
class QToolBar;

namespace Container {

class CMouseHook;

class ORVEXA_EXPORT COlePinnedPropertySheet : public QDialog {
    Q_OBJECT
public:
    // What the sheet needs of the program: where its profile values live, the window that owns a
    // sheet made on demand, and the application's help file.
    struct Environment {
        MachineProfile profile;
        QPointer<QWidget> owner;
        QString helpFilePath;
    };
    static void setEnvironment(const Environment& environment);
    static Environment& environment();

    // The one sheet, null when none exists.
    static COlePinnedPropertySheet* current();
    // Makes the sheet (null when one exists already) and shows its empty state.
    static COlePinnedPropertySheet* CreateSheet(bool pinned, QWidget* owner);
    // Start-up: recreates the sheet hidden and pinned when one existed at the last close; answers
    // whether it did.
    static bool RestorePinnedSheet();
    // End of start-up: shows the recreated sheet (when the last request was Show).
    static void ShowRestoredPinnedSheet();
    static bool restoredHidden();
    static int showFlag();
    static void setShowFlag(int show);
    // Closing: writes whether a sheet exists as "show", then destroys it.
    static void SaveAndDestroy();

    // Pages of the object (all, or those of the one class), see IPinnedOlePropertySheet.
    bool ShowObject(IUnknown* object, const QString& caption, bool replace, const GUID* only = nullptr);
    bool ShowPages(const std::vector<CLSID>& pages, IUnknown** objects, ULONG count, const QString& caption,
                   bool replace, const GUID* only = nullptr);
    void ShowEmpty();
    void RemoveAllPages();
    // Applies the given page (null: the selected one) when it is dirty; FALSE when its Apply fails
    // or an apply is running already.
    BOOL Apply(int page = -1);
    // Selects a tab the way the user does: the selected page is applied first (a failure keeps it).
    bool SelectTab(int index);
    // Closes the window; its position goes into the profile.
    void DestroySheet();
    // Brings the sheet up as the active window; false while it is kept hidden.
    bool TakeFocus();

    bool isPinned() const { return m_pinned; }
    void SetPinned(bool pinned);
    int pageCount() const { return int(m_pages.size()); }
    IPropertyPage* page(int index) const;
    QTabBar* tabBar() const { return m_tabs; }
    QLabel* emptyText() const { return m_empty; }
    QAction* pinAction() const { return m_pin; }
    QAction* helpAction() const { return m_help; }
    QWidget* pageFrame() const;
    void OnHelp();

    // The page site's notice of a page's status.
    void OnStatusChange(DWORD flags);

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit COlePinnedPropertySheet(QWidget* owner);
    ~COlePinnedPropertySheet() override;

    struct PageRecord;
    class PageSite;
    void layoutForLargestPage();
    void showIfWanted();
    bool onHookedPress(QWidget* widget, const QPoint& globalPos);
    void onTabChanged(int index);

    QToolBar* m_toolBar;
    QAction* m_pin;
    QAction* m_help;
    QTabBar* m_tabs;
    QFrame* m_frame;
    QLabel* m_empty;
    LCID m_locale = 0x400;
    std::vector<std::unique_ptr<PageRecord>> m_pages;
    QSize m_initialFrame;
    bool m_cancelled = false;
    QSize m_largest;
    bool m_applying = false;
    bool m_pinned = false;
    bool m_destroyed = false;
    int m_shownTab = -1;
    ComPtr<PageSite> m_site;
    std::unique_ptr<CMouseHook> m_hook;
};

// The sheet's service to the modules (a member of the application object).
class ORVEXA_EXPORT CPinnedOlePropertySheetMgr : public Platform::Com::ComObject<IPinnedOlePropertySheet> {
public:
    static ComPtr<CPinnedOlePropertySheetMgr> create();

    HRESULT IsOpen() override;
    HRESULT SetObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override;
    HRESULT SetPages(const CAUUID* pages, IUnknown** objects, ULONG count, const QString& caption,
                     BOOL onlyIfOpen) override;
    HRESULT Clear() override;
    HRESULT IsVisible() override;
    HRESULT Hide() override;
    HRESULT Show() override;
    HRESULT UpdateObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override;
    HRESULT Activate() override;

private:
    CPinnedOlePropertySheetMgr() = default;
    HRESULT showObject(IUnknown* object, const QString& caption, BOOL replace, BOOL create, const GUID* only);
};

} // namespace Container
