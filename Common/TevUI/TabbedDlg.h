// A resizable dialog whose middle shows one of several pages, chosen with the tabs of a
// tab-index strip at the bottom of the page area. CTabHolder holds the strip and marks the page
// area; each page window also implements CTabPage so that pages of any widget class can be shown
// and hidden.
#pragma once

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUI/SizeableDlg.h"

#include <QFrame>

#include <vector>

class ORVEXA_EXPORT CTabPage {
public:
    CTabPage() = default;
    CTabPage(const CTabPage&) {}
    CTabPage& operator=(const CTabPage&) { return *this; }
    virtual ~CTabPage();

    virtual QWidget* GetPageWnd() = 0;
    virtual const QWidget* GetPageWnd() const = 0;
    // Page-specific content selection, called by the owning dialog's subclass.
    virtual void SetPageSource(const char* source) = 0;
    // Shows this page in rect and hides the previous one (when it is another page).
    virtual void SwapIn(CTabPage* previous, const QRect& rect);

protected:
    static void ShowPage(CTabPage* page, CTabPage* after, const QRect& rect);
    static void HidePage(CTabPage* page);
};

class ORVEXA_EXPORT CTabHolder : public QFrame {
    Q_OBJECT
public:
    static constexpr UINT ControlId = 0xFFFF;
    static constexpr UINT StripId = 1001;

    CTabHolder();

    BOOL Create(QWidget* parent, const QRect& rect);
    BOOL Create(QWidget* placeholder);
    BOOL Create(QWidget* dialog, UINT placeholderId);
    BOOL Init(UINT id);
    bool isCreated() const { return m_bCreated; }

    CIndexCtrl& Tabs() { return m_tabs; }
    const CIndexCtrl& Tabs() const { return m_tabs; }

signals:
    // The strip's scroll bar, passed on.
    void hScroll(int action, int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    CIndexCtrl m_tabs;
    bool m_bCreated = false;
};

class ORVEXA_EXPORT CTabbedDlg : public CSizeableDlg {
    Q_OBJECT
public:
    CTabbedDlg(UINT templateId, UINT placeholderId, QWidget* parent = nullptr);
    ~CTabbedDlg() override;

    virtual CTabPage* GetPage(int tab);
    virtual const CTabPage* GetPage(int tab) const;
    virtual void InitializePageRect();
    virtual bool InitTabs(CIndexCtrl& strip);
    virtual bool AddTab(const char* label, const char* tip, int id);
    virtual void OnSelectTab(UINT tab);
    virtual void LayoutTabs(int dx, int dy);
    void LayoutTabs(int x, int y, int dx, int dy);
    void Layout(int dx, int dy) override;

    int currentTab() const { return m_nCurrentTab; }
    QRect pageRect() const { return m_rcPage; }
    CTabHolder& tabHolder() { return m_tabHolder; }

protected:
    virtual bool CreatePages() = 0; // appends the pages to m_pages
    virtual bool CreateTabs() = 0;  // one AddTab per page, in page order

    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

    int m_nCurrentTab = -1;
    UINT m_nPlaceholderId;
    CTabHolder m_tabHolder;
    QRect m_rcPage;
    BOOL m_bOwnsPages = TRUE; // a subclass whose pages are its members clears it
    QWidget* m_pParent;
    std::vector<CTabPage*> m_pages;
};
