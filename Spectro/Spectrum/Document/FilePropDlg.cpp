#include "Spectro/Spectrum/Document/FilePropDlg.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Spectrum/Controls/PaneWrappers.h"
#include "Spectro/Spectrum/Controls/Spectrum.h"
#include "Spectro/Spectrum/DataSetInfo.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/MemoryStorage.h"
#include "Spectro/Spectrum/RenameDialogs.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

namespace Spectrum {

namespace {

const QString kPlacementKey = QStringLiteral("FileProperties");
const char* const kSides[] = {"left", "top", "right", "bottom"};

// The summary's paragraph: two tab stops, lines after the first indented (twips).
constexpr int kTabStop1Twips = 90;
constexpr int kTabStop2Twips = 2880;
constexpr int kHangingIndentTwips = 1440;
constexpr int kLineWidthTwips = 5760;

constexpr int kNormalImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QColor fromColorRef(long c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The graph's line styles.
Qt::PenStyle penStyleOf(long style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::NoPen; // points only
    default:
        return Qt::SolidLine;
    }
}

QString fill(UINT id, const QString& argument)
{
    QString text = spectrumString(id);
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
        text.replace(at, 2, argument);
    return text;
}

double twipsToPixels(int twips, const QWidget* widget)
{
    return twips * widget->logicalDpiX() / 1440.0;
}

// The tree's own images: a page for a file, a folder for a storage, a marked page for a file with
// unsaved changes and an empty frame for a hidden data set; the selected forms are highlighted.
QImage baseImage(int index)
{
    QImage image(CFilePropDlg::ImageWidth, CFilePropDlg::ImageHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const bool selected = index == 1 || index == 3 || index == 5;
    const QColor paper = selected ? QColor(255, 255, 180) : Qt::white;
    switch (index) {
    case CFilePropDlg::ImageFile:
    case CFilePropDlg::ImageFileSelected:
    case CFilePropDlg::ImageFileModified:
    case CFilePropDlg::ImageFileModifiedSelected: {
        const QPolygon page({QPoint(4, 1), QPoint(11, 1), QPoint(14, 4), QPoint(14, 14), QPoint(4, 14)});
        p.setPen(Qt::black);
        p.setBrush(paper);
        p.drawPolygon(page);
        p.drawLine(11, 1, 11, 4);
        p.drawLine(11, 4, 14, 4);
        p.setPen(QColor(0, 0, 160));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(6, y, 12, y);
        if (index >= CFilePropDlg::ImageFileModified) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 0, 0));
            p.drawEllipse(QPoint(15, 12), 3, 3);
        }
        break;
    }
    case CFilePropDlg::ImageStorage:
    case CFilePropDlg::ImageStorageSelected:
        p.setPen(Qt::black);
        p.setBrush(selected ? QColor(255, 230, 120) : QColor(230, 190, 60));
        p.drawRect(2, 5, 14, 9);
        p.drawRect(2, 3, 6, 2);
        break;
    default: // hidden data set
        p.setPen(Qt::gray);
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 16, 13);
        p.drawLine(4, 8, 14, 8);
        break;
    }
    return image;
}

} // namespace

QImage MakeLegendImage(QColor background, QColor colour, long lineStyle, long lineWidth, long marker,
                       QColor markerColour)
{
    QImage image(CFilePropDlg::ImageWidth, CFilePropDlg::ImageHeight, QImage::Format_RGB32);
    image.fill(QApplication::palette().color(QPalette::Base));
    QPainter p(&image);
    // Pixel rectangles as the drawing is given: right and bottom exclusive.
    int left = 1, top = 1, right = CFilePropDlg::ImageWidth - 1, bottom = CFilePropDlg::ImageHeight - 1;
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
    ++left, ++top, --right, --bottom;
    p.fillRect(left, top, right - left, bottom - top, background);
    const int middle = (top + bottom) / 2;
    if (penStyleOf(lineStyle) != Qt::NoPen) {
        p.setPen(QPen(colour, std::max(1L, lineWidth), penStyleOf(lineStyle), Qt::FlatCap));
        p.drawLine(2, middle, 16, middle); // to 17, its end excluded
    }
    const int x = (left + right) / 2, y = (top + bottom) / 2;
    p.setPen(QPen(markerColour, 1));
    p.setBrush(markerColour);
    auto polygon = [&p](std::initializer_list<QPoint> points) { p.drawPolygon(QPolygon(points)); };
    switch (marker) {
    case 1:
        polygon({{x, y - 2}, {x - 2, y + 2}, {x + 2, y + 2}});
        break;
    case 2:
        polygon({{x, y - 2}, {x + 2, y}, {x, y + 2}, {x - 2, y}});
        break;
    case 3:
        polygon({{x + 2, y - 2}, {x + 2, y + 2}, {x - 2, y + 2}, {x - 2, y - 2}});
        break;
    case 4:
        p.drawLine(x, y - 2, x, y + 2);
        break;
    case 5:
        p.drawLine(x, y - 4, x, y + 4);
        break;
    case 6:
        p.drawLine(x - 2, y, x + 2, y);
        p.drawLine(x, y - 2, x, y + 2);
        break;
    case 7:
        p.drawLine(x - 2, y - 2, x + 2, y + 2);
        p.drawLine(x - 2, y + 2, x + 2, y - 2);
        break;
    case 8:
        p.drawLine(x, y, x, y + 1);
        polygon({{x, y}, {x, y + 1}, {x, y}, {x, y + 1}, {x, y}});
        break;
    case 9:
        p.drawLine(x, y, x, y - 1);
        polygon({{x, y}, {x, y - 1}, {x, y}, {x, y - 1}, {x, y}});
        break;
    default:
        break;
    }
    return image;
}

