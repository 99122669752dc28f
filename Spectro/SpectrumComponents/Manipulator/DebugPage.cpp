/*
 * Implements a page that manipulates the data sets of the control it is attached to, and the two
 * small dialogs it asks for names with. A button's action looks up the control, fills a dialog
 * with the current names, runs it through runDialog and, on OK, hands the choice to the control.
 * If the control refuses, a message is shown with the page as its parent. The dialogs change no
 * data themselves; they only keep what was entered.
 */
#include "Spectro/SpectrumComponents/Manipulator/DebugPage.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Manipulator {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* nameBox(const QStringList& names, QWidget* parent, int id)
{
    auto* box = new QComboBox(parent);
    TevUtil::SetControlId(box, id);
    box->addItems(names);
    // The first name is preselected, so OK without a choice takes that one. With no names the
    // index is -1 and the current text is empty.
    box->setCurrentIndex(names.isEmpty() ? -1 : 0);
    return box;
}

} // namespace

CRemoveDataDlg::CRemoveDataDlg(const QStringList& names, QWidget* parent) : CDialog(210, parent)
{
    setWindowTitle(QStringLiteral("Remove Data Set - DEBUG"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_names = nameBox(names, this, 283);
    form->addRow(QStringLiteral("&Name:"), m_names);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

void CRemoveDataDlg::OnOK()
{
    // Copied before the base class ends the dialog, so chosen() answers from the member
    // afterwards. After Cancel it stays empty.
    m_name = m_names->currentText();
    CDialog::OnOK();
}

CRenameDataDlg::CRenameDataDlg(const QStringList& names, QWidget* parent) : CDialog(215, parent)
{
    setWindowTitle(QStringLiteral("Rename Data - DEBUG"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_names = nameBox(names, this, 297);
    m_newName = new QLineEdit(this);
    TevUtil::SetControlId(m_newName, 298);
    form->addRow(QStringLiteral("&Data Sets:"), m_names);
    form->addRow(QStringLiteral("&New Name:"), m_newName);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    // activated fires when the user picks an entry, not when code sets the index, so the edit
    // starts empty although the first name is already selected.
    connect(m_names, &QComboBox::activated, this,
            [this](int) { m_newName->setText(m_names->currentText()); });
}

void CRenameDataDlg::OnOK()
{
    m_name = m_names->currentText();
    m_new = m_newName->text();
    CDialog::OnOK();
}

CDebugPropertyPage::CDebugPropertyPage() : CTevOlePpg(104, IDS_DEBUG_CAPTION)
{
    setObjectName(QStringLiteral("ManipulatorDebugPage"));
    setWindowTitle(text(IDS_DEBUG_CAPTION));
    // Set here so that removeData and renameData can call it without a test; calling an empty
    // std::function would throw.
    runDialog = [](CDialog& dialog) { return dialog.DoModal(); };
}

CManipulatorCtrl* CDebugPropertyPage::control() const
{
    // Only the first attached control is used. The result is null when there is none or it is of
    // another class, and the callers test for that.
    const QList<TevOcx::CTevOleControl*> list = controls();
    return list.isEmpty() ? nullptr : qobject_cast<CManipulatorCtrl*>(list.first());
}

QStringList CDebugPropertyPage::names() const
{
    QStringList list;
    if (CManipulatorCtrl* c = control()) {
        for (const CManipDataSet* set : c->DataSetsInOrder())
            list << set->name;
    }
    return list;
}

QPushButton* CDebugPropertyPage::button(int id) const
{
    // The cast gives null for an id that belongs to another kind of widget, such as the security
    // check box.
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

void CDebugPropertyPage::OnSetPageSite()
{
    auto* layout = new QGridLayout(this);
    auto addButton = [&](int id, const char* label, int row, int col, std::function<void()> action) {
        auto* b = new QPushButton(QString::fromUtf8(label), this);
        TevUtil::SetControlId(b, id);
        layout->addWidget(b, row, col);
        // An empty action is left unconnected, since a click would otherwise call an empty
        // std::function and throw.
        if (action)
            connect(b, &QPushButton::clicked, this, std::move(action));
    };
    addButton(IDC_ADD, "&Add Data...", 0, 0, nullptr);
    addButton(IDC_REMOVE, "&Remove Data...", 1, 0, [this] { removeData(); });
    addButton(IDC_REMOVE_ALL, "Remove All &Data", 2, 0, [this] {
        if (CManipulatorCtrl* c = control())
            c->RemoveAllData();
    });
    addButton(IDC_IMPORT_ASCII, "&Import ASCII...", 0, 1, nullptr);
    addButton(IDC_IMPORT_SPC, "Import &SPC...", 1, 1, nullptr);
    addButton(IDC_RENAME, "Rename &Data...", 2, 1, [this] { renameData(); });
    m_security = new QCheckBox(QStringLiteral("&Enable Security"), this);
    TevUtil::SetControlId(m_security, IDC_SECURITY);
    layout->addWidget(m_security, 3, 0, 1, 2);
    // The empty row 4 takes up the spare height and keeps the controls together at the top.
    layout->setRowStretch(4, 1);
}

void CDebugPropertyPage::removeData()
{
    CManipulatorCtrl* c = control();
    if (!c)
        return;
    CRemoveDataDlg dialog(names(), this);
    if (runDialog(dialog) != IDOK)
        return;
    // The UTF-8 bytes are a temporary that lives until the end of this full expression, so the
    // pointer is valid during the call only.
    if (!c->RemoveData(dialog.chosen().toUtf8().constData())) {
        TevUtil::Message m;
        m.text = text(IDS_REMOVE_ERROR);
        m.id = IDS_REMOVE_ERROR;
        m.parent = this;
        TevUtil::messageService().show(m);
    }
}

void CDebugPropertyPage::renameData()
{
    CManipulatorCtrl* c = control();
    if (!c)
        return;
    CRenameDataDlg dialog(names(), this);
    if (runDialog(dialog) != IDOK)
        return;
    // Both pointers come from temporaries that last just for this call. A refusal by the control
    // ends in the message below.
    if (!c->RenameData(dialog.chosen().toUtf8().constData(), dialog.newName().toUtf8().constData())) {
        TevUtil::Message m;
        m.text = text(IDS_RENAME_ERROR);
        m.id = IDS_RENAME_ERROR;
        m.parent = this;
        TevUtil::messageService().show(m);
    }
}

} // namespace Manipulator
