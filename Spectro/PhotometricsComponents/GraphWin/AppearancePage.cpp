/*
 * Builds the page's controls, fills them from m_graph and turns each user choice into a change on
 * that graph, which also serves as the preview. The constructor only creates and connects widgets;
 * OnInitDialog loads their values and then sets m_bInitialized, and until then DrawPreview paints
 * nothing. Every handler takes the settings it does not change from m_graph->state(), so the
 * graph, not the widgets, holds the current values. Each handler ends in Changed(), which marks
 * the page as edited and schedules a repaint that comes back through PreviewArea to DrawPreview.
 * m_nCurrentItem decides which part of the graph the shared colour button edits.
 */
#include "Spectro/PhotometricsComponents/GraphWin/AppearancePage.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

using namespace GraphWin;

namespace {

// Where the preview is drawn: the page draws the graph copy into it.
class PreviewArea : public QFrame {
public:
    PreviewArea(CAppearancePage* page) : QFrame(page), m_page(page) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // rect() is in the frame's own coordinates; DrawPreview maps it to the page where it needs
        // to.
        m_page->DrawPreview(painter, rect());
    }

private:
    CAppearancePage* m_page;
};

} // namespace

CAppearancePage::CAppearancePage()
    : CBasePropPage(IDD_APPEARANCE_PAGE), m_graph(std::make_unique<CGraphPrv>())
{
    auto* layout = new QGridLayout(this);
    m_frame = withId(new PreviewArea(this), IDC_PREVIEW);
    m_frame->setMinimumSize(380, 200);
    layout->addWidget(m_frame, 0, 0, 1, 6);

    m_item = withId(new QComboBox(this), IDC_ITEM);
    // The texts are added in the order of enum Item, so a combo index can be used directly as an
    // Item: 0 texts, 1 background, 2 grid.
    for (int i = 0; i < 3; ++i)
        m_item->addItem(text(kListItemBase + i));
    m_itemColor = new CColorListBox(IDC_ITEM_COLOR, this);
    m_gridLine = new CLineTypeListBox(IDC_GRID_LINE, this);
    layout->addWidget(label(IDC_ITEM_LABEL, m_item), 1, 0);
    layout->addWidget(m_item, 1, 1);
    layout->addWidget(label(IDC_ITEM_COLOR_LABEL, m_itemColor), 1, 2);
    layout->addWidget(m_itemColor, 1, 3);
    layout->addWidget(label(IDC_GRID_LINE_LABEL, m_gridLine), 2, 2);
    layout->addWidget(m_gridLine, 2, 3);

    m_face = withId(new QComboBox(this), IDC_FONT_FACE);
    m_size = withId(new QComboBox(this), IDC_FONT_SIZE);
    m_textColor = new CColorListBox(IDC_TEXT_COLOR, this);
    m_bold = withId(new QPushButton(text(IDC_BOLD), this), IDC_BOLD);
    m_italic = withId(new QPushButton(text(IDC_ITALIC), this), IDC_ITALIC);
    for (QPushButton* b : {m_bold, m_italic}) {
        b->setCheckable(true);
        // Keeps the Enter key in a dialog from pressing a style button.
        b->setAutoDefault(false);
        b->setMaximumWidth(32);
    }
    layout->addWidget(label(IDC_FONT_LABEL, m_face), 3, 0);
    layout->addWidget(m_face, 3, 1);
    layout->addWidget(label(IDC_SIZE_LABEL, m_size), 3, 2);
    layout->addWidget(m_size, 3, 3);
    layout->addWidget(label(IDC_TEXT_COLOR_LABEL, m_textColor), 4, 0);
    layout->addWidget(m_textColor, 4, 1);
    auto* styleButtons = new QHBoxLayout;
    styleButtons->addWidget(m_bold);
    styleButtons->addWidget(m_italic);
    styleButtons->addStretch(1);
    layout->addLayout(styleButtons, 4, 2, 1, 2);
    // Row 5 is empty and takes the spare height, so the rows of controls stay together.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    // Tab in the order of the rows.
    setTabOrder(m_item, m_itemColor);
    setTabOrder(m_itemColor, m_gridLine);
    setTabOrder(m_gridLine, m_face);
    setTabOrder(m_face, m_size);
    setTabOrder(m_size, m_textColor);
    setTabOrder(m_textColor, m_bold);
    setTabOrder(m_bold, m_italic);

    // QComboBox::activated and QPushButton::clicked report user actions only. setCurrentIndex and
    // setChecked in OnInitDialog therefore fill these controls without running the handlers and
    // marking the page as changed.
    connect(m_item, &QComboBox::activated, this, [this](int index) { OnItemChanged(index); });
    connect(m_itemColor, &CPickerButton::valueChosen, this, &CAppearancePage::OnColor);
    connect(m_textColor, &CPickerButton::valueChosen, this, &CAppearancePage::OnColor);
    connect(m_gridLine, &CPickerButton::valueChosen, this, [this](int, quint32 v) { OnLineType(int(v)); });
    connect(m_face, &QComboBox::activated, this, [this] { OnFaceChanged(); });
    connect(m_size, &QComboBox::activated, this, [this] { OnSizeChanged(); });
    connect(m_bold, &QPushButton::clicked, this, [this] { OnBold(); });
    connect(m_italic, &QPushButton::clicked, this, [this] { OnItalic(); });
}

