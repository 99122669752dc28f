// CFileDataSetTreeDlg "选择数据集": a spectrum data file's storages and data sets as a tree, read
// from the file's names alone (nothing of a data set is loaded), to pick one data set. The caller
// sets m_strPath, may test the file with OpenFile and CloseFile, runs the dialog and reads
// m_strStorage and m_strDataSet after OK (both empty when a file or storage item was chosen).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QTreeWidget;
struct IStorage;

namespace Spectrum {

class ORVEXA_EXPORT CFileDataSetTreeDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDD = 21135, IDC_TREE = 1041 };
    explicit CFileDataSetTreeDlg(QWidget* parent = nullptr);
    ~CFileDataSetTreeDlg() override;

    // Opens m_strPath for reading and keeps its root storage: the opening error, or
    // STG_E_INSUFFICIENTMEMORY when no storage came back.
    HRESULT OpenFile();
    void CloseFile();
    bool isFileOpen() const { return bool(m_root); }

    QString m_strStorage;
    QString m_strDataSet;
    QString m_strPath;

    QTreeWidget* tree() const { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Each storage's display name with its data-set names, in the file's order; S_OK or
    // STG_E_INSUFFICIENTMEMORY when an element could not be read.
    HRESULT readFile();
    void fillTree();
    void takeChoice();

    ComPtr<IStorage> m_root;
    std::vector<std::pair<QString, QStringList>> m_storages;
    QTreeWidget* m_tree;
};

} // namespace Spectrum
