// CLoadFromFileDlg: the open-file dialog extended by a data-set row, by which a report object is
// linked to one data set of a spectrum file on disk. Select lists the chosen file's storages and
// data sets (CFileDataSetTreeDlg); the dialog closes only once a data set is chosen, held as
// "<storage> - <data set>".
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QFileDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Spectrum {

class CFileDataSetTreeDlg;

class ORVEXA_EXPORT CLoadFromFileDlg : public QFileDialog {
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
    QString GetPathName() const;

    // Runs the data-set tree and answers its result (tests answer instead of the user).
    using TreeRunner = std::function<int(CFileDataSetTreeDlg&)>;
    void SetTreeRunner(TreeRunner runner) { m_treeRunner = std::move(runner); }

    // The chosen data set, as the field shows it.
    QString m_strDataSet;

    QLineEdit* dataSetEdit() const { return m_edit; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* okButton() const;

    // Select (1004): lists the current file's data sets to choose one.
    void OnSelect();

public slots:
    // Closes only once a data set is chosen; otherwise offers to choose one now.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFileChanged(const QString& path);
    void holdOkButton();

    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_select;
    TreeRunner m_treeRunner;
    bool m_chosenOnce = false;
};

} // namespace Spectrum
