// The appearance page of the graph's property sheet: colours of the background and the grid, the
// grid's line type and the text font, edited on a windowless copy of the graph that the page draws
// as its preview.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

#include <QRect>

#include <memory>

class CGraphPrv;
class CColorListBox;
class CLineTypeListBox;
class QComboBox;
class QFrame;
class QPainter;
class QPushButton;

class ORVEXA_EXPORT CAppearancePage : public CBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_FONT_FACE = 1027,
        IDC_FONT_SIZE = 1028,
        IDC_TEXT_COLOR = 1029,
        IDC_BOLD = 1030,
        IDC_ITALIC = 1031,
        IDC_ITEM = 1032,
        IDC_ITEM_COLOR = 1033,
        IDC_GRID_LINE = 1034,
        IDC_PREVIEW = 1035,
        IDC_FONT_LABEL = 1037,
        IDC_SIZE_LABEL = 1038,
        IDC_TEXT_COLOR_LABEL = 1039,
        IDC_ITEM_COLOR_LABEL = 1040,
        IDC_GRID_LINE_LABEL = 1041,
        IDC_ITEM_LABEL = 1063,
    };
    enum Item : int { ItemTexts = 0, ItemBackground = 1, ItemGrid = 2 };

    CAppearancePage();
    ~CAppearancePage() override;

    std::unique_ptr<CGraphPrv> m_graph; // the preview: a copy of the edited graph
    BOOL m_bInitialized = FALSE;
    QRect m_previewRect; // in page coordinates
    int m_nCurrentItem = ItemBackground;

    bool changed() const { return m_changed; }
    CColorListBox* itemColorButton() const { return m_itemColor; }
    CColorListBox* textColorButton() const { return m_textColor; }
    CLineTypeListBox* gridLineButton() const { return m_gridLine; }
    QComboBox* itemCombo() const { return m_item; }
    QComboBox* faceCombo() const { return m_face; }
    QComboBox* sizeCombo() const { return m_size; }
    // Fills the size list for the selected face: a bitmap font's own sizes, else 8 to 24.
    void FillSizeList();
    // The sizes offered for a face.
    static QList<int> SizesFor(const QString& family);
    // A bitmap font's own sizes (each once, ascending); for any other font 8 to 24.
    static QList<int> SizeList(bool scalable, QList<int> ownSizes);

    // Draws the preview into area (of the preview frame 1035).
    void DrawPreview(QPainter& painter, const QRect& area);

protected:
    BOOL OnInitDialog() override;

private:
    void EnableFor(int item);
    void OnItemChanged(int item);
    void OnColor(int controlId, quint32 color);
    void OnLineType(int lineType);
    void OnFaceChanged();
    void OnSizeChanged();
    void OnBold();
    void OnItalic();
    void SetPreviewFont(const QString& face, int pointSize10, int weight, int italic, DWORD color);
    void Changed();

    QFrame* m_frame;
    QComboBox* m_item;
    CColorListBox* m_itemColor;
    CLineTypeListBox* m_gridLine;
    QComboBox* m_face;
    QComboBox* m_size;
    CColorListBox* m_textColor;
    QPushButton* m_bold;
    QPushButton* m_italic;
    bool m_changed = false;
};
