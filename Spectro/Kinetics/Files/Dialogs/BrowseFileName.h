// The kinetics module's file-name edit with a browse button, and the checks that its dialogs run
// on a typed file name before they accept it.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"

#include <QString>

class QWidget;

namespace Kinetics {

// File-dialog flags kept with the edit (the values of the platform's open-file flags).
enum : DWORD {
    OFN_HIDEREADONLY = 0x4,
    OFN_NOCHANGEDIR = 0x8,
};

// The framework's browse edit with this module's defaults: title "Select File", every file, and
// the flags that hide the read-only box and keep the current folder.
class CTEVBrowseFileEdit : public Spectrum::CTEVBrowseFileEdit {
    Q_OBJECT
public:
    explicit CTEVBrowseFileEdit(QWidget* parent = nullptr);

    DWORD GetDialogFlags() const { return m_dwFlags; }
    void SetDialogFlags(DWORD flags) { m_dwFlags = flags; }
    // A list in the suite's "description|pattern|...||" form.
    void SetFileFilter(const QString& filter);
    const QString& GetFileFilter() const { return m_strFileFilter; }

private:
    QString m_strFileFilter;
    DWORD m_dwFlags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
};

// TRUE when the name is missing or its base name (no folder, no extension) is empty or blanks.
BOOL IsBlankFileName(const QString& name);

// Checks the typed file name ('/' separates folders) and leaves the full path in the edit. A name
// without folder goes into the current folder; a missing folder is offered for creation. FALSE
// after an exclamation message (or a No) otherwise.
BOOL ValidateBrowseFileName(QLineEdit* edit);

// The dialog's control of that id gets the context-help id; FALSE when the dialog has none.
BOOL SetControlHelpId(QWidget* dialog, int controlId, DWORD helpId);

} // namespace Kinetics