CFilePropDlg::CFilePropDlg(CSpectrumDoc* document, QWidget* parent)
    : CSizeableDlg(IDD, parent), m_pDocument(document),
      m_pMemory(document ? &document->GetMemoryManager() : nullptr)
{
    if (m_pDocument)
        m_bSingleFile = m_pDocument->GetStoreInfo(m_strSingleFile) != 0 ? TRUE : FALSE;
    CTEVManageState state(moduleResources());
    buildControls();
}

CFilePropDlg::~CFilePropDlg()
{
    releaseControls();
}

int CFilePropDlg::dialogX(int units) const
{
    return (units * fontMetrics().averageCharWidth() + 2) / 4;
}

int CFilePropDlg::dialogY(int units) const
{
    return (units * fontMetrics().height() + 4) / 8;
}

QWidget* CFilePropDlg::control(UINT id) const
{
    return TevUtil::FindControl(this, int(id));
}

QPushButton* CFilePropDlg::button(UINT id) const
{
    return qobject_cast<QPushButton*>(control(id));
}

void CFilePropDlg::buildControls()
{
    setWindowTitle(spectrumString(IDS_FILEPROP_TITLE));
    auto place = [this](QWidget* w, UINT id, int x, int y, int cx, int cy, DWORD help) {
        TevUtil::SetControlId(w, int(id));
        w->setGeometry(dialogX(x), dialogY(y), dialogX(cx), dialogY(cy));
        if (help)
            TevUI::SetWindowContextHelpId(w, help);
    };
    m_loadedLabel = new QLabel(spectrumString(IDS_FILEPROP_LOADED), this);
    place(m_loadedLabel, IDC_LOADED_LABEL, 7, 8, 44, 8, 12016);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setIconSize(QSize(ImageWidth, ImageHeight));
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setUniformRowHeights(true);
    m_tree->installEventFilter(this);
    place(m_tree, IDC_TREE, 7, 17, 248, 81, 12016);
    m_loadedLabel->setBuddy(m_tree);
    m_frame = new QWidget(this);
    place(m_frame, IDC_PAGE_FRAME, 7, 105, 248, 96, 12017);
    m_frame->hide();
    m_singleLabel = new QLabel(spectrumString(IDS_FILEPROP_SINGLE_LABEL), this);
    place(m_singleLabel, IDC_SINGLE_LABEL, 7, 210, 96, 8, 12018);
    m_singleToggle = new QPushButton(this);
    m_singleToggle->setCheckable(true);
    place(m_singleToggle, IDC_SINGLE_FILE, 107, 207, 36, 14, 12018);
    m_singleLabel->setBuddy(m_singleToggle);
    m_singleName = new QLineEdit(this);
    m_singleName->setReadOnly(true);
    place(m_singleName, IDC_SINGLE_NAME, 149, 207, 106, 14, 12018);
    m_delete = new QPushButton(spectrumString(IDS_FILEPROP_DELETE), this);
    place(m_delete, IDC_DELETE, 7, 225, 50, 14, 12019);
    m_rename = new QPushButton(spectrumString(IDS_FILEPROP_RENAME), this);
    place(m_rename, IDC_RENAME, 72, 225, 50, 14, 12020);
    m_showHide = new QPushButton(spectrumString(IDS_FILEPROP_SHOW_HIDE), this);
    place(m_showHide, IDC_SHOW_HIDE, 138, 225, 52, 14, 12021);
    m_close = new QPushButton(spectrumString(IDS_FILEPROP_CLOSE), this);
    place(m_close, IDC_CLOSE, 205, 225, 50, 14, 12022);
    // Labels longer than their places (other languages) push the toggle and the name edit right.
    m_loadedLabel->resize(std::max(m_loadedLabel->width(), m_loadedLabel->sizeHint().width()),
                          m_loadedLabel->height());
    const int extra = std::max(0, m_singleLabel->sizeHint().width() - m_singleLabel->width());
    int toggleWidth = m_singleToggle->width();
    for (UINT caption : {IDS_FILEPROP_SINGLE_ON, IDS_FILEPROP_SINGLE_OFF}) {
        m_singleToggle->setText(spectrumString(caption));
        toggleWidth = std::max(toggleWidth, m_singleToggle->sizeHint().width());
    }
    if (extra > 0 || toggleWidth > m_singleToggle->width()) {
        m_singleLabel->resize(m_singleLabel->width() + extra, m_singleLabel->height());
        m_singleToggle->setGeometry(m_singleToggle->x() + extra, m_singleToggle->y(), toggleWidth,
                                    m_singleToggle->height());
        const int right = m_singleName->geometry().right();
        const int left = m_singleToggle->geometry().right() + 1 + dialogX(6);
        m_singleName->setGeometry(left, m_singleName->y(), std::max(dialogX(30), right + 1 - left),
                                  m_singleName->height());
    }
    for (QPushButton* b : {m_delete, m_rename, m_showHide, m_close})
        b->setAutoDefault(false);
    m_close->setDefault(true);
    resize(dialogX(262), dialogY(246));

    m_index = new CIndexCtrl;
    m_summary = new QTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setUndoRedoEnabled(false);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    TevUtil::SetControlId(m_summary, IDC_SUMMARY);
    TevUI::SetWindowContextHelpId(m_summary, 12017);
    m_summary->hide();

    // Tab order: the tree, the page and its strip, then the controls below.
    setTabOrder(m_tree, m_summary);
    setTabOrder(m_summary, m_singleToggle);
    setTabOrder(m_singleToggle, m_singleName);
    setTabOrder(m_singleName, m_delete);
    setTabOrder(m_delete, m_rename);
    setTabOrder(m_rename, m_showHide);
    setTabOrder(m_showHide, m_close);

    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_showHide, &QPushButton::clicked, this, [this] { OnShowHide(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_singleToggle, &QPushButton::clicked, this, [this] { OnSingleFileToggle(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { OnSelChanged(); });
}

QRect CFilePropDlg::GetContentRect() const
{
    QRect r = QRect(m_frame->pos(), m_frame->size()).adjusted(2, 2, -2, -2);
    r.setBottom(r.bottom() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return r;
}

QRect CFilePropDlg::GetIndexRect() const
{
    m_frame->hide();
    const QRect shrunk = QRect(m_frame->pos(), m_frame->size()).adjusted(2, 2, -2, -2);
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(shrunk.left(), shrunk.bottom() + 1 - height, shrunk.width(), height);
}

BOOL CFilePropDlg::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    CTEVManageState state(moduleResources());
    m_index->Create(CIndexCtrl::BottomTabs | CIndexCtrl::UseRect, GetIndexRect(), this, IDC_INDEX);
    m_index->setFont(font());
    TevUI::SetWindowContextHelpId(m_index, 12017);
    for (UINT tab : {UINT(TabMethod), UINT(TabHistory), UINT(TabSummary)}) {
        const QString text = spectrumString(IDS_FILEPROP_TAB_METHOD + tab - 1);
        m_index->AddItem(text, text, nullptr, tab);
    }
    m_index->SetCurSel(TabMethod);
    m_index->setGeometry(GetIndexRect());
    m_index->show();
    connect(m_index, &CIndexCtrl::selChanged, this, [this](UINT tab) {
        m_nCurrentTab = int(tab);
        ShowItemContent(selectedItem());
    });
    AddPageStepKeys(this, [this](int step) { m_index->StepCurSel(step); });
    setTabOrder(m_summary, m_index);
    setTabOrder(m_index, m_singleToggle);

    m_summary->setGeometry(GetContentRect());
    applyParagraphFormat();

    if (m_pMemory && m_pMemory->HasFiles()) {
        createImageList();
        FillTree();
        m_delete->setEnabled(true);
        m_rename->setEnabled(!m_pDocument->IsGLPCompliant());
    } else {
        m_delete->setEnabled(false);
        m_rename->setEnabled(false);
    }
    m_showHide->setEnabled(false);

    if (m_tree->topLevelItemCount() == 0) {
        m_singleToggle->setEnabled(false);
        m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_OFF));
    } else {
        m_singleToggle->setText(
            spectrumString(m_bSingleFile ? IDS_FILEPROP_SINGLE_ON : IDS_FILEPROP_SINGLE_OFF));
    }
    UpdateData(FALSE);

    BOOL result = TRUE;
    const QRect content = GetContentRect();
    if (m_pDocument)
        m_method = m_pDocument->CreateMethodControl(this, content);
    auto history = std::make_unique<CHistory>();
    ComPtr<ITEVHistoryControl> typed;
    if (history->Create(QString(), kStyleVisible, content, this, IDC_HISTORY) && history->GetControlUnknown())
        history->GetControlUnknown()->QueryInterface(ITEVHistoryControl::iid, typed.putVoid());
    if (!typed) {
        history.reset();
        documentMessage(IDS_FILEPROP_HISTORY_FAILED, MB_OK | MB_ICONEXCLAMATION);
        m_index->DeleteItem(TabHistory);
        result = FALSE;
    } else {
        m_history = history.release();
        m_historyControl = typed.get(); // the wrapper keeps the control alive
        TevUI::SetWindowContextHelpId(m_history, 12017);
        m_history->hide();
        m_historyControl->IgnoreDrawCode(TRUE);
    }
    if (m_method)
        setTabOrder(m_summary, m_method);

    QTreeWidgetItem* first = m_tree->topLevelItem(0);
    // The keyboard starts at the first file; nothing is selected until the user chooses.
    if (first && !m_tree->currentItem())
        m_tree->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    ShowItemContent(selectedItem());
    m_bInitialised = true;
    m_tree->setFocus(Qt::OtherFocusReason);
    return result;
}

void CFilePropDlg::applyParagraphFormat()
{
    // Tab stops count from the paragraph's left edge; wrapped lines start at the offset. Lines wrap
    // at the width of the page the summary was laid out for.
    QList<QTextOption::Tab> tabs;
    for (int twips : {kTabStop1Twips, kTabStop2Twips})
        tabs.append(QTextOption::Tab(twipsToPixels(twips, m_summary), QTextOption::LeftTab));
    const qreal offset = twipsToPixels(kHangingIndentTwips, m_summary);
    m_paragraph.setTabPositions(tabs);
    m_paragraph.setLeftMargin(offset);
    m_paragraph.setTextIndent(-offset);
    m_summary->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_summary->setLineWrapColumnOrWidth(int(twipsToPixels(kLineWidthTwips, m_summary)));
}

void CFilePropDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CSizeableDlg::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_bSingleFile = m_singleToggle->isChecked() ? TRUE : FALSE;
        m_strSingleFile = m_singleName->text();
    } else {
        m_singleToggle->setChecked(m_bSingleFile != FALSE);
        m_singleName->setText(m_strSingleFile);
    }
}

