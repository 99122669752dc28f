// CSaveAsDlg: the save-as dialog of the spectrum document, a file dialog with a row below that
// says what is saved (a file of the memory, one data set, a template or the method) and lets the
// user choose it. The file type decides what is saved and the extension; the name is checked when
// the user confirms it: a file type that needs a source refuses without one, another file of the
// memory may not be overwritten, nor (GLP) another spectrum file on disk, and an existing file is
// only overwritten when the user agrees. The dialog itself deletes nothing: the save that follows
// writes beside the old file and replaces it once complete.
#pragma once

#include "Common/TevUtil/MessageService.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DataSetNames.h"

#include <QFileDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CSaveAsDlg : public QFileDialog {
    Q_OBJECT
public:
    enum : int { IDD = 21122, IDC_SOURCE = 1002, IDC_SOURCE_LABEL = 1068, IDC_SELECT = 1080 };
    // What is saved, by the file type.
    enum SaveType : int { SaveFile = 0, SaveDataSet = 1, SaveTemplate = 3, SaveMethod = 4 };
    // The file types of the filter, by their (1-based) index.
    enum FileType : int {
        TypeSpectrumFile = 1,
        TypeLumetaFile = 2,
        TypeDataListTable = 3,
        TypePeakFinderTable = 4,
        TypePeakAreaTable = 5,
        TypePointFinderTable = 6,
        TypePeakAreaTemplate = 7,
        TypePointFinderTemplate = 8,
        TypeMethodFile = 9,
    };
    // Chooses the source in the document's data tree (mode 0 a file, 2 a data set); false when
    // the user cancelled. By default the data tree dialog asks the user.
    using SourceChooser = std::function<bool(CSpectrumDoc* doc, int mode, CKineDataSetName& chosen)>;

    // filter: the "description|pattern|...||" form; flags: OFN_* (the dialog always confirms an
    // overwrite itself).
    CSaveAsDlg(const QString& defaultExtension, const QString& fileName, DWORD flags, const QString& filter,
               QWidget* parent, CSpectrumDoc* doc);

    // The chosen path, completed by EnsureExtension and carrying the type's extension.
    QString GetPathName() const { return m_strPathName; }
    int GetFilterIndex() const;
    void SetFilterIndex(int index);
    QString GetSourceFile() const { return m_source.m_strFile; }
    QString GetSourceDataSet() const { return m_source.GetPackedName(); }
    // Appends "." and the selected type's extension when name has another one (any case).
    void EnsureExtension(QString& name) const;

    void SetSourceChooser(SourceChooser chooser) { m_chooseSource = std::move(chooser); }

    int m_nSaveType = SaveFile;
    int m_nMethodOnly = 0;
    CKineDataSetName m_source;
    QString m_strSourceText;

    QLineEdit* fileNameBox() const;
    QPushButton* okButton() const;
    QLineEdit* sourceEdit() const { return m_sourceEdit; }
    QLabel* sourceLabel() const { return m_sourceLabel; }
    QPushButton* selectButton() const { return m_select; }

    void OnTypeChange();
    void OnSelect();

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Help for the source row's controls: F1 on the focused one, a right click on one.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The name checks on OK; false (the dialog stays open) when the name is refused.
    bool acceptFileName(QString& path);
    bool confirmOverwrite(const QString& path);
    void refuse(UINT messageId, const QString& argument = {}, UINT icon = MB_ICONEXCLAMATION);
    QString typeExtension(int index) const;
    void updateSourceText();
    void updateOkButton();
    bool okAllowed() const;
    // FALSE for a control without a help id.
    bool showHelp(QWidget* control, UINT command);

    CSpectrumDoc* m_pDoc;
    QStringList m_extensions; // per file type, from the filter's patterns
    QString m_strPathName;
    QLabel* m_sourceLabel;
    QLineEdit* m_sourceEdit;
    QPushButton* m_select;
    SourceChooser m_chooseSource;
};

} // namespace Spectrum
