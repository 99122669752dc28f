// File-name edits with a "..." button beside them that opens a file dialog, and the check that
// dialogs run on what the user typed before they accept a file name.
//
// The button follows the edit: it is enabled, disabled, shown and hidden with it, comes right
// after it in the tab order, and takes the first control id from 32767 downwards that the dialog
// does not use.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace Spectrum {

class CTEVBrowseEditBase;

class ORVEXA_EXPORT CTEVBrowsePushButton : public QToolButton {
    Q_OBJECT
public:
    explicit CTEVBrowsePushButton(CTEVBrowseEditBase* edit);
    // Places the button right of the edit (in the edit's layout when it has one, else in the
    // edit's last 25 pixels, the edit made 26 pixels narrower) with the first free id.
    BOOL CreateBeside(QWidget* dialog);

private:
    CTEVBrowseEditBase* m_pEdit;
};

class ORVEXA_EXPORT CTEVBrowseEditBase : public QLineEdit {
    Q_OBJECT
public:
    explicit CTEVBrowseEditBase(QWidget* parent = nullptr);
    ~CTEVBrowseEditBase() override;

    // Adopts the dialog's edit role for control id nIDC: this edit must be that control (the
    // dialog made it with the id). Creates the button; FALSE when the id names another widget.
    BOOL SubclassDlgItem(UINT nIDC, QWidget* dialog);
    CTEVBrowsePushButton* button() const { return m_pButton; }
    // Runs when the button is clicked (inside the resources of the module that made the edit).
    virtual void OnBrowse() = 0;

    QString m_strTitle;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    Platform::Resources::ResourceHandle resources() const { return m_resources; }

private:
    friend class CTEVBrowsePushButton;
    QPointer<CTEVBrowsePushButton> m_pButton;
    Platform::Resources::ResourceHandle m_resources;
};

class ORVEXA_EXPORT CTEVBrowseFileEdit : public CTEVBrowseEditBase {
    Q_OBJECT
public:
    explicit CTEVBrowseFileEdit(QWidget* parent = nullptr);
    void OnBrowse() override;

    QString m_strFilter = QStringLiteral("All files (*)");
    QString m_strInitialDir;
    QString m_strDefExt;

signals:
    // The file dialog is about to open (tests answer it).
    void fileDialogOpened(QWidget* dialog);
};

// TRUE when the edit names a file in an existing (or newly made) folder; the edit then holds the
// absolute path. A bare name goes into the module's default data folder. '/' separates folders;
// the file-name part may hold none of \ / : * ? " < > |. FALSE after a message otherwise.
ORVEXA_EXPORT BOOL ValidateFileNameEdit(QLineEdit* edit, REFCLSID module);

} // namespace Spectrum
