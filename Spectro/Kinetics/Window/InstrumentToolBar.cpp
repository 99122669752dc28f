/*
 * Keeps an instrument tool bar and a matching submenu in step with the state of the instrument.
 * SetState turns state, sub-state and accessory into a list of command ids, and the buttons, the
 * submenu and the list of hidden commands are all derived from that list. It redraws nothing
 * itself, so UpdateButtons and UpdateMenu have to follow it. LoadCommandNames must run before
 * them, or the items have no text. Names are stored by position in commands(), and a click leaves
 * the bar as a signal carrying the command id kept on the action.
 */
#include "Spectro/Kinetics/Window/InstrumentToolBar.h"

#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include "Platform/Resources/ToolBarStrip.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Kinetics {

namespace {

// Position in commands(), or -1 for an unknown id; looking up a name at -1 gives an empty string.
int indexOf(UINT command)
{
    const auto& all = CInstrumentToolBar::commands();
    for (int i = 0; i < CInstrumentToolBar::kCommandCount; ++i)
        if (all[size_t(i)] == command)
            return i;
    return -1;
}

// Searches depth first and returns the first match. An action without the property reads as 0, so
// the command asked for must not be 0.
QAction* findCommand(const QMenu* menu, UINT command)
{
    for (QAction* a : menu->actions()) {
        if (a->property(kCommandId).toUInt() == command)
            return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = findCommand(sub, command))
                return found;
    }
    return nullptr;
}

} // namespace

// The order is shared by the cells of the picture strip and the stored names, so a change here
// needs the same change in the picture.
const std::array<UINT, CInstrumentToolBar::kCommandCount>& CInstrumentToolBar::commands()
{
    static const std::array<UINT, kCommandCount> all = {
        ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE,       ID_GOTO_WL,     ID_START, ID_STOP,
        ID_PAUSE,      ID_CELL_UP,   ID_CELL_HOME,      ID_SIP,         ID_PURGE, ID_CONNECT,
        ID_DISCONNECT, ID_RESUME,    ID_INIT_MULTICELL, ID_RESET_SIPPER};
    return all;
}

// The strip is registered on first use and found again afterwards. An unknown command or a strip
// that could not be registered gives an empty icon.
QIcon CInstrumentToolBar::imageOf(UINT command)
{
    using namespace Platform::Resources;
    // The pictures stand side by side in the order of commands().
    if (!findToolBarStrip(IDR_INSTRUMENT_TOOLBAR) &&
        !addToolBarStripFromFile(IDR_INSTRUMENT_TOOLBAR, QSize(16, 16),
                                 std::vector<UINT>(commands().begin(), commands().end()),
                                 QStringLiteral(":/kinetics/instrument-toolbar.png")))
        qWarning("The kinetics instrument tool bar's picture does not fit its %d commands", kCommandCount);
    const ToolBarStrip* strip = findToolBarStrip(IDR_INSTRUMENT_TOOLBAR);
    if (!strip || indexOf(command) < 0)
        return QIcon();
    return QIcon(QPixmap::fromImage(toolBarImage(*strip, command)));
}

CInstrumentToolBar::CInstrumentToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("KineticsInstrumentToolBar"));
    setIconSize(QSize(16, 16));
    // Buttons of 85 by 22 pixels: the picture beside the command's name.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetState(NotConnected, 0, NoAccessory);
    // Connected to the bar and not to single actions, because UpdateButtons replaces the actions
    // each time. Actions without an id are ignored.
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (const UINT id = a->property(kCommandId).toUInt())
            emit commandTriggered(id);
    });
}

