// CLoadFromFileDlg "Load From File": the open-file dialog with its data-set row, by which a report
// object is linked to one data set of a kinetics or enzyme file on disk without loading the file
// into the document. Select reads the chosen file on its own and lists its storages and data sets
// (CFileDataSetTreeDlg); a file of the earlier package, or any other file that is no compound
// file, is refused with a note. The dialog starts in the module's data folder.
#pragma once

#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/LoadFromFileDlgBase.h"

#include <functional>

namespace Kinetics {

class CFileDataSetTreeDlg;

class CLoadFromFileDlg : public Spectrum::CLoadFromFileDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 23171, IDC_DATASET_LABEL = 1238, IDC_DATASET = 1171, IDC_SELECT = 1128 };

    // An open dialog with the default extension, the first file name, the filter in the
    // "description|pattern|...|" form, and the parent. The caller may set another title.
    CLoadFromFileDlg(const QString& defaultExtension, const QString& fileName, const QString& filter,
                     QWidget* parent = nullptr);
    ~CLoadFromFileDlg() override;

    // The chosen data set's packed name; FALSE, name untouched, unless one is chosen.
    BOOL GetPackedName(QString& name) const;

    // Runs the data-set tree and answers its result (tests answer instead of the user).
    using TreeRunner = std::function<int(CFileDataSetTreeDlg&)>;
    void SetTreeRunner(TreeRunner runner) { m_treeRunner = std::move(runner); }

    // The chosen file, storage and data set (all empty until chosen).
    Spectrum::CKineDataSetName m_result;

    // Select (1128): lists the current file's data sets to choose one.
    void OnSelect() override;

protected:
    bool HasChoice() const override { return m_result.IsComplete() != FALSE; }
    void ClearChoice() override { m_result = Spectrum::CKineDataSetName(); }

private:
    TreeRunner m_treeRunner;
};

} // namespace Kinetics
