// CFormControl: a spectrum control whose face is a form of standard widgets (labels, boxes, edits,
// buttons) laid out at a dialog template's size rather than a drawn surface. It gives the form the
// template's natural size, the dialog's button-face background, keyboard focus that enters at the
// first item on Tab and at the last on Shift+Tab and leaves at the ends to the host's next widget,
// activation when a child gains the focus, and the clipboard operations on the focused edit box.
//
// User-interface thread only.
#pragma once

#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QPointer>
#include <QSize>

class QLineEdit;

namespace ManipulatorForm {

// Dialog units to pixels in a font: horizontal units are a quarter of the average character
// width, vertical ones an eighth of the character height.
ORVEXA_EXPORT QSize DialogUnitsToPixels(const QSize& units, const QFont& font);

class ORVEXA_EXPORT CFormControl : public SpectroControl::CSpectroControl {
    Q_OBJECT
public:
    // templateUnits: the form's size in dialog units; sizeToTemplate: the extent a host asks for
    // is replaced by the template's.
    CFormControl(const QSize& templateUnits, bool sizeToTemplate, QWidget* parent = nullptr);
    ~CFormControl() override;

    // The form's natural size in pixels: the smallest it is laid out at.
    QSize templateSize() const { return m_templateSize; }
    QSize minimumSizeHint() const override { return m_templateSize; }
    QSize sizeHint() const override { return m_templateSize; }

    // The caption drawn when the control is painted without its widgets (design views).
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // The edit box of the form that has the focus, or null.
    QLineEdit* focusedEdit() const;

    // Clipboard operations on the focused edit box.
    BOOL DoCopy(int option) override;
    BOOL DoCut() override;
    BOOL DoPaste() override;
    BOOL DoSelectAll() override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;

    // The first and the last item of the form's focus chain (null for a form without items).
    QWidget* firstItem() const;
    QWidget* lastItem() const;

signals:
    // A child of the form gained the focus: the form is the active object of its host.
    void formActivated();

protected:
    // Runs once, after the derived control has built its widgets.
    virtual void OnInitialUpdate() {}
    void initialUpdate();

    void OnSetExtent(QSize& himetric) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // F1 on an item: the help of its context id (or its nearest parent's); false when none has one.
    bool showHelpFor(QWidget* item) const;
    // Every widget of the form that takes the focus, in focus-chain order.
    QList<QWidget*> focusItems() const;

private:
    void watch(QObject* child);

    QSize m_templateSize;
    bool m_sizeToTemplate;
    bool m_initialized = false;
    QString m_caption;
    QPointer<QWidget> m_lastFocus;
};

} // namespace ManipulatorForm
