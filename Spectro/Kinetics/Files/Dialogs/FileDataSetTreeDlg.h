// CFileDataSetTreeDlg "Select Data Set": one kinetics or enzyme file read from disk on its own
// (nothing of it joins the document) and shown as a tree of its storages and data sets, to pick
// one data set. LoadFile comes before the dialog opens; after OK m_result holds the path as
// given, the storage and the data set (storage and data set empty unless a data set was chosen).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"
#include "Spectro/ModuleFramework/DataSetNames.h"

#include <memory>

class QPushButton;
class QTreeWidget;

class CKineDataBase;

namespace Kinetics {

class CMMFileBase;

// A kinetics file (extension "kin") or an enzyme file of the type it records ("enz"), either in
// any letter case, read whole on its own; null for another extension, an enzyme type other than 1
// to 3, or a file that cannot be read whole.
std::unique_ptr<CMMFileBase> ReadDataFile(const QString& path);
// The named data set of such a file, taken out of it; null when the file cannot be read or does
// not hold it.
std::unique_ptr<CKineDataBase> ReadDataSet(const Spectrum::CKineDataSetName& name);

class CFileDataSetTreeDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDD = 23172, IDC_DATA_SET_TREE = 1181 };

    explicit CFileDataSetTreeDlg(QWidget* parent = nullptr);
    ~CFileDataSetTreeDlg() override;

    // Reads the whole file (ReadDataFile); FALSE when it cannot.
    BOOL LoadFile(const QString& path);

    Spectrum::CKineDataSetName m_result;

    QTreeWidget* tree() const { return m_tree; }
    const CKineImageList& images() const { return m_images; }
    QPushButton* okButton() const { return m_ok; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void fillTree();
    // The result and OK follow the selected item: only a data set is a choice.
    void takeChoice();

    std::unique_ptr<CMMFileBase> m_file;
    CKineImageList m_images;
    QTreeWidget* m_tree;
    QPushButton* m_ok;
};

} // namespace Kinetics
