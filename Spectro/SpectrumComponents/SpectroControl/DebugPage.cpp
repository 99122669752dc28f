/*
 * Provides the shared workings of the debug pages: making buttons and edits, finding them again by
 * control id, and moving values between edits and control properties. A page first adds its items
 * with addButton and addEdit, and its data exchange then calls exchangeFields with the same ids.
 * Typing marks the page modified, while filling the edits from the control does not. File choice
 * and dialog running go through replaceable function members.
 */
#include "Spectro/SpectrumComponents/SpectroControl/DebugPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugDialogs.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace SpectroControl {

using Platform::Com::Variant;

CDebugPage::CDebugPage(UINT dialogId, const QString& name, const QString& title) : CTevOlePpg(dialogId, 0)
{
    setObjectName(name);
    setWindowTitle(title);
    // Asks for an existing file to open, unlike the default of CSaveTextDlg, which asks where to
    // save.
    chooseFile = [](QWidget* parent, const QString& filter) {
        return ChooseDebugFile(parent, filter, false);
    };
    runDialog = [](CDialog& dialog) { return dialog.DoModal(); };
}

// Null when no item has the id or the item is not a push button.
QPushButton* CDebugPage::button(int id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

QLineEdit* CDebugPage::edit(int id) const
{
    return qobject_cast<QLineEdit*>(TevUtil::FindControl(this, id));
}

void CDebugPage::addButton(QGridLayout* layout, int id, const QString& label, int row, int column,
                           std::function<void()> action)
{
    auto* b = new QPushButton(label, this);
    TevUtil::SetControlId(b, id);
    layout->addWidget(b, row, column);
    connect(b, &QPushButton::clicked, this, std::move(action));
}

QLineEdit* CDebugPage::addEdit(QGridLayout* layout, int id, const QString& label, int row)
{
    auto* e = new QLineEdit(this);
    TevUtil::SetControlId(e, id);
    auto* l = new QLabel(label, this);
    l->setBuddy(e);
    layout->addWidget(l, row, 1);
    layout->addWidget(e, row, 2);
    // textEdited fires for the user's typing but not for setText, so loading values in
    // exchangeFields leaves the page unmodified.
    connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
    return e;
}

// m_bSaveAndValidate gives the direction: true moves edits to properties, false moves properties
// to edits. Each field's id must belong to a QLineEdit on this page, as the edit is used without a
// null check.
void CDebugPage::exchangeFields(TevUtil::CDataExchange* pDX, std::initializer_list<Field> fields,
                                UINT refusalStyle)
{
    for (const Field& f : fields) {
        QLineEdit* e = edit(f.id);
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            bool ok = true;
            // "12" gives 12, while "12a" or an empty edit clears ok, so a number field cannot be
            // left blank. For text fields the result is ignored.
            const int n = e->text().toInt(&ok);
            if (f.number && !ok) {
                pDX->PrepareEditCtrl(f.id);
                TevUtil::AfxMessageBox(QStringLiteral("Please enter an integer."), refusalStyle, this);
                pDX->Fail();
            }
            value = f.number ? Variant::fromLong(n) : Variant::fromString(e->text());
            DDP_Property(pDX, f.property, value);
        } else {
            DDP_Property(pDX, f.property, value);
            Variant shown;
            // Converted to a string whatever the property's type, so an integer 42 is shown as
            // "42".
            VariantChangeType(&shown, &value, 0, VT_BSTR);
            e->setText(QStringFromBSTR(shown.bstrVal));
        }
    }
    // Comes after the loop because, as in MFC property pages, it completes the property transfers
    // when saving.
    DDP_PostProcessing(pDX);
}

void CDebugPage::addSpectrumFile(CSpectroControl* control, const QString& suffix)
{
    // A page without a matching control passes null here, and the button then does nothing, as it
    // does after a cancelled file dialog.
    if (!control)
        return;
    const QString path = chooseFile(this, QStringLiteral("Spectrum Files (*.spc)"));
    if (path.isEmpty())
        return;
    AddSpectrumFile(*control, path, suffix, this);
}

} // namespace SpectroControl
