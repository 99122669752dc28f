/*
 * Builds the widgets of three property pages and carries values between them and the controls
 * being edited. Each page's DoDataExchange works in two directions: when loading it shows the
 * first control's values, and when saving it hands the widgets' values to DDP_Property, one by
 * one, and finishes with DDP_PostProcessing. Widgets are made in OnSetPageSite, which
 * DoDataExchange calls itself if they do not exist yet. A change by the user marks the page
 * modified, while filling the widgets from the control must not, so each load suppresses that.
 */
#include "Report/DrawObjects/DrawObjectPages.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/MessageService.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace DrawObjects {

using Platform::Com::Variant;

namespace {

// Gives the first of the page's controls, or null when there are none or the first is not a C.
// With several controls, the page shows the values of this one.
template <class C> C* firstControl(const TevOcx::CTevOlePpg& page)
{
    const QList<TevOcx::CTevOleControl*> list = page.controls();
    return list.isEmpty() ? nullptr : qobject_cast<C*>(list.first());
}

// The colours the pen and the fill offer, as OLE colours (0x00BBGGRR).
const struct {
    // Red is in the low byte, the reverse of the usual RRGGBB order: 0x0000FF is red and 0xFF0000
    // is blue.
    OLE_COLOR color;
    const char* name;
} kColours[] = {
    {0x000000, "Black"},  {0x808080, "Grey"}, {0xC0C0C0, "Silver"}, {0xFFFFFF, "White"},
    {0x000080, "Maroon"}, {0x0000FF, "Red"},  {0x008080, "Olive"},  {0x00FFFF, "Yellow"},
    {0x008000, "Green"},  {0x00FF00, "Lime"}, {0x808000, "Teal"},   {0xFFFF00, "Aqua"},
    {0x800000, "Navy"},   {0xFF0000, "Blue"}, {0x800080, "Purple"}, {0xFF00FF, "Fuchsia"},
};

QIcon swatch(OLE_COLOR color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(TevOcx::TranslateColor(color));
    return QIcon(pixmap);
}

void addColours(QComboBox* box)
{
    // The colour is kept as item data of type quint32; showColour searches for it and chosenColour
    // reads it back in the same type.
    for (const auto& c : kColours)
        box->addItem(swatch(c.color), QLatin1String(c.name), QVariant::fromValue(quint32(c.color)));
}

// Shows the colour, adding it as "Custom" when it is none of the offered ones.
void showColour(QComboBox* box, OLE_COLOR color)
{
    // 0x0000FF, for example, finds "Red" at index 5 of the 16 offered colours.
    int index = box->findData(QVariant::fromValue(quint32(color)));
    if (index < 0) {
        // The added entry stays in the box. The first unknown colour lands at index 16, and
        // showing it again finds that entry instead of adding another.
        box->addItem(swatch(color), QStringLiteral("Custom"), QVariant::fromValue(quint32(color)));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Returns the selected colour with its bits unchanged, so a value with the high bit set becomes a
// negative LONG and turns back into the same OLE_COLOR on loading. With nothing selected the
// result is 0, which is black.
LONG chosenColour(const QComboBox* box)
{
    return LONG(box->currentData().value<quint32>());
}

// A label with a mnemonic for its field.
QLabel* labelFor(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

} // namespace

// ---- Text --------------------------------------------------------------------------------------

CTextPage::CTextPage() : CTevOlePpg(IDS_TEXT_PAGE, 0)
{
    setObjectName(QStringLiteral("TextPage"));
    setWindowTitle(drawObjectsString(IDS_TEXT_PAGE));
}

void CTextPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    // The text itself, for objects such as a header line that are too small to type in.
    auto* label = new QLabel(QStringLiteral("Te&xt:"), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    // Tab moves on to the next field instead of being typed into the text.
    m_text->setTabChangesFocus(true);
    m_text->setMaximumHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
    label->setBuddy(m_text);
    layout->addWidget(label);
    layout->addWidget(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    auto* group = new QGroupBox(QStringLiteral("Alignment"), this);
    auto* buttons = new QVBoxLayout(group);
    // The position in these arrays is the alignment value: saving writes the index of the checked
    // button, and loading uses the alignment as an index. A new order here would change what is
    // stored.
    const char* names[] = {"left", "centre", "right"};
    const char* texts[] = {"&Left", "&Centre", "&Right"};
    for (int i = 0; i < 3; ++i) {
        m_align[i] = new QRadioButton(QLatin1String(texts[i]), group);
        m_align[i]->setObjectName(QLatin1String(names[i]));
        buttons->addWidget(m_align[i]);
        // Choosing another alignment fires this twice, for the button turned off and for the one
        // turned on.
        connect(m_align[i], &QRadioButton::toggled, this, [this] { SetModified(); });
    }
    layout->addWidget(group);
    m_wordWrap = new QCheckBox(QStringLiteral("&Word wrap"), this);
    m_wordWrap->setObjectName(QStringLiteral("wordWrap"));
    m_transparent = new QCheckBox(QStringLiteral("&Transparent background"), this);
    m_transparent->setObjectName(QStringLiteral("transparent"));
    layout->addWidget(m_wordWrap);
    layout->addWidget(m_transparent);
    layout->addStretch();
    for (QCheckBox* b : {m_wordWrap, m_transparent})
        connect(b, &QCheckBox::toggled, this, [this] { SetModified(); });
}

void CTextPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The word wrap box stands for all the widgets, since OnSetPageSite makes them together.
    if (!m_wordWrap)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        auto* c = firstControl<CTextObjectCtrl>(*this);
        if (!c)
            return;
        // Without the blockers, filling the widgets would run their change handlers and mark an
        // untouched page as modified.
        const QSignalBlocker b0(m_align[0]), b1(m_align[1]), b2(m_align[2]), b3(m_wordWrap),
            b4(m_transparent), b5(m_text);
        // Equal text is left alone, because setPlainText would reset the cursor and the undo
        // history.
        if (m_text->toPlainText() != c->GetText())
            m_text->setPlainText(c->GetText());
        // The clamp keeps an alignment outside the known range from indexing past the three
        // buttons; a value that is too large checks the right one.
        m_align[std::clamp<int>(c->GetAlignment(), AlignLeft, AlignRight)]->setChecked(true);
        m_wordWrap->setChecked(c->GetWordWrap());
        m_transparent->setChecked(c->GetTransparent());
        return;
    }
    Variant text = Variant::fromString(m_text->toPlainText());
    DDP_Property(pDX, DISPID_TEXT, text);
    // Left is used when no button is checked.
    LONG alignment = AlignLeft;
    for (int i = 0; i < 3; ++i)
        if (m_align[i]->isChecked())
            alignment = i;
    Variant align = Variant::fromLong(alignment);
    DDP_Property(pDX, DISPID_ALIGNMENT, align);
    // The flags travel as the numbers 1 and 0, not as VT_BOOL.
    Variant wrap = Variant::fromLong(m_wordWrap->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_WORDWRAP, wrap);
    Variant transparent = Variant::fromLong(m_transparent->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_TRANSPARENT, transparent);
    // Comes after the page's last DDP_Property call, as it completes the transfer of the values
    // given there.
    DDP_PostProcessing(pDX);
}

// ---- Line and Fill -----------------------------------------------------------------------------

CLineFillPage::CLineFillPage() : CTevOlePpg(IDS_LINE_FILL_PAGE, 0)
{
    setObjectName(QStringLiteral("LineFillPage"));
    setWindowTitle(drawObjectsString(IDS_LINE_FILL_PAGE));
}

void CLineFillPage::OnSetPageSite()
{
    auto* form = new QFormLayout(this);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("lineWidth"));
    m_width->setRange(0, CShapeObjectCtrl::kMaxLineWidth);
    m_width->setSuffix(QStringLiteral(" pt"));
    // The text replaces the lowest value, so a width of 0 reads "Hairline" instead of "0 pt".
    m_width->setSpecialValueText(QStringLiteral("Hairline"));
    form->addRow(labelFor(QStringLiteral("Line &width:"), m_width, this), m_width);
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("lineStyle"));
    // The index of an entry is the line style stored in the object, so entries may only be added
    // at the end.
    m_style->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot")});
    form->addRow(labelFor(QStringLiteral("Line &style:"), m_style, this), m_style);
    m_lineColour = new QComboBox(this);
    m_lineColour->setObjectName(QStringLiteral("lineColour"));
    addColours(m_lineColour);
    form->addRow(labelFor(QStringLiteral("Line &colour:"), m_lineColour, this), m_lineColour);
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("direction"));
    // As with the line style, the index is the stored direction, and the order must match the
    // control's values.
    m_direction->addItems({QStringLiteral("Top left to bottom right"),
                           QStringLiteral("Bottom left to top right"), QStringLiteral("Horizontal"),
                           QStringLiteral("Vertical")});
    QLabel* directionLabel = labelFor(QStringLiteral("&Direction:"), m_direction, this);
    form->addRow(directionLabel, m_direction);
    // The label and its field are kept together so that DoDataExchange can hide the whole row for
    // shapes without a direction. The radius and fill rows work the same way.
    m_directionRows = {directionLabel, m_direction};
    m_radius = new QSpinBox(this);
    m_radius->setObjectName(QStringLiteral("cornerRadius"));
    m_radius->setRange(0, CShapeObjectCtrl::kMaxCornerRadius);
    m_radius->setSuffix(QStringLiteral(" pt"));
    QLabel* radiusLabel = labelFor(QStringLiteral("Corner &radius:"), m_radius, this);
    form->addRow(radiusLabel, m_radius);
    m_radiusRows = {radiusLabel, m_radius};
    m_fill = new QCheckBox(QStringLiteral("&Fill"), this);
    m_fill->setObjectName(QStringLiteral("fill"));
    form->addRow(QString(), m_fill);
    m_fillColour = new QComboBox(this);
    m_fillColour->setObjectName(QStringLiteral("fillColour"));
    addColours(m_fillColour);
    QLabel* fillLabel = labelFor(QStringLiteral("Fill c&olour:"), m_fillColour, this);
    form->addRow(fillLabel, m_fillColour);
    m_fillRows = {m_fill, fillLabel, m_fillColour};
    connect(m_width, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    connect(m_radius, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    for (QComboBox* box : {m_style, m_lineColour, m_direction, m_fillColour})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    // The colour can be chosen only while the fill is on. This handler is blocked during a load,
    // so DoDataExchange sets the enabled state itself.
    connect(m_fill, &QCheckBox::toggled, this, [this](bool on) {
        m_fillColour->setEnabled(on);
        SetModified();
    });
}

void CLineFillPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_width)
        OnSetPageSite();
    // Fetched before the direction is known, because saving needs the shape's kind as well, to
    // decide which properties apply.
    auto* c = firstControl<CShapeObjectCtrl>(*this);
    if (!pDX->m_bSaveAndValidate) {
        if (!c)
            return;
        // Only what the kind has is shown.
        for (QWidget* w : m_directionRows)
            w->setVisible(c->kind() == ShapeKind::Line);
        for (QWidget* w : m_radiusRows)
            w->setVisible(c->kind() == ShapeKind::RoundRect);
        for (QWidget* w : m_fillRows)
            w->setVisible(c->kind() != ShapeKind::Line);
        // Covers every widget set below, so that loading does not mark the page modified.
        const QSignalBlocker b0(m_width), b1(m_style), b2(m_lineColour), b3(m_fill), b4(m_fillColour),
            b5(m_direction), b6(m_radius);
        m_width->setValue(c->GetLineWidth());
        m_style->setCurrentIndex(c->GetLineStyle());
        showColour(m_lineColour, OLE_COLOR(c->GetLineColor()));
        m_fill->setChecked(c->GetFilled());
        m_fillColour->setEnabled(c->GetFilled());
        showColour(m_fillColour, OLE_COLOR(c->GetFillColor()));
        m_direction->setCurrentIndex(c->GetDirection());
        m_radius->setValue(c->GetCornerRadius());
        return;
    }
    // Pairs each property with its widget's value and with whether the shape has it. A line writes
    // 4 of the 7, a round rectangle 6, and another shape, such as a plain rectangle, 5. Without a
    // shape control only the three pen properties are written. The hidden widgets still hold
    // values, so this test is what keeps them out of the object.
    const struct {
        DISPID id;
        LONG value;
        bool applies;
    } values[] = {
        {DISPID_LINEWIDTH, m_width->value(), true},
        {DISPID_LINESTYLE, m_style->currentIndex(), true},
        {DISPID_LINECOLOR, chosenColour(m_lineColour), true},
        {DISPID_FILLED, m_fill->isChecked() ? TRUE : FALSE, c && c->kind() != ShapeKind::Line},
        {DISPID_FILLCOLOR, chosenColour(m_fillColour), c && c->kind() != ShapeKind::Line},
        {DISPID_DIRECTION, m_direction->currentIndex(), c && c->kind() == ShapeKind::Line},
        {DISPID_CORNERRADIUS, m_radius->value(), c && c->kind() == ShapeKind::RoundRect},
    };
    for (const auto& v : values)
        if (v.applies) {
            Variant value = Variant::fromLong(v.value);
            DDP_Property(pDX, v.id, value);
        }
    DDP_PostProcessing(pDX);
}

