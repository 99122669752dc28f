// CLoadFromFileDlgBase: the open-file dialog extended by a data-set row (a label, a read-only
// field and a Select button), by which a report object is linked to one data set of a file on
// disk. A module's dialog lists the chosen file's data sets on Select and takes one; Open stays
// off until a data set has been chosen once, and the dialog closes only with a data set chosen
// (otherwise it offers to choose one now). Choosing another file drops the choice.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QFileDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Spectrum {

class ORVEXA_EXPORT CLoadFromFileDlgBase : public QFileDialog {
    Q_OBJECT
public:
    // The module's ids and texts of the row, and the question asked at Open without a data set.
    struct Row {
        int templateId = 0;
        int labelId = 0, editId = 0, selectId = 0;
        QString title, label, select;
        UINT questionId = 0;
        QString question;
    };
    // An open dialog for an existing file, with the default extension, the first file name, the
    // filter in the "description|pattern|...|" form, and the parent.
    CLoadFromFileDlgBase(const Row& row, const QString& defaultExtension, const QString& fileName,
                         const QString& filter, QWidget* parent);
    ~CLoadFromFileDlgBase() override;

    QString GetPathName() const;
    QLabel* dataSetLabel() const { return m_label; }
    QLineEdit* dataSetEdit() const { return m_edit; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* okButton() const;

    // Select: lists the current file's data sets to choose one.
    virtual void OnSelect() = 0;

public slots:
    // Closes only once a data set is chosen; otherwise offers to choose one now.
    void accept() override;

protected:
    // Whether a data set is chosen.
    virtual bool HasChoice() const = 0;
    // Another file was chosen: the module drops its data set.
    virtual void ClearChoice() = 0;
    // A data set was chosen: the field shows it and Open is available from now on.
    void ShowChoice(const QString& shown);
    void showEvent(QShowEvent* event) override;

private:
    void onFileChanged();
    void holdOkButton();

    Row m_row;
    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_select;
    bool m_chosenOnce = false;
};

} // namespace Spectrum
