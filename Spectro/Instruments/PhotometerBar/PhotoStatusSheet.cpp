/*
 * Runs the three-page property sheet of the photometer status display: the derived user value, the
 * font with its colours, and the decimal places. The sheet holds the pages as members and keeps
 * the last reading, the formatted sample texts and the sample font. Pages write their own fields
 * and call back through m_sheet, which reformats the texts and repaints the sample on each page
 * through DrawSample. A caller fills the sheet with the Set methods and fetches the result with
 * the Get methods. Changing the decimals or the reading reformats the two measured texts, but the
 * user value is worked out anew just in RefreshSample.
 */
#include "Spectro/Instruments/PhotometerBar/PhotoStatusSheet.h"

#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarShared.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarWindow.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/Instrument.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace PhotometerBar {

namespace {

// Puts a system colour index under a top byte of 0xFF: Sys(15) is 0xFF00000F. The plain colours in
// the list have a top byte of zero, so the two kinds cannot be confused.
constexpr DWORD Sys(int index)
{
    return 0xFF000000u | DWORD(index);
}

// The factor box and the face box share 1016. They sit on different pages, and each page exchanges
// its own controls.
enum : int {
    IDC_VALUE_TYPE = 1008,
    IDC_READ = 1009,
    IDC_SAMPLE = 1010,
    IDC_TEXT_COLOR = 1011,
    IDC_BACK_COLOR = 1012,
    IDC_VALUE = 1013,
    IDC_WAVELENGTH = 1014,
    IDC_LABEL = 1015,
    IDC_FACTOR = 1016,
    IDC_FACE = 1016,
    IDC_STYLE = 1017,
    IDC_SIZE = 1018,
    IDC_WL_DECIMALS = 1025,
    IDC_MEAS_DECIMALS = 1026,
    IDC_USER_DECIMALS = 1027,
    IDC_TIME_DECIMALS = 1033,
};

// The position in this array is the type number kept in m_nValueType, with 0 for no user value and
// 8 for the standard. Reordering the names would change the meaning of stored settings; the sorted
// order the user sees is made in OnInitDialog.
const char* const kUserValueTypes[9] = {"None",
                                        "Log 10 of reading",
                                        "Value Difference",
                                        "Value Sum",
                                        "Value Multiplication",
                                        "Value Division",
                                        "Reciprocal of reading",
                                        "Log 10 of Reciprocal of reading",
                                        "Standard Concentration"};

// Gives the control its id and returns it with its own type, so that creating, numbering and
// assigning fit in one expression.
template <class W>
W* control(W* w, int id)
{
    TevUtil::SetControlId(w, id);
    return w;
}

CSampleView* addSample(QVBoxLayout* layout, CPhotoStatusPropertySheet* sheet, QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Sample"), page);
    auto* inner = new QVBoxLayout(group);
    auto* sample = new CSampleView(sheet, group);
    TevUtil::SetControlId(sample, IDC_SAMPLE);
    inner->addWidget(sample);
    layout->addWidget(group);
    return sample;
}

// The context-help id of a control and of its label (which gets its own control id).
void helpRow(QWidget* label, int labelId, QWidget* field, DWORD helpId)
{
    TevUtil::SetControlId(label, labelId);
    TevUI::SetWindowContextHelpId(label, helpId);
    TevUI::SetWindowContextHelpId(field, helpId);
}
// The field must already be in the form with a label, because labelForField returns null for one
// that is not.
void helpRow(QFormLayout* form, int labelId, QWidget* field, DWORD helpId)
{
    helpRow(form->labelForField(field), labelId, field, helpId);
}

} // namespace

