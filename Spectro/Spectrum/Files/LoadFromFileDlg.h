// CLoadFromFileDlg: the open-file dialog with its data-set row, by which a report object is linked
// to one data set of a spectrum file on disk. Select lists the chosen file's storages and data sets
// (CFileDataSetTreeDlg); the choice is held as "<storage> - <data set>".
#pragma once

#include "Spectro/ModuleFramework/LoadFromFileDlgBase.h"

#include <functional>

namespace Spectrum {

class CFileDataSetTreeDlg;

class ORVEXA_EXPORT CLoadFromFileDlg : public CLoadFromFileDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 21126, IDC_DATASET_LABEL = 1069, IDC_DATASET = 1040, IDC_SELECT = 1004 };
    // An open dialog with the default extension, the first file name, the filter in the
    // "description|pattern|...|" form, and the parent.
    CLoadFromFileDlg(const QString& defaultExtension, const QString& fileName, const QString& filter,
                     QWidget* parent = nullptr);
    ~CLoadFromFileDlg() override;

    // Splits the choice at its first " - ": FALSE, both untouched, without one.
    BOOL GetSelection(QString& storage, QString& dataSet) const;

    // Runs the data-set tree and answers its result (tests answer instead of the user).
    using TreeRunner = std::function<int(CFileDataSetTreeDlg&)>;
    void SetTreeRunner(TreeRunner runner) { m_treeRunner = std::move(runner); }

    // The chosen data set, as the field shows it.
    QString m_strDataSet;

    // Select (1004): lists the current file's data sets to choose one.
    void OnSelect() override;

protected:
    bool HasChoice() const override { return !m_strDataSet.isEmpty(); }
    void ClearChoice() override { m_strDataSet.clear(); }

private:
    TreeRunner m_treeRunner;
};

} // namespace Spectrum
