/*
 * Builds property pages that edit the font, the colours and the pictures of the controls in
 * controls(), and registers a class factory for each page. DoDataExchange runs both ways: loading
 * fills the widgets from the first control, saving passes the edits on through the DDP_ calls and
 * ends with DDP_PostProcessing. The font page reads its widgets only on saving, while the colour
 * and picture pages collect edits per DISPID in m_changed, which loading empties. OnSetPageSite
 * builds the widgets; DoDataExchange calls it itself when they do not exist yet.
 */
#include "Common/TevOcx/StockPages.h"

#include "Common/TevUI/SysColors.h"
#include "Platform/Com/Activation.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace TevOcx {

using Platform::Com::Variant;

namespace {

template <class Page>
using PageFactory = Platform::Com::ClassFactory<Page>;

// The system colours the colour page offers, by their index.
struct SysColorName {
    int index;
    const char* name;
};
// The macro only marks the names for translation, since a constant table cannot be translated in
// place. CStockColorPage::OnSetPageSite looks them up under the same context, "TevOcx"; a
// different context there would leave them untranslated. The order here is the order in the combo
// box.
constexpr SysColorName kSysColors[] = {
    {COLOR_WINDOW, QT_TRANSLATE_NOOP("TevOcx", "Window Background")},
    {COLOR_WINDOWTEXT, QT_TRANSLATE_NOOP("TevOcx", "Window Text")},
    {COLOR_BTNFACE, QT_TRANSLATE_NOOP("TevOcx", "Button Face")},
    {COLOR_BTNTEXT, QT_TRANSLATE_NOOP("TevOcx", "Button Text")},
    {COLOR_HIGHLIGHT, QT_TRANSLATE_NOOP("TevOcx", "Highlight")},
    {COLOR_HIGHLIGHTTEXT, QT_TRANSLATE_NOOP("TevOcx", "Highlighted Text")},
    {COLOR_GRAYTEXT, QT_TRANSLATE_NOOP("TevOcx", "Disabled Text")},
    {COLOR_WINDOWFRAME, QT_TRANSLATE_NOOP("TevOcx", "Window Frame")},
};

} // namespace

HRESULT RegisterStockPages()
{
    // Set only after all the registrations succeeded: later calls then return at once, while after
    // a failure the next call tries again from the first page.
    static bool done = false;
    if (done)
        return S_OK;
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_StockFontPage, new PageFactory<CStockFontPage>, &cookie);
    if (SUCCEEDED(hr))
        hr = CoRegisterClassObject(CLSID_StockColorPage, new PageFactory<CStockColorPage>, &cookie);
    if (SUCCEEDED(hr))
        hr = CoRegisterClassObject(CLSID_StockPicturePage, new PageFactory<CStockPicturePage>, &cookie);
    done = SUCCEEDED(hr);
    return hr;
}

// ---- Font -------------------------------------------------------------------------------------

CStockFontPage::CStockFontPage() : CTevOlePpg(0, 0)
{
    setWindowTitle(tr("Font"));
}

void CStockFontPage::OnSetPageSite()
{
    auto* form = new QFormLayout(this);
    m_face = new QFontComboBox(this); // the installed families
    m_face->setObjectName(QStringLiteral("face"));
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("size"));
    m_size->setRange(1, 512);
    m_bold = new QCheckBox(tr("&Bold"), this);
    m_bold->setObjectName(QStringLiteral("bold"));
    m_italic = new QCheckBox(tr("&Italic"), this);
    m_italic->setObjectName(QStringLiteral("italic"));
    m_underline = new QCheckBox(tr("&Underline"), this);
    m_underline->setObjectName(QStringLiteral("underline"));
    m_strike = new QCheckBox(tr("Stri&keout"), this);
    m_strike->setObjectName(QStringLiteral("strikeout"));
    form->addRow(tr("&Font:"), m_face);
    form->addRow(tr("&Size:"), m_size);
    for (QCheckBox* b : {m_bold, m_italic, m_underline, m_strike}) {
        form->addRow(QString(), b);
        connect(b, &QCheckBox::toggled, this, [this] { SetModified(); });
    }
    connect(m_face, &QFontComboBox::currentFontChanged, this, [this] { SetModified(); });
    connect(m_size, &QSpinBox::valueChanged, this, [this] { SetModified(); });
}

void CStockFontPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The exchange may come before the page has its site; the null widget pointer tells that
    // nothing has been built yet.
    if (!m_face)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        const QList<CTevOleControl*> list = controls();
        if (list.isEmpty())
            return;
        const QFont f = list.first()->GetControlFont();
        // Without the blockers, setting the widgets below would run the SetModified connections
        // and a freshly loaded page would count as edited.
        const QSignalBlocker b1(m_face), b2(m_size), b3(m_bold), b4(m_italic), b5(m_underline), b6(m_strike);
        // A face that is not installed shows as the one it is drawn with; the control keeps its
        // own face unless the user picks another.
        m_loadedFace = f.family();
        m_shownFace = QFontInfo(f).family();
        m_face->setCurrentFont(QFont(m_shownFace));
        m_face->setEditText(m_shownFace);
        // pointSize() is -1 for a font sized in pixels; the spin box starts at 1.
        m_size->setValue(qMax(1, f.pointSize()));
        // The box has two states for the whole range of weights: Medium shows unticked, DemiBold
        // and anything heavier ticked.
        m_bold->setChecked(f.weight() >= QFont::DemiBold);
        m_italic->setChecked(f.italic());
        m_underline->setChecked(f.underline());
        m_strike->setChecked(f.strikeOut());
        return;
    }
    // The combo box is editable, so the typed text comes first; an emptied field falls back to the
    // family last selected.
    QString face = m_face->currentText().isEmpty() ? m_face->currentFont().family() : m_face->currentText();
    // An unchanged text means the face was not edited. If the control asks for face A and the page
    // shows B in its place, saving with B still in the field writes A, and only a third name C
    // replaces it.
    if (face == m_shownFace && !m_loadedFace.isEmpty())
        face = m_loadedFace;
    QFont font(face);
    font.setPointSize(m_size->value());
    font.setWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strike->isChecked());
    // The font is captured by value, so the queued step does not depend on this call's locals. It
    // is handed an object and must find the control behind it; an object that is no control of
    // this suite answers E_NOINTERFACE.
    DDP_Queue(pDX, [font](IUnknown* object) -> HRESULT {
        CTevOleControl* c = CTevOleControl::FromUnknown(object);
        if (!c)
            return E_NOINTERFACE;
        // SetControlFont returns early for an equal font, so a control that already has this one
        // is not marked modified.
        c->SetControlFont(font);
        return S_OK;
    });
    DDP_PostProcessing(pDX);
}

// ---- Colours ----------------------------------------------------------------------------------

CStockColorPage::CStockColorPage() : CTevOlePpg(0, 0)
{
    setWindowTitle(tr("Colors"));
}

void CStockColorPage::OnSetPageSite()
{
    auto* form = new QFormLayout(this);
    m_property = new QComboBox(this);
    m_property->setObjectName(QStringLiteral("property"));
    m_system = new QComboBox(this);
    m_system->setObjectName(QStringLiteral("systemColor"));
    // The invalid QVariant marks the row that stands for no system colour; takeInput tells it from
    // the others with isValid().
    m_system->addItem(tr("(RGB value)"), QVariant());
    // Each row carries the complete OLE colour, so index 5 is stored as 0x80000005. It is kept as
    // uint because showProperty searches for it with a uint.
    for (const SysColorName& c : kSysColors)
        m_system->addItem(QCoreApplication::translate("TevOcx", c.name), 0x80000000u | uint(c.index));
    m_rgb = new QLineEdit(this);
    m_rgb->setObjectName(QStringLiteral("rgb"));
    m_rgb->setPlaceholderText(QStringLiteral("#rrggbb"));
    m_swatch = new QFrame(this);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_swatch->setMinimumSize(48, 24);
    m_swatch->setAutoFillBackground(true);
    auto* choose = new QPushButton(tr("C&hoose..."), this);
    choose->setObjectName(QStringLiteral("choose"));
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_rgb, 1);
    colourRow->addWidget(m_swatch);
    colourRow->addWidget(choose);
    form->addRow(tr("&Property:"), m_property);
    form->addRow(tr("S&ystem color:"), m_system);
    form->addRow(tr("&Color:"), colourRow);
    // A row whose field is a layout gets no buddy by itself, so the label's shortcut is pointed at
    // the edit field here.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(colourRow)))
        label->setBuddy(m_rgb);
    // The connections come last: adding the first row to m_system above changes its current index,
    // which would otherwise call takeInput before the remaining widgets exist.
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
    connect(m_system, &QComboBox::currentIndexChanged, this, [this] { takeInput(); });
    connect(m_rgb, &QLineEdit::editingFinished, this, [this] { takeInput(); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseColor(); });
}