// Plain colours have red in the low byte: Red is 0x0000FF and Blue 0xFF0000. Some system colours
// appear under two names, such as 3D Face and Button Face, both Sys(15), which matters when Fill
// looks for the current one.
const QList<NamedColor>& ColorList()
{
    static const QList<NamedColor> list = {
        {"Black", 0x000000},
        {"Maroon", 0x000080},
        {"Green", 0x008000},
        {"Olive", 0x008080},
        {"Navy", 0x800000},
        {"Purple", 0x800080},
        {"Teal", 0x808000},
        {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},
        {"Red", 0x0000FF},
        {"Lime", 0x00FF00},
        {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},
        {"Fuchsia", 0xFF00FF},
        {"Aqua", 0xFFFF00},
        {"White", 0xFFFFFF},
        {"3D Dark Shadow", Sys(21)},
        {"3D Face", Sys(15)},
        {"3D Highlight", Sys(20)},
        {"3D Light", Sys(22)},
        {"3D Shadow", Sys(16)},
        {"Active Border", Sys(10)},
        {"Active Caption", Sys(2)},
        {"App Workspace", Sys(12)},
        {"Background", Sys(1)},
        {"Button Face", Sys(15)},
        {"Button Highlight", Sys(20)},
        {"Button Shadow", Sys(16)},
        {"Button Text", Sys(18)},
        {"Caption Text", Sys(9)},
        {"Gray Text", Sys(17)},
        {"Highlight", Sys(13)},
        {"Highlight Text", Sys(14)},
        {"Inactive Border", Sys(11)},
        {"Inactive Caption", Sys(3)},
        {"Inactive Caption Text", Sys(19)},
        {"Info Background", Sys(24)},
        {"Info Text", Sys(23)},
        {"Menu", Sys(4)},
        {"Menu Text", Sys(7)},
        {"Scrollbar", Sys(0)},
        {"Window", Sys(5)},
        {"Window Frame", Sys(6)},
        {"Window Text", Sys(8)},
    };
    return list;
}

// The factor that turns a reading into a concentration: a standard of 2 that reads 0.5 gives 4. A
// reading closer to zero than DBL_EPSILON, of either sign, gives 0 instead of a huge or infinite
// factor.
double StandardFactor(double value, double y)
{
    return std::fabs(y) >= DBL_EPSILON ? value / y : 0.0;
}

// ---- CColorComboBox -------------------------------------------------------------------------------

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(28, 14));
    setContextMenuPolicy(Qt::NoContextMenu); // a right click asks the page for help
}

// Appends a colour with a small swatch and returns its row. The colour itself travels as the
// item's data, which GetSelectedColor reads back.
int CColorComboBox::AddColor(const char* name, DWORD colour)
{
    QPixmap swatch(iconSize());
    swatch.fill(ResolveColor(colour));
    // The outline is pulled in by one pixel because drawRect draws its right and bottom edges one
    // pixel outside the rectangle.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    addItem(QIcon(swatch), QString::fromLatin1(name), QVariant::fromValue<uint>(colour));
    return count() - 1;
}

// Returns -1 and leaves the output alone when no row is selected. The font page relies on this: a
// saved colour that is not in the list survives OK unchanged.
int CColorComboBox::GetSelectedColor(DWORD* colour) const
{
    const QVariant data = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    if (!data.isValid())
        return -1;
    *colour = data.toUInt();
    return 0;
}

// Rebuilds the list and selects the row of the current colour. When two names share a value the
// later row wins, so Sys(15) shows as Button Face; a colour not in the list leaves nothing
// selected.
void CColorComboBox::Fill(DWORD current)
{
    clear();
    int selected = -1;
    for (const NamedColor& c : ColorList()) {
        const int i = AddColor(c.name, c.colour);
        if (c.colour == current)
            selected = i;
    }
    setCurrentIndex(selected);
}

// ---- the sample -----------------------------------------------------------------------------------

CSampleView::CSampleView(CPhotoStatusPropertySheet* sheet, QWidget* parent) : QWidget(parent), m_sheet(sheet)
{
    setMinimumHeight(36);
}

void CSampleView::paintEvent(QPaintEvent*)
{
    // Drawn off screen first and copied in one go, so no half-drawn sample shows. A new pixmap has
    // undefined content, which DrawSample covers by filling the whole rectangle first.
    QPixmap off(size());
    {
        // The inner block ends this painter before the pixmap is used as a source.
        QPainter p(&off);
        m_sheet->DrawSample(p, rect());
    }
    QPainter(this).drawPixmap(0, 0, off);
}

