/*
 * Lets the user build a list of graphs, each a choice of data, axis and transformation, and pick
 * how they are arranged. The elements are the master copy: adding or removing changes them first,
 * then the visible list is rebuilt from them. Activating the page takes a snapshot and loads the
 * controls, leaving it reads the controls back, and cancelling restores the snapshot. The
 * orientation is also followed live, so that the preview can repaint at once.
 */
#include "Spectro/Kinetics/Files/Graphs/CustomGraphPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace Kinetics {

namespace {

// The position of a text is the number stored in an element, and the combo boxes are filled in the
// same order. Reordering a table would therefore change the meaning of values already stored.
const char* const kDataTypes[] = {"Michaelis Menten", "Inhibitor", "Hill"};
const char* const kAxisTypes[] = {"Original", "Converted"};
const char* const kTransformations[] = {"Lineweaver-Burk", "Hanes", "Woolf", "Eadie-Hofstee"};
const char* const kOrientations[] = {"Vertical", "Horizontal", "Tiled"};

// The array size is deduced, so the bound follows the table. An index outside it gives an empty
// cell text instead of a read past the end.
template <size_t N> QString textOf(const char* const (&texts)[N], int index)
{
    return index >= 0 && size_t(index) < N ? QString::fromLatin1(texts[index]) : QString();
}

template <size_t N> void fill(QComboBox* combo, const char* const (&texts)[N])
{
    combo->clear();
    for (const char* text : texts)
        combo->addItem(QString::fromLatin1(text));
}

// The arrangement pictures: six small plots stacked, side by side or in a grid.
void drawArrangement(QPainter& p, int orientation, const QPoint& at)
{
    constexpr int kCell = 14, kGap = 3;
    // Orientation 0 gives one column of three cells, 1 one row of three, and other values two by
    // two. Cells start 17 pixels apart (14 plus the gap of 3), so three of them span about 49
    // pixels and fit the preview's minimum of 60.
    const int columns = orientation == 0 ? 1 : orientation == 1 ? 3 : 2;
    const int rows = orientation == 0 ? 3 : orientation == 1 ? 1 : 2;
    p.setPen(QPen(Qt::black, 1));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QRect cell(at.x() + c * (kCell + kGap), at.y() + r * (kCell + kGap), kCell, kCell);
            p.fillRect(cell, Qt::white);
            p.drawRect(cell);
            p.setPen(QPen(Qt::blue, 1));
            p.drawLine(cell.bottomLeft() + QPoint(2, -2), cell.topRight() + QPoint(-2, 3));
            // Back to black, or the next cell's frame would be drawn in blue.
            p.setPen(QPen(Qt::black, 1));
        }
}

} // namespace

CCustomGraphPPG::CCustomGraphPPG() : CCSHelpPPG(IDD)
{
    setWindowTitle(QStringLiteral("Custom graph"));
}

CCustomGraphPPG::~CCustomGraphPPG() = default;

// Succeeds whatever the count: the limit kMaxElements is kept by RebuildList, which disables the
// Add button, so code calling this directly must watch the count itself.
BOOL CCustomGraphPPG::AddElement(int dataType, int axisType, int transformation)
{
    auto element = std::make_unique<CCustomGraphElement>();
    element->SetValues(dataType, axisType, transformation);
    m_elements.push_back(std::move(element));
    return TRUE;
}

// On FALSE the caller's variables are left untouched.
BOOL CCustomGraphPPG::GetElement(int index, int* dataType, int* axisType, int* transformation) const
{
    if (index < 0 || index >= GetElementCount())
        return FALSE;
    m_elements[size_t(index)]->GetValues(dataType, axisType, transformation);
    return TRUE;
}

