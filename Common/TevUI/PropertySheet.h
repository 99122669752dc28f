// The property-sheet base: a dialog with tab pages (or, in wizard mode, one page at a time with
// Back, Next and Finish). Each page moves its values with its own DoDataExchange; a page is opened
// (OnInitDialog) the first time it becomes active, and the sheet asks the active page to check its
// values (OnKillActive) before it changes page or closes with OK.
#pragma once

#include "Common/TevUI/Dialog.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class CPropertySheet;
struct IUnknown;

// Page flags (the Win32 values).
constexpr DWORD PSP_HASHELP = 0x00000020;
// Sheet flags.
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_WIZARD = 0x00000020;
// Wizard buttons.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
// Buttons for PressButton.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
// Control ids of the sheet's buttons (OK and Cancel are IDOK and IDCANCEL); a finished wizard
// ends with ID_WIZFINISH.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

struct PROPSHEETPAGE_FLAGS {
    DWORD dwFlags = PSP_HASHELP;
};
struct PROPSHEETHEADER_FLAGS {
    DWORD dwFlags = 0;
};

class ORVEXA_EXPORT CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0);
    ~CPropertyPage() override;

    UINT templateId() const { return m_nIDTemplate; }
    // The tab's text: the caption string when one was given, else the page's window title.
    QString caption() const;
    CPropertySheet* sheet() const { return m_sheet; }

    // Opens the page once (OnInitDialog); the sheet does it when the page first becomes active.
    bool InitPage();
    bool isInitialized() const { return m_bInitialized; }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void SetModified(BOOL changed = TRUE);
    bool isModified() const { return m_bModified; }

    virtual BOOL OnSetActive();  // the page becomes active; FALSE keeps it from showing
    virtual BOOL OnKillActive(); // the page is left: checks and saves its values
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL OnApply(); // saves; the base calls OnOK and clears the modified flag
    // Wizard: 0 goes to the next (previous) page, -1 stays, another value is the template id
    // of the page to go to.
    virtual int OnWizardNext();
    virtual int OnWizardBack();
    virtual BOOL OnWizardFinish();
    // The page's COM face, for hosts that reach pages as objects (null: the page has none). No
    // reference is added.
    virtual IUnknown* GetControllingUnknown() { return nullptr; }

    PROPSHEETPAGE_FLAGS m_psp;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(TevUtil::CDataExchange* pDX);

private:
    friend class CPropertySheet;
    UINT m_nIDTemplate;
    UINT m_nIDCaption;
    CPropertySheet* m_sheet = nullptr;
    bool m_bInitialized = false;
    bool m_bModified = false;
};

class ORVEXA_EXPORT CPropertySheet : public CDialog {
    Q_OBJECT
public:
    CPropertySheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    CPropertySheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Pages are not owned: they are usually members of the sheet's subclass or its creator.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    // Every page leaves the sheet, none made active on the way: what a sheet that goes away before
    // its pages' data does (a page made active reads that data).
    void RemoveAllPages();
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Changes page as a click on its tab would (the active page may refuse to be left).
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    void SetTitle(const QString& title);

    void SetWizardMode();
    bool IsWizardMode() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    DWORD wizardButtons() const { return m_dwWizButtons; }
    // Acts as a click on the button.
    BOOL PressButton(int button);
    QPushButton* button(int psbtn) const;

    PROPSHEETHEADER_FLAGS m_psh;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnApplyNow();
    void OnWizardBack();
    void OnWizardNext();
    void OnWizardFinish();
    bool activate(int index);
    bool focusNextPrevChild(bool next) override;

private:
    friend class CPropertyPage;
    // The page leaves; with activateNext, a page takes the place of the active one that left.
    void removePage(int index, bool activateNext);

    // Ctrl+Tab and its kin: the page step pages on, round the ends, as a click on its tab would.
    void stepPage(int step);
    QList<QWidget*> focusCycle() const;
    void build();
    int indexOfTemplate(UINT templateId) const;

    QList<CPropertyPage*> m_pages;
    UINT m_nSelectPage;
    int m_nActive = -1;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    QTabBar* m_tabs = nullptr;
    QLabel* m_title = nullptr; // the active page's title above it, in wizard mode
    QStackedWidget* m_stack = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_btn[6] = {};
};
