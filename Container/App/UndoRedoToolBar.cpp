// The main tool bar that carries the Undo and Redo buttons.
#include "Container/App/UndoRedoBar.h"

#include "Container/App/ContainerIds.h"
#include "Container/App/MouseHook.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Settings/ContainerSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTimer>

namespace Container {

// ---- Bar ----------------------------------------------------------------------------------------

CTEVURBar::CTEVURBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

CTEVURBar::~CTEVURBar() = default;

// The separator goes in first, then Undo and Redo in the order of the table. m_undo, m_redo and
// their actions are set only once a button is complete, so after a failure the member of the
// failed kind stays as it was.
BOOL CTEVURBar::AddUndoRedoButtons()
{
    addSeparator();
    struct Spec {
        int kind;
        UINT id;
        UINT image[4];
    };
    // The image ids stand in the order normal, pressed, focus, disabled. The 0 in the third place
    // means that there is no focus image, which SetBitmaps does not count as missing.
    const Spec specs[2] = {
        {UndoKind, ID_UNDO_BUTTON, {IDB_UNDO, IDB_UNDO_PRESSED, 0, IDB_UNDO_DISABLED}},
        {RedoKind, ID_REDO_BUTTON, {IDB_REDO, IDB_REDO_PRESSED, 0, IDB_REDO_DISABLED}},
    };
    for (const Spec& s : specs) {
        auto* button = new CUndoRedoButton(s.kind, s.id, this);
        if (!button->SetBitmaps(s.image[0], s.image[1], s.image[2], s.image[3], IDB_DROP_ARROW,
                                IDB_DROP_ARROW_PRESSED, 0, IDB_DROP_ARROW_DISABLED)) {
            // The button is not yet in a tool bar action here, so deleting it is enough to drop
            // it.
            delete button;
            return FALSE;
        }
        button->SizeToContent();
        // The resource string holds two texts parted by a line break: the part before the first
        // break becomes the status tip, all that follows it the tool tip. "Undoes a step\nUndo"
        // would give the tool tip "Undo".
        button->setToolTip(containerString(s.id).section(QLatin1Char('\n'), 1).trimmed());
        button->setStatusTip(containerString(s.id).section(QLatin1Char('\n'), 0, 0).trimmed());
        connect(button, &CUndoRedoButton::commandRequested, this, [this](UINT id) { OnCommand(id); });
        // The action returned by addWidget stands for the button in the bar, and OnUpdateCmdUI
        // works on it rather than on the widget.
        QAction* action = addWidget(button);
        (s.kind == UndoKind ? m_undo : m_redo) = button;
        (s.kind == UndoKind ? m_undoAction : m_redoAction) = action;
    }
    return TRUE;
}

QAction* CTEVURBar::AddBarButtonBitmap(UINT commandId, const QPixmap& image)
{
    if (commandId == 0)
        return addSeparator();
    // The action has no text, only the icon. Its "commandId" property is the key by which
    // ReplaceBarButtonBitmap finds it again.
    QAction* a = addAction(QIcon(image), QString());
    a->setProperty("commandId", commandId);
    return a;
}

BOOL CTEVURBar::ReplaceBarButtonBitmap(UINT commandId, const QPixmap& image)
{
    for (QAction* a : actions())
        if (a->property("commandId").toUInt() == commandId) {
            a->setIcon(QIcon(image));
            return TRUE;
        }
    return FALSE;
}

// The result tells whether the id belongs to this bar, not whether something was undone: without a
// menu handler the command still counts as handled.
bool CTEVURBar::OnCommand(UINT id)
{
    if (id != ID_UNDO_BUTTON && id != ID_REDO_BUTTON)
        return false;
    if (auto handler = Glue::menuHandler())
        id == ID_UNDO_BUTTON ? handler->OnEditUndo() : handler->OnEditRedo();
    return true;
}

void CTEVURBar::OnUpdateCmdUI()
{
    // Without a menu handler the actions keep their last state.
    auto handler = Glue::menuHandler();
    if (!handler)
        return;
    if (m_undoAction) {
        CActionCmdUI ui(m_undoAction, ID_UNDO_BUTTON);
        handler->OnUpdateEditUndo(&ui);
    }
    if (m_redoAction) {
        CActionCmdUI ui(m_redoAction, ID_REDO_BUTTON);
        handler->OnUpdateEditRedo(&ui);
    }
}

void CTEVURBar::changeEvent(QEvent* event)
{
    // A bar may get a palette change before AddUndoRedoButtons has run, hence the null test for
    // each button.
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        for (CUndoRedoButton* b : {m_undo, m_redo})
            if (b) {
                b->ReloadBitmaps();
                b->SizeToContent();
            }
}

} // namespace Container
