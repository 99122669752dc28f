// The instrument bar: the installed instruments as tabs of a bar docked in the main frame, the
// current instrument, the advisory locks by which modules borrow a driver, the sinks that may
// veto a change of the current instrument, the rights tokens and the report fields.
//
// Everything runs on the user-interface thread. Tabs exist while the window exists: the window is
// made by Create and destroyed by Destroy, and with it every entry and its driver reference.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentRegistry.h"

#include <QDockWidget>
#include <QIcon>
#include <QPointer>
#include <QTabBar>

#include <map>
#include <memory>
#include <vector>

class QMenu;

namespace InstrumentBar {

class CInstrumentBar;

// The sinks in slots; a null slot is free. Cookies are slot indices.
class CTEVInstrumentBarSinkHolder {
public:
    DWORD Advise(ITEVInstrumentBarSink* sink);
    void Unadvise(DWORD cookie);
    size_t size() const { return m_sinks.size(); }
    // The sinks in slot order, each with a reference, so a sink may unadvise while it is called.
    std::vector<ComPtr<ITEVInstrumentBarSink>> snapshot() const;
    void clear() { m_sinks.clear(); }

private:
    std::vector<ComPtr<ITEVInstrumentBarSink>> m_sinks;
};

// The tab control: selection by mouse and keys goes through the bar's veto, and a right click or
// the context-menu key opens the bar's menu for the tab.
class CInstrumentTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit CInstrumentTabBar(CInstrumentBar* bar, QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override; // Shift+F10 opens the menu as the menu key does
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    CInstrumentBar* m_bar;
    int m_statusIndex = -1;
};

// The docking bar that holds the tab control 5 pixels in from its left and top edges.
class CInstrumentBarWindow final : public QDockWidget {
    Q_OBJECT
public:
    CInstrumentBarWindow(CInstrumentBar* bar, QWidget* mainFrame);
    CInstrumentTabBar* tabs() const { return m_tabs; }
    QSize sizeHint() const override { return {230, 31}; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CInstrumentBar* m_bar;
    CInstrumentTabBar* m_tabs;
};

class CInstrumentBar {
public:
    CInstrumentBar();
    ~CInstrumentBar();
    CInstrumentBar(const CInstrumentBar&) = delete;
    CInstrumentBar& operator=(const CInstrumentBar&) = delete;

    // ---- Window ---------------------------------------------------------------------------------
    // Opens the instrument manager key, makes the window in the main frame and loads the
    // instruments; false (and no window) when the key cannot be opened or created.
    bool CreateWindow(QWidget* mainFrame, UINT barId);
    void DestroyWindow();
    CInstrumentBarWindow* window() const { return m_window; }
    QWidget* mainFrame() const { return m_mainFrame; }

    // ---- Tabs and entries -----------------------------------------------------------------------
    bool LoadInstruments();
    bool InsertInstrument(const INSTRUMENT_DATA& entry);
    bool DeleteTab(int index);
    bool RemoveAllTabs();
    bool GetEntry(int index, INSTRUMENT_DATA** entry) const;
    int FindInstrument(const QString& name) const;
    int tabCount() const { return int(m_entries.size()); }
    int currentTab() const { return m_current; }
    INSTRUMENT_DATA* currentEntry() const;

    // ---- The instrument bar's operations (HRESULTs of ITEVInstrumentBar) -------------------------
    HRESULT GetCurrentInstrument(IUnknown** instrument, char* name, int size);
    HRESULT SelectInstrument(const QString& name);
    HRESULT EnumInstruments(REFIID iid, IEnumUnknown** out);
    HRESULT Advise(ITEVInstrumentBarSink* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);
    HRESULT LockInstrument(const QString& name, DWORD* cookie);
    HRESULT UnlockInstrument(const QString& name, DWORD cookie);
    HRESULT IsVisible();
    HRESULT Show(BOOL show);
    HRESULT GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name, int size);
    HRESULT GetInstrument(const QString& name, IUnknown** instrument);
    HRESULT GetInstrumentInfo(const QString& name, char* type, int size, VARIANT* serialNumbers);

    // Adds the instrument that the add-instrument wizard made (its driver exists): refused when
    // the name is taken; else "ComName" and the serial numbers are written, the tab is appended
    // and the sinks hear of it.
    bool AddNewInstrument(const INSTRUMENT_DATA& entry, const QVector<SERIAL_NO_DATA>& serials);
    // Removes an installed instrument chosen by the remove dialog: another tab becomes current
    // when it was the current one, the sinks hear of it, and its key tree is deleted.
    bool RemoveInstrumentByName(const QString& name);
    // Offers the unlocked instruments in the remove dialog and removes the chosen one; false when
    // nothing was removed.
    bool RunRemoveDialog(QWidget* parent);

    // ---- Sinks ----------------------------------------------------------------------------------
    // Every sink is asked; the change is allowed only when all answer S_OK.
    bool CanChangeInstrument();
    void NotifyInstrumentChanged();
    void NotifyInstrumentAdded(const QString& name);
    void NotifyInstrumentRemoved(const QString& name);
    void NotifyInstrumentUpdated();

    // ---- Rights, report fields ------------------------------------------------------------------
    BOOL IsTokenEnabled(int id) const;
    const TevUtil::CTevTokenMap& tokens() const { return m_tokens; }
    TevUtil::CTevTokenMap& tokens() { return m_tokens; }
    // The three fields for the report generator, in their order, and their texts.
    QStringList fieldNames() const { return m_fieldNames; }
    QString fieldText(const QString& name);
    void RefreshInfo();

    // ---- Context menu ---------------------------------------------------------------------------
    // The menu for a right click on tab index (-1: outside every tab); the caller owns it.
    QMenu* CreateContextMenu(int tabIndex, QWidget* parent);
    void OnActivate();
    void OnConfigure();
    bool IsConfigureEnabled() const;
    int clickedTab() const { return m_nClickedTab; }
    // The tab control's selection changed by the user: the sinks may refuse it.
    void OnTabChanged(int index);
    // The model name of tab index (tool tip and status text); empty for -1.
    QString TabModelName(int index) const;

    // The extension's key ("ActiveInstrument", ...), kept from the first Initialize.
    Platform::Registry::Key m_hKey;

private:
    void SelectTab(int index);
    void MarkLocked(int index);
    void RestoreImage(int index);
    int AddImage(const QIcon& icon);

    std::vector<std::unique_ptr<INSTRUMENT_DATA>> m_entries; // in tab order
    int m_current = -1;
    DWORD m_dwLockCounter = 0;
    CTEVInstrumentBarSinkHolder m_sinks;
    TevUtil::CTevTokenMap m_tokens;
    QStringList m_fieldNames;
    std::map<QString, QString> m_info;
    int m_nClickedTab = -1;
    QList<QIcon> m_images; // the tab image list
    int m_nDefaultImage = -1;
    int m_nLockedImage = -1;
    Platform::Registry::Key m_managerKey;
    QPointer<CInstrumentBarWindow> m_window;
    QPointer<QWidget> m_mainFrame;
    bool m_syncing = false; // the bar itself changes the tab control's selection
};

// The bar's images, drawn in code: the default instrument image, the locked image and the lock
// overlay.
QIcon defaultInstrumentIcon();
QIcon lockedInstrumentIcon();
QPixmap lockOverlay();

} // namespace InstrumentBar