void CFilePropDlg::createImageList()
{
    m_images.clear();
    for (int i = 0; i < ImageFirstLegend; ++i)
        m_images.append(baseImage(i));
}

void CFilePropDlg::setItemImage(QTreeWidgetItem* item, int normal, int selected)
{
    if (!item || normal < 0 || normal >= m_images.size() || selected < 0 || selected >= m_images.size())
        return;
    item->setData(0, kNormalImageRole, normal);
    item->setData(0, kSelectedImageRole, selected);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(m_images[normal]), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(m_images[selected]), QIcon::Selected);
    item->setIcon(0, icon);
}

int CFilePropDlg::itemImage(QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    const QVariant v = item->data(0, item->isSelected() ? kSelectedImageRole : kNormalImageRole);
    return v.isValid() ? v.toInt() : -1;
}

QImage CFilePropDlg::itemImageOf(QTreeWidgetItem* item) const
{
    const int index = itemImage(item);
    return index >= 0 && index < m_images.size() ? m_images[index] : QImage();
}

int CFilePropDlg::addLegendImage(const QString& packedName)
{
    CSpectrum* graph = m_pDocument ? m_pDocument->GetOverlayGraph() : nullptr;
    long colour = 0, style = 0, width = 0, marker = 0;
    if (!graph || !graph->GetDataAttributes(packedName, nullptr, &colour, &style, &width, &marker, nullptr))
        return -1;
    const QColor c = fromColorRef(colour);
    m_images.append(MakeLegendImage(fromColorRef(graph->GetBackColor()), c, style, width, marker, c));
    return int(m_images.size() - 1);
}

