// The "Connection" page of the configuration sheet: the serial port through which the protocol
// library reaches the instrument, stored as the DWORD "Port" under the instrument key's
// "CommandDLLSettings\RSSettings". The new port takes effect at the next connection.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <vector>

class QListWidget;

namespace UVCom {

// The ports COM1 to COM30 (through the COMn mapping) that exist: those that open, and those that
// another program holds.
std::vector<int> availableComPorts();

class CCommConfigPpg : public CCSHelpPPG {
    Q_OBJECT
public:
    CCommConfigPpg();

    int port() const { return m_port; }
    QListWidget* portList() const { return m_list; }

    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;

private:
    QString settingsKey() const;

    int m_port = 1;
    QListWidget* m_list;
};

} // namespace UVCom