BOOL CCustomGraphPPG::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    auto* grid = new QGridLayout(this);
    // The box is passed as a reference to the member pointer, so the lambda both creates the
    // control and stores it. The buddy link makes the label's & shortcut move the focus to the
    // box.
    const auto combo = [this, grid](QComboBox*& box, UINT id, const char* label, int row) {
        box = new QComboBox(this);
        TevUtil::SetControlId(box, int(id));
        auto* text = new QLabel(QString::fromLatin1(label), this);
        text->setBuddy(box);
        grid->addWidget(text, row, 0);
        grid->addWidget(box, row, 1);
    };
    combo(m_cbDataType, IDC_DATA_TYPE, "Type of &Data:", 0);
    combo(m_cbAxisType, IDC_AXIS_TYPE, "Type of A&xis", 1);
    combo(m_cbTransformation, IDC_TRANSFORMATION, "Type of &Transformation", 2);

    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Axis"), QStringLiteral("Transformation")});
    // The viewport's own resize: the list's comes before the viewport has its new width.
    m_list->viewport()->installEventFilter(this);
    grid->addWidget(m_list, 3, 0, 1, 2);

    m_btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    m_btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    TevUtil::SetControlId(m_btnAdd, IDC_ADD);
    TevUtil::SetControlId(m_btnRemove, IDC_REMOVE);
    connect(m_btnAdd, &QPushButton::clicked, this, &CCustomGraphPPG::OnAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &CCustomGraphPPG::OnRemove);
    grid->addWidget(m_btnAdd, 0, 2);
    grid->addWidget(m_btnRemove, 1, 2);

    combo(m_cbOrientation, IDC_ORIENTATION, "&Orientation", 4);
    m_preview = new QWidget(this);
    TevUtil::SetControlId(m_preview, IDC_PREVIEW);
    m_preview->setMinimumSize(60, 60);
    // The preview is a plain widget, so its picture is painted from eventFilter.
    m_preview->installEventFilter(this);
    grid->addWidget(m_preview, 4, 2);
    connect(m_cbOrientation, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the combo box reports index -1, which must not overwrite the chosen
        // orientation.
        m_nOrientation = index < 0 ? m_nOrientation : index;
        m_preview->update();
    });

    const std::pair<UINT, DWORD> help[] = {
        {IDC_DATA_TYPE, 14117}, {IDC_AXIS_TYPE, 14118}, {IDC_TRANSFORMATION, 14119}, {IDC_LIST, 14120},
        {IDC_ADD, 14121},       {IDC_REMOVE, 14122},    {IDC_ORIENTATION, 14123},    {IDC_PREVIEW, 14123}};
    for (const auto& [id, helpId] : help)
        SetDlgItemHelpIDs(this, id, id, helpId);
    return TRUE;
}

bool CCustomGraphPPG::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview && event->type() == QEvent::Paint) {
        QPainter p(m_preview);
        drawArrangement(p, m_nOrientation, QPoint(0, 0));
        // Handled here, so the widget's own paint handler is not run. The resize below is passed
        // on instead, because the viewport still needs it.
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        // Data 40 %, Axis 25 %, Transformation the rest.
        const int width = m_list->viewport()->width();
        // At 400 pixels the first two columns get 160 and 100, and the stretched last one the
        // remaining 140.
        m_list->setColumnWidth(0, width * 40 / 100);
        m_list->setColumnWidth(1, width * 25 / 100);
    }
    return CCSHelpPPG::eventFilter(watched, event);
}

void CCustomGraphPPG::FillCombos()
{
    fill(m_cbDataType, kDataTypes);
    fill(m_cbAxisType, kAxisTypes);
    fill(m_cbTransformation, kTransformations);
    fill(m_cbOrientation, kOrientations);
}

// The snapshot is taken before any control is filled, since filling them can change
// m_nOrientation. It is renewed at each activation, so a cancel goes back to the state at the
// latest one.
BOOL CCustomGraphPPG::OnSetActive()
{
    m_snapshot.clear();
    // Elements are copied, not shared, so later edits leave the snapshot alone.
    for (const auto& element : m_elements)
        m_snapshot.push_back(std::make_unique<CCustomGraphElement>(*element));
    m_nSavedAxisType = m_nAxisType;
    m_nSavedTransformation = m_nTransformation;
    m_nSavedOrientation = m_nOrientation;
    m_nSavedDataType = m_nDataType;
    if (!isInitialized())
        InitPage();
    // Refilling the box selects its first item, and the change handler then stores 0. With
    // orientation 2, the value goes 2, 2 (on clear), 0 (on the first item), and is put back to 2
    // here before LoadControls selects it.
    const int orientation = m_nOrientation;
    FillCombos();
    m_nOrientation = orientation;
    RebuildList();
    LoadControls();
    return CCSHelpPPG::OnSetActive();
}

