// CRGSaveAsDialog: the report document's save-as dialog. Choosing another file type gives the
// typed name that type's extension (folder and base name kept); a name is completed by the type's
// extension when it has another one, and an existing file is only overwritten when the user
// agrees (No keeps the dialog open with the name).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QFileDialog>
#include <QStringList>

class QLineEdit;

namespace ReportMaker {

class ORVEXA_EXPORT CRGSaveAsDialog : public QFileDialog {
    Q_OBJECT
public:
    // filter: the "description|pattern|...||" form.
    CRGSaveAsDialog(const QString& defaultExtension, const QString& fileName, const QString& filter,
                    QWidget* parent = nullptr);

    // The accepted path, carrying the selected type's extension.
    QString GetPathName() const { return m_pathName; }
    // 1-based, as the filter lists the types.
    int GetFilterIndex() const;
    void SetFilterIndex(int index);
    // Appends "." and the selected type's extension when the name has another one (any case).
    void EnsureExtension(QString& path) const;
    QLineEdit* fileNameBox() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTypeChange();
    // The file name check; false keeps the dialog open.
    bool acceptFileName(const QString& path);

    QStringList m_extensions; // by filter index; index 0 is empty
    QString m_pathName;
    QString m_typedBeforeTypeChange;
};

} // namespace ReportMaker
