/*
 * Edits the look of graph lines: colour, line type, width and marker. m_nColorMode picks the list
 * in use: the graph's series, the colour table or, when rotating, both with a button to switch.
 * Selecting a row makes Refresh load the controls, and a change in a control goes through
 * ChangeSelected back into that row's item data. The graph and the colour table stay as they were
 * until OnOK copies the rows to them. m_loadingWidth and a signal blocker keep the width edit and
 * its scroll bar from answering each other.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LineColorsPage.h"

#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorDialog.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorPalette.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorList.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace GraphWin;

namespace {

COLORREF* currentCustomColors()
{
    // Returns a pointer into the colour library, not a copy; the library's own array serves when
    // no current one is set.
    ColorLibrary& lib = colorLibrary();
    return lib.currentCustomColors ? lib.currentCustomColors : lib.customColors.data();
}

// The width edit: Up and Down step the value as the up-down control beside it does.
class WidthEdit : public QLineEdit {
public:
    WidthEdit(QScrollBar* spin, QWidget* parent) : QLineEdit(parent), m_spin(spin) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            // The key moves the scroll bar, whose valueChanged then writes the number into this
            // edit, so keys and mouse take one path and the bar's range bounds both.
            m_spin->triggerAction(event->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    QScrollBar* m_spin;
};

} // namespace

CLineColorsPage::CLineColorsPage() : CBasePropPage(IDD_LINE_COLORS_PAGE)
{
    auto* layout = new QGridLayout(this);
    m_seriesList = new CLineColorListBoxEx(IDC_SERIES_LIST, true, this);
    // Left unsorted because OnOK writes row i back to table entry i; the series list may sort, as
    // its rows are found again by name.
    m_tableList = new CLineColorListBoxEx(IDC_TABLE_LIST, false, this);
    m_listLabel = withId(new QLabel(graphString(IDS_GRAPH_DATA_BUTTON), this), IDC_LIST_LABEL);
    m_listLabel->setBuddy(m_seriesList);
    layout->addWidget(m_listLabel, 0, 0);
    layout->addWidget(m_seriesList, 1, 0, 6, 1);
    // Both lists occupy the same cells, so one of them has to be hidden.
    layout->addWidget(m_tableList, 1, 0, 6, 1);
    m_basic = new CColorPalette(IDC_BASIC_PALETTE, this);
    m_basic->setMinimumSize(200, 110);
    layout->addWidget(label(IDC_BASIC_LABEL, m_basic), 0, 1, 1, 4);
    layout->addWidget(m_basic, 1, 1, 1, 4);
    m_marker = new CAnnotationListBox(IDC_MARKER, this);
    m_lineType = new CLineTypeListBox(IDC_LINE_TYPE, this);
    layout->addWidget(label(IDC_MARKER_LABEL, m_marker), 2, 1);
    layout->addWidget(m_marker, 2, 2);
    layout->addWidget(label(IDC_LINE_LABEL, m_lineType), 2, 3);
    layout->addWidget(m_lineType, 2, 4);
    layout->setColumnStretch(0, 1);
    m_spin = withId(new QScrollBar(Qt::Vertical, this), IDC_WIDTH_SPIN);
    // A vertical scroll bar has its minimum at the top; inverted, the larger widths are at the
    // top, as in an up-down control.
    m_spin->setInvertedAppearance(true);
    m_spin->setFocusPolicy(Qt::NoFocus);
    m_width = withId(new WidthEdit(m_spin, this), IDC_WIDTH);
    m_width->setMaximumWidth(40);
    m_spin->setFixedSize(16, m_width->sizeHint().height());
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(m_width);
    widthRow->addWidget(m_spin);
    widthRow->addStretch(1);
    layout->addWidget(label(IDC_WIDTH_LABEL, m_width), 3, 1);
    layout->addLayout(widthRow, 3, 2);
    m_custom = new CColorPalette(IDC_CUSTOM_PALETTE, this);
    m_custom->setMinimumSize(200, 40);
    layout->addWidget(label(IDC_CUSTOM_LABEL, m_custom), 4, 1, 1, 4);
    layout->addWidget(m_custom, 5, 1, 1, 4);
    auto* setCustom = withId(new QPushButton(text(IDC_SET_CUSTOM), this), IDC_SET_CUSTOM);
    m_default = withId(new QPushButton(graphString(IDS_GRAPH_DEFAULT_BUTTON), this), IDC_DEFAULT);
    for (QPushButton* b : {setCustom, m_default})
        b->setAutoDefault(false);
    layout->addWidget(setCustom, 6, 1, 1, 2);
    layout->addWidget(m_default, 6, 3, 1, 2);

    connect(m_seriesList, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
    connect(m_tableList, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
    connect(m_basic, &CColorPalette::colorPicked, this, &CLineColorsPage::OnPaletteColor);
    connect(m_custom, &CColorPalette::colorPicked, this, &CLineColorsPage::OnPaletteColor);
    connect(m_lineType, &CPickerButton::valueChosen, this, [this](int, quint32 v) { OnLineType(int(v)); });
    connect(m_marker, &CPickerButton::valueChosen, this, [this](int, quint32 v) { OnMarker(int(v)); });
    connect(m_width, &QLineEdit::textChanged, this, [this] { OnWidthChanged(); });
    // A step of the bar passes through the edit's text, so OnWidthChanged handles typed and
    // stepped widths alike.
    connect(m_spin, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_loadingWidth)
            m_width->setText(QString::number(v));
    });
    connect(setCustom, &QPushButton::clicked, this, [this] { OnSetCustomColors(); });
    connect(m_default, &QPushButton::clicked, this, [this] { OnDefault(); });
}

CLineColorsPage::~CLineColorsPage() = default;

void CLineColorsPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_WIDTH, m_nLineWidth);
    TevUtil::DDV_MinMaxInt(pDX, m_nLineWidth, 1, 5);
}

BOOL CLineColorsPage::OnInitDialog()
{
    static const int help[][2] = {{1022, 5024}, {1003, 5024}, {1064, 5025}, {1026, 5025}, {1023, 5031},
                                  {1007, 5031}, {1067, 5030}, {1006, 5030}, {1066, 5029}, {1036, 5029},
                                  {1042, 5029}, {1065, 5026}, {1005, 5026}, {1025, 5027}, {1024, 5028}};
    // OnWidthChanged returns at once while this is set, so text placed in the width edit during
    // initialization is not taken for user input.
    m_loadingWidth = true;
    CBasePropPage::OnInitDialog();
    m_loadingWidth = false;
    for (const auto& h : help)
        SetItemHelpId(this, h[0], DWORD(h[1]));
    m_bInitialized = TRUE;
    m_custom->SetColors(currentCustomColors(), kCustomColorCount);
    m_lineType->SetWellOption(1);
    // Raising the minimum moves the bar from 0 to 1, which can run through the width edit into
    // OnWidthChanged. The lists are still empty here, so no row is altered; keep filling them
    // after this.
    m_spin->setRange(1, 5);
    m_width->setMaxLength(1);
    switch (m_nColorMode) {
    // Both lists are filled, since OnOK stores both in this mode; the table list stays hidden
    // until OnDefault switches to it.
    case COLORS_ROTATING:
        FillSeriesList();
        m_nShownList = 1;
        m_tableList->hide();
        m_tableList->setEnabled(false);
        FillTableList();
        break;
    case COLORS_MATCHING:
        m_nShownList = 2;
        m_default->hide();
        m_default->setEnabled(false);
        m_seriesList->hide();
        m_seriesList->setEnabled(false);
        m_listLabel->setBuddy(m_tableList);
        FillTableList();
        break;
    default:
        m_default->hide();
        m_default->setEnabled(false);
        m_tableList->hide();
        m_tableList->setEnabled(false);
        FillSeriesList();
        m_nShownList = 1;
        break;
    }
    if (m_dwStyle & GS_NO_DATA) {
        m_lineType->hide();
        m_marker->hide();
        TevUtil::FindControl(this, IDC_MARKER_LABEL)->hide();
    }
    // Filling a list selects row 0, which can call Refresh before m_nShownList is set; this call
    // loads the controls from the list that ends up shown.
    Refresh();
    return TRUE;
}

void CLineColorsPage::FillSeriesList()
{
    if (!m_pGraph)
        return;
    // CLegendData takes the width before the marker, while the CLineColor constructor takes the
    // point style before the width; mind the order when copying between them.
    for (const auto& [name, series] : m_pGraph->series())
        m_seriesList->AddItem(name, CLegendData{series->m_crColor, series->m_nLineType, series->m_nLineWidth,
                                                series->m_nPointStyle, m_crBackground});
    if (m_seriesList->count())
        m_seriesList->setCurrentRow(0);
}

void CLineColorsPage::FillTableList()
{
    // Without a table the loop ends at once and the list stays empty.
    for (int i = 0; m_pColorTable && i < m_nTableCount; ++i) {
        const CLineColor& e = m_pColorTable[i];
        m_tableList->AddItem(e.m_strName, CLegendData{e.m_crColor, e.m_nLineType, e.m_nLineWidth,
                                                      e.m_nPointStyle, m_crBackground});
    }
    if (m_tableList->count())
        m_tableList->setCurrentRow(0);
}

void CLineColorsPage::Refresh()
{
    CLineColorListBoxEx* list = shownList();
    const int row = list->currentRow();
    if (row < 0)
        return;
    const CLegendData d = list->ItemData(row);
    // The basic palette is asked first, so a colour present in both is marked there and the custom
    // selection is cleared.
    if (m_basic->SelectColor(d.color))
        m_custom->ClearSelection();
    else if (m_custom->SelectColor(d.color))
        m_basic->ClearSelection();
    m_marker->SetValue(DWORD(d.marker));
    m_lineType->SetLineType(d.penStyle);
    // Both setters below can emit change signals. The flag keeps those from validating the value
    // and writing it back into the row just read.
    m_loadingWidth = true;
    m_width->setText(QString::number(d.width));
    m_spin->setValue(d.width);
    m_loadingWidth = false;
    // Set by hand because no data exchange runs here; otherwise the member would keep the previous
    // row's width.
    m_nLineWidth = d.width;
    // The line type can be chosen for widths below 2; a row of width 3 keeps its stored type, but
    // the picker is disabled.
    m_lineType->setEnabled(d.width < 2);
    TevUtil::FindControl(this, IDC_LINE_LABEL)->setEnabled(d.width < 2);
}

// Reads the selected row's look, lets the callable alter it and stores the whole again, so the
// other attributes survive. With no row selected the callable is not run.
template <class Change> void CLineColorsPage::ChangeSelected(Change&& change)
{
    CLineColorListBoxEx* list = shownList();
    const int row = list->currentRow();
    if (row < 0)
        return;
    CLegendData d = list->ItemData(row);
    change(d);
    list->SetItemData(row, d);
    list->viewport()->update();
}

// The two palettes act as one choice: a pick in one clears the mark in the other.
void CLineColorsPage::OnPaletteColor(int controlId, quint32 color)
{
    ChangeSelected([color](CLegendData& d) { d.color = color; });
    (controlId == IDC_BASIC_PALETTE ? m_custom : m_basic)->ClearSelection();
}

void CLineColorsPage::OnLineType(int lineType)
{
    ChangeSelected([lineType](CLegendData& d) { d.penStyle = lineType; });
}

void CLineColorsPage::OnMarker(int marker)
{
    ChangeSelected([marker](CLegendData& d) { d.marker = marker; });
}

// Typing 3 makes UpdateData store 3 in m_nLineWidth, moves the bar to 3, gives the selected row
// width 3 and disables the line type.
void CLineColorsPage::OnWidthChanged()
{
    if (m_loadingWidth || !m_bInitialized)
        return;
    if (!UpdateData(TRUE))
        return; // the range message was shown; the width stays
    const int width = m_nLineWidth;
    {
        // The edit already holds the text, so the bar must not write it back.
        const QSignalBlocker block(m_spin);
        m_spin->setValue(width);
    }
    ChangeSelected([width](CLegendData& d) { d.width = width; });
    m_lineType->setEnabled(width < 2);
    TevUtil::FindControl(this, IDC_LINE_LABEL)->setEnabled(width < 2);
}

void CLineColorsPage::OnColorAdded(quint32 color)
{
    m_custom->SetCurrentColor(color);
}

// Swaps the shown list, and the captions, the label's buddy and m_nShownList with it. Rows keep
// their edits while hidden, so OnOK can store both lists. The final Refresh loads the controls
// from the newly shown list's current row.
void CLineColorsPage::OnDefault()
{
    if (m_nShownList == 2) {
        m_tableList->hide();
        m_tableList->setEnabled(false);
        m_seriesList->setEnabled(true);
        m_seriesList->show();
        m_default->setText(graphString(IDS_GRAPH_DEFAULT_BUTTON));
        m_listLabel->setText(graphString(IDS_GRAPH_DATA_BUTTON));
        m_listLabel->setBuddy(m_seriesList);
        m_nShownList = 1;
    } else {
        m_seriesList->hide();
        m_seriesList->setEnabled(false);
        m_tableList->setEnabled(true);
        m_tableList->show();
        m_default->setText(graphString(IDS_GRAPH_DATA_LABEL));
        m_listLabel->setText(graphString(IDS_GRAPH_DEFAULT_LABEL));
        m_listLabel->setBuddy(m_tableList);
        m_nShownList = 2;
    }
    Refresh();
}

void CLineColorsPage::OnSetCustomColors()
{
    const int row = shownList()->currentRow();
    const COLORREF initial = row >= 0 ? shownList()->ItemData(row).color : 0xFFFFFF;
    CmyColorDialog dialog(initial, 0x33, this);
    // The dialog is local and DoModal runs until it closes, so the connection lasts just as long;
    // colours added meanwhile reach the custom palette.
    connect(&dialog, &CmyColorDialog::colorAdded, this, &CLineColorsPage::OnColorAdded);
    dialog.DoModal();
}

void CLineColorsPage::OnOK()
{
    // Finds series by name because the list is sorted; a name the graph does not know is skipped.
    // Both calls below pass true, so a series' label takes the colour of its line.
    const auto applySeries = [this](bool labelColorToo) {
        if (!m_pGraph)
            return;
        for (int i = 0; i < m_seriesList->count(); ++i) {
            const QString name = m_seriesList->item(i)->text();
            const CPlotData* s = m_pGraph->FindPlotData(name);
            if (!s)
                continue;
            const CLegendData d = m_seriesList->ItemData(i);
            m_pGraph->SetPlotDataAttributes(name, d.color, d.penStyle, d.width, d.marker,
                                            labelColorToo ? d.color : s->m_crLabelColor);
        }
    };
    if (m_nColorMode == COLORS_EXPLICIT) {
        applySeries(true);
    } else if (m_nColorMode == COLORS_ROTATING) {
        applySeries(true);
        // The table is written in place by index, bounded by its own count and by the list's rows.
        // The entries' names are left alone.
        for (int i = 0; m_pColorTable && i < m_nTableCount && i < m_tableList->count(); ++i) {
            const CLegendData d = m_tableList->ItemData(i);
            CLineColor& e = m_pColorTable[i];
            e.m_crColor = d.color, e.m_nLineType = d.penStyle, e.m_nLineWidth = d.width,
            e.m_nPointStyle = d.marker;
        }
    } else if (m_nColorMode == COLORS_MATCHING) {
        for (int i = 0; m_pColorTable && i < m_nTableCount && i < m_tableList->count(); ++i) {
            const QString name = m_tableList->item(i)->text();
            CLineColor& e = m_pColorTable[i];
            // A row is stored just where its name matches the entry at the same index.
            if (name != e.m_strName)
                continue;
            const CLegendData d = m_tableList->ItemData(i);
            e.m_crColor = d.color, e.m_nLineType = d.penStyle, e.m_nPointStyle = d.marker,
            e.m_nLineWidth = d.width;
            if (!m_pGraph)
                continue;
            // A series named like the entry takes on its look as well, but keeps its own label
            // colour, unlike in the other two modes.
            if (const CPlotData* s = m_pGraph->FindPlotData(name))
                m_pGraph->SetPlotDataAttributes(name, d.color, d.penStyle, d.width, d.marker,
                                                s->m_crLabelColor);
        }
    }
    CBasePropPage::OnOK();
}
