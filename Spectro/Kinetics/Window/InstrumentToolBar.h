// CInstrumentToolBar: the kinetics window's "Photometer Buttons". It shows, by the run state, the
// instrument's sub-state and its accessory, some of sixteen instrument commands, in order, with a
// separator between each two; the Instrument menu's "C&ommands" submenu lists the same commands.
// Whether a shown command is enabled is the frame's update handlers' concern.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Kinetics/Document/KineFrameSite.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QToolBar>

#include <array>

class QMenuBar;

namespace Kinetics {

// Its states and accessories are KineInstrumentState's.
class CInstrumentToolBar : public QToolBar, public KineInstrumentState {
    Q_OBJECT
public:
    static constexpr int kCommandCount = 16;

    explicit CInstrumentToolBar(QWidget* parent = nullptr);

    // Ignored unless 0 <= state <= 4; else keeps the three values and works out the shown commands.
    void SetState(int state, int subState, int accessory);
    void GetState(int& state, int& subState, int& accessory) const;
    // The buttons of the shown commands, separators between them.
    void UpdateButtons();
    // The sixteen commands' texts as the menu names them (empty where it has none).
    void LoadCommandNames(const QMenuBar* menu);
    // The "C&ommands" submenu of the menu's Instrument popup, from the shown commands.
    void UpdateMenu(QMenuBar* menu) const;
    // Appends every command that is not shown.
    void GetHiddenCommands(QList<quint16>& commands) const;

    // The shown commands in order (empty slots left out).
    QList<UINT> shownCommands() const;
    static const std::array<UINT, kCommandCount>& commands();
    // The picture of a command (a null icon for another id).
    static QIcon imageOf(UINT command);
    const QStringList& commandNames() const { return m_commandNames; }

signals:
    // A button was pressed.
    void commandTriggered(UINT command);

private:
    std::array<UINT, kCommandCount> m_shown{};
    int m_nState = 0;
    int m_nSubState = 0;
    int m_nAccessory = 0;
    QStringList m_commandNames;
};

} // namespace Kinetics