// Draws the sample from left to right as cells of reserved width: wavelength, nm, reading, units
// and, if there is one, the user value with its label. Colours are read from the font page at
// paint time, so a colour change needs a repaint and nothing more.
void CPhotoStatusPropertySheet::DrawSample(QPainter& p, const QRect& r) const
{
    p.fillRect(r, ResolveColor(m_fontPage.m_crBackground));
    p.setPen(ResolveColor(m_fontPage.m_crText));
    p.setFont(m_sampleFont);
    const QFontMetrics fm(m_sampleFont);
    int x = 0;
    // The width comes from the widest text expected, not from the text shown, so the cells after
    // it stay in place as the digits change. The x position moves on by that width and the gap.
    auto cell = [&](const QString& widest, const QString& text, Qt::Alignment align, int gapAfter) {
        const int w = fm.horizontalAdvance(widest);
        p.drawText(QRect(x, 0, w, r.height()), int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        x += w + gapAfter;
    };
    cell(number(999999.999, m_nWLDecimals), m_strSampleX, Qt::AlignRight, 3);
    cell(QStringLiteral("nm"), QStringLiteral("nm"), Qt::AlignLeft, 5);
    // The reading and the user value are measured with a negative number, to leave room for the
    // sign; the wavelength needs none.
    cell(number(-999999.999, m_nMeasurementDecimals), m_strSampleY, Qt::AlignRight, 3);
    cell(m_strSampleYUnits, m_strSampleYUnits, Qt::AlignLeft, 5);
    // Type 0 has no user value, so neither the number nor its label is drawn.
    if (m_valuePage.m_nValueType != 0) {
        cell(number(-999999.999, m_nUserDecimals), m_strSampleUser, Qt::AlignRight, 3);
        cell(m_valuePage.m_strValueLabel, m_valuePage.m_strValueLabel, Qt::AlignLeft, 0);
    }
}

// ---- Value page -----------------------------------------------------------------------------------

CPhotoStatusValuePage::CPhotoStatusValuePage(CPhotoStatusPropertySheet* sheet) : CCSHelpPPG(13106), m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("Value"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_type = control(new QComboBox(this), IDC_VALUE_TYPE);
    m_type->setContextMenuPolicy(Qt::NoContextMenu); // a right click asks the page for help
    form->addRow(QStringLiteral("Value &Type:"), m_type);
    m_value = control(new CIntlEdit(this), IDC_VALUE);
    m_valueLabel = new QLabel(QStringLiteral("&Value:"), this);
    m_valueLabel->setBuddy(m_value);
    form->addRow(m_valueLabel, m_value);
    m_factor = control(new CIntlEdit(this), IDC_FACTOR);
    m_factorLabel = new QLabel(QStringLiteral("&Factor:"), this);
    m_factorLabel->setBuddy(m_factor);
    form->addRow(m_factorLabel, m_factor);
    m_wavelength = control(new CIntlEdit(this), IDC_WAVELENGTH);
    m_wavelength->setMaxLength(7);
    m_read = control(new QPushButton(QStringLiteral("&Read"), this), IDC_READ);
    auto* row = new QHBoxLayout;
    row->addWidget(m_wavelength);
    row->addWidget(m_read);
    auto* wavelengthLabel = new QLabel(QStringLiteral("&Wavelength:"), this);
    wavelengthLabel->setBuddy(m_wavelength);
    form->addRow(wavelengthLabel, row);
    m_label = control(new QLineEdit(this), IDC_LABEL);
    // The same limit of 10 characters is applied to the label in DoDataExchange and in
    // SetValueSettings.
    m_label->setMaxLength(10);
    form->addRow(QStringLiteral("&Label:"), m_label);
    layout->addLayout(form);
    m_sample = addSample(layout, sheet, this);
    layout->addStretch();
    helpRow(form, 1040, m_type, 11008);
    helpRow(m_valueLabel, 1030, m_value, 11009);
    helpRow(m_factorLabel, 1029, m_factor, 11010);
    helpRow(wavelengthLabel, 1041, m_wavelength, 11011);
    TevUI::SetWindowContextHelpId(m_read, 11012);
    helpRow(form, 1042, m_label, 11013);
    TevUI::SetWindowContextHelpId(m_sample, 11014);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the list does not run this.
    connect(m_type, &QComboBox::activated, this, [this](int) {
        m_nValueType = m_type->currentData().toInt();
        ApplyType();
    });
    // Both fields go through a full exchange, so an invalid number elsewhere on the page holds
    // back the new sample.
    auto refreshIfValid = [this] {
        if (UpdateData(TRUE))
            m_sheet->RefreshSample();
    };
    // The value is read when editing ends, since a half-typed number may not be valid. The label
    // has no such state and follows each keystroke; textEdited is not sent for setText, so writing
    // the label from the exchange does not come back here.
    connect(m_value, &QLineEdit::editingFinished, this, refreshIfValid);
    connect(m_label, &QLineEdit::textEdited, this, refreshIfValid);
    connect(m_read, &QPushButton::clicked, this, &CPhotoStatusValuePage::OnRead);
}

BOOL CPhotoStatusValuePage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    QList<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Sorted by name without regard to case, with the type number kept as item data. Row and type
    // therefore differ: None is type 0 but lands in row 2, after the two Log 10 entries. Code that
    // needs the type must use the data, never the row.
    std::sort(order.begin(), order.end(), [](int a, int b) { return qstricmp(kUserValueTypes[a], kUserValueTypes[b]) < 0; });
    for (int t : order) {
        m_type->addItem(QString::fromLatin1(kUserValueTypes[t]), t);
        if (t == m_nValueType)
            m_type->setCurrentIndex(m_type->count() - 1);
    }
    ApplyType();
    // Without an instrument there is nothing to move or read, so the wavelength box and the button
    // are disabled; the other fields stay usable.
    const bool polling = m_sheet->GetInstrument() != nullptr;
    m_wavelength->setEnabled(polling);
    m_read->setEnabled(polling);
    return TRUE;
}

