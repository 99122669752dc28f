// CKineticsTableControl: what the kinetics table controls (the main table, the activity table and
// the event table) share around the grid they show: the grid's set-up, printing and keys, the
// context menu and its commands from tables, the rights tokens from a table, the clipboard and
// drawing through the grid, and the configuration changes the grid follows. CKineticsGridTable
// adds the grid's callbacks that every table answers alike. What differs between the tables lives
// in their CTableControlKind.
#pragma once

#include "Common/TevGrid/TevGridWnd.h"
#include "Common/TevOcx/TevOleControl.h"

#include <QKeySequence>

#include <span>
#include <utility>
#include <vector>

class QKeyEvent;

namespace KineticsControls {

// A context menu item: its command and its text.
struct CTableMenuItem {
    UINT command;
    UINT text;
};
// A command the menu's parent may refuse: the capability that allows it.
struct CTableMenuFilter {
    UINT capability;
    UINT command;
};
// A command's status-bar text.
struct CTableStatusText {
    UINT command;
    UINT text;
};
// A key of the grid that runs a command: a standard key, or else a key without modifiers.
struct CTableKey {
    QKeySequence::StandardKey standard;
    int key;
    UINT command;
};
// A rights token: its name's text and its right.
struct CTableRight {
    UINT text;
    UINT right;
};

struct CTableControlKind {
    QSize extent;     // the initial size, in HIMETRIC
    UINT caption;     // the caption's text
    UINT controlName; // the secure object's name
    std::span<const CTableRight> rights;
    UINT contextMenu;
    std::span<const CTableMenuItem> menuItems; // in their order
    std::span<const CTableMenuFilter> filtered;
    // After filtering, a separator goes before the first of these that stayed.
    std::span<const UINT> separatorBefore;
    std::span<const CTableStatusText> statusTexts;
    std::span<const CTableKey> keys;
    bool followsGLP; // the grid follows the GLP setting
};

class ORVEXA_EXPORT CKineticsTableControl : public TevOcx::CTevOleControl {
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    explicit CKineticsTableControl(const CTableControlKind& kind) : m_kind(kind) {}

    // The control's text of an id.
    virtual QString text(UINT id) const = 0;
    // Runs a command of the control (its menu's, its keys' and the host's) when it is enabled.
    void RunCommand(UINT id);

    void SetCaption(const QString& caption);
    // The first character of each: "," without a delimiter, none without a qualifier.
    static std::pair<char, char> CsvSeparators(const QString& delimiter, const QString& qualifier);

    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    bool GetMessageString(UINT id, QString& text) const override;
    using TevOcx::CTevOleControl::IsEnabled;

protected:
    // Sets the control up around its grid (built, not yet shown): size, caption, printing through
    // the grid, focus and keys, rights. A grid that fills the control is placed and shown at once.
    void SetUpTable(TevGrid::CTevGridWnd* grid, bool fillsControl);
    // Another child whose keys the control handles as the grid's.
    void ListenToKeys(QWidget* child);
    // Whether a command may run now; its menu item shows the same. Every command by default.
    virtual bool IsCommandEnabled(UINT id) const;
    virtual void OnTableCommand(UINT id) = 0;
    // A key of the grid or a listened child that the kind's keys do not name; true: handled.
    virtual bool OnTableKey(QKeyEvent*) { return false; }

    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoSelectAll() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    UINT GetContextMenuID(const QPoint&) const override { return m_kind.contextMenu; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu* menu) override;
    void OnMenuCommand(UINT id) override { RunCommand(id); }
    bool OnCfgSysColors() override;
    bool OnCfgInternational() override;
    bool OnCfgGLP() override;
    void OnFontChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TevGrid::CTevGridWnd* tableGrid() const { return m_tableGrid; }

private:
    const CTableControlKind& m_kind;
    TevGrid::CTevGridWnd* m_tableGrid = nullptr;
    std::vector<QObject*> m_keySources;
};

// The grid's callbacks that every table answers alike (Callback: the grid's callback interface).
template <class Callback> class CKineticsGridTable : public CKineticsTableControl, public Callback {
public:
    using CKineticsTableControl::CKineticsTableControl;

    void OnDragStart(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override
    {
        DoDragDrop(Qt::CopyAction, 0);
    }
    void OnCellChanged(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}
    void OnModified(TevGrid::CTevGridWnd*) override { SetModifiedFlag(); }
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token) override { return IsTokenEnabled(token); }
    bool GetFont(QFont& font) override
    {
        font = GetControlFont();
        return true;
    }
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}
    using TevOcx::CTevOleControl::IsTokenEnabled;
};

} // namespace KineticsControls