void CCustomGraphPPG::LoadControls()
{
    m_cbDataType->setCurrentIndex(m_nDataType);
    m_cbAxisType->setCurrentIndex(m_nAxisType);
    m_cbTransformation->setCurrentIndex(m_nTransformation);
    m_cbOrientation->setCurrentIndex(m_nOrientation);
}

void CCustomGraphPPG::ReadControls()
{
    // A box with no selection reports -1, which is read as the first choice.
    m_nDataType = qMax(0, m_cbDataType->currentIndex());
    m_nAxisType = qMax(0, m_cbAxisType->currentIndex());
    m_nTransformation = qMax(0, m_cbTransformation->currentIndex());
    m_nOrientation = qMax(0, m_cbOrientation->currentIndex());
}

void CCustomGraphPPG::RebuildList()
{
    // Clearing also drops the selection, so callers that want a current row set it afterwards.
    m_list->clear();
    for (const auto& element : m_elements)
        m_list->addTopLevelItem(new QTreeWidgetItem({textOf(kDataTypes, element->m_nDataType),
                                                     textOf(kAxisTypes, element->m_nAxisType),
                                                     textOf(kTransformations, element->m_nTransformation)}));
    m_btnAdd->setEnabled(GetElementCount() != kMaxElements);
    m_btnRemove->setEnabled(GetElementCount() != 0);
}

void CCustomGraphPPG::OnAdd()
{
    if (!m_btnAdd->isEnabled())
        return;
    ReadControls();
    AddElement(m_nDataType, m_nAxisType, m_nTransformation);
    RebuildList();
    // AddElement appends, so the new graph is the last row.
    m_list->setCurrentItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
    m_list->setFocus();
}

void CCustomGraphPPG::OnRemove()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // Rows are built in element order, so the row number is also the index into m_elements.
    const int row = m_list->indexOfTopLevelItem(selected.first());
    if (row < 0 || row >= GetElementCount())
        return;
    m_elements.erase(m_elements.begin() + row);
    RebuildList();
    if (GetElementCount() > 0) {
        // Selects the row above the removed one: after removing row 2, row 1, and after removing
        // row 0, the new row 0. Remove can thus be pressed repeatedly.
        m_list->setCurrentItem(m_list->topLevelItem(qMax(0, row - 1)));
        m_list->setFocus();
    }
}

// Refuses to leave the page while the list is empty. Otherwise the combo boxes are read back,
// provided they have been created.
BOOL CCustomGraphPPG::OnKillActive()
{
    if (m_elements.empty()) {
        TevUtil::Message message;
        message.text = QStringLiteral("Custom graph tab must have at least one graph.");
        message.caption = QStringLiteral("Enzyme Custom Graph");
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        return FALSE;
    }
    if (m_cbDataType)
        ReadControls();
    return CCSHelpPPG::OnKillActive();
}

void CCustomGraphPPG::OnCancel()
{
    m_elements.clear();
    // Copied rather than moved, so the snapshot stays whole if cancel comes again. Only the values
    // are restored here; the list and boxes show them after the next OnSetActive.
    for (const auto& element : m_snapshot)
        m_elements.push_back(std::make_unique<CCustomGraphElement>(*element));
    m_nAxisType = m_nSavedAxisType;
    m_nTransformation = m_nSavedTransformation;
    m_nOrientation = m_nSavedOrientation;
    m_nDataType = m_nSavedDataType;
    CCSHelpPPG::OnCancel();
}

} // namespace Kinetics
