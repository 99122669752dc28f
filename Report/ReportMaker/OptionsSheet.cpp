/*
 * Builds the settings page for units, colours and grid spacing, and the sheet that carries it. The
 * controls get numeric ids as they are made, and the data exchange later uses those ids to move
 * values between widgets and members. The spacing and its maximum are both held in the current
 * unit, so a change of unit converts them together. Colours take another path: a click on a button
 * opens the colour dialog, stores the result in the member at once and redraws the swatch.
 */
#include "Report/ReportMaker/OptionsSheet.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/Validation.h"
#include "Report/ReportMaker/MapMode.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace ReportMaker {

namespace {

constexpr int kSpacingDigits = 3;

// The low byte is red, then come green and blue: the default margin colour 0x00FF00FF gives red
// 255, green 0 and blue 255, which is magenta.
QColor swatchColor(DWORD c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Packs the bytes in the order swatchColor unpacks them; if only one of the two changed, red and
// blue could swap. The top byte stays 0, so alpha is dropped.
DWORD swatchRef(const QColor& c)
{
    return DWORD(c.red()) | (DWORD(c.green()) << 8) | (DWORD(c.blue()) << 16);
}

} // namespace

CGeneralPage::CGeneralPage() : CCSHelpPPG(IDD, 0)
{
    buildControls();
}

void CGeneralPage::buildControls()
{
    setWindowTitle(QStringLiteral("General"));
    setObjectName(QStringLiteral("ReportSettingsGeneral"));
    auto* grid = new QGridLayout(this);
    auto* unitsLabel = new QLabel(QStringLiteral("Measurement &Units:"), this);
    TevUtil::SetControlId(unitsLabel, int(IDC_UNITS_LABEL));
    m_unitsBox = new QComboBox(this);
    TevUtil::SetControlId(m_unitsBox, int(IDC_UNITS));
    // The item order is the unit code: index 0 is inches and index 1 is millimetres, as m_units
    // counts them.
    m_unitsBox->addItem(reportString(IDS_UNIT_INCHES));
    m_unitsBox->addItem(reportString(IDS_UNIT_MM));
    unitsLabel->setBuddy(m_unitsBox);
    // The activated signal follows a user's choice and not setCurrentIndex, so setting the box
    // from code starts no conversion.
    connect(m_unitsBox, &QComboBox::activated, this, &CGeneralPage::OnUnitsChanged);

    auto* marginLabel = new QLabel(QStringLiteral("&Margin Color:"), this);
    m_marginButton = new QToolButton(this);
    TevUtil::SetControlId(m_marginButton, int(IDC_MARGIN_COLOR));
    marginLabel->setBuddy(m_marginButton);
    auto* fields = new QCheckBox(QStringLiteral("Show &Fields Names:"), this);
    fields->setLayoutDirection(Qt::RightToLeft);
    TevUtil::SetControlId(fields, int(IDC_SHOW_FIELDS));

    auto* gridBox = new QGroupBox(QStringLiteral("Grid"), this);
    auto* gridLayout = new QGridLayout(gridBox);
    auto* colorLabel = new QLabel(QStringLiteral("&Color:"), gridBox);
    m_gridButton = new QToolButton(gridBox);
    TevUtil::SetControlId(m_gridButton, int(IDC_GRID_COLOR));
    colorLabel->setBuddy(m_gridButton);
    auto* snap = new QCheckBox(QStringLiteral("Snap to &Grid:"), gridBox);
    snap->setLayoutDirection(Qt::RightToLeft);
    TevUtil::SetControlId(snap, int(IDC_SNAP));
    auto* spacingLabel = new QLabel(QStringLiteral("&Spacing:"), gridBox);
    TevUtil::SetControlId(spacingLabel, int(IDC_SPACING_LABEL));
    m_spacingEdit = new CIntlEdit(gridBox);
    TevUtil::SetControlId(m_spacingEdit, int(IDC_SPACING));
    m_spacingEdit->SetNumSigDigits(kSpacingDigits);
    spacingLabel->setBuddy(m_spacingEdit);
    for (QToolButton* b : {m_marginButton, m_gridButton}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoRaise(false);
        // The id is read back from the button, so both buttons need their ids before this loop.
        // The lambda keeps its own copy for the later click.
        const UINT id = UINT(TevUtil::ControlId(b));
        connect(b, &QToolButton::clicked, this, [this, id] { chooseColor(id); });
    }
    gridLayout->addWidget(colorLabel, 0, 0);
    gridLayout->addWidget(m_gridButton, 0, 1, Qt::AlignLeft);
    gridLayout->addWidget(snap, 1, 0, 1, 2, Qt::AlignLeft);
    gridLayout->addWidget(spacingLabel, 2, 0);
    gridLayout->addWidget(m_spacingEdit, 2, 1);

    grid->addWidget(unitsLabel, 0, 0);
    grid->addWidget(m_unitsBox, 0, 1);
    grid->addWidget(marginLabel, 1, 0);
    grid->addWidget(m_marginButton, 1, 1, Qt::AlignLeft);
    grid->addWidget(fields, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(gridBox, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    setTabOrder(m_unitsBox, m_marginButton);
    setTabOrder(m_marginButton, fields);
    setTabOrder(fields, m_gridButton);
    setTabOrder(m_gridButton, snap);
    setTabOrder(snap, m_spacingEdit);
}

QToolButton* CGeneralPage::colorButton(UINT id) const
{
    return id == IDC_GRID_COLOR ? m_gridButton : id == IDC_MARGIN_COLOR ? m_marginButton : nullptr;
}

void CGeneralPage::showColor(UINT id)
{
    QToolButton* button = colorButton(id);
    if (!button)
        return;
    const QColor color = swatchColor(id == IDC_GRID_COLOR ? m_gridColor : m_marginColor);
    const int side = fontMetrics().height();
    QPixmap swatch(side * 2, side);
    swatch.fill(color);
    // drawRect draws its outline one pixel beyond the given width and height, hence the minus 1.
    // The painter is a temporary, so it has let go of the pixmap before the icon is made.
    QPainter(&swatch).drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    button->setToolTip(color.name());
}

void CGeneralPage::chooseColor(UINT id)
{
    DWORD& field = id == IDC_GRID_COLOR ? m_gridColor : m_marginColor;
    const QColor chosen =
        QColorDialog::getColor(swatchColor(field), this, QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour; the member and the swatch then stay as they
    // were.
    if (!chosen.isValid())
        return;
    field = swatchRef(chosen);
    showColor(id);
}

// Returns early for the current unit, which keeps a value from being converted twice. From inches
// to millimetres a spacing of 1 becomes 25.4 and the maximum of 17 becomes about 431.8.
void CGeneralPage::SetUnits(int units)
{
    if (units == m_units)
        return;
    if (units == 1) {
        m_spacing = CMapMode::InchToMM(m_spacing);
        m_maximum = CMapMode::InchToMM(m_maximum);
    } else {
        m_spacing = CMapMode::MMToInch(m_spacing);
        m_maximum = CMapMode::MMToInch(m_maximum);
    }
    m_units = units;
}

void CGeneralPage::SetGridSpacingTwips(int twips)
{
    m_spacing = m_units == 0 ? CMapMode::TwipsToInch(twips) : CMapMode::TwipsToMM(twips);
}

// Works from m_spacing, so text typed into the edit counts only once the data exchange or a change
// of unit has stored it.
int CGeneralPage::GetGridSpacingTwips() const
{
    return int(m_units == 0 ? CMapMode::InchToTwips(m_spacing) : CMapMode::MMToTwips(m_spacing));
}

// Each unit has its own limit instead of one converted value: 0.002 passes in inches, but the same
// length, about 0.05 mm, is too small in millimetres.
double CGeneralPage::minimumSpacing() const
{
    return m_units == 0 ? 0.001 : 0.1;
}

BOOL CGeneralPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog(); // the controls get the values
    SetDlgItemHelpIDs(this, IDC_UNITS_LABEL, IDC_UNITS, 2000);
    SetDlgItemHelpID(this, IDC_MARGIN_COLOR, 2001);
    SetDlgItemHelpID(this, IDC_SHOW_FIELDS, 2002);
    SetDlgItemHelpID(this, IDC_GRID_COLOR, 2003);
    SetDlgItemHelpID(this, IDC_SNAP, 2004);
    SetDlgItemHelpIDs(this, IDC_SPACING_LABEL, IDC_SPACING, 2005);
    return TRUE;
}

void CGeneralPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // After a user's choice OnUnitsChanged has already set m_units to the box's index, so saving
    // stores the same number and needs no conversion.
    TevUtil::DDX_CBIndex(pDX, int(IDC_UNITS), m_units);
    TevUtil::DDX_Check(pDX, int(IDC_SHOW_FIELDS), m_showFields);
    TevUtil::DDX_Check(pDX, int(IDC_SNAP), m_snapToGrid);
    pDX->PrepareEditCtrl(int(IDC_SPACING));
    if (!pDX->m_bSaveAndValidate) {
        // The stored value in its shortest form; what the page writes itself has three digits.
        m_spacingEdit->SetNumSigDigits(15);
        m_spacingEdit->SetFloat(m_spacing);
        m_spacingEdit->SetNumSigDigits(kSpacingDigits);
        showColor(IDC_GRID_COLOR);
        showColor(IDC_MARGIN_COLOR);
        return;
    }
    // What is not a number is outside the range too, and gets its message.
    double spacing = std::numeric_limits<double>::quiet_NaN();
    m_spacingEdit->GetFloat(spacing);
    // A spacing of 0 would leave no grid to draw or snap to.
    TevUtil::DDV_MinMaxDouble(pDX, spacing, minimumSpacing(), m_maximum);
    m_spacing = spacing;
}

void CGeneralPage::OnUnitsChanged(int index)
{
    if (index < 0 || index == m_units)
        return;
    double shown = 0;
    if (m_spacingEdit->GetFloat(shown)) {
        // The text is the latest value and still in the old unit, so it must replace m_spacing
        // before SetUnits converts it. With 1 inch in the edit, choosing mm shows 25.4.
        m_spacing = shown;
        SetUnits(index);
        m_spacingEdit->SetFloat(m_spacing);
    } else {
        m_units = index;
    }
}

COptionsSheet::COptionsSheet(QWidget* parent) : CCSHelpPSheet(reportString(IDS_OPTIONS_SHEET), parent, 0)
{
    setObjectName(QStringLiteral("ReportSettings"));
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The page is a member and lives as long as the sheet, so generalPage() can be read after the
    // dialog has closed.
    AddPage(&m_general);
}

} // namespace ReportMaker
