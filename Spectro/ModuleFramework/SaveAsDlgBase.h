// CModuleFileDialog: the modules' file dialogs' base: Qt's own (not the desktop's) file dialog
// with the types of a "description|pattern|...||" filter, the module's area of controls below
// the file-type row, and help on those controls (F1 on the focused one, a right click on one).
//
// CSaveAsDlgBase: the modules' save-as dialog, a file dialog with a row below the file-type row
// that says what is saved (a file of the memory, one data set, a template or the method) and a
// button that chooses it. The file types come from a "description|pattern|...||" filter; the
// name's extension follows the chosen type. The module decides when OK is possible and checks the
// confirmed name (okAllowed, acceptFileName); the dialog offers the overwrite question with its
// "do not ask again" box and the refusal messages. It deletes nothing: the save that follows
// writes beside the old file and replaces it once complete.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QFileDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Spectrum {

class ORVEXA_EXPORT CModuleFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CModuleFileDialog(const QString& defaultExtension, const QString& fileName, const QString& filter,
                      QWidget* parent);
    ~CModuleFileDialog() override;

    QLineEdit* fileNameBox() const;
    QPushButton* okButton() const;
    // 1-based, as the filter list counts; 0 when no type is selected.
    int GetFilterIndex() const;
    // Selects the type and tells OnFilterChange.
    void SetFilterIndex(int index);
    // The extension of a type's pattern (without the dot); empty outside the types.
    QString typeExtension(int index) const { return index >= 1 ? m_extensions.value(index - 1) : QString(); }
    // The name in the file-name box made a full path in the dialog's folder (empty for an empty
    // box).
    QString TypedPath() const;

protected:
    // The file type changed, by the user or SetFilterIndex. Default: nothing.
    virtual void OnFilterChange() {}
    // A control of the module's area, on a new row under the dialog's own rows or on the last.
    void addAreaWidget(QWidget* widget, int column, int span, bool newRow);
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // False for a control without a help id.
    bool showHelp(QWidget* control, UINT command);

    QStringList m_extensions; // per file type, from the filter's patterns
    int m_areaRow = -1;
};

class ORVEXA_EXPORT CSaveAsDlgBase : public CModuleFileDialog {
    Q_OBJECT
public:
    // The row's control ids, texts and context-help ids.
    struct SourceRow {
        int labelId;
        int editId;
        int selectId;
        QString labelText;
        QString selectText;
        DWORD sourceHelpId;
        DWORD selectHelpId;
    };

    CSaveAsDlgBase(const QString& defaultExtension, const QString& fileName, const QString& filter,
                   QWidget* parent, const SourceRow& row);
    ~CSaveAsDlgBase() override;

    // The confirmed path, completed by the module's checks.
    QString GetPathName() const { return m_strPathName; }
    // Appends "." and the selected type's extension when name has another one (any case).
    void EnsureExtension(QString& name) const;

    QLineEdit* sourceEdit() const { return m_sourceEdit; }
    QLabel* sourceLabel() const { return m_sourceLabel; }
    QPushButton* selectButton() const { return m_select; }

    // The file type changed: the module sets its row and OK for the new type.
    virtual void OnTypeChange() = 0;
    virtual void OnSelect() = 0;

public slots:
    void accept() override;

protected:
    // Whether the file type lets OK be pressed at all.
    virtual bool okAllowed() const = 0;
    // The checks of a confirmed name (a full path); false keeps the dialog open. The path may be
    // completed on the way.
    virtual bool acceptFileName(QString& path) = 0;

    // The typed name takes the extension of the current type (its folder and base name kept; an
    // empty name stays empty).
    void retypeFileName();
    void updateOkButton();
    // The question whether to overwrite, Yes/No with No the default; dontAskAgain tells whether
    // the user ticked the box. True for Yes.
    bool askOverwrite(const QString& text, UINT icon, bool& dontAskAgain);
    void refuse(const QString& text, UINT messageId, UINT icon = MB_ICONEXCLAMATION);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnFilterChange() final { OnTypeChange(); }

    QString m_strPathName;
    QLabel* m_sourceLabel;
    QLineEdit* m_sourceEdit;
    QPushButton* m_select;
};

// The extension of a path's file name (without the dot); empty without one.
ORVEXA_EXPORT QString PathExtension(const QString& path);

} // namespace Spectrum
