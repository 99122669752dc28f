/*
 * Shows a page-setup state in widgets and builds a new state from them when asked. Lengths come in
 * as twips, are held in whole hundredths of a millimetre or thousandths of an inch, and go out as
 * twips again. The paper size has no widget of its own: it sits in m_paperUnits, which the paper
 * list and the orientation buttons keep up to date through their signals. State() starts from the
 * state and settings given at the start and lays the user's changes over them.
 */
#include "Report/ReportMaker/PageSetupDlg.h"

#include "Report/ReportMaker/MapMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace ReportMaker {

namespace {

// The choices of a list as device-mode codes.
struct CodeText {
    qint16 code;
    const char* text;
};
const CodeText kDuplexTexts[] = {{1, "None"}, {2, "Long side"}, {3, "Short side"}};
const CodeText kColorTexts[] = {{1, "Monochrome"}, {2, "Colour"}};

QComboBox* codeList(const CodeText* begin, const CodeText* end, qint16 current, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (const CodeText* c = begin; c != end; ++c) {
        list->addItem(QString::fromLatin1(c->text), int(c->code));
        // Without a matching code the first item stays current, because a combo box selects the
        // first item it is given. chosenCode relies on this.
        if (c->code == current)
            list->setCurrentIndex(list->count() - 1);
    }
    return list;
}

// The code the list shows when the user changed it; else the value as it was (a stored 0 stays 0).
qint16 chosenCode(const QComboBox* list, qint16 before)
{
    // A code that is not in the list counts as index 0, the item codeList left showing. With a
    // stored duplex of 0 the list shows "None": left alone it returns 0, and with "Long side"
    // chosen it returns 2.
    const int shown = list->findData(int(before));
    return list->currentIndex() == (shown < 0 ? 0 : shown) ? before : qint16(list->currentData().toInt());
}

} // namespace

