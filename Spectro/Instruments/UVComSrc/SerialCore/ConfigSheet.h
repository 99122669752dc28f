// The driver's configuration sheet ("Configure"), which ISpectroInstrument::ShowConfigDialog runs
// from the instrument bar, and its communication-port page ("Connection"), which lists the serial
// ports COM1 to COM30 that are there (free or held by another program) and picks the instrument's.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/DriverStrings.h"

#include <QList>

class QListWidget;

namespace UVCom {

// The port numbers 1..last whose device opens or is held by another process; a number whose
// device does not exist is left out.
QList<int> presentComPorts(int last = 30);

class CCommConfigPpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 5201 };
    enum : int { IDC_ICON = 5204, IDC_LABEL = 5295, IDC_PORTS = 5239 };

    CCommConfigPpg();
    int m_nPort = 1;
    bool m_bConnected = false;
    int m_captionId = IDS_NAME_RX230; // the string of the application name that captions its message

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnInitDialog() override;

private:
    QListWidget* m_ports;
    int m_entryPort = 1; // the port when the page was entered
};

class CConfigPps : public CCSHelpPSheet {
    Q_OBJECT
public:
    explicit CConfigPps(QWidget* parent = nullptr);
};

} // namespace UVCom
