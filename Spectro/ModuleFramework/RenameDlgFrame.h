// CRenameDlgFrame: what the modules' rename dialogs (file, storage, data set) share. A dialog lays
// out a form (with the date and time bar's place at its top right when it has the bar), OK and
// Cancel below; it refuses a name with a message that says why and puts the focus on the edit at
// fault. The caller reads the new name after OK and renames the object itself.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QString>
#include <QStringList>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace Spectrum {

// A name is taken when another entry of names has it in any letter case; the old name itself (in
// any case) stays free, so that a rename may change only the case.
ORVEXA_EXPORT bool IsNameTaken(const QStringList& names, const QString& newName, const QString& oldName);

// A row of a rename dialog's form: the caption, its label's id and the field's id.
struct RenameFormRow {
    QString caption;
    int labelId;
    int fieldId;
};

// The fields of the data-set dialog's form, in its order.
struct RenameDataSetFields {
    QLineEdit* file = nullptr;         // shown
    QLineEdit* storage = nullptr;      // shown
    QLineEdit* name = nullptr;         // typed
    QLineEdit* analyst = nullptr;      // shown
    QPlainTextEdit* comment = nullptr; // typed; Tab leaves it
};

class ORVEXA_EXPORT CRenameDlgFrame : public CCSHelpDialog {
    Q_OBJECT
public:
    using CCSHelpDialog::CCSHelpDialog;

    // The names taken beside the one renamed.
    QStringList m_arrNames;
    // The name typed, after OK.
    QString m_strNewName;

protected:
    // Shows the refusal (exclamation; messageId 0: a message without an id) and puts the focus on
    // the control.
    void refuse(const QString& text, int focusId, UINT messageId = 0);
    // The dialog's layout: the date and time bar's place at the top right (barPlaceId 0: none),
    // then the form.
    void beginFrame(int barPlaceId);
    // OK and Cancel below the form.
    void addButtons();
    // A label with its id for the field it names.
    QLabel* rowLabel(const QString& text, int labelId, QWidget* field);
    // A row of the form: a label and its edit.
    QLineEdit* addEdit(const QString& label, int labelId, int editId, bool readOnly);
    // The data-set dialog's rows (file, storage, name, analyst, comment).
    RenameDataSetFields addDataSetRows(const RenameFormRow (&rows)[5]);

    QFormLayout* m_form = nullptr;

private:
    QVBoxLayout* m_layout = nullptr;
};

// CRenameDataSetDlgBase: the modules' "Rename Data Set" dialog over the module's own rename base
// (its date and time bar and refusals): the file and the storage shown, the new name typed, the
// analyst shown and the comment typed. The module lays out the frame around the rows and checks
// the values.
template <class ModuleBase> class CRenameDataSetDlgBase : public ModuleBase {
public:
    QString m_strAnalyst;
    QString m_strComment;
    QString m_strFile;
    QString m_strStorage;

    QLineEdit* nameEdit() const { return m_fields.name; }
    QPlainTextEdit* commentEdit() const { return m_fields.comment; }

protected:
    CRenameDataSetDlgBase(UINT templateId, QWidget* parent, const QString& analyst, const QString& comment,
                          const QString& file, const QString& storage, const QString& name)
        : ModuleBase(templateId, parent), m_strAnalyst(analyst), m_strComment(comment), m_strFile(file),
          m_strStorage(storage)
    {
        this->m_strNewName = name;
    }

    RenameDataSetFields m_fields;
};

} // namespace Spectrum
