/*
 * Gives a property page whose buttons drive a CSplicerCtrl by hand: add a spectrum from a file,
 * remove one or all data sets, or set a range. Each click looks up the page's control and does
 * nothing without one; two small dialogs ask for the name and values and then call the control's
 * public methods. File data is loaded into arrays that this code owns, and AddData followed by
 * FreeDataMemory hands them over to the data set.
 */
#include "Spectro/SpectrumComponents/Splicer/SplicerDebugPage.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Splicer {

namespace {

// OK and Cancel under a dialog's fields.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // accept and reject are virtual, so a dialog class that overrides them gets the call.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A group with the name list as its first row.
QComboBox* nameRow(QDialog* dialog, const QString& title, QFormLayout*& form)
{
    // The dialog must already have a QVBoxLayout, because the cast below is unchecked; both
    // constructors create it before calling this. The form goes back through the reference so that
    // the caller can add rows under the name.
    auto* group = new QGroupBox(title, dialog);
    form = new QFormLayout(group);
    auto* names = new QComboBox(group);
    TevUtil::SetControlId(names, 224);
    form->addRow(QStringLiteral("&Name:"), names);
    static_cast<QVBoxLayout*>(dialog->layout())->addWidget(group);
    return names;
}

// Copies the names, so the list stays usable after a data set is removed.
QStringList namesInOrder(const CSplicerCtrl& control)
{
    QStringList names;
    for (const CDataSetObj* set : control.DataSetsInOrder())
        names << QString::fromStdString(set->name());
    return names;
}

void showMessage(QWidget* parent, const QString& message)
{
    TevUtil::Message m;
    m.text = message;
    m.parent = parent;
    TevUtil::messageService().show(m);
}

} // namespace

// ---- CRemoveDataDlg ----

CRemoveDataDlg::CRemoveDataDlg(CSplicerCtrl& control, QWidget* parent)
    : CDialog(205, parent), m_control(control)
{
    setWindowTitle(QStringLiteral("Remove Data - DEBUG"));
    auto* layout = new QVBoxLayout(this);
    QFormLayout* form = nullptr;
    m_names = nameRow(this, QStringLiteral("Remove Data"), form);
    // Sorted here, while CSetRangeDlg keeps the table's order, on which its first choice depends.
    QStringList names = namesInOrder(control);
    names.sort();
    m_names->addItems(names);
    m_names->setCurrentIndex(names.isEmpty() ? -1 : 0);
    layout->addWidget(okCancel(this));
}

void CRemoveDataDlg::OnOK()
{
    m_name = m_names->currentText();
    // The result is not looked at: the base OnOK follows whether or not a data set was removed.
    m_control.RemoveData(m_name.toUtf8().constData());
    CDialog::OnOK();
}

// ---- CSetRangeDlg ----

CSetRangeDlg::CSetRangeDlg(CSplicerCtrl& control, QWidget* parent) : CDialog(206, parent), m_control(control)
{
    setWindowTitle(QStringLiteral("Set Range - DEBUG"));
    auto* layout = new QVBoxLayout(this);
    QFormLayout* form = nullptr;
    m_names = nameRow(this, QStringLiteral("Set Range"), form);
    auto* start = new QLineEdit(this);
    TevUtil::SetControlId(start, IDC_START);
    auto* end = new QLineEdit(this);
    TevUtil::SetControlId(end, IDC_END);
    form->addRow(QStringLiteral("&Start:"), start);
    form->addRow(QStringLiteral("&End:"), end);
    layout->addWidget(okCancel(this));
    // activated comes only from the user's choice, not from setCurrentIndex, so OnInitDialog has
    // to call loadRange itself. UpdateData(FALSE) then carries the new members into the fields.
    connect(m_names, &QComboBox::activated, this, [this] {
        loadRange();
        UpdateData(FALSE);
    });
}

BOOL CSetRangeDlg::OnInitDialog()
{
    const QStringList names = namesInOrder(m_control);
    m_names->addItems(names);
    // The later of the control's first and second data sets in the table's order.
    int chosen = -1;
    // The loop runs on after a match, so the last one wins: with A, B and C listed and C and A as
    // the control's names, chosen goes from 0 to 2. Without a match it stays -1 and no name is
    // selected.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == m_control.firstName() || names[i] == m_control.secondName())
            chosen = i;
    }
    m_names->setCurrentIndex(chosen);
    // Comes before the base call, so the members hold the range before the rest of the set-up
    // runs.
    loadRange();
    return CDialog::OnInitDialog();
}

