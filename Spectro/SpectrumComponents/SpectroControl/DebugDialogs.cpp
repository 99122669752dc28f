/*
 * Builds the debug dialogs for removing a data set and saving one as text, and adds spectrum files
 * to a control. The dialogs know no control: they get the list of names and the operation as
 * functions, ask for the names when they open, and run the operation on OK before closing. Their
 * widgets carry the control ids given in the layout. AddSpectrumFile works on the control directly
 * and hands the loaded arrays over to it.
 */
#include "Spectro/SpectrumComponents/SpectroControl/DebugDialogs.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace SpectroControl {

namespace {

// The buttons are wired to the dialog's accept and reject, and the dialog owns the box. The object
// name "ok" lets the button be found whatever text it shows.
QDialogButtonBox* okCancel(QDialog* dialog, const QString& ok)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* newNameList(QWidget* parent, int id)
{
    auto* names = new QComboBox(parent);
    TevUtil::SetControlId(names, id);
    return names;
}

void fillNames(QComboBox* names, const QStringList& list)
{
    names->clear();
    names->addItems(list);
    // With no names the index is -1 and currentText() is empty, so OK then passes an empty name
    // on.
    names->setCurrentIndex(names->count() > 0 ? 0 : -1);
}

} // namespace

// The empty braces leave the caption and the starting folder to Qt's defaults.
QString ChooseDebugFile(QWidget* parent, const QString& filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(parent, {}, {}, filter)
                : QFileDialog::getOpenFileName(parent, {}, {}, filter);
}

bool AddSpectrumFile(CSpectroControl& control, const QString& path, const QString& suffix, QWidget* parent)
{
    LumetaSpectrum spectrum;
    if (!LoadLumetaSpectrum(path, spectrum)) {
        TevUtil::Message m;
        m.text = QString::fromLatin1(kErrorOpeningSpectrum);
        m.parent = parent;
        TevUtil::messageService().show(m);
        return false;
    }
    // The file "/d/run.1.spc" with the suffix "-A" becomes "/d/run.1.spc|run.1-A":
    // completeBaseName cuts only at the last dot. The same bytes must name the set in both calls
    // below.
    const QByteArray name = (path + QLatin1Char('|') + QFileInfo(path).completeBaseName() + suffix).toUtf8();
    // When the control refuses the data, spectrum still holds the arrays and they go with it on
    // return.
    if (!control.AddData(name.constData(), spectrum.x.get(), spectrum.y.get(), spectrum.count, spectrum.mode))
        return false;
    // The data set owns the arrays from now on.
    control.FreeDataMemory(name.constData(), TRUE);
    // release() gives up the pointers without freeing them; otherwise the arrays would be freed at
    // the end of this function while the data set still uses them. It must come after AddData has
    // succeeded.
    spectrum.x.release();
    spectrum.y.release();
    return true;
}

// ---- CRemoveDataDlg ----

CRemoveDataDlg::CRemoveDataDlg(const Layout& layout, std::function<QStringList()> names,
                               std::function<void(const QString&)> remove, QWidget* parent)
    : CDialog(layout.dialog, parent), m_list(std::move(names)), m_remove(std::move(remove))
{
    setWindowTitle(QStringLiteral("Remove Data - DEBUG"));
    auto* box = new QVBoxLayout(this);
    auto* group = new QGroupBox(layout.group, this);
    auto* form = new QFormLayout(group);
    // Left empty here and filled in OnInitDialog.
    m_names = newNameList(group, layout.nameList);
    form->addRow(QStringLiteral("Name:"), m_names);
    box->addWidget(group);
    box->addWidget(okCancel(this, layout.ok));
}

BOOL CRemoveDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Asked for now and not in the constructor, so the list shows the data sets present when the
    // dialog opens.
    fillNames(m_names, m_list());
    return TRUE;
}

void CRemoveDataDlg::OnOK()
{
    // Kept in a member so that chosen() still gives the name after the data set and the dialog are
    // gone from view.
    m_name = m_names->currentText();
    m_remove(m_name);
    CDialog::OnOK();
}

// ---- CSaveTextDlg ----

CSaveTextDlg::CSaveTextDlg(const Layout& layout, std::function<QStringList()> names, Save save,
                           QWidget* parent)
    : CDialog(layout.dialog, parent), m_list(std::move(names)), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Save As ASCII - DEBUG"));
    auto* box = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("SAVE AS ASCII"), this);
    auto* grid = new QGridLayout(group);
    m_path = new QLineEdit(group);
    TevUtil::SetControlId(m_path, layout.path);
    m_browse = new QPushButton(QStringLiteral("Browse"), group);
    TevUtil::SetControlId(m_browse, layout.browse);
    m_names = newNameList(group, layout.nameList);
    m_delimiter = new QLineEdit(group);
    TevUtil::SetControlId(m_delimiter, layout.delimiter);
    // Delimiter and qualifier are limited to one character each.
    m_delimiter->setMaxLength(1);
    m_qualifier = new QLineEdit(group);
    TevUtil::SetControlId(m_qualifier, layout.qualifier);
    m_qualifier->setMaxLength(1);
    // Puts the label in column 0 and the field from column 1 across span columns. The path spans 1
    // column, which leaves column 2 of its row to the Browse button, while the name list spans 2
    // and reaches under that button. The buddy ties each label to its field.
    auto row = [&](const char* label, QWidget* field, int r, int span) {
        auto* l = new QLabel(QString::fromLatin1(label), group);
        l->setBuddy(field);
        grid->addWidget(l, r, 0);
        grid->addWidget(field, r, 1, 1, span);
    };
    row("File Name and Path:", m_path, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    row("Name:", m_names, 1, 2);
    row("Delimiter:", m_delimiter, 2, 1);
    row("Text Qualifier:", m_qualifier, 3, 1);
    box->addWidget(group);
    box->addWidget(okCancel(this, layout.ok));
    // The default chooser; the click handler below looks the member up at each click, so one
    // assigned after construction takes effect.
    chooseFile = [](QWidget* parent, const QString& filter) { return ChooseDebugFile(parent, filter, true); };
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile(this, QStringLiteral("Text Files (*.txt)"));
        // A cancelled dialog gives an empty path, and the text already in the edit stays.
        if (!path.isEmpty())
            m_path->setText(path);
    });
}

BOOL CSaveTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    fillNames(m_names, m_list());
    return TRUE;
}

void CSaveTextDlg::OnOK()
{
    // Only the delimiter has a default; an empty qualifier is passed on as it is. The values are
    // read before the base class closes the dialog.
    const QString delimiter = m_delimiter->text().isEmpty() ? QStringLiteral(",") : m_delimiter->text();
    m_save(m_names->currentText(), m_path->text(), delimiter, m_qualifier->text());
    CDialog::OnOK();
}

} // namespace SpectroControl