BOOL CFilePropDlg::FillTree()
{
    m_tree->clear();
    if (m_images.isEmpty())
        return FALSE;
    CSpectrum* graph = m_pDocument->GetOverlayGraph();
    QStringList files;
    if (!m_pMemory->GetFileNames(files))
        return FALSE;
    QList<QTreeWidgetItem*> tops;
    BOOL ok = TRUE;
    for (const QString& file : files) {
        auto* fileItem = new QTreeWidgetItem(QStringList(file));
        tops.append(fileItem);
        if (m_pDocument->IsFileModified(file))
            setItemImage(fileItem, ImageFileModified, ImageFileModifiedSelected);
        else
            setItemImage(fileItem, ImageFile, ImageFileSelected);
        QStringList storages;
        if (!m_pMemory->GetStorageNames(file, storages)) {
            ok = FALSE;
            break;
        }
        for (const QString& storage : storages) {
            auto* storageItem = new QTreeWidgetItem(fileItem, QStringList(storage));
            setItemImage(storageItem, ImageStorage, ImageStorageSelected);
            QStringList dataSets;
            if (!m_pMemory->GetDataSetNames(file, storage, dataSets)) {
                ok = FALSE;
                break;
            }
            for (const QString& dataSet : dataSets) {
                auto* item = new QTreeWidgetItem(storageItem, QStringList(dataSet));
                const QString packed = CKineDataSetName(file, storage, dataSet).GetPackedName();
                if (!graph || !graph->IsDataVisible(packed)) {
                    setItemImage(item, ImageHidden, ImageHidden);
                    continue;
                }
                const int image = addLegendImage(packed);
                if (image < 0) {
                    ok = FALSE;
                    break;
                }
                setItemImage(item, image, image);
            }
            if (!ok)
                break;
        }
        if (!ok)
            break;
    }
    m_tree->addTopLevelItems(tops);
    if (graph)
        graph->update();
    return ok;
}

int CFilePropDlg::GetItemLevel(const QTreeWidgetItem* item)
{
    if (!item)
        return ItemLevelNone;
    if (item->childCount() > 0)
        return item->parent() ? ItemLevelStorage : ItemLevelFile;
    // An item without children: a data set, unless it stands at the top (a file left empty).
    if (!item->parent())
        return ItemLevelFile;
    return item->parent()->parent() ? ItemLevelDataSet : ItemLevelStorage;
}

QTreeWidgetItem* CFilePropDlg::fileItemOf(QTreeWidgetItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

CFilePropDlg::Names CFilePropDlg::namesOf(const QTreeWidgetItem* item) const
{
    Names names;
    switch (GetItemLevel(item)) {
    case ItemLevelDataSet:
        names.dataSet = item->text(0);
        names.storage = item->parent()->text(0);
        names.file = item->parent()->parent()->text(0);
        break;
    case ItemLevelStorage:
        names.storage = item->text(0);
        names.file = item->parent()->text(0);
        break;
    case ItemLevelFile:
        names.file = item->text(0);
        break;
    default:
        break;
    }
    return names;
}

QList<QTreeWidgetItem*> CFilePropDlg::selectedItems() const
{
    return m_tree->selectedItems();
}

QTreeWidgetItem* CFilePropDlg::selectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.front() : nullptr;
}

