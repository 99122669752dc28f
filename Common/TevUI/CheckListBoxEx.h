// A list with a check box in front of every item, filled from one specification string in which
// each item carries a bit value ("|,Peaks|,Valleys|,Labels,0x10"; an item without a value gets
// twice the previous one, the first 1), and exchanged with a dialog as one 32-bit mask: the OR of
// the values of the checked items. A click on the check box of a selected item gives every
// selected item the same new state; a disabled item ignores clicks. A check change is told to the
// parent as a command notice with code CLBN_CHKCHANGE.
#pragma once

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QListWidget>

class ORVEXA_EXPORT CCheckListBoxEx : public QListWidget {
    Q_OBJECT
public:
    static constexpr WORD CLBN_CHKCHANGE = 40;
    // Check styles (the button styles).
    static constexpr UINT BS_CHECKBOX = 0x2;     // the owner changes the checks
    static constexpr UINT BS_AUTOCHECKBOX = 0x3; // a click toggles
    static constexpr UINT BS_3STATE = 0x5;       // the owner changes the checks, three states
    static constexpr UINT BS_AUTO3STATE = 0x6;   // a click steps through three states

    explicit CCheckListBoxEx(QWidget* parent = nullptr);

    // Empties the list and adds the items in order; false for an empty specification, or at the
    // first item without fields (the items before it stay).
    virtual bool Init(const QString& spec);
    virtual bool Init(UINT id);
    // The next check state of an item: (current + 1) modulo 3 for BS_AUTO3STATE, modulo 2 otherwise.
    virtual int ComputeCheck(int item);
    // Gives the item its next state; when it is selected, every selected item gets that state.
    virtual void CheckItems(int item);
    // Sets the check of an enabled item; nothing for a disabled one.
    virtual void CheckItem(int item, int state);

    void SetCheckStyle(UINT style) { m_checkStyle = style; }
    UINT GetCheckStyle() const { return m_checkStyle; }
    int GetCheck(int item) const; // 0, 1 or 2 (indeterminate); -1 for no such item
    void SetCheck(int item, int state);
    void Enable(int item, bool enable = true);
    bool IsEnabled(int item) const;
    DWORD GetItemValue(int item) const;
    void SetItemValue(int item, DWORD value);
    // The check box of an item (viewport coordinates).
    QRect CheckBoxRect(int item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A click on an item's check box: the state changes for the automatic styles; the parent hears.
    void clickCheck(int item);

    UINT m_checkStyle = BS_AUTOCHECKBOX;
};

// Saving: mask = the OR of the values of the checked (or indeterminate) items. Loading: an item is
// checked when mask AND its value is not 0. Fails the exchange when control nIDC is no check list.
ORVEXA_EXPORT void DDX_CheckListBoxEx(TevUtil::CDataExchange* pDX, int nIDC, DWORD& mask);