// Adapts the page to the chosen type: the standard, type 8, takes a concentration and shows the
// factor, while the other types hide it. The hidden factor keeps its number.
void CPhotoStatusValuePage::ApplyType()
{
    const bool standard = m_nValueType == 8;
    m_valueLabel->setText(standard ? QStringLiteral("&Concentration:") : QStringLiteral("&Value:"));
    m_factorLabel->setVisible(standard);
    m_factor->setVisible(standard);
    m_sheet->RefreshSample();
}

// Runs in both directions: with m_bSaveAndValidate set the boxes go into the members, otherwise
// the members go into the boxes. The label is copied by hand beside the numbers.
void CPhotoStatusValuePage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Text(pDX, IDC_VALUE, m_dValue);
    TevUtil::DDX_Text(pDX, IDC_WAVELENGTH, m_dWavelength);
    TevUtil::DDX_Text(pDX, IDC_FACTOR, m_dFactor);
    if (!pDX->m_bSaveAndValidate)
        m_label->setText(m_strValueLabel);
    if (pDX->m_bSaveAndValidate) {
        m_strValueLabel = m_label->text().left(10);
        // The wavelength is adjusted on the way in, so the box can differ from the member until
        // the next exchange outward; OnRead does that exchange before it moves the instrument.
        m_dWavelength = RoundToTenth(m_dWavelength);
    }
}

// Moves the instrument to the typed wavelength, takes one reading and shows it in the sample. Each
// step has to succeed before the next begins, and a failure returns with the sheet's last reading
// as it was.
void CPhotoStatusValuePage::OnRead()
{
    if (!UpdateData(TRUE))
        return;
    UpdateData(FALSE);
    Spectrum::CInstrument* inst = m_sheet->GetInstrument();
    if (!inst)
        return;
    const TevUtil::CWaitCursor wait;
    BOOL busy = FALSE;
    double lo = 0, hi = 0;
    // The tests run from left to right and stop at the first failure, so the range is asked for
    // just when the instrument answers and is not busy.
    if (!inst->CheckCommunication() || FAILED(inst->IsBusy(&busy)) || busy || FAILED(inst->GetWavelengthRange(&lo, &hi))) {
        TevUtil::AfxMessageBox(QStringLiteral("Unable to communication with the instrument."), MB_OK);
        return;
    }
    // Both ends of the range are allowed.
    if (m_dWavelength < lo || m_dWavelength > hi) {
        TevUtil::AfxMessageBox(QString::asprintf("Wavelength must be in the range %f to %f.", lo, hi), MB_OK);
        return;
    }
    if (FAILED(inst->GoToWavelength(m_dWavelength))) {
        TevUtil::AfxMessageBox(QStringLiteral("Error moving to specified wavelength."), MB_OK);
        return;
    }
    double x = 0, y = 0;
    int mode = 0;
    Platform::Com::Variant names, units;
    if (FAILED(inst->GetCurrentData(&x, &y)) || FAILED(inst->GetPhotometricMode(&mode)) ||
        FAILED(inst->GetPhotometricModeList(&names, &units)))
        return;
    if (m_nValueType == 8) {
        // The typed concentration belongs to the solution now being measured, so the factor is
        // worked out from this reading. It must be set before RefreshSample, which computes the
        // user value with it.
        m_dFactor = StandardFactor(m_dValue, y);
        UpdateData(FALSE);
    }
    QStringList unitNames;
    if (SafeArrayToStringArray(&units, unitNames)) {
        // Modes count from 1: mode 2 takes the second name, at index 1. A mode outside the list
        // gives empty units rather than an index out of range.
        m_sheet->SetReading(x, y, mode >= 1 && mode <= unitNames.size() ? unitNames[mode - 1] : QString());
        // SetReading has put the wavelength the instrument reports into m_dWavelength; this shows
        // it in the box.
        UpdateData(FALSE);
        m_sheet->RefreshSample();
    }
}