void CFilePropDlg::appendSummary(const QString& text)
{
    m_strSummary += text;
    QTextCursor cursor(m_summary->document());
    cursor.movePosition(QTextCursor::End);
    cursor.setBlockFormat(m_paragraph);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(plain);
}

void CFilePropDlg::showNoInformation()
{
    m_summary->clear();
    m_strSummary.clear();
    appendSummary(spectrumString(IDS_FILEPROP_NO_INFORMATION));
}

void CFilePropDlg::ShowItemContent(QTreeWidgetItem* item)
{
    m_summary->clear();
    m_strSummary.clear();
    const int level = GetItemLevel(item);
    const QRect content = GetContentRect();
    switch (m_nCurrentTab) {
    case TabMethod:
        if (level == ItemLevelDataSet) {
            if (m_method) {
                if (m_history)
                    m_history->hide();
                m_summary->hide();
                m_method->setGeometry(content);
                m_method->show();
            }
        } else {
            if (m_method)
                m_method->hide();
            showNoInformation();
            m_summary->show();
        }
        break;
    case TabHistory:
        if (level == ItemLevelDataSet) {
            if (m_history) {
                m_summary->hide();
                if (m_method)
                    m_method->hide();
                m_historyControl->Clear();
                ShowHistory(item);
                m_history->setGeometry(content);
                m_history->show();
                m_history->repaint();
            }
        } else {
            if (m_history)
                m_history->hide();
            showNoInformation();
            m_summary->show();
        }
        break;
    default:
        if (m_history)
            m_history->hide();
        if (m_method)
            m_method->hide();
        ShowSummary(level == ItemLevelDataSet ? item : nullptr);
        m_summary->show();
        break;
    }
}

void CFilePropDlg::ShowHistory(QTreeWidgetItem* item)
{
    const Names n = namesOf(item);
    CHistoryEventArray* events = nullptr;
    if (m_historyControl && m_pMemory->GetHistory(n.file, n.storage, n.dataSet, &events) && events)
        m_historyControl->SetHistoryEvents(*events);
}

void CFilePropDlg::ShowMethod(QTreeWidgetItem* item)
{
    if (!m_method)
        return;
    const Names n = namesOf(item);
    CMemoryStorage* stored = nullptr;
    if (!m_pMemory->GetMethodStorage(n.file, n.storage, n.dataSet, &stored) || !stored)
        return;
    m_method->ResetControl();
    if (IUnknown* control = m_method->GetControlUnknown())
        stored->Load(control, FALSE, FALSE);
}

