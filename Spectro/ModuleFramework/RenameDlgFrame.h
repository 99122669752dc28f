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
class QVBoxLayout;

namespace Spectrum {

// A name is taken when another entry of names has it in any letter case; the old name itself (in
// any case) stays free, so that a rename may change only the case.
ORVEXA_EXPORT bool IsNameTaken(const QStringList& names, const QString& newName, const QString& oldName);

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

    QFormLayout* m_form = nullptr;

private:
    QVBoxLayout* m_layout = nullptr;
};

} // namespace Spectrum