// ---- Position ----------------------------------------------------------------------------------

namespace {

constexpr int kDecimals = 3;
// Counts the sign, separator and decimals too: 12345678.125 just fits. The limit also cuts text
// that the page sets itself.
constexpr int kMaxChars = 12;

} // namespace

CPositionPage::CPositionPage() : CTevOlePpg(IDS_POSITION_PAGE, 0)
{
    setObjectName(QStringLiteral("PositionPage"));
    setWindowTitle(drawObjectsString(IDS_POSITION_PAGE));
}

void CPositionPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    m_printEvery = new QCheckBox(QStringLiteral("&Print on every page"), this);
    m_printEvery->setObjectName(QStringLiteral("printEvery"));
    layout->addWidget(m_printEvery);
    auto* group = new QGroupBox(QStringLiteral("Position and size"), this);
    auto* form = new QFormLayout(group);
    // The edit is held as a reference to the member pointer, so the loop below both creates each
    // field and stores it in the page.
    const struct {
        CIntlEdit*& edit;
        const char* label;
        const char* name;
    } edits[] = {{m_left, "&Left:", "left"},
                 {m_top, "T&op:", "top"},
                 {m_width, "&Width:", "width"},
                 {m_height, "&Height:", "height"}};
    for (const auto& e : edits) {
        e.edit = new CIntlEdit(group);
        e.edit->setObjectName(QLatin1String(e.name));
        e.edit->setMaxLength(kMaxChars);
        e.edit->SetNumSigDigits(kDecimals);
        auto* row = new QHBoxLayout;
        row->addWidget(e.edit, 1);
        auto* unit = new QLabel(group);
        // Left empty here; showValues fills in the unit's name, which comes from the control.
        m_units << unit;
        row->addWidget(unit);
        form->addRow(labelFor(QLatin1String(e.label), e.edit, group), row);
        // Setting the text from code fires this as well, so the flag that showValues raises
        // decides whether the change counts as the user's.
        connect(e.edit, &QLineEdit::textChanged, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
    }
    layout->addWidget(group);
    layout->addStretch();
    connect(m_printEvery, &QCheckBox::toggled, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

// asprintf writes a point and a plain minus; both are then replaced by the edit's own signs, so
// that GetFloat can read the text back. With a comma as separator, -1.5 becomes "-1,500".
QString CPositionPage::format(const CIntlEdit* edit, double value) const
{
    QString t = QString::asprintf("%.*f", kDecimals, value);
    return t.replace(QLatin1Char('.'), edit->DecimalSeparator())
        .replace(QLatin1Char('-'), edit->NegativeSign());
}

void CPositionPage::refuse(TevUtil::CDataExchange* pDX, UINT message, CIntlEdit* edit)
{
    TevUtil::Message m;
    m.text = drawObjectsString(message);
    m.caption = drawObjectsString(IDS_POSITION_PAGE);
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.id = message;
    m.parent = this;
    TevUtil::messageService().show(m);
    edit->setFocus();
    edit->selectAll();
    // Has to come before Fail, which does not return. The page stays marked as modified, since the
    // refused values have not reached the object.
    SetModified();
    pDX->Fail();
}

// Fills the page from the link pane control, on loading and again after a save. Without such a
// control it leaves the widgets and the remembered page size as they are.
void CPositionPage::showValues()
{
    auto* c = firstControl<CDefaultLinkPaneCtrl>(*this);
    if (!c)
        return;
    // Raised only after the early return, so that it cannot stay set and silence later edits.
    m_exchanging = true;
    m_printEvery->setChecked(c->GetPrintEvery());
    const struct {
        CIntlEdit* edit;
        double value;
    } values[] = {
        {m_left, c->GetLeft()}, {m_top, c->GetTop()}, {m_width, c->GetWidth()}, {m_height, c->GetHeight()}};
    for (const auto& v : values) {
        v.edit->setText(format(v.edit, v.value));
        // Saving writes only edits with this mark, so it has to be off for each value that came
        // from the object.
        v.edit->setModified(false);
        // The enabled state is also what the save later reads to decide whether place and size are
        // checked and written at all.
        v.edit->setEnabled(c->GetSizeMoveEnabled());
    }
    for (QLabel* unit : m_units)
        unit->setText(c->unitName());
    // Remembered for the range checks in DoDataExchange, in the same unit as the values shown.
    m_pageWidth = c->GetPageWidth();
    m_pageHeight = c->GetPageHeight();
    m_exchanging = false;
}

void CPositionPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_width)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        showValues();
        return;
    }
    // Checked first: a refusal leaves nothing queued for the object.
    const bool positions = m_width->isEnabled();
    double left = 0, top = 0, width = 0, height = 0;
    const struct {
        CIntlEdit* edit;
        double& value;
        DISPID id;
    } values[] = {{m_left, left, DISPID_LEFT},
                  {m_top, top, DISPID_TOP},
                  {m_width, width, DISPID_WIDTH},
                  {m_height, height, DISPID_HEIGHT}};
    // When the object may not be moved or sized, the four numbers stay 0 and are neither checked
    // nor written.
    if (positions) {
        // refuse does not return, so the user is told of one bad field at a time, and the
        // comparisons below run only once all four values have been read.
        for (const auto& v : values)
            if (!v.edit->GetFloat(v.value))
                refuse(pDX, IDS_NOT_A_NUMBER, v.edit);
        if (left < 0)
            refuse(pDX, IDS_NEGATIVE_POSITION, m_left);
        if (top < 0)
            refuse(pDX, IDS_NEGATIVE_POSITION, m_top);
        // A position may be 0, but a size may not.
        if (width <= 0)
            refuse(pDX, IDS_NOT_POSITIVE, m_width);
        if (height <= 0)
            refuse(pDX, IDS_NOT_POSITIVE, m_height);
        // Only the object's left edge is compared with the page's width: on a page 8.5 wide, 8.499
        // passes and 8.5 is refused.
        if (left >= m_pageWidth)
            refuse(pDX, IDS_OUTSIDE_PAGE, m_left);
        if (top >= m_pageHeight)
            refuse(pDX, IDS_OUTSIDE_PAGE, m_top);
    }
    Variant printEvery = Variant::fromLong(m_printEvery->isChecked() ? TRUE : FALSE);
    // Written even when place and size are locked, and whether or not it was changed.
    DDP_Property(pDX, DISPID_PRINTEVERY, printEvery);
    // Only what the user typed: a value shown rounded to three decimals stays as it was.
    for (const auto& v : values)
        if (positions && v.edit->isModified()) {
            // An object at 2.0004 shows 2.000; writing that back on each save would shift it
            // although nobody had touched the field.
            Variant value = Variant::fromDouble(v.value);
            DDP_Property(pDX, v.id, value);
        }
    DDP_PostProcessing(pDX);
    // This also clears the modified marks, so the next save does not write the same entries again.
    showValues(); // as the object took them, in three decimals
}

} // namespace DrawObjects