void CFilePropDlg::AddSummaryLine(const QString& label, const QString& value)
{
    const QStringList lines = value.split(QStringLiteral("\r\n"));
    QString text = QStringLiteral("\t%1\t%2\r\n").arg(label, lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QStringLiteral("\t\t%1\r\n").arg(lines[i]);
    appendSummary(text);
}

void CFilePropDlg::ShowSummary(QTreeWidgetItem* item)
{
    CSpcDataSetInfo* info = nullptr;
    const Names n = namesOf(item);
    if (!item || !m_pMemory->GetDataSetInfo(n.file, n.storage, n.dataSet, &info) || !info) {
        appendSummary(spectrumString(IDS_FILEPROP_NO_INFORMATION));
        return;
    }
    auto label = [](UINT id) { return spectrumString(id) + QLatin1Char(':'); };
    UINT mode = IDS_MODE_INVALID;
    if (info->m_bGLPMode == 1 && info->m_bSecurityMode == 1)
        mode = IDS_MODE_GLP;
    else if (info->m_bGLPMode == 0 && info->m_bSecurityMode == 1)
        mode = IDS_MODE_SECURITY;
    else if (info->m_bGLPMode == 0 && info->m_bSecurityMode == 0)
        mode = IDS_MODE_REGULAR;
    QString attachments;
    for (const CAttachmentInfo& a : info->m_arrAttachments)
        attachments += a.m_strSerialNumber.isEmpty()
                           ? QStringLiteral("%1 %2\r\n").arg(a.m_strModel, a.m_strSerialNumber)
                           : QStringLiteral("%1 (%2)\r\n").arg(a.m_strModel, a.m_strSerialNumber);
    AddSummaryLine(spectrumString(IDS_FILEPROP_SOFTWARE), {});
    AddSummaryLine(label(IDS_FILEPROP_SOFTWARE_NAME), info->m_strSoftwareName);
    AddSummaryLine(label(IDS_FILEPROP_VERSION), info->m_strSoftwareVersion);
    AddSummaryLine(label(IDS_FILEPROP_MODE), fill(IDS_FILEPROP_MODE_FORMAT, spectrumString(mode)));
    AddSummaryLine({}, {});
    AddSummaryLine(spectrumString(IDS_FILEPROP_DATA), {});
    AddSummaryLine(label(IDS_FILEPROP_DATA_IS),
                   spectrumString(info->m_nDataState == 1 ? IDS_DATA_MODIFIED : IDS_DATA_RAW));
    AddSummaryLine(label(IDS_FILEPROP_ANALYST), info->m_strAnalyst);
    AddSummaryLine(
        label(IDS_FILEPROP_DATE_TIME),
        QStringLiteral("%1 %2").arg(info->m_dtCreated.DateFormat(), info->m_dtCreated.TimeFormat()));
    AddSummaryLine(label(IDS_FILEPROP_COMMENT), info->m_strComment);
    AddSummaryLine({}, {});
    AddSummaryLine(spectrumString(IDS_FILEPROP_INSTRUMENT), {});
    AddSummaryLine(label(IDS_FILEPROP_INSTRUMENT_NAME), info->m_strInstrumentName);
    AddSummaryLine(label(IDS_FILEPROP_INSTRUMENT_TYPE), info->m_strInstrumentType);
    AddSummaryLine(label(IDS_FILEPROP_MODEL_SERIAL), attachments);
}

void CFilePropDlg::enableEditing(bool filesLeft)
{
    m_singleToggle->setEnabled(filesLeft);
    m_singleName->setEnabled(filesLeft);
}

void CFilePropDlg::OnSelChanged()
{
    if (!m_bInitialised)
        return;
    const QList<QTreeWidgetItem*> items = selectedItems();
    const bool glp = m_pDocument->IsGLPCompliant();
    if (items.size() > 1) {
        m_showHide->setEnabled(false);
        m_rename->setEnabled(false);
        m_singleToggle->setEnabled(false);
        m_singleName->setEnabled(false);
        ShowItemContent(nullptr);
        m_tree->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTreeWidgetItem* item = items.isEmpty() ? nullptr : items.front();
    switch (GetItemLevel(item)) {
    case ItemLevelDataSet:
        ShowMethod(item);
        m_showHide->setEnabled(true);
        m_rename->setEnabled(!glp);
        m_delete->setEnabled(!glp);
        break;
    case ItemLevelStorage:
        m_showHide->setEnabled(false);
        m_rename->setEnabled(!glp);
        m_delete->setEnabled(!glp);
        break;
    case ItemLevelFile:
        m_showHide->setEnabled(false);
        m_delete->setEnabled(true);
        m_rename->setEnabled(!glp);
        break;
    default:
        break;
    }
    enableEditing(m_pMemory->HasFiles());
    ShowItemContent(item);
}

bool CFilePropDlg::usedByScan(const QString& file) const
{
    if (!m_pDocument->IsNextDataSetName(file))
        return false;
    documentMessage(IDS_FILEPROP_USED_BY_SCAN, MB_OK | MB_ICONEXCLAMATION,
                    fill(IDS_FILEPROP_USED_BY_SCAN, file));
    return true;
}

bool CFilePropDlg::ConfirmDelete(const QString& text)
{
    DWORD notify = 1;
    m_pDocument->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), &notify, 1);
    if (notify == 0)
        return true;
    CDontAskAgainDlg box;
    const int answer = box.DoMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    m_pDocument->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"),
                                box.OptionSelected() ? 0 : 1);
    return answer != IDNO;
}

QTreeWidgetItem* CFilePropDlg::RemoveItem(QTreeWidgetItem* item, int level, int what, BOOL lastStorage,
                                          BOOL lastDataSet)
{
    const Names n = namesOf(item);
    if (usedByScan(n.file))
        return nullptr;
    const bool unsaved = m_pDocument->IsFileModified(n.file);
    const bool glp = m_pDocument->IsGLPCompliant();
    switch (what) {
    case 2:
        if (!m_pMemory->DataSetExists(n.file, n.storage, n.dataSet))
            return nullptr;
        if (unsaved && !ConfirmDelete(fill(IDS_FILEPROP_NOT_SAVED, n.file)))
            return nullptr;
        m_pMemory->SetFileModified(n.file, TRUE);
        return m_pDocument->RemoveDataSet(n.file, n.storage, n.dataSet) ? item : nullptr;
    case 1:
        if (unsaved && !ConfirmDelete(fill(IDS_FILEPROP_NOT_SAVED, n.file)))
            return nullptr;
        m_pMemory->SetFileModified(n.file, TRUE);
        return m_pDocument->RemoveStorage(n.file, n.storage)
                   ? (level == ItemLevelDataSet ? item->parent() : item)
                   : nullptr;
    default: {
        if (lastDataSet && !ConfirmDelete(fill(IDS_FILEPROP_LAST_DATASET, n.dataSet)))
            return nullptr;
        if (!lastDataSet && lastStorage && !ConfirmDelete(fill(IDS_FILEPROP_LAST_STORAGE, n.storage)))
            return nullptr;
        if (unsaved) {
            // Measured data never leave memory unsaved under GLP: the file is saved first, as
            // closing the window saves it.
            if (glp) {
                if (!m_pDocument->SaveDirtyFile(n.file)) {
                    documentMessage(IDS_FILEPROP_GLP_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION,
                                    fill(IDS_FILEPROP_GLP_SAVE_FAILED, n.file));
                    return nullptr;
                }
            } else if (!ConfirmDelete(fill(IDS_FILEPROP_NOT_SAVED, n.file))) {
                return nullptr;
            }
        }
        QTreeWidgetItem* fileItem = fileItemOf(item);
        if (!m_pDocument->RemoveFile(n.file))
            return nullptr;
        if (level == ItemLevelDataSet)
            ShowItemContent(fileItem);
        return fileItem;
    }
    }
}