// Defined here because the unique_ptr needs the complete CGraphPrv to delete it, and the header
// only declares that class.
CAppearancePage::~CAppearancePage() = default;

BOOL CAppearancePage::OnInitDialog()
{
    CBasePropPage::OnInitDialog();
    // Pairs of control id and help id. A label shares the help of its control: 1032 and 1063 both
    // lead to 5016.
    static const int help[][2] = {{1035, 5015}, {1063, 5016}, {1032, 5016}, {1040, 5017}, {1033, 5017},
                                  {1041, 5018}, {1034, 5018}, {1037, 5019}, {1027, 5019}, {1038, 5020},
                                  {1028, 5020}, {1039, 5021}, {1029, 5021}, {1030, 5022}, {1031, 5023}};
    for (const auto& h : help)
        SetItemHelpId(this, h[0], DWORD(h[1]));
    // Lays the page out now; the frame's geometry and size, read next, would otherwise not yet be
    // the final ones.
    layout()->activate();
    m_previewRect = m_frame->geometry();
    m_graph->SizeGraph(m_frame, 0, 0, m_frame->width(), m_frame->height(), m_graph->HaveRightAxis());
    m_itemColor->SetValue(m_graph->state().backgroundColor);
    m_gridLine->SetLineType(m_graph->state().gridLineType);
    // The title and the label of axis 1 are blanked and the number formats set on the page's own
    // graph, replacing what it held.
    m_graph->SetGraphTitle(QString());
    m_graph->SetXAxisNumFmt(QStringLiteral("%6.2f"));
    m_graph->SetYAxisLabel(1, QString());
    m_graph->SetYAxisNumFmt(0, QStringLiteral("%6.2f"));
    m_item->setCurrentIndex(ItemBackground);
    m_nCurrentItem = ItemBackground;
    EnableFor(ItemBackground);
    QFont bold = m_bold->font();
    bold.setWeight(QFont::Bold);
    m_bold->setFont(bold);
    QFont italic = m_italic->font();
    italic.setItalic(true);
    m_italic->setFont(italic);

    const GraphState& s = m_graph->state();
    m_face->clear();
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    for (const QString& family : families)
        m_face->addItem(family, QFontDatabase::isScalable(family) ? 4 : 1);
    m_textColor->SetValue(s.labelColor);
    // The face asked for, or the one the font system gave for it.
    const int faceIndex = m_face->findText(s.labelFaceName);
    // If neither name is in the list the index is -1 and the face stays blank; SizesFor then
    // offers the scalable sizes for the empty name.
    m_face->setCurrentIndex(faceIndex >= 0 ? faceIndex
                                           : m_face->findText(QFontInfo(m_graph->labelFont()).family()));
    // Must follow the choice of the face, whose name it reads, and come before the size is looked
    // up. Point sizes are kept in tenths: 120 is looked up as "12". A size that is not listed
    // leaves the entry FillSizeList chose.
    FillSizeList();
    const int sizeIndex = m_size->findText(QString::asprintf("%d", s.labelPointSize / 10));
    if (sizeIndex >= 0)
        m_size->setCurrentIndex(sizeIndex);
    m_bold->setChecked(s.labelWeight >= 700);
    m_italic->setChecked(s.labelItalic != 0);
    // Set last, so that DrawPreview plots only a graph that has been fully set up.
    m_bInitialized = TRUE;
    return TRUE;
}