void CPhotoStatusValuePage::OnOK()
{
    // With no row selected the stored type stays.
    if (m_type->currentIndex() >= 0)
        m_nValueType = m_type->currentData().toInt();
    CCSHelpPPG::OnOK();
}

// ---- Font page ------------------------------------------------------------------------------------

CPhotoStatusFontPage::CPhotoStatusFontPage(CPhotoStatusPropertySheet* sheet) : CCSHelpPPG(13107), m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_face = control(new QComboBox(this), IDC_FACE);
    m_style = control(new QComboBox(this), IDC_STYLE);
    m_style->setContextMenuPolicy(Qt::NoContextMenu);
    m_size = control(new QComboBox(this), IDC_SIZE);
    // Face and size take typed text too: a face the display lacks is kept as it was saved.
    for (QComboBox* box : {m_face, m_size}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    m_text = control(new CColorComboBox(this), IDC_TEXT_COLOR);
    m_back = control(new CColorComboBox(this), IDC_BACK_COLOR);
    form->addRow(QStringLiteral("&Font:"), m_face);
    form->addRow(QStringLiteral("Font st&yle:"), m_style);
    form->addRow(QStringLiteral("&Size:"), m_size);
    form->addRow(QStringLiteral("&Text color:"), m_text);
    form->addRow(QStringLiteral("&Background color:"), m_back);
    layout->addLayout(form);
    m_sample = addSample(layout, sheet, this);
    layout->addStretch();
    // Label and help ids count up with the fields in this order, from 1031 and 11001 for the face
    // to 1035 and 11005 for the background. Adding or moving a field shifts the ids of those after
    // it.
    int labelId = 1031;
    DWORD helpId = 11001;
    for (QWidget* field : {static_cast<QWidget*>(m_face), static_cast<QWidget*>(m_style), static_cast<QWidget*>(m_size),
                           static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_back)})
        helpRow(form, labelId++, field, helpId++);
    TevUI::SetWindowContextHelpId(m_sample, 11006);

    connect(m_face, &QComboBox::activated, this, [this](int) {
        m_strFaceName = m_face->currentText();
        Changed();
    });
    connect(m_style, &QComboBox::activated, this, [this](int) {
        StyleFromName(m_style->currentText());
        Changed();
    });
    connect(m_size, &QComboBox::activated, this, [this](int i) {
        m_strSize = m_size->itemText(i);
        m_nPointSize = m_size->itemData(i).toInt();
        Changed();
    });
    // Typing a listed size previews it at once: 1 matches nothing, 12 does. A size such as 13 is
    // not in the list and has no preview; the exchange stores its text and OnOK turns it into the
    // point size. The comparison with m_nPointSize skips text that would change nothing.
    connect(m_size, &QComboBox::editTextChanged, this, [this](const QString& text) {
        const int i = m_size->findText(text, Qt::MatchExactly);
        if (i >= 0 && text == m_size->itemText(i) && m_nPointSize != m_size->itemData(i).toInt()) {
            m_size->setCurrentIndex(i);
            m_strSize = text;
            m_nPointSize = m_size->itemData(i).toInt();
            Changed();
        }
    });
    connect(m_text, &QComboBox::activated, this, [this](int) {
        m_text->GetSelectedColor(&m_crText);
        Changed();
    });
    connect(m_back, &QComboBox::activated, this, [this](int) {
        m_back->GetSelectedColor(&m_crBackground);
        Changed();
    });
}

