/*
 * Builds the two property pages of the picture control and moves values between their widgets and
 * the selected controls. DoDataExchange works both ways: it fills the widgets from the first
 * control, or sends their values out through DDP_Property. Not everything waits for that exchange,
 * though: a chosen file is loaded into the control at once, and each width step is applied at
 * once. Filling the widgets must not look like a user's edit, so each page silences its change
 * handlers meanwhile.
 */
#include "Report/Picture/PicturePages.h"

#include "Report/Picture/PictureCtrl.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Picture {

using Platform::Com::Variant;

namespace {

// Gives null when nothing is selected or when the first control is not a picture; later ones are
// not tried.
CPictureCtrl* firstPicture(const TevOcx::CTevOlePpg& page)
{
    const QList<TevOcx::CTevOleControl*> list = page.controls();
    return list.isEmpty() ? nullptr : qobject_cast<CPictureCtrl*>(list.first());
}

} // namespace

// ---- Image -------------------------------------------------------------------------------------

CPictureImagePage::CPictureImagePage() : CTevOlePpg(104, 0)
{
    setObjectName(QStringLiteral("PictureImagePage"));
    setWindowTitle(pictureString(IDS_IMAGE_PAGE));
    // Held as a replaceable function, so the dialog can be swapped for another source of paths. An
    // empty result means that nothing was chosen.
    chooseFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
}

void CPictureImagePage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Name:"), this));
    m_name = new QLabel(QStringLiteral("Empty Name"), this);
    m_name->setObjectName(QStringLiteral("name"));
    row->addWidget(m_name, 1);
    m_load = new QPushButton(QStringLiteral("&Load..."), this);
    m_load->setObjectName(QStringLiteral("load"));
    row->addWidget(m_load);
    layout->addLayout(row);
    // The radio buttons share this box as their parent, which makes them exclude each other.
    auto* size = new QGroupBox(QStringLiteral("Size"), this);
    auto* sizes = new QVBoxLayout(size);
    m_original = new QRadioButton(QStringLiteral("&Original"), size);
    m_original->setObjectName(QStringLiteral("original"));
    m_fit = new QRadioButton(QStringLiteral("&Fit To Frame"), size);
    m_fit->setObjectName(QStringLiteral("fit"));
    sizes->addWidget(m_original);
    sizes->addWidget(m_fit);
    layout->addWidget(size);
    layout->addStretch();
    connect(m_load, &QPushButton::clicked, this, [this] { load(); });
    for (QRadioButton* b : {m_original, m_fit})
        connect(b, &QRadioButton::toggled, this, [this] { SetModified(); });
}

void CPictureImagePage::load()
{
    CPictureCtrl* c = firstPicture(*this);
    if (!c)
        return;
    const QString path = chooseFile(this, pictureString(IDS_FILE_FILTER));
    if (path.isEmpty())
        return;
    // LoadImage shows its own messages for unsupported and unreadable files, so a failure just
    // leaves the label and m_nameChanged alone.
    if (!c->LoadImage(path.toUtf8().constData()))
        return;
    m_name->setText(path);
    // The first control already has the picture, but its name is still to be sent; the flag
    // carries that over to the next saving exchange.
    m_nameChanged = true;
    SetModified();
}

void CPictureImagePage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // A null label means the widgets do not exist yet, so they are built before either direction
    // uses them.
    if (!m_name)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        CPictureCtrl* c = firstPicture(*this);
        if (!c)
            return;
        // Without the blockers, setChecked would fire toggled and mark the page modified merely
        // for being filled.
        const QSignalBlocker b1(m_original), b2(m_fit);
        (c->GetFrameSizing() == 0 ? m_original : m_fit)->setChecked(true);
        m_name->setText(c->GetImageName());
        m_nameChanged = false;
        return;
    }
    Variant sizing = Variant::fromLong(m_original->isChecked() ? 0 : 1);
    DDP_Property(pDX, DISPID_FRAMESIZING, sizing);
    // The name is sent only after a file was loaded here, so applying a new sizing alone does not
    // rename the picture.
    if (m_nameChanged) {
        Variant name = Variant::fromString(m_name->text());
        DDP_Property(pDX, DISPID_IMAGENAME, name);
    }
    DDP_PostProcessing(pDX);
    m_nameChanged = false;
}

// ---- Styles ------------------------------------------------------------------------------------

CPictureStylesPage::CPictureStylesPage() : CTevOlePpg(201, 0)
{
    setObjectName(QStringLiteral("PictureStylesPage"));
    setWindowTitle(pictureString(IDS_STYLES_PAGE));
}

void CPictureStylesPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    m_frame = new QCheckBox(QStringLiteral("&Frame"), this);
    m_frame->setObjectName(QStringLiteral("frame"));
    layout->addWidget(m_frame);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Width"), this);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("width"));
    // The spin box clamps what it is given: a control with a width of 30 shows 20, and a saving
    // exchange then sends 20.
    m_width->setRange(0, 20);
    label->setBuddy(m_width);
    row->addWidget(label);
    row->addWidget(m_width);
    row->addWidget(new QLabel(QStringLiteral("Points"), this));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_frame, &QCheckBox::toggled, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
    // Each step of the width applies at once.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int points) {
        if (m_exchanging)
            return;
        // Goes to every selected picture, not just the first, and skips controls of other kinds.
        // SetFrameWidth marks each changed one as modified.
        for (TevOcx::CTevOleControl* c : controls())
            if (auto* picture = qobject_cast<CPictureCtrl*>(c))
                picture->SetFrameWidth(SHORT(points));
    });
}

void CPictureStylesPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_frame)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate) {
        CPictureCtrl* c = firstPicture(*this);
        if (!c)
            return;
        // Guards both handlers while the widgets are filled. Otherwise, with widths 5 and 2
        // selected, setting the box to 5 would run the width handler and overwrite the second
        // control's 2.
        m_exchanging = true;
        m_frame->setChecked(c->GetFrameEnabled());
        m_width->setValue(c->GetFrameWidth());
        m_exchanging = false;
        return;
    }
    Variant frame = Variant::fromLong(m_frame->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_FRAMEENABLED, frame);
    // Stepping has usually applied this width already, and SetFrameWidth ignores an equal value.
    Variant width = Variant::fromLong(m_width->value());
    DDP_Property(pDX, DISPID_FRAMEWIDTH, width);
    DDP_PostProcessing(pDX);
}

} // namespace Picture
