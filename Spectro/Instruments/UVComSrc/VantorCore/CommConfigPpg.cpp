/*
 * Finds the serial ports by trying to open them and lets the user choose the one stored in the
 * registry. OnInitDialog reads the stored number and fills the list, OnKillActive takes the chosen
 * item into m_port, and OnOK writes m_port back. The write therefore depends on the page having
 * been left first, since OnOK does not look at the list.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/CommConfigPpg.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace UVCom {

using namespace VantorIds;

namespace {
enum : int { IDC_PORT_LIST = 5239, IDC_PORT_PROMPT = 5295 };
constexpr int MaxPort = 30;
} // namespace

std::vector<int> availableComPorts()
{
    using Platform::Serial::SerialError;
    std::vector<int> ports;
    for (int n = 1; n <= MaxPort; ++n) {
        Platform::Serial::SerialPort port;
        // The trial open is closed at once, because a port left open here would be refused to the
        // connection that needs it.
        if (port.open(n)) {
            port.close();
            ports.push_back(n);
        } else if (port.error() == SerialError::InUse) {
            ports.push_back(n);
        }
    }
    return ports;
}

CCommConfigPpg::CCommConfigPpg() : CCSHelpPPG(5201), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Connection"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    auto* prompt = new QLabel(QStringLiteral("&Choose a connection from the following:"), this);
    prompt->setBuddy(m_list);
    row->addWidget(icon);
    row->addWidget(prompt, 1);
    layout->addLayout(row);
    layout->addWidget(m_list);
    m_list->setIconSize(QSize(16, 16));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    TevUtil::SetControlId(m_list, IDC_PORT_LIST);
    TevUtil::SetControlId(prompt, IDC_PORT_PROMPT);
    SetDlgItemHelpIDs(this, IDC_PORT_LIST, IDC_PORT_PROMPT, 17000);
}

QString CCommConfigPpg::settingsKey() const
{
    auto* sheet = qobject_cast<CConfigPps*>(this->sheet());
    const QString key = sheet ? sheet->instrumentKey() : QString();
    return key + QStringLiteral("\\CommandDLLSettings\\RSSettings");
}

BOOL CCommConfigPpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    Platform::Registry::Key key;
    DWORD port = 1;
    if (Platform::Registry::Key::localMachine().open(settingsKey(), key) == ERROR_SUCCESS)
        port = key.dwordValue(QStringLiteral("Port"), 1);
    // The range is tested while the value is still unsigned, so a huge DWORD cannot turn into a
    // negative port. Stored values of 0 or 31 both become 1.
    m_port = port >= 1 && port <= DWORD(MaxPort) ? int(port) : 1;

    const QIcon icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    m_list->clear();
    const QString format = vantorString(IDS_CONFIG_PORT);
    for (int n : availableComPorts()) {
        // replace changes the string it is called on, so each entry works on its own copy of the
        // format.
        auto* item = new QListWidgetItem(icon, QString(format).replace(QStringLiteral("%i"), QString::number(n)), m_list);
        item->setData(Qt::UserRole, n);
        // If the stored port is not present, nothing is preselected and m_port keeps its number
        // until the user picks an entry.
        if (n == m_port) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    return TRUE;
}

BOOL CCommConfigPpg::OnKillActive()
{
    if (!CCSHelpPPG::OnKillActive())
        return FALSE;
    // The item the keys left the focus on is the choice, selected or not (Ctrl+Space and
    // Ctrl+arrows leave it unselected).
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const QListWidgetItem* item = m_list->currentItem() ? m_list->currentItem() : selected.value(0);
    // No entry to take, as with an empty list: the stored port is kept and the page may be left.
    if (!item)
        return TRUE;
    const int chosen = item->data(Qt::UserRole).toInt();
    // The comparison is with the last port taken, not with the registry. Going from 1 to 3 shows
    // the message once while the link is open, and leaving the page again with 3 stays silent.
    if (chosen != m_port) {
        auto* sheet = qobject_cast<CConfigPps*>(this->sheet());
        if (sheet && sheet->linkOpen())
            TevUtil::AfxMessageBox(vantorString(IDS_RECONNECT_FOR_PORT), MB_OK, this);
    }
    m_port = chosen;
    return TRUE;
}

void CCommConfigPpg::OnOK()
{
    CCSHelpPPG::OnOK();
    Platform::Registry::Key key;
    // create is used rather than open because the settings key may not exist yet.
    if (Platform::Registry::Key::localMachine().create(settingsKey(), key) == ERROR_SUCCESS)
        key.setDWord(QStringLiteral("Port"), DWORD(m_port));
}

} // namespace UVCom