void CFilePropDlg::markFileModified(QTreeWidgetItem* item)
{
    setItemImage(fileItemOf(item), ImageFileModified, ImageFileModifiedSelected);
}

void CFilePropDlg::OnDelete()
{
    const bool glp = m_pDocument->IsGLPCompliant();
    QList<QTreeWidgetItem*> removed;
    for (QTreeWidgetItem* item : selectedItems()) {
        // An item of a file or storage removed already in this pass.
        bool gone = false;
        for (QTreeWidgetItem* r : removed)
            for (QTreeWidgetItem* up = item; up && !gone; up = up->parent())
                gone = up == r;
        if (gone)
            continue;
        const int level = GetItemLevel(item);
        // Under GLP only whole files leave memory (saved first).
        if (glp && level != ItemLevelFile)
            continue;
        const Names n = namesOf(item);
        QTreeWidgetItem* fileItem = fileItemOf(item);
        QTreeWidgetItem* result = nullptr;
        bool wholeFile = false;
        if (level == ItemLevelDataSet) {
            QTreeWidgetItem* storageItem = item->parent();
            const bool siblings = storageItem->childCount() > 1;
            const bool lastDataSet = !siblings || m_pMemory->GetDataSetCount(n.file, n.storage) == 1;
            if (!lastDataSet) {
                result = RemoveItem(item, level, 2, FALSE, FALSE);
                if (result)
                    markFileModified(item);
            } else if (fileItem->childCount() > 1 && m_pMemory->GetStorageCount(n.file) > 1) {
                result = RemoveItem(item, level, 1, FALSE, TRUE);
                if (result)
                    markFileModified(item);
            } else {
                result = RemoveItem(item, level, 0, TRUE, TRUE);
                wholeFile = result != nullptr;
            }
        } else if (level == ItemLevelStorage) {
            if (fileItem->childCount() > 1 && m_pMemory->GetStorageCount(n.file) > 1) {
                result = RemoveItem(item, level, 1, FALSE, FALSE);
                if (result)
                    markFileModified(item);
            } else {
                result = RemoveItem(item, level, 0, TRUE, FALSE);
                wholeFile = result != nullptr;
            }
        } else if (level == ItemLevelFile) {
            result = RemoveItem(item, level, 0, FALSE, FALSE);
            wholeFile = result != nullptr;
        }
        if (!result)
            continue;
        removed.append(result);
        if (wholeFile && m_bSingleFile && m_strSingleFile == n.file) {
            m_singleToggle->setChecked(false);
            OnSingleFileToggle();
        }
    }
    m_bInitialised = false; // no selection handling while items go
    for (QTreeWidgetItem* item : removed)
        delete item;
    m_bInitialised = true;
    const bool filesLeft = m_pMemory->HasFiles();
    m_delete->setEnabled(filesLeft);
    m_rename->setEnabled(filesLeft && !glp); // nothing is renamed under GLP
    m_singleToggle->setEnabled(filesLeft);
    OnSelChanged();
    m_pDocument->UpdateAllViews();
}

void CFilePropDlg::OnRename()
{
    QTreeWidgetItem* item = selectedItem();
    const int level = GetItemLevel(item);
    if (level == ItemLevelNone)
        return;
    const Names n = namesOf(item);
    if (usedByScan(n.file))
        return;
    CTEVManageState state(moduleResources());
    QString newName;
    bool renamed = false;
    if (level == ItemLevelDataSet) {
        CSpcDataSetInfo* info = nullptr;
        m_pMemory->GetDataSetInfo(n.file, n.storage, n.dataSet, &info);
        CRenameDataSetDlg dialog(info ? info->m_strAnalyst : QString(), info ? info->m_strComment : QString(),
                                 n.file, n.storage, n.dataSet, this);
        dialog.m_pMemory = m_pMemory;
        if (dialog.DoModal() == IDOK) {
            m_pMemory->SetDataSetComment(n.file, n.storage, n.dataSet, dialog.m_strComment);
            renamed = m_pDocument->RenameDataSet(n.file, n.storage, n.dataSet, dialog.m_strNewName);
            newName = dialog.m_strNewName;
        }
    } else if (level == ItemLevelStorage) {
        CRenameStgDlg dialog(n.file, n.storage, this);
        m_pMemory->GetStorageNames(n.file, dialog.m_arrNames);
        if (dialog.DoModal() == IDOK) {
            renamed = m_pDocument->RenameStorage(n.file, n.storage, dialog.m_strNewName);
            newName = dialog.m_strNewName;
        }
    } else {
        CRenameFileDlg dialog(n.file, this);
        dialog.m_pMemory = m_pMemory;
        if (dialog.DoModal() == IDOK) {
            renamed = m_pDocument->RenameFile(n.file, dialog.m_strNewName, TRUE);
            newName = dialog.m_strNewName;
            if (renamed && m_bSingleFile && m_strSingleFile == n.file) {
                m_strSingleFile = newName;
                m_singleName->setText(newName);
            }
        }
    }
    if (!renamed)
        return;
    markFileModified(item);
    item->setText(0, newName);
    if (level == ItemLevelDataSet)
        ShowItemContent(item);
}