CPageSetupDlg::CPageSetupDlg(const CPageSetupState& state, const CPrinterSettings& fields, bool millimetres,
                             const CPrinterList& printers, QWidget* parent)
    : QDialog(parent), m_state(state), m_settings(state.devMode.value_or(fields)), m_printers(printers),
      m_millimetres(millimetres)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    setObjectName(QStringLiteral("pageSetup"));

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    m_printer = new QComboBox(printerBox);
    m_printer->setObjectName(QStringLiteral("printer"));
    // A printer that is no longer installed goes to the front of the dialog's own copy of the
    // list, so the report's choice can still be shown and kept. The loop below then finds it by
    // its device name.
    if (m_state.names && !m_printers.Find(m_state.names->device))
        m_printers.printers.insert(m_printers.printers.begin(),
                                   CInstalledPrinter{*m_state.names, m_settings});
    for (const CInstalledPrinter& p : m_printers.printers) {
        m_printer->addItem(p.names.device);
        if (m_state.names && p.names.device == m_state.names->device)
            m_printer->setCurrentIndex(m_printer->count() - 1);
    }
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("&Printer:"), m_printer);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("paper"));
    bool offered = false;
    for (qint16 code : OfferedPaperCodes()) {
        m_paper->addItem(QPageSize(QPageSize::id(code)).name(), int(code));
        offered = offered || code == m_settings.paperSize;
    }
    // A stored code outside the offered ones gets an entry of its own; otherwise the list would
    // show a different paper and State() would take that for a change.
    if (!offered)
        m_paper->insertItem(0, PageSizeOf(m_settings).name(), int(m_settings.paperSize));
    m_paper->setCurrentIndex(qMax(0, m_paper->findData(int(m_settings.paperSize))));
    m_portrait = new QRadioButton(QStringLiteral("Portra&it"), paperBox);
    m_landscape = new QRadioButton(QStringLiteral("&Landscape"), paperBox);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (m_settings.orientation == kOrientationLandscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch();
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Si&ze:"), m_paper);
    paperForm->addRow(QStringLiteral("Orientation:"), orientation);

    auto* marginBox = new QGroupBox(
        millimetres ? QStringLiteral("Margins (millimetres)") : QStringLiteral("Margins (inches)"), this);
    const char* labels[4] = {"Le&ft:", "&Top:", "&Right:", "&Bottom:"};
    const char* names[4] = {"left", "top", "right", "bottom"};
    const int twips[4] = {state.margins.left(), state.margins.top(), state.margins.right(),
                          state.margins.bottom()};
    auto* marginGrid = new QGridLayout(marginBox);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QDoubleSpinBox(marginBox);
        box->setObjectName(QLatin1String(names[i]));
        // Decimals and range come before the value, because a spin box rounds and clamps what it
        // is given to the settings it has then. One step of the last decimal is one unit: 1440
        // twips are 1000 thousandths, shown as 1.000, or 2540 hundredths, shown as 25.40.
        box->setDecimals(millimetres ? 2 : 3);
        box->setRange(0, millimetres ? 1000 : 40);
        box->setSingleStep(millimetres ? 1 : 0.1);
        box->setValue(toUnits(twips[i]) / (millimetres ? 100.0 : 1000.0));
        auto* label = new QLabel(QLatin1String(labels[i]), marginBox);
        label->setBuddy(box);
        // Two margins to a row, each a label and a box: index 3, the bottom margin, lands in row
        // 1, columns 2 and 3.
        marginGrid->addWidget(label, i / 2, (i % 2) * 2);
        marginGrid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        m_margins[i] = box;
    }

    auto* optionBox = new QGroupBox(QStringLiteral("Options"), this);
    m_copies = new QSpinBox(optionBox);
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setRange(1, 9999);
    // A stored count of 0 is shown as 1. State() compares with the same adjusted value, so an
    // untouched 0 stays 0.
    m_copies->setValue(qMax<int>(1, m_settings.copies));
    m_collate = new QCheckBox(QStringLiteral("Coll&ate"), optionBox);
    m_collate->setChecked(m_settings.collate != 0);
    m_duplex = codeList(std::begin(kDuplexTexts), std::end(kDuplexTexts), m_settings.duplex, optionBox);
    m_duplex->setObjectName(QStringLiteral("duplex"));
    m_color = codeList(std::begin(kColorTexts), std::end(kColorTexts), m_settings.color, optionBox);
    m_color->setObjectName(QStringLiteral("color"));
    auto* optionForm = new QFormLayout(optionBox);
    auto* copies = new QHBoxLayout;
    copies->addWidget(m_copies);
    copies->addWidget(m_collate);
    copies->addStretch();
    optionForm->addRow(QStringLiteral("&Copies:"), copies);
    optionForm->addRow(QStringLiteral("T&wo-sided:"), m_duplex);
    optionForm->addRow(QStringLiteral("C&olour:"), m_color);
    // The field of this row is a layout, which cannot be a buddy, so the label's shortcut is tied
    // to the spin box by hand.
    if (auto* label = qobject_cast<QLabel*>(optionForm->labelForField(copies)))
        label->setBuddy(m_copies);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->addWidget(printerBox);
    top->addWidget(paperBox);
    top->addWidget(marginBox);
    top->addWidget(optionBox);
    top->addWidget(buttons);
    QWidget* const order[] = {m_printer,    m_paper,      m_portrait, m_landscape, m_margins[0], m_margins[1],
                              m_margins[2], m_margins[3], m_copies,   m_collate,   m_duplex,     m_color};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The paper starts from the state's real size, not from the nominal size of the listed paper.
    // The signals are connected after the widgets are filled; connected earlier, filling the list
    // would call onPaperChosen, which would overwrite this size and use m_landscape before it
    // exists.
    m_paperUnits = QSize(toUnits(state.paper.width()), toUnits(state.paper.height()));
    connect(m_paper, &QComboBox::currentIndexChanged, this, &CPageSetupDlg::onPaperChosen);
    connect(m_landscape, &QRadioButton::toggled, this, &CPageSetupDlg::onOrientationChosen);
}

// The inverse of toTwips; both depend on m_millimetres, so a length must go through the pair in
// the same unit.
int CPageSetupDlg::toUnits(int twips) const
{
    return m_millimetres ? CMapMode::TwipsToHiMetric(twips) : CMapMode::TwipsToThou(twips);
}

