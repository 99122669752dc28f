// The state record that an update handler fills for one menu item or tool-bar button.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

// The frame hands one to each update handler; the handler enables, checks or renames the item.
// The base only records what it was told, so that tests and simple callers can read it back.
class CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE)
    {
        m_enabled = on != FALSE;
        m_enableSet = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1)
    {
        m_check = check;
        m_checkSet = true;
    }
    virtual void SetText(const QString& text)
    {
        m_text = text;
        m_textSet = true;
    }

    UINT m_nID = 0;

    bool enabled() const { return m_enabled; }
    bool enableSet() const { return m_enableSet; }
    int check() const { return m_check; }
    bool checkSet() const { return m_checkSet; }
    const QString& text() const { return m_text; }
    bool textSet() const { return m_textSet; }

private:
    bool m_enabled = true;
    bool m_enableSet = false;
    int m_check = 0;
    bool m_checkSet = false;
    QString m_text;
    bool m_textSet = false;
};