// Sends the page's own fields through the sheet, which stores the same values back, rebuilds the
// sample font and repaints. After a colour change the repaint is the part that matters.
void CPhotoStatusFontPage::Changed()
{
    m_sheet->SetFont(m_strFaceName, m_nPointSize, m_nWeight, m_bItalic);
}

// Turns a style name into weight and slant. A name that is none of the four, such as the empty
// text of a box with no selection, leaves both as they are.
void CPhotoStatusFontPage::StyleFromName(const QString& name)
{
    if (name == QLatin1String("Regular"))
        m_nWeight = 400, m_bItalic = false;
    else if (name == QLatin1String("Bold"))
        m_nWeight = 700, m_bItalic = false;
    else if (name == QLatin1String("Italic"))
        m_nWeight = 400, m_bItalic = true;
    else if (name == QLatin1String("Bold Italic"))
        m_nWeight = 700, m_bItalic = true;
}

// Fills the lists and then shows the stored settings. The order matters: m_strStyle and m_strSize
// are derived from the numbers first, because the closing UpdateData(FALSE) writes these texts
// into the boxes.
BOOL CPhotoStatusFontPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    QStringList faces;
    // Bitmap fonts are left out, and a family is listed once.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !faces.contains(family))
            faces << family;
    faces.sort(Qt::CaseInsensitive);
    m_face->addItems(faces);
    m_style->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                       QStringLiteral("Bold Italic")});
    const QSignalBlocker quiet(m_size); // filling an editable box sets its text
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28}) {
        m_size->addItem(QString::number(s), s);
        if (s == m_nPointSize)
            m_size->setCurrentIndex(m_size->count() - 1);
    }
    m_text->Fill(m_crText);
    m_back->Fill(m_crBackground);
    // Weight 400 counts as regular; any other weight is shown as bold.
    m_strStyle = m_nWeight == 400 ? (m_bItalic ? QStringLiteral("Italic") : QStringLiteral("Regular"))
                                  : (m_bItalic ? QStringLiteral("Bold Italic") : QStringLiteral("Bold"));
    m_strSize = QString::number(m_nPointSize);
    Changed();
    UpdateData(FALSE);
    return TRUE;
}

// Moves face, style and size between boxes and members. The point size itself is not changed on
// the way in: the checked number is kept as text in m_strSize until OnOK.
void CPhotoStatusFontPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        // A blank face box keeps the former face.
        if (const QString face = m_face->currentText().trimmed(); !face.isEmpty())
            m_strFaceName = face;
        m_strStyle = m_style->currentText();
    } else {
        const QSignalBlocker quiet(m_face);
        // The search ignores case and may find nothing. Setting the index also sets the edit text,
        // so the saved name is written after it and shows exactly as stored, listed or not.
        m_face->setCurrentIndex(m_face->findText(m_strFaceName, Qt::MatchFixedString));
        m_face->setEditText(m_strFaceName);
        m_style->setCurrentIndex(m_style->findText(m_strStyle));
        m_size->setEditText(m_strSize);
    }
    int size = m_nPointSize;
    TevUtil::DDX_Text(pDX, IDC_SIZE, size);
    // The limits are the smallest and largest sizes in the list, so typed sizes between them, such
    // as 13, are accepted.
    TevUtil::DDV_MinMaxInt(pDX, size, 8, 28);
    if (pDX->m_bSaveAndValidate)
        m_strSize = QString::number(size);
}

// Turns what the exchange left as text into the numbers that GetFont returns: size from m_strSize,
// weight and slant from m_strStyle. Colours are read straight from their boxes.
void CPhotoStatusFontPage::OnOK()
{
    m_text->GetSelectedColor(&m_crText);
    m_back->GetSelectedColor(&m_crBackground);
    m_nPointSize = m_strSize.toInt();
    StyleFromName(m_strStyle);
    CCSHelpPPG::OnOK();
}

// ---- Format page ----------------------------------------------------------------------------------

