/*
 * Builds the common parts of the rename dialogs from Qt layouts and gives each control the numeric
 * id by which it is found later. A derived dialog calls beginFrame first, then adds its rows, then
 * the buttons, because the rows go into the form and the buttons into the layout that beginFrame
 * creates.
 */
#include "Spectro/ModuleFramework/RenameDlgFrame.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Spectrum {

// The old name is tested first because names may contain it. With names "Blank" and "Std1" and the
// old name "Blank", "BLANK" is free but "std1" is taken.
bool IsNameTaken(const QStringList& names, const QString& newName, const QString& oldName)
{
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0)
        return false;
    for (const QString& name : names)
        if (name.compare(newName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CRenameDlgFrame::refuse(const QString& text, int focusId, UINT messageId)
{
    TevUtil::Message message;
    message.text = text;
    message.id = messageId;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    TevUtil::messageService().show(message);
    // When no control has the id, the message has still been shown and the focus is left alone.
    if (QWidget* focus = TevUtil::FindControl(this, focusId))
        focus->setFocus(Qt::OtherFocusReason);
}

void CRenameDlgFrame::beginFrame(int barPlaceId)
{
    m_layout = new QVBoxLayout(this);
    if (barPlaceId) {
        auto* row = new QHBoxLayout;
        // The stretch takes up the free width and so pushes the bar's place to the right edge.
        row->addStretch();
        auto* place = new QWidget(this);
        TevUtil::SetControlId(place, barPlaceId);
        row->addWidget(place);
        m_layout->addLayout(row);
    }
    m_form = new QFormLayout;
    m_layout->addLayout(m_form);
}

void CRenameDlgFrame::addButtons()
{
    addOkCancelButtons(
        this, m_layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

QLabel* CRenameDlgFrame::rowLabel(const QString& text, int labelId, QWidget* field)
{
    auto* label = new QLabel(text, this);
    TevUtil::SetControlId(label, labelId);
    // QFormLayout makes a buddy itself only for labels it creates from a text; for a ready-made
    // label the link must be set here, or the caption's mnemonic would not reach the field.
    label->setBuddy(field);
    return label;
}

QLineEdit* CRenameDlgFrame::addEdit(const QString& label, int labelId, int editId, bool readOnly)
{
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(readOnly);
    TevUtil::SetControlId(edit, editId);
    m_form->addRow(rowLabel(label, labelId, edit), edit);
    return edit;
}

// The row's position decides its role, so the captions and ids must come in the order file,
// storage, name, analyst, comment. The array reference makes the compiler reject a table of
// another length.
RenameDataSetFields CRenameDlgFrame::addDataSetRows(const RenameFormRow (&rows)[5])
{
    RenameDataSetFields fields;
    fields.file = addEdit(rows[0].caption, rows[0].labelId, rows[0].fieldId, true);
    fields.storage = addEdit(rows[1].caption, rows[1].labelId, rows[1].fieldId, true);
    fields.name = addEdit(rows[2].caption, rows[2].labelId, rows[2].fieldId, false);
    fields.analyst = addEdit(rows[3].caption, rows[3].labelId, rows[3].fieldId, true);
    fields.comment = new QPlainTextEdit(this);
    fields.comment->setTabChangesFocus(true);
    TevUtil::SetControlId(fields.comment, rows[4].fieldId);
    m_form->addRow(rowLabel(rows[4].caption, rows[4].labelId, fields.comment), fields.comment);
    return fields;
}

} // namespace Spectrum