QList<int> CAppearancePage::SizeList(bool scalable, QList<int> ownSizes)
{
    if (scalable)
        return {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};
    // std::unique drops only neighbouring duplicates, hence the sort first: 12, 8, 12 becomes 8,
    // 12.
    std::sort(ownSizes.begin(), ownSizes.end());
    ownSizes.erase(std::unique(ownSizes.begin(), ownSizes.end()), ownSizes.end());
    return ownSizes;
}

QList<int> CAppearancePage::SizesFor(const QString& family)
{
    // An empty name counts as scalable, and the font's own sizes are asked for only when they will
    // be used.
    const bool scalable = family.isEmpty() || QFontDatabase::isScalable(family);
    return SizeList(scalable, scalable ? QList<int>() : QFontDatabase::pointSizes(family));
}

void CAppearancePage::FillSizeList()
{
    // Read before clear() empties the combo. The same size is chosen again if the new face offers
    // it, otherwise the first one, or none when the list is empty.
    const QString previous = m_size->currentText();
    m_size->clear();
    for (int size : SizesFor(m_face->currentText()))
        m_size->addItem(QString::number(size));
    const int again = m_size->findText(previous);
    m_size->setCurrentIndex(again >= 0 ? again : (m_size->count() ? 0 : -1));
}

void CAppearancePage::EnableFor(int item)
{
    // True for background and grid. The item colour and the font controls are thus never enabled
    // together, and the line type is enabled for the grid alone.
    const bool e = item != ItemTexts;
    for (int id : {IDC_ITEM_COLOR_LABEL, IDC_ITEM_COLOR})
        TevUtil::FindControl(this, id)->setEnabled(e);
    for (int id : {IDC_GRID_LINE_LABEL, IDC_GRID_LINE})
        TevUtil::FindControl(this, id)->setEnabled(item == ItemGrid);
    for (int id : {IDC_FONT_LABEL, IDC_FONT_FACE, IDC_SIZE_LABEL, IDC_FONT_SIZE, IDC_TEXT_COLOR_LABEL,
                   IDC_TEXT_COLOR, IDC_BOLD, IDC_ITALIC})
        TevUtil::FindControl(this, id)->setEnabled(!e);
}

void CAppearancePage::OnItemChanged(int item)
{
    // OnColor, OnFaceChanged and OnSizeChanged act on this value, so it must follow the combo. For
    // the texts there is nothing to load: the font controls keep their own values whichever item
    // is chosen.
    m_nCurrentItem = item;
    EnableFor(item);
    const GraphState& s = m_graph->state();
    if (item == ItemBackground) {
        m_itemColor->SetValue(s.backgroundColor);
    } else if (item == ItemGrid) {
        m_itemColor->SetValue(s.gridColor);
        m_gridLine->SetLineType(s.gridLineType);
    }
}

void CAppearancePage::Changed()
{
    // Stays set once any choice is made, even if the user goes back to the first value.
    m_changed = true;
    m_frame->update();
}