// A state out of range leaves everything as it was. Sub-state and accessory are not checked;
// unknown ones just add no commands.
void CInstrumentToolBar::SetState(int state, int subState, int accessory)
{
    if (state < NotConnected || state > CellBlank)
        return;
    m_nState = state;
    m_nSubState = subState;
    m_nAccessory = accessory;
    // Zero marks a free slot. Without the fill, going from a list of nine to one of six would
    // leave three old commands behind.
    m_shown.fill(0);
    QList<UINT> shown = {ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WL};
    switch (state) {
    case NotConnected:
        shown << ID_CONNECT << ID_DISCONNECT;
        break;
    case Idle:
        shown << ID_START << ID_DISCONNECT;
        break;
    case TimeCourse:
        if (subState == 1)
            shown << ID_PAUSE << ID_STOP;
        else if (subState == 2)
            shown << ID_RESUME << ID_STOP;
        break;
    default:
        shown << ID_START << ID_STOP;
        break;
    }
    // Accessory commands need a connection. The longest list comes from here: a running time
    // course with a sipper has 4 + 2 + 3 = 9 commands, which m_shown must be able to hold.
    if (state != NotConnected) {
        if (accessory == CellChanger)
            shown << ID_CELL_UP << ID_CELL_HOME << ID_INIT_MULTICELL;
        else if (accessory == Sipper)
            shown << ID_SIP << ID_PURGE << ID_RESET_SIPPER;
    }
    for (int i = 0; i < shown.size(); ++i)
        m_shown[size_t(i)] = shown[i];
}

void CInstrumentToolBar::GetState(int& state, int& subState, int& accessory) const
{
    state = m_nState;
    subState = m_nSubState;
    accessory = m_nAccessory;
}

QList<UINT> CInstrumentToolBar::shownCommands() const
{
    QList<UINT> shown;
    for (UINT id : m_shown)
        if (id)
            shown.append(id);
    return shown;
}

void CInstrumentToolBar::UpdateButtons()
{
    clear();
    const QList<UINT> shown = shownCommands();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i > 0)
            addSeparator();
        const int index = indexOf(shown[i]);
        QString name = m_commandNames.value(index);
        // "&Start\tF5" becomes "Start". Without a tab, indexOf gives -1 and left(-1) returns the
        // whole string.
        name = name.left(name.indexOf(QLatin1Char('\t'))).remove(QLatin1Char('&'));
        QAction* a = addAction(imageOf(shown[i]), name);
        a->setProperty(kCommandId, shown[i]);
    }
}

// Meant to run once, as it appends to the list without clearing it.
void CInstrumentToolBar::LoadCommandNames(const QMenuBar* menu)
{
    for (UINT command : commands()) {
        QString text;
        if (menu)
            for (QAction* top : menu->actions())
                if (QMenu* popup = top->menu())
                    if (QAction* a = findCommand(popup, command)) {
                        // The property holds the full text with its key, which UpdateMenu cuts
                        // from the visible text; the plain text serves items without it.
                        text = a->property("menuText").toString();
                        if (text.isEmpty())
                            text = a->text();
                        break;
                    }
        // Appended even when empty, so that the positions stay those of commands().
        m_commandNames.append(text);
    }
}

void CInstrumentToolBar::UpdateMenu(QMenuBar* menu) const
{
    if (!menu)
        return;
    for (QAction* top : menu->actions()) {
        QMenu* popup = top->menu();
        if (!popup || !findCommand(popup, ID_INSTRUMENT_ADD) || popup->actions().isEmpty())
            continue;
        // The submenu to fill is recognised by place: the last item of the popup that contains
        // ID_INSTRUMENT_ADD. If that item has no submenu, the popup is left alone.
        QMenu* sub = popup->actions().constLast()->menu();
        if (!sub)
            continue;
        sub->clear();
        for (UINT id : shownCommands()) {
            const QString full = m_commandNames.value(indexOf(id));
            const qsizetype tab = full.indexOf(QLatin1Char('\t'));
            // "Start\tF5" is split at the tab into the text "Start" and the shortcut F5.
            QAction* a = sub->addAction(tab < 0 ? full : full.left(tab));
            a->setProperty(kCommandId, id);
            a->setProperty("menuText", full);
            if (tab >= 0)
                a->setShortcut(QKeySequence(full.mid(tab + 1)));
            // The frame's keys run the commands; the item only shows its key.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
    }
}

// Adds to the caller's list without clearing it. The parameter hides the static commands(), hence
// the qualified call.
void CInstrumentToolBar::GetHiddenCommands(QList<quint16>& commands) const
{
    const QList<UINT> shown = shownCommands();
    for (UINT id : CInstrumentToolBar::commands())
        if (!shown.contains(id))
            commands.append(quint16(id));
}

} // namespace Kinetics