void CStockColorPage::chooseColor()
{
    if (!m_property || m_property->currentIndex() < 0)
        return;
    const DISPID id = m_property->currentData().toInt();
    // The dialog starts from the plain colour a system colour stands for. Accepting it stores an
    // RGB value, so the property no longer follows the system colour.
    const QColor chosen =
        QColorDialog::getColor(TranslateColor(color(id)), this, m_property->currentText());
    // A cancelled dialog returns an invalid colour, and the property stays as it is.
    if (chosen.isValid())
        setColor(id, OleColorFromQColor(chosen));
}

OLE_COLOR CStockColorPage::color(DISPID id) const
{
    // A property without a readable value has no entry and counts as 0, which is black.
    const auto it = m_values.find(id);
    return it == m_values.end() ? 0 : it->second;
}

void CStockColorPage::setColor(DISPID id, OLE_COLOR value)
{
    // The value is stored before showProperty reads it back. The display follows the property
    // selected in the combo box, so setting another id records the change without altering what is
    // shown.
    m_values[id] = value;
    m_changed[id] = true;
    SetModified();
    showProperty();
}

void CStockColorPage::showProperty()
{
    if (!m_property || m_property->currentIndex() < 0)
        return;
    const DISPID id = m_property->currentData().toInt();
    const OLE_COLOR c = color(id);
    // Setting the combo box below emits currentIndexChanged, which leads to takeInput. The flag
    // makes that return, otherwise merely showing a property would store it again as an edit.
    m_updating = true;
    // Row 0 is the RGB row. A system colour that is not in the table gives -1 and also falls back
    // to row 0; its text field then stays empty and only the swatch shows the colour.
    const int sys = (c & 0x80000000u) ? m_system->findData(uint(c)) : 0;
    m_system->setCurrentIndex(sys < 0 ? 0 : sys);
    m_rgb->setText((c & 0x80000000u) ? QString() : TranslateColor(c).name());
    QPalette swatch = m_swatch->palette();
    swatch.setColor(QPalette::Window, TranslateColor(c));
    m_swatch->setPalette(swatch);
    m_updating = false;
}

void CStockColorPage::takeInput()
{
    if (m_updating || m_property->currentIndex() < 0)
        return;
    const DISPID id = m_property->currentData().toInt();
    // A chosen system colour takes precedence over the text field; typed text counts only while
    // the RGB row is selected.
    if (m_system->currentData().isValid()) {
        setColor(id, OLE_COLOR(m_system->currentData().toUInt()));
        return;
    }
    // Text that QColor cannot parse, an empty field included, changes nothing. So an unlisted
    // system colour survives when the user leaves the empty field. "#ff0000" is red and becomes
    // 0x000000FF, as an OLE colour keeps red in the low byte.
    const QColor c(m_rgb->text().trimmed());
    if (c.isValid())
        setColor(id, OleColorFromQColor(c));
}

void CStockColorPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_property)
        OnSetPageSite();
    const QList<CTevOleControl*> list = controls();
    if (!pDX->m_bSaveAndValidate) {
        m_values.clear();
        m_changed.clear();
        // Clearing and refilling the list would emit currentIndexChanged and call showProperty
        // before the values are read; it is called once after the loop instead.
        const QSignalBlocker block(m_property);
        m_property->clear();
        if (!list.isEmpty()) {
            for (const auto& p : list.first()->GetColorProperties()) {
                // The id travels as a signed int and is read back with toInt(), since dispatch ids
                // can be negative.
                m_property->addItem(p.caption.isEmpty() ? p.name : p.caption, int(p.id));
                Variant v;
                DDP_Property(pDX, p.id, v);
                Variant l;
                // A value that does not convert to a long gets no entry. The property stays in the
                // list and can still be set, but is not written unless the user changes it.
                if (SUCCEEDED(VariantChangeType(&l, &v, 0, VT_I4)))
                    m_values[p.id] = OLE_COLOR(l.lVal);
            }
        }
        showProperty();
        return;
    }
    // Only properties the user touched are written, so the others keep their values on every
    // control, even where the controls differ.
    for (const auto& [id, changed] : m_changed) {
        if (!changed)
            continue;
        // The cast keeps the bits: a system colour such as 0x80000005 becomes a negative long, and
        // the cast back to OLE_COLOR restores it.
        Variant v = Variant::fromLong(LONG(m_values[id]));
        DDP_Property(pDX, id, v);
    }
    DDP_PostProcessing(pDX);
    // Cleared last, so an exception leaving the calls above keeps the edits marked as pending.
    m_changed.clear();
}