int CPageSetupDlg::toTwips(int units) const
{
    return m_millimetres ? CMapMode::HiMetricToTwips(units) : CMapMode::ThouToTwips(units);
}

void CPageSetupDlg::takePaper(const QPageSize& size)
{
    const QSizeF s =
        size.size(m_millimetres ? QPageSize::Millimeter : QPageSize::Inch) * (m_millimetres ? 100.0 : 1000.0);
    // The shorter side is made the width first, whatever way round the size is defined, and
    // landscape then swaps the sides. A4 in millimetres gives 21000 by 29700, or 29700 by 21000 in
    // landscape.
    QSize units(int(std::lround(qMin(s.width(), s.height()))), int(std::lround(qMax(s.width(), s.height()))));
    if (m_landscape->isChecked())
        units.transpose();
    m_paperUnits = units;
}

void CPageSetupDlg::onPaperChosen()
{
    const qint16 code = qint16(m_paper->currentData().toInt());
    // Only a copy gets the new code. m_settings has to keep the original values, since State()
    // finds the user's changes by comparing with them.
    CPrinterSettings s = m_settings;
    s.paperSize = code;
    takePaper(PageSizeOf(s));
}

void CPageSetupDlg::onOrientationChosen()
{
    const bool landscape = m_landscape->isChecked();
    // Swaps the sides only when the shape disagrees with the button, so a sheet that already lies
    // the right way is left alone. 8500 by 11000 becomes 11000 by 8500 when landscape is chosen.
    if ((m_paperUnits.width() > m_paperUnits.height()) != landscape)
        m_paperUnits.transpose();
}

CPageSetupState CPageSetupDlg::State() const
{
    CPageSetupState out = m_state;
    int units[4];
    // Rounding is needed because a decimal value may lie just below its whole number: 0.29 times
    // 100 gives 28.999..., which a plain cast would cut to 28.
    for (int i = 0; i < 4; ++i)
        units[i] = int(std::lround(m_margins[i]->value() * (m_millimetres ? 100 : 1000)));
    out.margins = QMargins(toTwips(units[0]), toTwips(units[1]), toTwips(units[2]), toTwips(units[3]));
    out.paper = QSize(toTwips(m_paperUnits.width()), toTwips(m_paperUnits.height()));

    const int printer = m_printer->currentIndex();
    // An empty printer list has the current index -1 and leaves the names as they were. A newly
    // chosen printer changes the names only; the settings below still start from m_settings.
    if (printer >= 0 && size_t(printer) < m_printers.printers.size()) {
        const CPrinterNames& chosen = m_printers.printers[size_t(printer)].names;
        if (!m_state.names || !chosen.SameNames(*m_state.names))
            out.names = chosen;
    }

    CPrinterSettings s = m_settings;
    const qint16 paper = qint16(m_paper->currentData().toInt());
    if (paper != s.paperSize) {
        s.paperSize = paper;
        // The custom code has no standard size to look up, so the length and width already stored
        // stay in place.
        if (paper != kPaperCustom)
            SetPaper(s, QPageSize(QPageSize::id(paper)));
    }
    const bool wasLandscape = s.orientation == kOrientationLandscape;
    // Written only on a real change: a stored orientation of 0 is shown as portrait and stays 0
    // unless the user picks landscape.
    if (m_landscape->isChecked() != wasLandscape)
        s.orientation = m_landscape->isChecked() ? kOrientationLandscape : 1;
    if (m_copies->value() != qMax<int>(1, s.copies))
        s.copies = qint16(m_copies->value());
    if (m_collate->isChecked() != (s.collate != 0))
        s.collate = m_collate->isChecked() ? 1 : 0;
    s.duplex = chosenCode(m_duplex, s.duplex);
    s.color = chosenCode(m_color, s.color);
    // The result carries settings even when the incoming state had none; they then come from the
    // fields passed to the constructor.
    out.devMode = s;
    return out;
}

} // namespace ReportMaker
