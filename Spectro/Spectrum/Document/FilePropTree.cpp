/*
 * Builds the three-level tree of files, storages and data sets from memory and keeps the images
 * its items show. All images sit in one list, the fixed ones first and then one legend image per
 * shown data set, and each item stores its indices into that list. Fill has to run first, because
 * it creates the fixed images; before that, setting an item's image has no effect. Whether a data
 * set is shown, and in which colours, is asked of the overlay graph under the packed name. In the
 * other direction, an item's place in the tree and the texts of its parents give back the names
 * that memory is addressed with.
 */
#include "Spectro/Spectrum/Document/FilePropTree.h"

#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/GraphLook.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>

namespace Spectrum {

namespace {

// These roles hold the indices into m_images for the unselected and selected forms. The icon
// carries the same pictures but cannot tell their index, which itemImage needs.
constexpr int kNormalImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// The spectrum graph's line styles; 4 draws the points only.
constexpr Qt::PenStyle kLineStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::NoPen};

QColor legendColour(long c)
{
    return GraphColour(DWORD(c));
}

Qt::PenStyle penStyleOf(long style)
{
    return GraphPenStyle(style, kLineStyles);
}

// The tree's own images: a page for a file, a folder for a storage, a marked page for a file with
// unsaved changes and an empty frame for a hidden data set; the selected forms are highlighted.
QImage baseImage(int index)
{
    QImage image(CFilePropDlg::ImageWidth, CFilePropDlg::ImageHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The numbers must stay in step with the image enumeration: these three indices get the
    // highlighted fill.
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
        // Relies on both modified images being numbered after both plain file images.
        if (index >= CFilePropDlg::ImageFileModified) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 0, 0));
            // The red dot spans columns 12 to 18, so it overlaps the page's right edge and just
            // fits the 19-pixel width.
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
    // Any index without a case of its own also ends up here.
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

// Works from the outside in: a one-pixel margin in the palette's base colour, the black frame, the
// graph's background, the line, and last the marker so that it lies on top.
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
    // An outline drawn with a one-pixel pen covers one pixel more than its width, hence the extra
    // minus one. With left 1 and right 18 the width is 16 and the frame takes columns 1 to 17.
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
    // Steps inside the frame: the area is now columns 2 to 16 and rows 2 to 13, which puts the
    // middle row at (2 + 14) / 2 = 8.
    ++left, ++top, --right, --bottom;
    p.fillRect(left, top, right - left, bottom - top, background);
    const int middle = (top + bottom) / 2;
    // A style without a pen leaves only the marker. Widths below 1 are drawn as 1, and the flat
    // cap keeps a wide line from running past its ends onto the frame.
    if (penStyleOf(lineStyle) != Qt::NoPen) {
        p.setPen(QPen(colour, std::max(1L, lineWidth), penStyleOf(lineStyle), Qt::FlatCap));
        p.drawLine(2, middle, 16, middle); // to 17, its end excluded
    }
    // The centre is column (2 + 17) / 2 = 9, row 8. The longest marker, code 5, reaches rows 4 to
    // 12 and so stays inside the frame.
    const int x = (left + right) / 2, y = (top + bottom) / 2;
    p.setPen(QPen(markerColour, 1));
    p.setBrush(markerColour);
    auto polygon = [&p](std::initializer_list<QPoint> points) { p.drawPolygon(QPolygon(points)); };
    // In order: triangle, diamond, square, short bar, long bar, plus, cross, and two dots of two
    // pixels that extend below (8) or above (9) the centre. Any other code draws no marker.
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

CFilePropTree::CFilePropTree(QTreeWidget* tree, CSpectrumDoc* document) : m_tree(tree), m_pDocument(document)
{
}

// The position in the list is the image's number, so the fixed images must be added in order and
// before any legend image. Clearing the list also invalidates the legend indices held by existing
// items, which is why Fill empties the tree first.
void CFilePropTree::createImages()
{
    m_images.clear();
    for (int i = 0; i < CFilePropDlg::ImageFirstLegend; ++i)
        m_images.append(baseImage(i));
}

// If either index is out of range the item keeps the image it had. This covers the -1 that
// addLegendImage answers on failure, which showVisibility passes on unchecked.
void CFilePropTree::setItemImage(QTreeWidgetItem* item, int normal, int selected)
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

// The answer depends on whether the item is selected at this moment. It is -1 for a null item or
// one that never got an image.
int CFilePropTree::itemImage(QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    const QVariant v = item->data(0, item->isSelected() ? kSelectedImageRole : kNormalImageRole);
    return v.isValid() ? v.toInt() : -1;
}

QImage CFilePropTree::itemImageOf(QTreeWidgetItem* item) const
{
    const int index = itemImage(item);
    return index >= 0 && index < m_images.size() ? m_images[index] : QImage();
}

// Answers the new image's index, or -1 when there is no graph or it has no attributes for the
// name. Each call appends, so showing a data set again adds another image; earlier ones stay, and
// indices held by other items remain valid.
int CFilePropTree::addLegendImage(const QString& packedName)
{
    CSpectrum* graph = m_pDocument ? m_pDocument->GetDocumentPanes().GetOverlayGraph() : nullptr;
    long colour = 0, style = 0, width = 0, marker = 0;
    if (!graph || !graph->GetDataAttributes(packedName, nullptr, &colour, &style, &width, &marker, nullptr))
        return -1;
    // One colour serves both the line and the marker.
    const QColor c = legendColour(colour);
    m_images.append(MakeLegendImage(legendColour(graph->GetBackColor()), c, style, width, marker, c));
    return int(m_images.size() - 1);
}

// Needs a document. A failure part way answers FALSE but still leaves the items built so far in
// the tree; only when the file names cannot be read does the tree stay empty.
BOOL CFilePropTree::Fill()
{
    m_tree->clear();
    createImages();
    CSpectrum* graph = m_pDocument->GetDocumentPanes().GetOverlayGraph();
    CMemoryManager& memory = m_pDocument->GetMemoryManager();
    QStringList files;
    if (!memory.GetFileNames(files))
        return FALSE;
    // Top items belong to nobody until they are handed to the tree at the end. The loops therefore
    // break on failure instead of returning, which would leak them.
    QList<QTreeWidgetItem*> tops;
    BOOL ok = TRUE;
    for (const QString& file : files) {
        auto* fileItem = new QTreeWidgetItem(QStringList(file));
        tops.append(fileItem);
        if (m_pDocument->GetSaving().IsFileModified(file))
            setItemImage(fileItem, CFilePropDlg::ImageFileModified, CFilePropDlg::ImageFileModifiedSelected);
        else
            setItemImage(fileItem, CFilePropDlg::ImageFile, CFilePropDlg::ImageFileSelected);
        QStringList storages;
        if (!memory.GetStorageNames(file, storages)) {
            ok = FALSE;
            break;
        }
        for (const QString& storage : storages) {
            auto* storageItem = new QTreeWidgetItem(fileItem, QStringList(storage));
            setItemImage(storageItem, CFilePropDlg::ImageStorage, CFilePropDlg::ImageStorageSelected);
            QStringList dataSets;
            if (!memory.GetDataSetNames(file, storage, dataSets)) {
                ok = FALSE;
                break;
            }
            for (const QString& dataSet : dataSets) {
                auto* item = new QTreeWidgetItem(storageItem, QStringList(dataSet));
                const QString packed = CKineDataSetName(file, storage, dataSet).GetPackedName();
                // Without a graph every data set counts as hidden. The hidden image has no
                // selected form, so it serves for both.
                if (!graph || !graph->IsDataVisible(packed)) {
                    setItemImage(item, CFilePropDlg::ImageHidden, CFilePropDlg::ImageHidden);
                    continue;
                }
                const int image = addLegendImage(packed);
                if (image < 0) {
                    ok = FALSE;
                    break;
                }
                setItemImage(item, image, image);
            }
            // A break leaves only the innermost loop, so ok carries the failure outwards through
            // the storage and file loops.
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

// The level follows from the depth: no parent means a file, one parent a storage, two a data set.
// Children are only a shortcut, as data sets have none.
int CFilePropTree::GetItemLevel(const QTreeWidgetItem* item)
{
    if (!item)
        return CFilePropDlg::ItemLevelNone;
    if (item->childCount() > 0)
        return item->parent() ? CFilePropDlg::ItemLevelStorage : CFilePropDlg::ItemLevelFile;
    // An item without children: a data set, unless it stands at the top (a file left empty).
    if (!item->parent())
        return CFilePropDlg::ItemLevelFile;
    // A storage whose data sets are all gone has a parent but no grandparent, and so is still
    // recognised as a storage.
    return item->parent()->parent() ? CFilePropDlg::ItemLevelDataSet : CFilePropDlg::ItemLevelStorage;
}

// Accepts an item of any level; null gives null.
QTreeWidgetItem* CFilePropTree::fileItemOf(QTreeWidgetItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

// Names below the item's own level stay empty, and a null item gives all three empty. The texts in
// column 0 serve as the keys into memory, so an item's text must change together with the name
// there.
CFilePropTree::Names CFilePropTree::namesOf(const QTreeWidgetItem* item)
{
    Names names;
    switch (GetItemLevel(item)) {
    case CFilePropDlg::ItemLevelDataSet:
        names.dataSet = item->text(0);
        names.storage = item->parent()->text(0);
        names.file = item->parent()->parent()->text(0);
        break;
    case CFilePropDlg::ItemLevelStorage:
        names.storage = item->text(0);
        names.file = item->parent()->text(0);
        break;
    case CFilePropDlg::ItemLevelFile:
        names.file = item->text(0);
        break;
    default:
        break;
    }
    return names;
}

QList<QTreeWidgetItem*> CFilePropTree::selectedItems() const
{
    return m_tree->selectedItems();
}

// Null both when nothing is selected and when several items are.
QTreeWidgetItem* CFilePropTree::selectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.front() : nullptr;
}

// Takes an item of any level and marks the file it belongs to.
void CFilePropTree::markFileModified(QTreeWidgetItem* item)
{
    setItemImage(fileItemOf(item), CFilePropDlg::ImageFileModified, CFilePropDlg::ImageFileModifiedSelected);
}

// Reads the state back from the graph instead of being told it, so it must be called after the
// graph has been changed.
void CFilePropTree::showVisibility(QTreeWidgetItem* item, const QString& packedName)
{
    CSpectrum* graph = m_pDocument->GetDocumentPanes().GetOverlayGraph();
    if (graph && graph->IsDataVisible(packedName)) {
        const int image = addLegendImage(packedName);
        setItemImage(item, image, image);
    } else {
        setItemImage(item, CFilePropDlg::ImageHidden, CFilePropDlg::ImageHidden);
    }
}

} // namespace Spectrum
