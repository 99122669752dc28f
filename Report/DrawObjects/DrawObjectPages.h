// The drawing objects' pages: "Text" (the text, alignment, word wrap, transparent background), "Line and
// Fill" (the shapes' pen, fill, the line's direction and the round rectangle's corners) and the
// link pane's "Position" (print on every page, place and size in the page's unit).
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/DrawObjects/IDrawObjects.h"

// Declares three property pages that share one pattern: OnSetPageSite creates the widgets, and
// DoDataExchange fills them from the control or sends their values back. The widget pointers are
// null until then, and the public accessors simply return them, so they are of use only after the
// page has been set up. The Line and Fill page also hides the rows a shape does not have, and the
// Position page checks its numbers before any of them is sent.
class CIntlEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace DrawObjects {

class ORVEXA_EXPORT CTextPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CTextPage();
    CLSID GetPageClassID() const override { return CLSID_TextPage; }

    // The alignment is used as an index without a check, so it has to be 0, 1 or 2.
    QRadioButton* alignmentButton(SHORT alignment) const { return m_align[alignment]; }
    QCheckBox* wordWrapBox() const { return m_wordWrap; }
    QCheckBox* transparentBox() const { return m_transparent; }
    QPlainTextEdit* textBox() const { return m_text; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QPlainTextEdit* m_text = nullptr;
    QRadioButton* m_align[3] = {};
    // Also tells DoDataExchange whether the widgets exist; m_width does the same on the other two
    // pages.
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_transparent = nullptr;
};

class ORVEXA_EXPORT CLineFillPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CLineFillPage();
    CLSID GetPageClassID() const override { return CLSID_LineFillPage; }

    QSpinBox* widthBox() const { return m_width; }
    QComboBox* styleBox() const { return m_style; }
    QComboBox* lineColourBox() const { return m_lineColour; }
    QCheckBox* fillBox() const { return m_fill; }
    QComboBox* fillColourBox() const { return m_fillColour; }
    QComboBox* directionBox() const { return m_direction; }
    QSpinBox* radiusBox() const { return m_radius; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QSpinBox* m_width = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_lineColour = nullptr;
    QCheckBox* m_fill = nullptr;
    QComboBox* m_fillColour = nullptr;
    QComboBox* m_direction = nullptr;
    QSpinBox* m_radius = nullptr;
    // Each list holds the widgets of the rows that are shown or hidden together, labels included.
    QList<QWidget*> m_fillRows, m_directionRows, m_radiusRows;
};

class ORVEXA_EXPORT CPositionPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CPositionPage();
    CLSID GetPageClassID() const override { return CLSID_PositionPage; }

    QCheckBox* printEveryBox() const { return m_printEvery; }
    CIntlEdit* leftEdit() const { return m_left; }
    CIntlEdit* topEdit() const { return m_top; }
    CIntlEdit* widthEdit() const { return m_width; }
    CIntlEdit* heightEdit() const { return m_height; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    // Writes the number with three decimals and the edit's own decimal and negative signs.
    QString format(const CIntlEdit* edit, double value) const;
    void showValues();
    // Shows the message, puts the focus on the edit and fails the exchange.
    [[noreturn]] void refuse(TevUtil::CDataExchange* pDX, UINT message, CIntlEdit* edit);

    QCheckBox* m_printEvery = nullptr;
    CIntlEdit* m_left = nullptr;
    CIntlEdit* m_top = nullptr;
    CIntlEdit* m_width = nullptr;
    CIntlEdit* m_height = nullptr;
    // One label beside each of the four edits, all showing the same unit.
    QList<QLabel*> m_units;
    // Set by showValues and compared with left and top on saving. They are 0 until a control has
    // been shown.
    double m_pageWidth = 0, m_pageHeight = 0;
    // True only while showValues fills the widgets, so that their change handlers do not mark the
    // page modified.
    bool m_exchanging = false;
};

} // namespace DrawObjects