void CFilePropDlg::OnShowHide()
{
    QTreeWidgetItem* item = selectedItem();
    if (GetItemLevel(item) != ItemLevelDataSet)
        return;
    const Names n = namesOf(item);
    const QString packed = CKineDataSetName(n.file, n.storage, n.dataSet).GetPackedName();
    if (!m_pDocument->ToggleOverlayDataSet(packed))
        return;
    CSpectrum* graph = m_pDocument->GetOverlayGraph();
    if (graph && graph->IsDataVisible(packed)) {
        const int image = addLegendImage(packed);
        setItemImage(item, image, image);
    } else {
        setItemImage(item, ImageHidden, ImageHidden);
    }
}

void CFilePropDlg::OnSingleFileToggle()
{
    if (m_pDocument->GetAcquisitionState() != CSpectrumDoc::AcqIdle) {
        m_singleToggle->setChecked(false);
        return;
    }
    if (m_tree->topLevelItemCount() > 0) {
        if (!m_singleToggle->isChecked()) {
            m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_OFF));
            m_strSingleFile.clear();
        } else {
            m_singleToggle->setText(spectrumString(IDS_FILEPROP_SINGLE_ON));
            QTreeWidgetItem* item = selectedItem();
            m_strSingleFile = item ? fileItemOf(item)->text(0) : QString();
        }
    }
    m_singleName->setText(m_strSingleFile);
    UpdateData(TRUE);
}

void CFilePropDlg::SelectTab(int tab)
{
    m_index->SetCurSel(UINT(tab));
    m_nCurrentTab = tab;
    ShowItemContent(selectedItem());
}

void CFilePropDlg::releaseControls()
{
    m_images.clear();
    delete m_method;
    m_method = nullptr;
    m_historyControl = nullptr;
    delete m_history;
    m_history = nullptr;
}

void CFilePropDlg::OnClose()
{
    releaseControls();
    UpdateData(TRUE);
    EndDialog(IDOK);
    if (m_pDocument)
        m_pDocument->SetStoreInfo(m_strSingleFile, m_bSingleFile ? 1 : 0);
}

void CFilePropDlg::OnOK()
{
    // Enter in the tree or on a button does what that control does; Close ends the dialog.
    if (QPushButton* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
        b->click();
}

void CFilePropDlg::OnCancel()
{
    releaseControls();
    EndDialog(IDCANCEL);
}

bool CFilePropDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (m_delete->isEnabled())
            OnDelete();
        return true;
    }
    return CSizeableDlg::eventFilter(watched, event);
}

bool CFilePropDlg::event(QEvent* event)
{
    return CSizeableDlg::event(event);
}

void CFilePropDlg::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    ++m_nLayoutCount;
    int h1 = dy / 2, h2 = dy / 2;
    if (dy % 2 != 0) {
        const int extra = dy > 0 ? 1 : -1;
        if (m_nLayoutCount % 2 == 1)
            h1 += extra;
        else
            h2 += extra;
    }
    LayoutChild(IDC_TREE, 0, 0, dx, h1, true);
    LayoutChild(m_frame, 0, h1, dx, h2, true);
    LayoutChild(IDC_SINGLE_LABEL, 0, dy, 0, 0, true);
    LayoutChild(IDC_SINGLE_FILE, 0, dy, 0, 0, true);
    LayoutChild(IDC_SINGLE_NAME, 0, dy, dx, 0, true);
    QRect left, right;
    if (GetChildRect(IDC_DELETE, left) && GetChildRect(IDC_CLOSE, right)) {
        const QRect band(left.left(), left.top() + dy, right.right() + dx - left.left() + 1, left.height());
        std::vector<UINT> ids{IDC_DELETE, IDC_RENAME, IDC_SHOW_HIDE, IDC_CLOSE};
        LayoutArray(band, ids, true);
    }
    const QRect content = GetContentRect();
    m_summary->setGeometry(content);
    if (m_method)
        m_method->setGeometry(content);
    if (m_history) {
        m_history->setGeometry(content);
        m_history->repaint();
    }
    if (m_index->parentWidget())
        m_index->setGeometry(GetIndexRect());
}

bool CFilePropDlg::LoadFromRegistry(QRect& placement) const
{
    if (!m_pDocument)
        return false;
    DWORD v[4] = {};
    for (int i = 0; i < 4; ++i)
        m_pDocument->GetRegistryInt(kPlacementKey, QLatin1String(kSides[i]), &v[i], 0);
    const int l = int(v[0]), t = int(v[1]), r = int(v[2]), b = int(v[3]);
    if (r <= l || b <= t)
        return false;
    placement = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    return true;
}

bool CFilePropDlg::SaveToRegistry(const QRect& placement) const
{
    if (!m_pDocument)
        return false;
    const int v[4] = {placement.left(), placement.top(), placement.right() + 1, placement.bottom() + 1};
    for (int i = 0; i < 4; ++i)
        m_pDocument->SetRegistryInt(kPlacementKey, QLatin1String(kSides[i]), DWORD(v[i]));
    return true;
}

} // namespace Spectrum
