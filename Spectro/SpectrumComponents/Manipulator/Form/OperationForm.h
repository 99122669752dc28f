// COperationForm: a form control whose top row is a label, a box of operations and "Calculate...",
// above a page that holds the chosen operation's panel. It lays out the row, widens the box and the
// page with the control (never below the template), places a new panel on the page and puts the
// panel's items after "Calculate..." in the focus chain. The derived control fills the box, makes
// the panels and answers the box and the button.
//
// User-interface thread only.
#pragma once

#include "Spectro/SpectrumComponents/Manipulator/Form/FormControl.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ManipulatorForm {

// The page of one operation: laid out at its template's size, widened with the form.
class ORVEXA_EXPORT CFormPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The page's size in pixels.
    virtual QSize templateSize() const = 0;
    // Widens the page's boxes by dx.
    virtual void Stretch(int dx, int dy) = 0;
};

// Where the row's items and the page stand, in dialog units, and their help context ids.
struct OperationRow {
    QRect label, box, calculate, page;
    DWORD boxHelpId = 0;       // the label's and the box's
    DWORD calculateHelpId = 0; // "Calculate..."
};

class ORVEXA_EXPORT COperationForm : public CFormControl {
    Q_OBJECT
public:
    // caption: the window's title, the design views' caption and the message boxes' caption.
    COperationForm(const QSize& templateUnits, const QString& caption, QWidget* parent = nullptr);
    ~COperationForm() override;

    // A message box with the control's caption; id names the text for the message service.
    void ShowMessage(const QString& text, unsigned id);

    QComboBox* operationBox() const { return m_box; }
    QPushButton* calculateButton() const { return m_calculate; }
    // Where the panels stand; never shown itself.
    QFrame* placeholder() const { return m_page; }

protected:
    // Makes the row and the page (once, from the derived constructor).
    void buildOperationRow(const QString& label, const QString& calculate, const OperationRow& row);
    // The box's item whose data is value, or -1.
    int itemOf(int value) const;
    // True when the focus is inside the panel shown last (asked before it is replaced).
    bool panelHasFocus() const;
    // A new panel takes the page's place (one pixel in, as the dialog's frame).
    void placePanel(CFormPanel* panel);
    // Shows the placed panel widened to the page; focus order: the box, "Calculate...", then the
    // panel's items. The box takes the focus when the panel before had it.
    void showPanel(bool hadFocus);

    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* m_box = nullptr;
    QPushButton* m_calculate = nullptr;
    QFrame* m_page = nullptr;
    QPointer<CFormPanel> m_panel;
    int m_lastWidth = 0;
};

} // namespace ManipulatorForm