CPhotoStatusFormatPage::CPhotoStatusFormatPage(CPhotoStatusPropertySheet* sheet) : CCSHelpPPG(13108), m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("Format"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Decimal Places"), this);
    auto* form = new QFormLayout(group);
    // Makes one spin box with its row, label id and help id. The row is added before helpRow,
    // which looks up the label through the form.
    auto spin = [&](int id, const char* label, int labelId, DWORD helpId) {
        auto* s = control(new QSpinBox(group), id);
        s->setRange(1, 5); // the arrows and the typed text both stay within 1 to 5
        s->setAlignment(Qt::AlignRight);
        form->addRow(QString::fromLatin1(label), s);
        helpRow(form, labelId, s, helpId);
        return s;
    };
    m_wl = spin(IDC_WL_DECIMALS, "&Wavelength:", 1036, 11016);
    m_meas = spin(IDC_MEAS_DECIMALS, "&Measurement:", 1037, 11017);
    m_user = spin(IDC_USER_DECIMALS, "&User Value:", 1038, 11018);
    m_time = spin(IDC_TIME_DECIMALS, "&Time:", 1039, 11019);
    layout->addWidget(group);
    m_sample = addSample(layout, sheet, this);
    TevUI::SetWindowContextHelpId(m_sample, 11020);
    layout->addStretch();
    for (QSpinBox* s : {m_wl, m_meas, m_user, m_time})
        connect(s, &QSpinBox::textChanged, this, [this, s] {
            // Filling a box also sends textChanged. Without the flag, the first box filled would
            // read the others back into the members before they had received their stored values.
            if (!m_bInitialised || !UpdateData(TRUE))
                return;
            m_sheet->SetDecimals(m_nWLDecimals, m_nMeasurementDecimals, m_nUserDecimals, m_nTimeDecimals);
            // The sample shows no time, so its decimals need no repaint.
            if (s != m_time)
                m_sheet->RefreshSample();
        });
}

BOOL CPhotoStatusFormatPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    // Set after the base class has done its part; from here on a change in a box reaches the
    // sheet.
    m_bInitialised = true;
    return TRUE;
}

// Copies the four counts between the boxes and their members by control id.
void CPhotoStatusFormatPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    for (auto [id, field] : {std::pair{IDC_WL_DECIMALS, &m_nWLDecimals}, std::pair{IDC_MEAS_DECIMALS, &m_nMeasurementDecimals},
                             std::pair{IDC_USER_DECIMALS, &m_nUserDecimals}, std::pair{IDC_TIME_DECIMALS, &m_nTimeDecimals}}) {
        // The box's own text: the last value it took stays while the text is being typed over.
        auto* box = qobject_cast<QSpinBox*>(pDX->PrepareEditCtrl(id));
        if (!pDX->m_bSaveAndValidate) {
            box->setValue(*field);
            continue;
        }
        bool ok = false;
        const int typed = box->cleanText().trimmed().toInt(&ok);
        // Text that is no number, such as a box just emptied, falls back to the last value the box
        // accepted: clearing a 3 to type a 4 still reads as 3 in between.
        const int value = ok ? typed : box->value();
        TevUtil::DDV_MinMaxInt(pDX, value, 1, 5);
        *field = value;
    }
}

// ---- the sheet ------------------------------------------------------------------------------------

CPhotoStatusPropertySheet::CPhotoStatusPropertySheet()
    : CCSHelpPSheet(QStringLiteral("Photometer Status Properties")), m_valuePage(this), m_fontPage(this),
      m_formatPage(this)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_valuePage);
    AddPage(&m_fontPage);
    AddPage(&m_formatPage);
    m_strSampleYUnits = QStringLiteral("Abs.");
    // Builds the sample font from the font page's initial settings. This also repaints the
    // samples, which exist by now because the page members are built before this body runs.
    SetFont(m_fontPage.m_strFaceName, m_fontPage.m_nPointSize, m_fontPage.m_nWeight, m_fontPage.m_bItalic);
    FormatReading();
}

CPhotoStatusPropertySheet::~CPhotoStatusPropertySheet()
{
    // The pages are members and go before the sheet's base: take them out now, the active one
    // last, so that no other page is opened on the way out.
    CPropertyPage* active = GetActivePage();
    // Counted downwards, because removing a page moves the later ones up by one and an upward
    // count would skip some.
    for (int i = GetPageCount() - 1; i >= 0; --i)
        if (GetPage(i) != active)
            RemovePage(i);
    RemovePage(active);
}

