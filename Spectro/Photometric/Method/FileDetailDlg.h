// Two looks into a photometric file without opening it as a document, both a tree on the left
// and two lists on the right ("Parameter"/"Setting" above, "Data" below):
// - CFileDetailDlg, the column selection: the sample table's columns; a wavelength, equation or
//   pass/fail column shows its method entry and its values, and OK returns the column's name and
//   its values as numbers;
// - CFileDataSets, the file content browser: every storage and stream of the file but the hidden
//   names, and for a stream the method entry or table column stored in it.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/FileNodes.h"
#include "Spectro/Photometric/Method/FileParameterRows.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Photometric {

class CFileDetailDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    explicit CFileDetailDlg(const QString& caption, QWidget* parent = nullptr);
    ~CFileDetailDlg() override;

    void SetFilePath(const QString& path) { m_strFilePath = path; }
    // After OK: the selected column's name and its values (empty without a selection).
    void GetSelection(QString& name, QList<double>& values) const;

    // Opens the file (read-only, exclusive), lists the columns of "Sample Table" / "Column Data",
    // reads them and the method's entries of the listed columns. S_OK; the open's own failure;
    // STG_E_READFAULT when a storage is missing.
    virtual HRESULT LoadFileContents();
    virtual HRESULT LoadMethodNodes(IStorage* method);
    virtual HRESULT ReadColumnData(IStorage* columnData);
    virtual void ShowWavelengthNode(const CWLNodeDataSet& node);
    virtual void ShowEquationNode(const CEqNodeDataSet& node);
    virtual void ShowPassFailNode(const CPfNodeDataSet& node);

    const CFileColumnNodes& Nodes() const { return m_nodes; }
    QTreeWidget* tree() const { return m_tree; }
    QTreeWidget* parameterList() const { return m_parameters; }
    QTreeWidget* dataList() const { return m_data; }
    QPushButton* okButton() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // What the dialog shows for the item the user selected.
    virtual void OnSelectionChanged(QTreeWidgetItem* item);

    // The six images into the tree, unless fewer load.
    void CreateImageList();
    void SetListColumns();
    QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, const QString& text, int image);
    void ClearLists();
    void ShowRows(const ParameterRows& rows);
    void AddDataRow(const QString& text);
    // Disables OK, moving the focus on first when OK holds it.
    void EnableOk(bool enable);
    static int ItemImage(const QTreeWidgetItem* item);

    QString m_strCaption;
    QString m_strFilePath;
    int m_nFileKind = -1;
    CFileColumnNodes m_nodes;
    QString m_strSelectedName;
    QList<double> m_values;
    QList<QPixmap> m_images;
    QTreeWidget* m_tree;
    QTreeWidget* m_parameters;
    QTreeWidget* m_data;
    QDialogButtonBox* m_buttons;

private:
    void showNodeOf(QTreeWidgetItem* item);
};

class CFileDataSets : public CFileDetailDlg {
    Q_OBJECT
public:
    // Storage trees deeper than this are refused as damaged.
    static constexpr int kMaxTreeDepth = 64;

    explicit CFileDataSets(const QString& caption, QWidget* parent = nullptr);
    ~CFileDataSets() override;

    // The file's root storage, opened by the caller and not released by the dialog.
    void SetStorage(IStorage* root) { m_pRoot = root; }
    void SetFileKind(int kind) { m_nFileKind = kind; }
    void SetHiddenNames(const QStringList& names) { m_hiddenNames = names; }

    // The nodes (file kinds 0 and 2), then the tree. STG_E_READFAULT for kind -1 or any read error.
    HRESULT LoadFileContents() override;

    // What the lists show for a stream named name inside the storage parentName.
    void ShowStreamContent(IStream* stream, const QString& name, const QString& parentName);
    // The problem the last tree fill met (empty when none).
    const QString& FillProblem() const { return m_fillProblem; }

protected:
    BOOL OnInitDialog() override;
    void OnSelectionChanged(QTreeWidgetItem* item) override;

private:
    // Appends an item per element of storage that is not hidden, storages filled in turn. False
    // when an element does not open or the tree is deeper than kMaxTreeDepth.
    bool FillTree(IStorage* storage, QTreeWidgetItem* parent, const QString& parentName, int depth);
    void showNotApplicable(bool parameters, bool data);

    IStorage* m_pRoot = nullptr;
    QStringList m_hiddenNames;
    QTreeWidgetItem* m_rootItem = nullptr;
    QString m_fillProblem;
};

// The names the file content browser never shows (compared exactly), as the module builds them
// when it loads.
const QStringList& HiddenStorageNames();

} // namespace Photometric
