/*
 * Lets the user type a colour as red, green and blue or as hue, saturation and luminance, and
 * keeps both sets of fields and the sample in step. An edit in one set runs FromRgb or FromHsl,
 * which rewrites the other set. The red, green and blue fields are the ones that count: the sample
 * and the colorAdded signal both read them through RgbFieldsColor. m_updating keeps one conversion
 * from starting another.
 */
#include "Spectro/PhotometricsComponents/GraphWin/ColorDialog.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace GraphWin;

namespace {

QString text(int id)
{
    return dialogText(IDD_COLOR_DIALOG, id);
}

// The leading decimal integer of a text (as C reads one); 0 when there is none.
long leadingInteger(const QString& t)
{
    const QString s = t.trimmed();
    qsizetype end = 0;
    if (end < s.size() && (s[end] == u'-' || s[end] == u'+'))
        ++end;
    while (end < s.size() && s[end].isDigit())
        ++end;
    // Stays false for an empty text, a lone sign or a number too large for a long, and the result
    // is then 0. "12abc" gives 12.
    bool ok = false;
    const long value = s.left(end).toLong(&ok);
    return ok ? value : 0;
}

} // namespace

CmyColorDialog::CmyColorDialog(COLORREF initial, DWORD flags, QWidget* parentPage)
    : CCSHelpDialog(IDD_COLOR_DIALOG, parentPage), m_initial(initial), m_flags(flags)
{
    setWindowTitle(text(0));
    auto* layout = new QGridLayout(this);
    m_sample = withId(new QFrame(this), IDC_SAMPLE);
    m_sample->setFrameShape(QFrame::Box);
    m_sample->setMinimumSize(60, 40);
    m_sample->setAutoFillBackground(true);
    layout->addWidget(m_sample, 0, 0, 3, 1);
    layout->addWidget(withId(new QLabel(text(730), this), 730), 3, 0);
    const int ids[6] = {IDC_HUE, IDC_SAT, IDC_LUM, IDC_RED, IDC_GREEN, IDC_BLUE};
    // The first three fields go to columns 1 and 2, the others to 3 and 4: i = 4 (green) lands in
    // row 1, with label 727.
    for (int i = 0; i < 6; ++i) {
        auto* edit = withId(new QLineEdit(this), ids[i]);
        edit->setMaxLength(10);
        edit->setMaximumWidth(60);
        auto* l = withId(new QLabel(text(723 + i), this), 723 + i);
        l->setBuddy(edit);
        const int column = i < 3 ? 1 : 3;
        layout->addWidget(l, i % 3, column);
        layout->addWidget(edit, i % 3, column + 1);
        // textEdited comes from typing only, not from setText.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { i < 3 ? FromHsl() : FromRgb(); });
    }
    auto* buttons = new QHBoxLayout;
    auto* add = withId(new QPushButton(text(IDC_ADD), this), IDC_ADD);
    auto* close = withId(new QPushButton(text(IDOK), this), IDOK);
    add->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons, 4, 0, 1, 5);
    connect(add, &QPushButton::clicked, this, [this] { OnAddColor(); });
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
}

QLineEdit* CmyColorDialog::field(int id) const
{
    return dialogItem<QLineEdit>(this, id);
}

BOOL CmyColorDialog::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    const QColor c = ToQColor(m_initial);
    field(IDC_RED)->setText(QString::number(c.red()));
    field(IDC_GREEN)->setText(QString::number(c.green()));
    field(IDC_BLUE)->setText(QString::number(c.blue()));
    // Called by hand because setText above does not trigger it; it fills the other three fields
    // and the sample.
    FromRgb();
    field(IDC_RED)->setFocus();
    // FALSE is the MFC way to say that the focus has already been set.
    return FALSE;
}

COLORREF CmyColorDialog::RgbFieldsColor() const
{
    // Keeps the low eight bits instead of clamping: 256 gives 0, 300 gives 44 and -1 gives 255.
    // Red is the lowest byte, blue the highest of the three.
    const auto component = [this](int id) { return COLORREF(leadingInteger(field(id)->text()) & 0xFF); };
    return component(IDC_RED) | (component(IDC_GREEN) << 8) | (component(IDC_BLUE) << 16);
}

void CmyColorDialog::OnAddColor()
{
    Q_EMIT colorAdded(quint32(RgbFieldsColor()));
}

void CmyColorDialog::ShowSample()
{
    QPalette pal = m_sample->palette();
    // The Window role is what the frame's automatic background fill uses.
    pal.setColor(QPalette::Window, ToQColor(RgbFieldsColor()));
    m_sample->setPalette(pal);
}

void CmyColorDialog::FromRgb()
{
    if (m_updating)
        return;
    m_updating = true;
    // Hue, saturation and luminance on the 0..240 scale of the standard colour dialog.
    const QColor c = ToQColor(RgbFieldsColor());
    // QColor gives a grey the hue -1, which is shown as 160. Pure green, hue 120, becomes 80. The
    // typed fields are not rewritten, so a red of 300 stays visible although it counts as 44.
    const int hue = c.hslHue() < 0 ? 160 : c.hslHue() * 240 / 360;
    field(IDC_HUE)->setText(QString::number(hue));
    field(IDC_SAT)->setText(QString::number(c.hslSaturation() * 240 / 255));
    field(IDC_LUM)->setText(QString::number(c.lightness() * 240 / 255));
    ShowSample();
    m_updating = false;
}

void CmyColorDialog::FromHsl()
{
    if (m_updating)
        return;
    m_updating = true;
    const auto scaled = [this](int id, int top) {
        // Unlike the red, green and blue fields, these are clamped to 0..240 before scaling: a
        // saturation of 160 gives 170.
        return int(std::clamp<long>(leadingInteger(field(id)->text()), 0, 240) * top / 240);
    };
    // A hue of 240 scales to 360, outside the 0..359 that QColor accepts, so it is held at 359.
    const QColor c =
        QColor::fromHsl(std::min(359, scaled(IDC_HUE, 360)), scaled(IDC_SAT, 255), scaled(IDC_LUM, 255));
    field(IDC_RED)->setText(QString::number(c.red()));
    field(IDC_GREEN)->setText(QString::number(c.green()));
    field(IDC_BLUE)->setText(QString::number(c.blue()));
    ShowSample();
    m_updating = false;
}
