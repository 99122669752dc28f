/*
 * Builds small dialogs that drive a CAreaMeterCtrl through its public operations, plus the
 * generator for the sine test data they add. The constructors lay out controls and give them
 * numeric ids; later code finds the controls again by those ids, not through stored pointers. In
 * the dialogs with an OnOK, UpdateData(TRUE) must succeed first, because it runs DoDataExchange,
 * which fills the number members that OnOK then passes to the control. Names, descriptions and
 * file names skip that exchange and are read straight from their fields when needed. The export
 * and template dialogs have no OnOK here and act from their own buttons instead.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterDialogs.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/AreaMeter/HatchWell.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace AreaMeter {

namespace {

// Adds one labelled line edit as a grid row. The id is what textOf and the DDX calls use to find
// the edit, so it must be unique within its dialog. A maxLength of 0 leaves Qt's own limit in
// place.
QLineEdit* field(QWidget* parent, QGridLayout* grid, int id, const QString& label, int row, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    TevUtil::SetControlId(e, id);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    auto* l = new QLabel(label, parent);
    // With the edit as buddy, a mnemonic in the label text moves the focus to the edit.
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

// The buttons are added by role with captions from the control's text library, where standard
// buttons would bring Qt's own captions. Accept and reject are virtual in QDialog, so an override
// in the dialog's class is what runs.
QDialogButtonBox* okCancel(CDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(CAreaMeterCtrl::Text(IDS_DLG_OK), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("ok"));
    buttons->addButton(CAreaMeterCtrl::Text(IDS_DLG_CANCEL), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The "add" and "remove" choice at the top of an add/remove dialog, "add" chosen.
void addModes(QWidget* dialog, QVBoxLayout* layout, QRadioButton*& add, const QString& addText, int addId,
              QRadioButton*& remove, const QString& removeText, int removeId)
{
    auto* modes = new QHBoxLayout;
    // Both buttons have the dialog as parent, and Qt makes radio buttons with one parent
    // exclusive. Checking "remove" therefore unchecks "add", which is why the dialogs watch and
    // test only the "add" button.
    add = new QRadioButton(addText, dialog);
    TevUtil::SetControlId(add, addId);
    remove = new QRadioButton(removeText, dialog);
    TevUtil::SetControlId(remove, removeId);
    add->setChecked(true);
    modes->addWidget(add);
    modes->addWidget(remove);
    layout->addLayout(modes);
}

// An id that is missing or belongs to something other than a line edit gives an empty string, just
// as an empty field does.
QString textOf(const QWidget* dialog, int id)
{
    const auto* e = qobject_cast<const QLineEdit*>(TevUtil::FindControl(dialog, id));
    return e ? e->text() : QString();
}

// The control takes const char* text. A temporary result lives until the end of the full
// expression, so constData() may be used directly inside a call; a pointer needed for longer needs
// a named QByteArray, as in the OnOK methods.
QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

} // namespace

// The limits may come in either order. With 800, 200 and 1.0 there are 601 points, x[0] = 800 down
// to x[600] = 200.
SyntheticData MakeSyntheticData(double start, double end, double interval)
{
    SyntheticData d;
    const double hi = std::max(start, end), lo = std::min(start, end);
    // The negated test also catches a NaN interval, and isfinite catches NaN or infinite limits.
    // The count is checked as a double because converting one too large for size_t would be
    // undefined. For example, 600 / 0.0005 + 1 = 1200001 is over the limit and gives empty data.
    if (!(interval > 0) || !std::isfinite(hi - lo) || (hi - lo) / interval + 1 > kMaxSyntheticPoints)
        return d;
    // Truncation keeps the points inside the range, so the low limit is reached only when the
    // interval divides the span. From 10 to 0 by 3 gives trunc(3.33) + 1 = 4 points: 10, 7, 4, 1.
    // Equal limits give one point.
    const auto n = size_t(std::trunc((hi - lo) / interval)) + 1;
    d.x.resize(n);
    d.y.resize(n);
    // Multiplying from hi avoids the rounding error that repeated subtraction would build up.
    for (size_t k = 0; k < n; ++k)
        d.x[k] = hi - double(k) * interval;
    // Y is filled from the back, so the sine starts with 0 at the lowest X. The phase runs from 0
    // to 17 * 0.3927 = 6.676, slightly more than a full period, and then drops back to 0 for the
    // 19th point.
    double a = 0.0;
    for (size_t j = 0; j < n; ++j) {
        d.y[n - 1 - j] = std::sin(a);
        a += 0.3927;
        if ((j + 1) % 18 == 0)
            a = 0.0;
    }
    return d;
}

// ---- CAddDataDlg ----

CAddDataDlg::CAddDataDlg(CAreaMeterCtrl& control, QWidget* parent) : CDialog(204, parent), m_control(control)
{
    setWindowTitle(CAreaMeterCtrl::Text(IDS_DLG_DATA_SETS));
    auto* layout = new QVBoxLayout(this);
    addModes(this, layout, m_add, CAreaMeterCtrl::Text(IDS_DLG_ADD_MNEMONIC), IDC_ADD_MODE, m_remove,
             CAreaMeterCtrl::Text(IDS_DLG_REMOVE_MNEMONIC), IDC_REMOVE_MODE);
    auto* grid = new QGridLayout;
    field(this, grid, IDC_START, CAreaMeterCtrl::Text(IDS_DLG_START_MNEMONIC), 0);
    field(this, grid, IDC_END, CAreaMeterCtrl::Text(IDS_DLG_END_MNEMONIC), 1);
    field(this, grid, IDC_INTERVAL, CAreaMeterCtrl::Text(IDS_DLG_INTERVAL), 2);
    field(this, grid, IDC_NAME, CAreaMeterCtrl::Text(IDS_DLG_NAME), 3, 20);
    field(this, grid, IDC_REMOVE_NAME, CAreaMeterCtrl::Text(IDS_DLG_REMOVE_NAME), 4, 20);
    auto* all = new QCheckBox(CAreaMeterCtrl::Text(IDS_DLG_REMOVE_ALL_SETS), this);
    TevUtil::SetControlId(all, IDC_REMOVE_ALL);
    grid->addWidget(all, 5, 0, 1, 2);
    layout->addLayout(grid);
    auto* type = new QGroupBox(CAreaMeterCtrl::Text(IDS_DLG_DATA_TYPE), this);
    auto* types = new QGridLayout(type);
    // The order matters: entry i gets id IDC_MODE_FIRST + i and stands for mode i - 1, as
    // DoDataExchange assumes.
    const unsigned names[] = {IDS_DLG_TYPE_INVALID,     IDS_DLG_TYPE_ABSORBANCE, IDS_DLG_TYPE_TRANSMITTANCE,
                              IDS_DLG_TYPE_REFLECTANCE, IDS_DLG_TYPE_ENERGY,     IDS_DLG_TYPE_INTENSITY};
    for (int i = 0; i < 6; ++i) {
        // The group box as parent keeps these six exclusive among themselves and apart from the
        // add/remove pair, whose parent is the dialog.
        auto* r = new QRadioButton(CAreaMeterCtrl::Text(names[i]), type);
        TevUtil::SetControlId(r, IDC_MODE_FIRST + i);
        r->setChecked(i == 1);
        types->addWidget(r, i / 3, i % 3);
    }
    layout->addWidget(type);
    layout->addWidget(okCancel(this));
    // Connected after addModes has checked "add", so that change sends nothing here and the first
    // state has to be set by the direct call. enableMode uses the result of FindControl directly,
    // so it must come after the controls are created.
    connect(m_add, &QRadioButton::toggled, this, [this] { enableMode(); });
    enableMode();
}

void CAddDataDlg::enableMode()
{
    const bool adding = m_add->isChecked();
    for (int id : {int(IDC_START), int(IDC_END), int(IDC_INTERVAL), int(IDC_NAME)})
        TevUtil::FindControl(this, id)->setEnabled(adding);
    for (int id = IDC_MODE_FIRST; id < IDC_MODE_FIRST + 6; ++id)
        TevUtil::FindControl(this, id)->setEnabled(adding);
    TevUtil::FindControl(this, IDC_REMOVE_NAME)->setEnabled(!adding);
    TevUtil::FindControl(this, IDC_REMOVE_ALL)->setEnabled(!adding);
}

// Runs in both directions: members to controls, or controls to members when m_bSaveAndValidate is
// set. The 0 to 10000 limits are applied in both modes, the interval check only when adding.
void CAddDataDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_START, m_start);
    TevUtil::DDV_MinMaxDouble(pDX, m_start, 0, 10000);
    TevUtil::DDX_Text(pDX, IDC_END, m_end);
    TevUtil::DDV_MinMaxDouble(pDX, m_end, 0, 10000);
    TevUtil::DDX_Text(pDX, IDC_INTERVAL, m_interval);
    // The check runs the generator itself and drops the result. OnOK calls it again with the same
    // members, so it then has at least one point.
    if (pDX->m_bSaveAndValidate && m_add->isChecked()) {
        // A step of 0 or less, or one so small that the points could not be held, is refused.
        if (MakeSyntheticData(m_start, m_end, m_interval).x.empty()) {
            pDX->PrepareEditCtrl(IDC_INTERVAL);
            TevUtil::Message m;
            m.text = CAreaMeterCtrl::Text(IDS_INVALID_INTERVAL);
            m.id = IDS_INVALID_INTERVAL;
            m.style = MB_OK | MB_ICONEXCLAMATION;
            m.parent = this;
            TevUtil::messageService().show(m);
            pDX->Fail();
        }
    }
    // Button index and mode differ by one: button 0 is mode -1 and button 1 is mode 0, which
    // matches both the constructor's checked button and the initial m_mode.
    for (int i = 0; i < 6; ++i) {
        auto* r = qobject_cast<QRadioButton*>(TevUtil::FindControl(this, IDC_MODE_FIRST + i));
        if (pDX->m_bSaveAndValidate && r->isChecked())
            m_mode = i - 1;
        else if (!pDX->m_bSaveAndValidate)
            r->setChecked(i - 1 == m_mode);
    }
}

// A failed exchange leaves the dialog open. Otherwise it closes, whatever the control answered.
void CAddDataDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_add->isChecked()) {
        SyntheticData d = MakeSyntheticData(m_start, m_end, m_interval);
        const QByteArray name = utf8(textOf(this, IDC_NAME));
        // The control takes over plain arrays, and a vector cannot give up its buffer, so the
        // points are copied. The unique_ptrs still free the arrays if AddData refuses them;
        // release() belongs only in the success branch, or memory would leak.
        auto x = std::make_unique<double[]>(d.x.size());
        auto y = std::make_unique<double[]>(d.y.size());
        std::copy(d.x.begin(), d.x.end(), x.get());
        std::copy(d.y.begin(), d.y.end(), y.get());
        if (m_control.AddData(name.constData(), x.get(), y.get(), LONG(d.x.size()), m_mode)) {
            // The control frees the arrays with the data set.
            m_control.FreeDataMemory(name.constData(), TRUE);
            x.release();
            y.release();
        }
    } else if (qobject_cast<QCheckBox*>(TevUtil::FindControl(this, IDC_REMOVE_ALL))->isChecked()) {
        // The check box takes precedence over a typed name.
        m_control.RemoveAllData();
    } else {
        m_control.RemoveData(utf8(textOf(this, IDC_REMOVE_NAME)).constData());
    }
    EndDialog(IDOK);
}

// ---- CAddRegionDlg ----

CAddRegionDlg::CAddRegionDlg(CAreaMeterCtrl& control, QWidget* parent)
    : CDialog(210, parent), m_control(control)
{
    setWindowTitle(CAreaMeterCtrl::Text(IDS_DLG_REGIONS));
    auto* layout = new QVBoxLayout(this);
    addModes(this, layout, m_add, CAreaMeterCtrl::Text(IDS_DLG_ADD), IDC_ADD_MODE, m_remove,
             CAreaMeterCtrl::Text(IDS_DLG_REMOVE), IDC_REMOVE_MODE);
    auto* grid = new QGridLayout;
    field(this, grid, IDC_NAME, CAreaMeterCtrl::Text(IDS_DLG_SET_NAME), 0);
    field(this, grid, IDC_START, CAreaMeterCtrl::Text(IDS_DLG_START), 1);
    field(this, grid, IDC_END, CAreaMeterCtrl::Text(IDS_DLG_END), 2);
    field(this, grid, IDC_DESCRIPTION, CAreaMeterCtrl::Text(IDS_DLG_DESCRIPTION), 3);
    auto* all = new QCheckBox(CAreaMeterCtrl::Text(IDS_DLG_REMOVE_ALL_REGIONS), this);
    TevUtil::SetControlId(all, IDC_REMOVE_ALL);
    grid->addWidget(all, 4, 0, 1, 2);
    auto* colour = new QPushButton(CAreaMeterCtrl::Text(IDS_DLG_COLOUR), this);
    TevUtil::SetControlId(colour, IDC_COLOUR);
    grid->addWidget(colour, 5, 0, 1, 2);
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
    connect(m_add, &QRadioButton::toggled, this, [this] { enableMode(); });
    connect(colour, &QPushButton::clicked, this, [this, colour] {
        // show() returns at once, so the choice arrives later through the signal and is kept in
        // m_colour and m_hatch until OnOK. Preselecting from those members makes a reopened
        // chooser start from the last choice. The dialog is its parent and so deletes it at the
        // latest with itself.
        auto* well = new CHatchWell(0xFFFFFF, this);
        well->setWindowTitle(QStringLiteral("Color & Hatch Well"));
        well->Preselect(m_colour, m_hatch);
        connect(well, &CHatchWell::chosen, this, [this](std::uint32_t c, int h) {
            m_colour = c;
            m_hatch = h;
        });
        well->move(colour->mapToGlobal(QPoint(0, 0)));
        well->show();
        well->setFocus();
    });
    enableMode();
}

// Name, start and end serve both adding and removing, so they stay enabled in either mode.
void CAddRegionDlg::enableMode()
{
    const bool adding = m_add->isChecked();
    TevUtil::FindControl(this, IDC_COLOUR)->setEnabled(adding);
    TevUtil::FindControl(this, IDC_REMOVE_ALL)->setEnabled(!adding);
}

void CAddRegionDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_START, m_start);
    TevUtil::DDX_Text(pDX, IDC_END, m_end);
}

void CAddRegionDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const QByteArray name = utf8(textOf(this, IDC_NAME));
    // The limits are sorted for adding: 500 and 300 are passed as 300 and 500. If the chooser was
    // not used, the initial colour 255 and hatch 5 are sent, not the -1 that would keep the row's
    // own.
    if (m_add->isChecked())
        m_control.AddRegion(name.constData(), std::min(m_start, m_end), std::max(m_start, m_end),
                            LONG(m_colour), SHORT(m_hatch), utf8(textOf(this, IDC_DESCRIPTION)).constData());
    else if (qobject_cast<QCheckBox*>(TevUtil::FindControl(this, IDC_REMOVE_ALL))->isChecked())
        m_control.RemoveAllRegions(name.constData());
    else
        m_control.RemoveRegion(name.constData(), m_start, m_end);
    EndDialog(IDOK);
}

// ---- CAsciiSaveDlg ----

CAsciiSaveDlg::CAsciiSaveDlg(CAreaMeterCtrl& control, QWidget* parent)
    : CDialog(218, parent), m_control(control)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    field(this, grid, IDC_FILE, CAreaMeterCtrl::Text(IDS_DLG_ASCII_FILE), 0);
    field(this, grid, IDC_DELIMITER, CAreaMeterCtrl::Text(IDS_DLG_DELIMITER), 1, 1);
    field(this, grid, IDC_QUALIFIER, CAreaMeterCtrl::Text(IDS_DLG_QUALIFIER), 2, 1);
    auto* save = new QPushButton(CAreaMeterCtrl::Text(IDS_DLG_SAVE_MNEMONIC), this);
    TevUtil::SetControlId(save, IDC_SAVE);
    grid->addWidget(save, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
    connect(save, &QPushButton::clicked, this, [this] {
        // The dialog stays open; an empty delimiter is a comma.
        const QString delimiter =
            textOf(this, IDC_DELIMITER).isEmpty() ? QStringLiteral(",") : textOf(this, IDC_DELIMITER);
        // The data set is looked up at the click, so a change of the shown set while the dialog is
        // open changes what is exported.
        m_control.SaveAsAscii(utf8(m_control.shownName()).constData(),
                              utf8(textOf(this, IDC_FILE)).constData(), utf8(delimiter).constData(),
                              utf8(textOf(this, IDC_QUALIFIER)).constData());
    });
}

// ---- CSaveTemplateDlg ----

CSaveTemplateDlg::CSaveTemplateDlg(CAreaMeterCtrl& control, QWidget* parent)
    : CDialog(214, parent), m_control(control)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    field(this, grid, IDC_FILE, CAreaMeterCtrl::Text(IDS_DLG_FILE), 0);
    auto* save = new QPushButton(CAreaMeterCtrl::Text(IDS_DLG_SAVE), this);
    TevUtil::SetControlId(save, IDC_SAVE);
    auto* load = new QPushButton(CAreaMeterCtrl::Text(IDS_DLG_LOAD), this);
    TevUtil::SetControlId(load, IDC_LOAD);
    grid->addWidget(save, 1, 0);
    grid->addWidget(load, 1, 1);
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
    // Both buttons read the same file field when clicked and do not close the dialog, so a
    // template can be saved and loaded again in one session.
    connect(save, &QPushButton::clicked, this,
            [this] { m_control.SaveTemplate(utf8(textOf(this, IDC_FILE)).constData()); });
    connect(load, &QPushButton::clicked, this,
            [this] { m_control.LoadTemplate(utf8(textOf(this, IDC_FILE)).constData()); });
}

// ---- CSetRangeDlg ----

CSetRangeDlg::CSetRangeDlg(CAreaMeterCtrl& control, QWidget* parent)
    : CDialog(223, parent), m_control(control)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    field(this, grid, IDC_START, CAreaMeterCtrl::Text(IDS_DLG_RANGE_START), 0);
    field(this, grid, IDC_END, CAreaMeterCtrl::Text(IDS_DLG_RANGE_END), 1);
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
}

void CSetRangeDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_END, m_end);
    TevUtil::DDX_Text(pDX, IDC_START, m_start);
}

// Passes the limits on in the order typed, through the same SetRange that takes the ranges dragged
// on the host's graph, so a drag can be tried without a graph.
void CSetRangeDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_control.SetRange(m_start, m_end);
    EndDialog(IDOK);
}

} // namespace AreaMeter
