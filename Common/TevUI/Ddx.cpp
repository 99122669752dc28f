/*
 * Moves a radio group's choice between buttons and an index, and enforces a text length limit.
 * Both functions take their direction from m_bSaveAndValidate: saving reads and checks the
 * controls, loading sets them up.
 */
#include "Common/TevUI/Ddx.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/MessageService.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace TevUI::detail {

void DDX_Radio(TevUtil::CDataExchange* pDX, int firstId, int count, int& value)
{
    // Starting at -1 means no checked button saves as -1. An id without a button is skipped but
    // still counts: with firstId 100, a checked button 102 gives 2 even when 101 is absent.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (int i = 0; i < count; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(firstId + i));
        if (!button)
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (button->isChecked())
                value = i;
        } else {
            // Exclusive buttons cannot all be cleared while exclusive.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(i == value);
            button->setAutoExclusive(exclusive);
        }
    }
}

void DDV_MaxChars(TevUtil::CDataExchange* pDX, const QString& value, int maxChars)
{
    if (!pDX->m_bSaveAndValidate) {
        if (auto* edit = qobject_cast<QLineEdit*>(pDX->m_lastControl))
            edit->setMaxLength(maxChars);
        return;
    }
    // A text of exactly maxChars passes.
    if (value.size() > maxChars) {
        const QString text = TevUIString(IDS_TEVUI_MAX_CHARS).arg(maxChars);
        TevUtil::Message message;
        message.text = text;
        message.style = MB_ICONEXCLAMATION | MB_OK;
        message.id = IDS_TEVUI_MAX_CHARS;
        TevUtil::messageService().show(message);
        pDX->Fail();
    }
}

} // namespace TevUI::detail