void CAppearancePage::SetPreviewFont(const QString& face, int pointSize10, int weight, int italic,
                                     DWORD color)
{
    // Starts from a copy of the current font so that the fields not given here carry over. Size
    // (in tenths of a point) and colour are not written into the structure but passed beside it.
    LogFont lf = m_graph->state().labelLogFont;
    SetFaceName(lf, face);
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic ? 1 : 0);
    m_graph->SetLogFont(&lf, pointSize10, color);
}

void CAppearancePage::OnColor(int controlId, quint32 color)
{
    const GraphState& s = m_graph->state();
    // The sending button is checked first: the text colour goes to the font whatever the current
    // item, while the other button's colour goes to the current item.
    if (controlId == IDC_TEXT_COLOR) {
        SetPreviewFont(s.labelFaceName, s.labelPointSize, s.labelWeight, s.labelItalic, color);
    } else if (m_nCurrentItem == ItemBackground) {
        m_graph->SetBackgroundColor(color);
    } else if (m_nCurrentItem == ItemGrid) {
        m_graph->SetGridAttributes(s.gridStyle, color, s.gridLineType);
    }
    Changed();
}

void CAppearancePage::OnLineType(int lineType)
{
    const GraphState& s = m_graph->state();
    m_graph->SetGridAttributes(s.gridStyle, s.gridColor, lineType);
    Changed();
}

void CAppearancePage::OnFaceChanged()
{
    // Refilled first, because the size applied below is read from the combo and has to be one the
    // new face offers; "12" becomes 120 tenths.
    FillSizeList();
    const GraphState& s = m_graph->state();
    if (m_nCurrentItem == ItemTexts)
        SetPreviewFont(m_face->currentText(), m_size->currentText().toInt() * 10, s.labelWeight,
                       s.labelItalic, s.labelColor);
    Changed();
}

void CAppearancePage::OnSizeChanged()
{
    const GraphState& s = m_graph->state();
    // The face comes from the state, not from the combo, which may show a substitute; changing the
    // size thus keeps the face name that was asked for.
    if (m_nCurrentItem == ItemTexts)
        SetPreviewFont(s.labelFaceName, m_size->currentText().toInt() * 10, s.labelWeight, s.labelItalic,
                       s.labelColor);
    Changed();
}

void CAppearancePage::OnBold()
{
    const GraphState& s = m_graph->state();
    // OnInitDialog shows any weight from 700 up as bold, so a weight of 900 switched off and on
    // again becomes 400 and then 700.
    SetPreviewFont(s.labelFaceName, s.labelPointSize, m_bold->isChecked() ? 700 : 400, s.labelItalic,
                   s.labelColor);
    Changed();
}

void CAppearancePage::OnItalic()
{
    const GraphState& s = m_graph->state();
    SetPreviewFont(s.labelFaceName, s.labelPointSize, s.labelWeight, m_italic->isChecked(), s.labelColor);
    Changed();
}

void CAppearancePage::DrawPreview(QPainter& painter, const QRect& area)
{
    // Updated even before initialisation, so the page's record of the preview's place follows each
    // paint.
    m_previewRect = QRect(m_frame->mapTo(this, area.topLeft()), area.size());
    if (!m_bInitialized)
        return;
    qDrawWinPanel(&painter, area, palette(), true);
    // Leaves out the two-pixel border of the panel: an area of 380 by 200 gives an inside of 376
    // by 196 at (2, 2).
    const QRect inside = area.adjusted(2, 2, -2, -2);
    painter.fillRect(inside, palette().color(QPalette::Base));
    // Sized again on every paint, so the plot follows a resized page without a resize handler.
    m_graph->SizeGraph(m_frame, inside.left(), inside.top(), inside.width(), inside.height(),
                       m_graph->HaveRightAxis());
    painter.save();
    // Keeps the plot from drawing over the border; restore() then removes the clip.
    painter.setClipRect(inside);
    m_graph->painter().Plot(painter, PlotDevice::of(m_frame));
    painter.restore();
}
