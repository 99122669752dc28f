/*
 * Finds out which serial ports exist by opening each in turn, lists them on a page and takes the
 * user's choice from there. OnInitDialog fills the list from presentComPorts and marks the port in
 * m_nPort, OnSetActive remembers that port, and OnKillActive writes the choice back and reports a
 * change made while connected. The caller therefore sets m_nPort and m_bConnected before the page
 * is shown and reads m_nPort after it.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TextFormat.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace UVCom {

QList<int> presentComPorts(int last)
{
    QList<int> ports;
    for (int n = 1; n <= last; ++n) {
        Platform::Serial::SerialPort port;
        if (port.open(n)) {
            // The probe lets the port go at once; kept open, it would hold the device against the
            // driver's own open.
            port.close();
            ports << n;
            continue;
        }
        // Held by another program (its exclusive open refused or its lock held), or not ours to
        // open: the device is there all the same.
        const auto error = port.error();
        if (error == Platform::Serial::SerialError::InUse || error == Platform::Serial::SerialError::AccessDenied)
            ports << n;
    }
    return ports;
}

CCommConfigPpg::CCommConfigPpg() : CCSHelpPPG(IDD)
{
    setWindowTitle(QStringLiteral("Connection"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const QIcon portIcon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    icon->setPixmap(portIcon.pixmap(32));
    auto* label = new QLabel(QStringLiteral("&Choose a connection from the following:"), this);
    top->addWidget(icon);
    top->addWidget(label, 1);
    layout->addLayout(top);
    m_ports = new QListWidget(this);
    m_ports->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ports->setIconSize(QSize(16, 16));
    label->setBuddy(m_ports);
    layout->addWidget(m_ports, 1);
    TevUtil::SetControlId(icon, IDC_ICON);
    TevUtil::SetControlId(label, IDC_LABEL);
    TevUtil::SetControlId(m_ports, IDC_PORTS);
}

BOOL CCommConfigPpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    const QIcon portIcon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    for (int n : presentComPorts()) {
        auto* item =
            new QListWidgetItem(portIcon, TevUtil::FormatTextOf(driverString(IDS_CONFIG_PORT), n), m_ports);
        item->setData(Qt::UserRole, n);
        // A port that is not present has no item, so nothing is made current here and m_nPort
        // keeps its number until an item is chosen.
        if (n == m_nPort)
            m_ports->setCurrentItem(item);
    }
    for (int id : {int(IDC_PORTS), int(IDC_LABEL)})
        SetDlgItemHelpID(this, UINT(id), 17000);
    return TRUE;
}

BOOL CCommConfigPpg::OnSetActive()
{
    // Each activation sets this mark anew, so a change reported on an earlier visit is not
    // reported again.
    m_entryPort = m_nPort;
    return CCSHelpPPG::OnSetActive();
}

BOOL CCommConfigPpg::OnKillActive()
{
    // The item the keys left the focus on is the choice, selected or not (Ctrl+Space and
    // Ctrl+arrows leave it unselected).
    const QList<QListWidgetItem*> selected = m_ports->selectedItems();
    const QListWidgetItem* chosen = m_ports->currentItem() ? m_ports->currentItem() : selected.value(0);
    // With an empty list both sources give null, and m_nPort stays as it was.
    if (chosen)
        m_nPort = chosen->data(Qt::UserRole).toInt();
    if (m_nPort != m_entryPort && m_bConnected)
        showDriverMessage(IDS_CONFIG_RECONNECT, MB_OK, this, m_captionId); // the new port serves from the next connection
    return CCSHelpPPG::OnKillActive();
}

CConfigPps::CConfigPps(QWidget* parent) : CCSHelpPSheet(driverString(IDS_CONFIG_CAPTION), parent)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

} // namespace UVCom