// ---- Pictures ---------------------------------------------------------------------------------

CStockPicturePage::CStockPicturePage() : CTevOlePpg(0, 0)
{
    setWindowTitle(tr("Pictures"));
}

void CStockPicturePage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    m_property = new QComboBox(this);
    m_property->setObjectName(QStringLiteral("property"));
    auto* propertyLabel = new QLabel(tr("&Property:"), this);
    propertyLabel->setBuddy(m_property);
    // The preview stands in a sunken frame, a margin inside it, so an empty picture still shows
    // where it goes.
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_preview->setMinimumSize(104, 104);
    m_preview->setMargin(4);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setBackgroundRole(QPalette::Base);
    m_preview->setAutoFillBackground(true);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    auto* clear = new QPushButton(tr("C&lear"), this);
    clear->setObjectName(QStringLiteral("clear"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(propertyLabel);
    top->addWidget(m_property, 1);
    layout->addLayout(top);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Load Picture"), QString(), tr("Images (*.png *.bmp *.jpg *.jpeg *.gif *.svg)"));
        if (!path.isEmpty())
            loadPicture(path);
    });
    connect(clear, &QPushButton::clicked, this, [this] { clearPicture(); });
}

bool CStockPicturePage::loadPicture(const QString& path)
{
    if (!m_property || m_property->currentIndex() < 0)
        return false;
    // The file is decoded before anything is stored, so an unreadable one leaves the current
    // picture and the modified state alone.
    QImage image(path);
    if (image.isNull())
        return false;
    m_changed[m_property->currentData().toInt()] = image;
    SetModified();
    showProperty();
    return true;
}

void CStockPicturePage::clearPicture()
{
    if (!m_property || m_property->currentIndex() < 0)
        return;
    // A null image is an entry of its own and means "remove the picture"; no entry means "not
    // edited".
    m_changed[m_property->currentData().toInt()] = QImage();
    SetModified();
    showProperty();
}

void CStockPicturePage::showProperty()
{
    if (!m_preview)
        return;
    QImage image;
    if (m_property->currentIndex() >= 0) {
        const DISPID id = m_property->currentData().toInt();
        const auto it = m_changed.find(id);
        // A pending edit wins over the control's picture, even when it is null, so a cleared
        // picture shows as empty before it is applied.
        if (it != m_changed.end())
            image = it->second;
        else if (const QList<CTevOleControl*> list = controls(); !list.isEmpty())
            image = list.first()->GetPictureProperty(id);
    }
    // The picture is fitted to the label's minimum size, not its current one, so it does not grow
    // with the page. A contents area of 300 by 200 is cut to 104 by 104, and the margin of 4 on
    // each side leaves 96 by 96. An image of 400 by 200 then shows as 96 by 48, and a smaller one
    // is enlarged.
    const QSize room = m_preview->contentsRect().size().boundedTo(m_preview->minimumSize()) -
                       QSize(2 * m_preview->margin(), 2 * m_preview->margin());
    m_preview->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image.scaled(room.expandedTo(QSize(1, 1)),
                                                                          Qt::KeepAspectRatio)));
}

void CStockPicturePage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_property)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        m_changed.clear();
        // Filling the list must not call showProperty for each change of the index; it runs once
        // below.
        const QSignalBlocker block(m_property);
        m_property->clear();
        if (const QList<CTevOleControl*> list = controls(); !list.isEmpty())
            for (const auto& p : list.first()->GetPictureProperties())
                m_property->addItem(p.caption.isEmpty() ? p.name : p.caption, int(p.id));
        showProperty();
        return;
    }
    for (const auto& [id, image] : m_changed) {
        // Copies for the lambda to capture, so the queued step holds its own id and image and does
        // not refer to m_changed, which is emptied below.
        const DISPID dispid = id;
        const QImage picture = image;
        DDP_Queue(pDX, [dispid, picture](IUnknown* object) -> HRESULT {
            // An object that is no control and a control that refuses the picture end alike, in an
            // error that names the property. A null picture is passed on too and asks the control
            // to drop its own.
            CTevOleControl* c = CTevOleControl::FromUnknown(object);
            if (!c || !c->SetPictureProperty(dispid, picture))
                throw PropertyPutError(CTL_E_SETNOTSUPPORTED, dispid);
            return S_OK;
        });
    }
    DDP_PostProcessing(pDX);
    m_changed.clear();
}

} // namespace TevOcx
