// CFilePropActions: what the file properties dialog does to memory through its tree: removing
// data sets, storages and files (asking first where data would be lost), renaming them through the
// naming dialogs, and showing or hiding a data set on the graph.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidgetItem;
class QWidget;

namespace Spectrum {

class CFilePropTree;
class CMemoryManager;
class CSpectrumDoc;

class CFilePropActions {
public:
    // showContent shows an item's page again after an action changed what it shows.
    CFilePropActions(CFilePropTree& tree, CSpectrumDoc* document, QWidget* dialog,
                     std::function<void(QTreeWidgetItem*)> showContent);

    struct Removal {
        QList<QTreeWidgetItem*> items; // the tree items of what went, for the caller to delete
        QStringList files;             // the files that left memory as a whole
    };
    // Removes what is selected, a removed file or storage taking its selected children along.
    Removal RemoveSelected();
    // Renames the item through its naming dialog; the new name, or a null string when nothing was
    // renamed.
    QString Rename(QTreeWidgetItem* item);
    // Shows or hides the data set on the graph.
    void ShowHide(QTreeWidgetItem* item);

private:
    // what: 2 the data set, 1 its storage, 0 its whole file. The item that went, or none.
    QTreeWidgetItem* RemoveItem(QTreeWidgetItem* item, int level, int what, bool lastStorage,
                                bool lastDataSet);
    bool ConfirmDelete(const QString& text);
    // The document's refusal of a file used by the running measurement.
    bool usedByScan(const QString& file) const;

    CFilePropTree& m_tree;
    CSpectrumDoc* m_pDocument;
    CMemoryManager* m_pMemory;
    QWidget* m_dialog;
    std::function<void(QTreeWidgetItem*)> m_showContent;
};

} // namespace Spectrum
