// The update state record for a QAction: what the handler says goes straight to the action.
#pragma once

#include "Container/Interfaces/CmdUI.h"

#include <QAction>

class CActionCmdUI final : public CCmdUI {
public:
    CActionCmdUI(QAction* action, UINT id) : CCmdUI(id), m_action(action) {}
    void Enable(BOOL on = TRUE) override
    {
        CCmdUI::Enable(on);
        m_action->setEnabled(on != FALSE);
    }
    void SetCheck(int check = 1) override
    {
        CCmdUI::SetCheck(check);
        // As a menu shows it: an unchecked plain command stays plain, with no empty box.
        if (check != 0)
            m_action->setCheckable(true);
        m_action->setChecked(check != 0);
    }
    void SetText(const QString& text) override
    {
        CCmdUI::SetText(text);
        m_action->setText(text);
    }

private:
    QAction* m_action;
};
