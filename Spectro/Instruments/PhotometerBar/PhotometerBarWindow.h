// The docked bar of the photometer status bar: the value display, the five arrow buttons and the
// in-place wavelength editor.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QAbstractButton>
#include <QColor>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QRect>

namespace PhotometerBar {

class CPhotometerBar;

// A colour value of the bar: RGB when the top byte is 0 (red in the low byte), else the system
// colour whose index is the low 24 bits.
QColor ResolveColor(DWORD value);

// An owner-drawn arrow: 0 single left, 1 double left, 2 single right, 3 double right.
class CArrowButton final : public QAbstractButton {
public:
    CArrowButton(int type, QWidget* parent);
    QSize sizeHint() const override { return {22, 20}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_nType;
};

// The in-place editor of the wavelength: Enter applies a number (a beep otherwise), Escape
// closes without applying, leaving the editor applies as Enter does.
class CStaticEdit final : public QLineEdit {
public:
    CStaticEdit(QWidget* parent, CPhotometerBar* bar);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void finish(bool apply);
    CPhotometerBar* m_bar;
    bool m_bDone = false;
};

class CPhotoStatusDisplay final : public QWidget {
public:
    CPhotoStatusDisplay(QWidget* parent, CPhotometerBar* bar);
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }
    // Lays out the six items; returns the needed size.
    void CalcExtents();
    // Opens the wavelength editor (data mode only).
    void EditWavelength();
    QRect m_rcX, m_rcXUnits, m_rcY, m_rcYUnits, m_rcUser, m_rcLabel;
    QPointer<CStaticEdit> m_wndEdit;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CPhotometerBar* m_bar;
    QSize m_size{220, 24};
};

class CPhotometerBarWindow final : public QDockWidget {
public:
    CPhotometerBarWindow(QWidget* parent, CPhotometerBar* bar);
    CPhotoStatusDisplay* display() const { return m_display; }
    CArrowButton* button(UINT id) const;
    void UpdateControls();
    void ApplyFont();
    void CalcExtents();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CPhotometerBar* m_bar;
    CPhotoStatusDisplay* m_display;
    CArrowButton* m_buttons[5];
};

} // namespace PhotometerBar