// Keeps the settings in the font page as given and derives the sample font from them. Shortening
// the face and reducing the weight affect the sample alone: a weight of 500 is drawn as normal but
// stays 500.
void CPhotoStatusPropertySheet::SetFont(const QString& face, int size, int weight, bool italic)
{
    m_fontPage.m_strFaceName = face;
    m_fontPage.m_nPointSize = size;
    m_fontPage.m_nWeight = weight;
    m_fontPage.m_bItalic = italic;
    m_sampleFont = QFont(face.left(31));
    m_sampleFont.setPointSize(size);
    m_sampleFont.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    m_sampleFont.setItalic(italic);
    RefreshSample();
}

void CPhotoStatusPropertySheet::GetFont(QString* face, int* size, int* weight, bool* italic) const
{
    *face = m_fontPage.m_strFaceName;
    *size = m_fontPage.m_nPointSize;
    *weight = m_fontPage.m_nWeight;
    *italic = m_fontPage.m_bItalic;
}

// Just stores the colours; the sample picks them up at its next paint.
void CPhotoStatusPropertySheet::SetColors(DWORD text, DWORD background)
{
    m_fontPage.m_crText = text;
    m_fontPage.m_crBackground = background;
}

void CPhotoStatusPropertySheet::GetColors(DWORD* text, DWORD* background) const
{
    *text = m_fontPage.m_crText;
    *background = m_fontPage.m_crBackground;
}

// Cuts the label to 10 characters, as the edit box does. The other values are taken as they come,
// and the sample's user value is not recomputed until RefreshSample runs.
void CPhotoStatusPropertySheet::SetValueSettings(double value, double factor, const QString& label, int type)
{
    m_valuePage.m_dValue = value;
    m_valuePage.m_dFactor = factor;
    m_valuePage.m_strValueLabel = label.left(10);
    m_valuePage.m_nValueType = type;
}

void CPhotoStatusPropertySheet::GetValueSettings(double* value, double* factor, QString* label, int* type) const
{
    *value = m_valuePage.m_dValue;
    *factor = m_valuePage.m_dFactor;
    *label = m_valuePage.m_strValueLabel;
    *type = m_valuePage.m_nValueType;
}

// The counts are held twice, in the format page for its boxes and in the sheet for formatting, and
// this keeps both in step. The two measured texts are renewed here; the user value waits for
// RefreshSample.
void CPhotoStatusPropertySheet::SetDecimals(int wl, int measurement, int user, int time)
{
    m_formatPage.m_nWLDecimals = m_nWLDecimals = wl;
    m_formatPage.m_nMeasurementDecimals = m_nMeasurementDecimals = measurement;
    m_formatPage.m_nUserDecimals = m_nUserDecimals = user;
    m_formatPage.m_nTimeDecimals = m_nTimeDecimals = time;
    FormatReading();
}

// Reads the sheet's own copies, which the format page updates on each valid change.
void CPhotoStatusPropertySheet::GetDecimals(int* wl, int* measurement, int* user, int* time) const
{
    *wl = m_nWLDecimals;
    *measurement = m_nMeasurementDecimals;
    *user = m_nUserDecimals;
    *time = m_nTimeDecimals;
}

// Takes over a reading and also puts its wavelength in the value page, whose box shows it after
// the next exchange. A caller follows with RefreshSample to renew the user value and repaint.
void CPhotoStatusPropertySheet::SetReading(double x, double y, const QString& units)
{
    m_dReadingX = x;
    m_valuePage.m_dWavelength = x;
    m_dReadingY = y;
    m_strSampleYUnits = units;
    FormatReading();
}

void CPhotoStatusPropertySheet::FormatReading()
{
    m_strSampleX = number(m_dReadingX, m_nWLDecimals);
    m_strSampleY = number(m_dReadingY, m_nMeasurementDecimals);
}

// Computes the user value from the full reading, not from its rounded text, and shows NA when it
// cannot be computed. It then asks for a repaint of the sample on each page, so that a change made
// on one page is seen on the others.
void CPhotoStatusPropertySheet::RefreshSample()
{
    double user = 0;
    m_strSampleUser = ComputeUserValue(m_valuePage.m_nValueType, m_dReadingY, m_valuePage.m_dValue,
                                       m_valuePage.m_dFactor, &user)
                          ? number(user, m_nUserDecimals)
                          : QStringLiteral("NA");
    for (CSampleView* s : {m_valuePage.m_sample, m_fontPage.m_sample, m_formatPage.m_sample})
        if (s)
            s->update();
}

} // namespace PhotometerBar
