// The container's main tool bar with its Undo and Redo buttons. Each button has an image part that
// undoes or redoes one step through the container's menu handler and an arrow that drops down the
// current context's undo (or redo) tasks, newest first. The user drags or moves with the keys over
// the first n entries and releases (or presses Enter) to undo or redo all n with one call of the
// undo manager.
//
// Mouse rules of the drop-down: the press on the arrow goes on as a drag in the list; holding the
// mouse below (above) the list scrolls it one entry per tick of a 100 ms timer; releasing over the
// button keeps the list open with the first entry selected; releasing outside both, Escape, a click
// elsewhere or the loss of the focus close it without undoing. A click on the button only closes
// the list (the button is not pressed again).
#pragma once

#include "Container/Interfaces/ITEVUndoRedo.h"
#include "Platform/Base/Export.h"

#include <QAbstractButton>
#include <QFrame>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace Container {

class CMouseHook;
class CUndoRedoButton;
class CUndoRedoPopupList;

enum UndoRedoKind { UndoKind = 1, RedoKind = 2 };

// The project's own images of the buttons, by resource id (null for an unknown id).
ORVEXA_EXPORT QPixmap undoRedoBitmap(UINT id);
// A 16 x 16 button image: the icon drawn on the button face.
ORVEXA_EXPORT QPixmap IconToButtonBitmap(const QIcon& icon, const QPalette& palette);

class ORVEXA_EXPORT CUndoRedoListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kScrollTimerMs = 100;

    explicit CUndoRedoListBox(CUndoRedoPopupList* popup);
    ~CUndoRedoListBox() override;

    // Null tasks and tasks without a description are left out. Always TRUE.
    BOOL AddTask(ITEVUndoRedo* task);
    ITEVUndoRedo* task(int index) const;
    // Entries 0 to selectionEnd are selected; -1: none.
    int selectionEnd() const { return m_selectionEnd; }
    int GetSelCount() const { return m_selectionEnd + 1; }
    void SetSelectionEnd(int index, bool notify);
    int topIndex() const;
    void setTopIndex(int index);
    int itemHeight() const;
    // The entry nearest to a point of the list's client area; -1 for an empty list.
    int ItemFromPoint(const QPoint& point) const;

    bool isTracking() const { return m_tracking; }
    QTimer* scrollTimer() const { return m_timer; }
    // A tick of the auto-scroll timer: the last mouse position is handled again.
    void OnScrollTimer();
    // The press that opened the drop-down goes on as a drag in the list.
    void BeginTracking();
    // Sends the chosen entry (or none) to the drop-down, which closes.
    void Commit();

signals:
    void selectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void trackMove(const QPoint& point);
    void forward(QMouseEvent* event);
    void startTimer();
    void stopTimer();
    QRect client() const;

    CUndoRedoPopupList* m_popup;
    std::vector<ComPtr<ITEVUndoRedo>> m_tasks;
    bool m_tracking = false;
    int m_selectionEnd = -1;
    QTimer* m_timer;
    bool m_forwardMouse = false;
    QPoint m_lastGlobal;
};

// The drop-down: a small captionless window under its button with the list and the status line.
class ORVEXA_EXPORT CUndoRedoPopupList : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 156;
    static constexpr int kHeight = 113;

    CUndoRedoPopupList(int kind, CUndoRedoButton* owner);
    ~CUndoRedoPopupList() override;

    // Places the window at the point (global) and shows it with the focus in the list.
    BOOL Create(const QPoint& topLeft);
    void AddTask(ITEVUndoRedo* task) { m_list->AddTask(task); }
    void ResetSelection();
    void UpdateStatus();
    // Closes the drop-down and hands the chosen task (or none) to the button.
    void Close(ITEVUndoRedo* task);
    void Cancel() { Close(nullptr); }

    int kind() const { return m_kind; }
    CUndoRedoButton* owner() const { return m_owner; }
    CUndoRedoListBox* list() const { return m_list; }
    QLabel* statusLine() const { return m_status; }
    bool isClosed() const { return m_closed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool onHookedPress(QWidget* widget, const QPoint& globalPos);

    int m_kind;
    QPointer<CUndoRedoButton> m_owner;
    CUndoRedoListBox* m_list;
    QLabel* m_status;
    bool m_created = false;
    bool m_closed = false;
    std::unique_ptr<CMouseHook> m_hook;
};

// An Undo or Redo button: the image part (22 x 22) and the arrow (15 x 22).
class ORVEXA_EXPORT CUndoRedoButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Part { NoPart = 0, ImagePart = 1, ArrowPart = 2 };

    CUndoRedoButton(int kind, UINT commandId, QWidget* parent = nullptr);
    ~CUndoRedoButton() override;

    // Image normal, pressed, focus, disabled, arrow normal, pressed, focus, disabled (0: none).
    // FALSE at once without the normal image or arrow; FALSE too when an optional one is missing,
    // though the others are still loaded.
    BOOL SetBitmaps(UINT image, UINT imagePressed, UINT imageFocus, UINT imageDisabled, UINT arrow,
                    UINT arrowPressed, UINT arrowFocus, UINT arrowDisabled);
    BOOL ReloadBitmaps();
    void SizeToContent();
    QSize sizeHint() const override;

    int kind() const { return m_kind; }
    UINT commandId() const { return m_commandId; }
    int pressedPart() const { return m_pressedPart; }
    CUndoRedoPopupList* dropDown() const { return m_dropDown; }
    QRect imageRect() const;
    QRect arrowRect() const;

    // Opens the list under the button; with track set the press that opened it goes on as a drag.
    void ShowDropDown(bool track);
    // The drop-down closed with this task chosen (or none).
    void OnTaskChosen(ITEVUndoRedo* task);

signals:
    // The image part was clicked: the bar runs the command once.
    void commandRequested(UINT id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_kind;
    UINT m_commandId;
    UINT m_ids[8] = {};
    QPixmap m_image[4], m_arrow[4]; // normal, pressed, focus, disabled
    int m_pressedPart = NoPart;
    CUndoRedoPopupList* m_dropDown = nullptr;
};

class ORVEXA_EXPORT CTEVURBar : public QToolBar {
    Q_OBJECT
public:
    explicit CTEVURBar(const QString& title, QWidget* parent = nullptr);
    ~CTEVURBar() override;

    // A separator, then the Undo and Redo buttons; FALSE when a button could not be made (the
    // Redo button is not made when the Undo button fails).
    BOOL AddUndoRedoButtons();
    // Appends a button with the image (a null command id: a separator).
    QAction* AddBarButtonBitmap(UINT commandId, const QPixmap& image);
    // Points the command's button at a new image; FALSE when no button has the command.
    BOOL ReplaceBarButtonBitmap(UINT commandId, const QPixmap& image);

    CUndoRedoButton* undoButton() const { return m_undo; }
    CUndoRedoButton* redoButton() const { return m_redo; }
    // Commands 30069 and 30071 go to the container's menu handler; FALSE for other ids.
    bool OnCommand(UINT id);
    // Enables the buttons as the menu handler says.
    void OnUpdateCmdUI();

protected:
    void changeEvent(QEvent* event) override;

private:
    CUndoRedoButton* m_undo = nullptr;
    CUndoRedoButton* m_redo = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
};

} // namespace Container
