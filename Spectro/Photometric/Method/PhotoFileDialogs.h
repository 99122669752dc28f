// The module's file dialogs: Qt's own (not the desktop's) file dialog with an area of the module's
// below the file list.
// - CPhotometricFileOpenDlg "Open Photometric File": "&Preview" shows the selected photometric
//   file in the file content browser.
// - CTemplateOpenDlg "File Select": picks another photometric or sample file and one column of its
//   sample table with the column selection; the file dialog stays open until both are chosen.
// - CTemplateSaveAsDialog "Save As": explains the chosen file type, offers "Save &As Template"
//   where the type allows it, and asks itself before an existing file is replaced, within the
//   rights of the moment.
// A right click on a control of the module's area, or F1 on it, opens its help.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/SaveAsDlgBase.h"

#include <QFileDialog>
#include <QList>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Photometric {

// Whether two paths name the same file: both made absolute and, where they exist, resolved
// through links and "..", then compared exactly (file names differ by case on Linux). Two empty
// paths are the same; an empty one and another are not.
bool IsSameFile(const QString& first, const QString& second);

// The module framework's file dialog with the photometric refusals and the path it closed with.
class CPhotoFileDialog : public Spectrum::CModuleFileDialog {
    Q_OBJECT
public:
    // filter: "description|pattern|...||".
    using CModuleFileDialog::CModuleFileDialog;

    // The extension of a filter entry (empty for index 0 or one without its own).
    QString FilterExtension(int index) const { return typeExtension(index); }
    // The path the dialog closed with.
    QString GetPathName() const { return m_strPathName; }

protected:
    // A typed folder is opened (true); the caller goes on with a file otherwise.
    bool openTypedFolder();
    void refuse(UINT id, const QString& argument = {}, UINT icon = MB_ICONEXCLAMATION);

    QString m_strPathName;
};

class CPhotometricFileOpenDlg : public CPhotoFileDialog {
    Q_OBJECT
public:
    enum : int { IDD = 22539 };
    CPhotometricFileOpenDlg(const QString& defaultExtension, const QString& fileName, DWORD flags,
                            const QString& filter, QWidget* parent = nullptr);

    // The file check's view for the open dialog.
    static int GetFileType(const QString& path, int& kind);
    void OnPreview();
    QPushButton* previewButton() const { return m_preview; }

    QString DocumentPath; // the document's own file

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updatePreview();

    QPushButton* m_preview;
};

class CTemplateOpenDlg : public CPhotoFileDialog {
    Q_OBJECT
public:
    enum : int { IDD = 22518 };
    CTemplateOpenDlg(const QString& defaultExtension, const QString& fileName, DWORD flags,
                     const QString& filter, QWidget* parent = nullptr);

    void SetCurrentPath(const QString& path) { m_strCurrentPath = path; }
    // After OK: the file's name without its folder, and the chosen column with its values.
    QString GetFileName() const { return m_strFileName; }
    void GetSelection(QString& name, QList<double>& values) const;

public slots:
    void accept() override;

protected:
    void OnFilterChange() override;

private:
    // The file check's answer as the column import needs it: false after its message.
    bool CheckImportFile(const QString& path);

    QString m_strCurrentPath;
    QString m_strFileName;
    QString m_strColumnName;
    QList<double> m_values;
};

class CTemplateSaveAsDialog : public CPhotoFileDialog {
    Q_OBJECT
public:
    enum : int { IDD = 22514 };
    // explanations and permissions: one per filter entry, in the filter's order.
    CTemplateSaveAsDialog(const QStringList& explanations, const std::vector<DWORD>& permissions,
                          const QString& defaultExtension, const QString& fileName, DWORD flags,
                          const QString& filter, QWidget* parent = nullptr);

    void SetDefaults(const QString& documentPath, int overwriteRefused, int glpMode, int securityMode);
    // Appends "." and the selected filter's extension when the path has another one (any case).
    void AppendSelectedExtension(QString& path) const;
    void OnTypeChange();

    QCheckBox* templateBox() const { return m_template; }
    QLabel* explanationText() const { return m_explanation; }

    BYTE SaveAsTemplate = 0;

public slots:
    void accept() override;

protected:
    void OnFilterChange() override { OnTypeChange(); }

private:
    bool confirmName(const QString& path);

    QStringList m_explanations;
    std::vector<DWORD> m_permissions;
    QString m_strDocumentPath;
    int m_nOverwriteRefused = 0;
    int m_nGlpMode = 0;
    int m_nSecurityMode = 0;
    QCheckBox* m_template;
    QLabel* m_explanation;
};

} // namespace Photometric