void CSetRangeDlg::loadRange()
{
    if (const CDataSetObj* set = m_control.Find(m_names->currentText())) {
        // Data may run downwards, so the ends are put in order: a first x of 800 and a last of 200
        // give 200 to 800. An unknown name leaves the earlier values.
        m_start = std::min(set->firstX(), set->lastX());
        m_end = std::max(set->firstX(), set->lastX());
    }
}

void CSetRangeDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_START, m_start);
    TevUtil::DDX_Text(pDX, IDC_END, m_end);
}

void CSetRangeDlg::OnOK()
{
    // If a field cannot be read the dialog stays open and the control gets no range.
    if (!UpdateData(TRUE))
        return;
    m_control.SetRange(m_names->currentText().toUtf8().constData(), m_start, m_end);
    EndDialog(IDOK);
}

// ---- CDebugPPG ----

CDebugPPG::CDebugPPG() : CTevOlePpg(101, 0)
{
    setObjectName(QStringLiteral("SplicerDebugPage"));
    setWindowTitle(text(IDS_DEBUG_PAGE_CAPTION));
    // Both functions are members that the button actions call, so another way of choosing a file
    // or running a dialog can be put in without changing those actions.
    chooseFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, {}, {}, filter);
    };
    runDialog = [](CDialog& dialog) { return dialog.DoModal(); };
}

// Takes the first control the page serves; null if there is none or it is of another class.
CSplicerCtrl* CDebugPPG::control() const
{
    const QList<TevOcx::CTevOleControl*> list = controls();
    return list.isEmpty() ? nullptr : qobject_cast<CSplicerCtrl*>(list.first());
}

QPushButton* CDebugPPG::button(int id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

// Joins the path and twice the title, which is the file name up to its last dot: "/data/run.1.spc"
// gives "/data/run.1.spc?run.1|run.1".
QString CDebugPPG::DataSetName(const QString& path)
{
    const QString title = QFileInfo(path).completeBaseName();
    return path + QLatin1Char('?') + title + QLatin1Char('|') + title;
}

void CDebugPPG::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    // Connects a new button to an action. The control is looked up at each click and not stored,
    // so the action gets the one the page has at that moment.
    auto addButton = [&](int id, unsigned label, std::function<void(CSplicerCtrl&)> action) {
        auto* b = new QPushButton(text(label), this);
        TevUtil::SetControlId(b, id);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] {
            if (CSplicerCtrl* c = control())
                action(*c);
        });
    };
    addButton(IDC_ADD, IDS_DEBUG_ADD, [this](CSplicerCtrl&) { addData(); });
    addButton(IDC_REMOVE_ALL, IDS_DEBUG_REMOVE_ALL, [](CSplicerCtrl& c) { c.RemoveAllData(); });
    addButton(IDC_REMOVE, IDS_DEBUG_REMOVE, [this](CSplicerCtrl& c) {
        CRemoveDataDlg dialog(c, this);
        runDialog(dialog);
    });
    addButton(IDC_SET_RANGE, IDS_DEBUG_SET_RANGE, [this](CSplicerCtrl& c) {
        CSetRangeDlg dialog(c, this);
        runDialog(dialog);
    });
    layout->addStretch(1);
}

void CDebugPPG::addData()
{
    CSplicerCtrl* c = control();
    const QString path = chooseFile(this, QStringLiteral("Spectrum Files (*.spc)"));
    // An empty path means that the user cancelled, so no message is shown.
    if (!c || path.isEmpty())
        return;
    SpectroControl::LumetaSpectrum spectrum;
    // Fewer than two values give no point interval.
    if (!SpectroControl::LoadLumetaSpectrum(path, spectrum, SpectroControl::StepPrecision::Single) ||
        spectrum.count < 2) {
        showMessage(this, QString::fromLatin1(SpectroControl::kErrorOpeningSpectrum));
        return;
    }
    // The name comes from the path, so choosing the same file twice gives a name already held;
    // AddData refuses it and the first data set stays.
    const QByteArray name = DataSetName(path).toUtf8();
    if (c->AddData(name.constData(), spectrum.x.get(), spectrum.y.get(), spectrum.count, spectrum.mode)) {
        // The data set owns the arrays from now on; a refused name leaves them to be freed here.
        c->FreeDataMemory(name.constData(), TRUE);
        // Done only after a successful AddData: without the release both the data set and these
        // pointers would free the arrays.
        spectrum.x.release();
        spectrum.y.release();
    }
}

} // namespace Splicer
