// CFilePropTree: the file properties dialog's tree of the files, storages and data sets in memory,
// with its images: a page or folder for a file or storage (marked once the file has unsaved
// changes), the legend image of a shown data set and an empty frame for a hidden one.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QImage>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace Spectrum {

class CSpectrumDoc;

class CFilePropTree {
public:
    struct Names {
        QString file, storage, dataSet;
    };

    CFilePropTree(QTreeWidget* tree, CSpectrumDoc* document);

    QTreeWidget* widget() const { return m_tree; }
    // The tree filled from memory with the base images; FALSE when memory failed to answer part.
    BOOL Fill();
    void clearImages() { m_images.clear(); }

    static int GetItemLevel(const QTreeWidgetItem* item);
    static QTreeWidgetItem* fileItemOf(QTreeWidgetItem* item);
    static Names namesOf(const QTreeWidgetItem* item);
    QList<QTreeWidgetItem*> selectedItems() const;
    // The one selected item; none when several or none are selected.
    QTreeWidgetItem* selectedItem() const;

    // The image of an item: its index and the image itself.
    int itemImage(QTreeWidgetItem* item) const;
    QImage itemImageOf(QTreeWidgetItem* item) const;
    void markFileModified(QTreeWidgetItem* item);
    // A data set's image after it was shown or hidden on the graph.
    void showVisibility(QTreeWidgetItem* item, const QString& packedName);

private:
    void createImages();
    void setItemImage(QTreeWidgetItem* item, int normal, int selected);
    // The data set's legend image added to the list; its index, or -1 when the graph refuses.
    int addLegendImage(const QString& packedName);

    QTreeWidget* m_tree;
    CSpectrumDoc* m_pDocument;
    QList<QImage> m_images;
};

} // namespace Spectrum
