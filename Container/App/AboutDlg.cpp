/*
 * Shows a dialog with the product name, its version, the registered user and a list of components
 * with icons and versions. The constructor creates and arranges empty widgets; OnInitDialog fills
 * them from productName, softwareVersion and components, so these must be set before it runs. An
 * event filter on the icon passes double clicks to OnIconDoubleClicked, which opens a timed
 * picture if every row in the list is selected.
 */
#include "Container/App/AboutDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/SplashScreen.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Settings/ContainerSettings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Container {

namespace {
constexpr int kPictureMilliseconds = 6000;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDialog(IDD, parent), m_icon(new QLabel(this)), m_product(new QLabel(this)), m_version(new QLabel(this)),
      m_registered(new QListWidget(this)), m_components(new QTreeWidget(this))
{
    setWindowTitle(tr("About"));
    m_icon->setObjectName(QStringLiteral("Icon"));
    m_product->setObjectName(QStringLiteral("Product"));
    m_version->setObjectName(QStringLiteral("Version"));
    m_registered->setObjectName(QStringLiteral("RegisteredUser"));
    m_components->setObjectName(QStringLiteral("Components"));
    TevUtil::SetControlId(m_icon, IDC_ICON);
    TevUtil::SetControlId(m_product, IDC_PRODUCT);
    TevUtil::SetControlId(m_version, IDC_VERSION);
    TevUtil::SetControlId(m_registered, IDC_REGISTERED);
    TevUtil::SetControlId(m_components, IDC_COMPONENTS);
    // A QLabel has no double-click signal, so the dialog watches the label's events itself.
    m_icon->installEventFilter(this);
    QFont bold = m_product->font();
    bold.setBold(true);
    m_product->setFont(bold);

    auto* licensed = new QLabel(tr("This product is &licensed to:"), this);
    // The buddy receives the focus when the label's mnemonic is pressed.
    licensed->setBuddy(m_registered);
    m_registered->setMaximumHeight(48);
    auto* installed = new QLabel(tr("&Installed Modules:"), this);
    installed->setBuddy(m_components);
    m_components->setColumnCount(2);
    m_components->setHeaderHidden(true);
    m_components->setRootIsDecorated(false);
    // Several rows must be selectable at once, because OnIconDoubleClicked compares the selection
    // with the full row count.
    m_components->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_components->setMinimumHeight(110);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_product, 0, 1);
    grid->addWidget(m_version, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(licensed);
    layout->addWidget(m_registered);
    layout->addWidget(installed);
    layout->addWidget(m_components);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QString caption = containerString(IDS_ABOUT_CAPTION);
    // If the caption text is missing, the title set in the constructor stays.
    if (!caption.isEmpty())
        setWindowTitle(caption.arg(productName));
    m_product->setText(productName);
    m_version->setText(containerString(IDS_VERSION).arg(softwareVersion));
    // The first component supplies the icon of the dialog, so the order of components matters. The
    // check keeps front() away from an empty container.
    if (!components.empty())
        m_icon->setPixmap(components.front().icon.pixmap(32, 32));

    QString user, company;
    if (TEVGetRegisteredUserInfo(user, company)) {
        m_registered->addItem(user);
        if (!company.isEmpty())
            m_registered->addItem(company);
    }

    m_components->clear();
    m_components->setIconSize(QSize(16, 16));
    for (const Component& c : components) {
        // Passing the tree as parent appends the row and gives the tree ownership of it.
        auto* row = new QTreeWidgetItem(m_components, {c.name, c.version});
        row->setIcon(0, c.icon);
    }
    // Every name and version whole: the columns as wide as their texts, the list as wide as both.
    m_components->resizeColumnToContents(0);
    m_components->resizeColumnToContents(1);
    // Besides the columns, both frame edges and the scroll bar are counted, so a bar that appears
    // does not cover the versions. With columns of 120 and 60, a frame of 1 and a bar of 17, the
    // minimum is 199.
    m_components->setMinimumWidth(m_components->columnWidth(0) + m_components->columnWidth(1) +
                                  2 * m_components->frameWidth() +
                                  m_components->verticalScrollBar()->sizeHint().width());
    // NoUpdate makes the first row current without selecting it. A list with one component would
    // otherwise start out fully selected.
    if (m_components->topLevelItemCount() > 0)
        m_components->setCurrentItem(m_components->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    return TRUE;
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_icon && event->type() == QEvent::MouseButtonDblClick) {
        OnIconDoubleClicked();
        // Returning true ends the handling of the double click here; other events go on to the
        // base class.
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CAboutDlg::OnIconDoubleClicked()
{
    const int rows = m_components->topLevelItemCount();
    // An empty list is ruled out separately, since 0 selected of 0 rows would pass as a full
    // selection. A picture already recorded blocks a second one.
    if (rows == 0 || m_components->selectedItems().size() != rows || m_picture)
        return;
    auto* picture = new TEVSplashScreen(kPictureMilliseconds, this);
    picture->setAttribute(Qt::WA_DeleteOnClose);
    if (!picture->CreateFromResource(IDB_ABOUT_PICTURE)) {
        // Deletion on close does not help a picture that failed to load, so it is deleted here.
        delete picture;
        return;
    }
    // Recorded only after success, so a failed attempt does not block the next double click.
    m_picture = picture;
}

} // namespace Container
