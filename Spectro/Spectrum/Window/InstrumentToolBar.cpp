/*
 * Keeps the instrument buttons and the instrument menu in line with three recorded values: the
 * accessory mode, the start state and the stop state. The setters change the buttons in place and
 * record the value; BuildMenu and the button texts are worked out from those records. Init has to
 * run first, since the setters look for buttons that it creates. The instrument data's clearing
 * and list search are here too.
 */
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"

#include "Spectro/Spectrum/Window/WindowShared.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QMenu>

namespace Spectrum {

namespace {

struct MenuItem {
    UINT command;
    UINT text;
};
const MenuItem kMenuTexts[] = {
    {ID_AUTO_ZERO, IDS_MENU_AUTO_ZERO},
    {ID_BASELINE, IDS_MENU_BASELINE},
    {ID_GOTO_WAVELENGTH, IDS_MENU_GOTO_WAVELENGTH},
    {ID_START, IDS_MENU_START},
    {ID_STOP, IDS_MENU_STOP},
    {ID_CELL_UP, IDS_MENU_CELL_UP},
    {ID_CELL_HOME, IDS_MENU_CELL_HOME},
    {ID_SIPPER_RUN, IDS_MENU_SIPPER_RUN},
    {ID_SIPPER_WASH, IDS_MENU_SIPPER_WASH},
    {ID_CONNECT, IDS_MENU_CONNECT},
    {ID_DISCONNECT, IDS_MENU_DISCONNECT},
    {ID_CELL_INIT, IDS_MENU_CELL_INIT},
    {ID_SIPPER_RESET, IDS_MENU_SIPPER_RESET},
};

// The accessories' buttons as they follow the base buttons.
const UINT kCellChangerButtons[] = {ID_CELL_UP, ID_CELL_HOME, ID_CELL_INIT};
const UINT kSipperButtons[] = {ID_SIPPER_RUN, ID_SIPPER_WASH, ID_SIPPER_RESET};

} // namespace

// Both states begin at -1, so the first call with 0 or 1 is never mistaken for an unchanged state.
CInstrumentToolBar::CInstrumentToolBar(QWidget* parent)
    : CInstrumentToolBarBase(parent), m_nStopCmd(ID_STOP), m_nStartCmd(ID_START)
{
    setObjectName(QStringLiteral("InstrumentToolBar"));
}

QString CInstrumentToolBar::menuText(UINT command)
{
    for (const MenuItem& item : kMenuTexts)
        if (item.command == command)
            return windowString(item.text);
    return QString();
}

BOOL CInstrumentToolBar::Init()
{
    // Trimming comes second: the accessory buttons go once their pictures are recorded, and
    // SetAccessoryMode brings them back through ImageIndexOf.
    return AddButtons() && TrimButtons();
}

BOOL CInstrumentToolBar::TrimButtons()
{
    RemoveButtonsFrom(kBaseButtons);
    return TRUE;
}

void CInstrumentToolBar::SetAccessoryMode(int mode)
{
    // Needed for more than speed: the branches below look only for the other accessory's buttons,
    // so repeating a mode would append its own buttons twice.
    if (mode == m_nAccessoryMode)
        return;
    auto append = [this](const UINT(&commands)[3]) {
        // The base row ends with a button, so each added one needs a separator before it: 9 base
        // entries plus 3 pairs make 15.
        for (UINT command : commands) {
            AddSeparator();
            AddButton(command, ImageIndexOf(command));
        }
    };
    if (mode == CellChanger) {
        // The other accessory's first button stands for its whole set. Coming from no accessory
        // there is nothing to trim.
        if (hasCommand(ID_SIPPER_RUN))
            TrimButtons();
        append(kCellChangerButtons);
    } else if (mode == Sipper) {
        if (hasCommand(ID_CELL_UP))
            TrimButtons();
        append(kSipperButtons);
    } else {
        TrimButtons();
    }
    m_nAccessoryMode = mode;
}

BOOL CInstrumentToolBar::SetStartState(int state)
{
    if (state == m_nStartState)
        return TRUE;
    // Look the button up before m_nStartCmd changes, because it still carries the old command.
    // Going from state 0 to 1, it is found as ID_CONNECT and then becomes ID_START.
    QAction* button = FindButton(m_nStartCmd);
    const UINT command = state == 0 ? ID_CONNECT : ID_START;
    m_nStartCmd = command;
    m_nStartState = state;
    SetButtonCommand(button, command, ImageIndexOf(state == 0 ? ID_CONNECT : ID_START_IMAGE));
    return TRUE;
}

BOOL CInstrumentToolBar::SetStopState(int state)
{
    if (state == m_nStopState)
        return TRUE;
    // Same order as in SetStartState: find by the old command, record the new command and state,
    // then change the button.
    QAction* button = FindButton(m_nStopCmd);
    const UINT command = state == 0 ? ID_DISCONNECT : ID_STOP;
    m_nStopCmd = command;
    m_nStopState = state;
    SetButtonCommand(button, command, ImageIndexOf(state == 0 ? ID_DISCONNECT : ID_STOP_IMAGE));
    return TRUE;
}

// While a state is still -1 the command maps to itself; 0 gives the connect or disconnect text,
// and 1 the text stored under the image id.
UINT CInstrumentToolBar::MapStatusCommand(UINT command) const
{
    if (command == ID_START)
        return m_nStartState == 0 ? ID_CONNECT : m_nStartState == 1 ? ID_START_IMAGE : command;
    if (command == ID_STOP)
        return m_nStopState == 0 ? ID_DISCONNECT : m_nStopState == 1 ? ID_STOP_IMAGE : command;
    return command;
}

void CInstrumentToolBar::RefreshTexts(QAction* button) const
{
    // A command's string is "status line\ntool tip".
    const UINT command = commandOf(button);
    // MapStatusCommand knows only ID_START and ID_STOP, so a button now carrying ID_CONNECT is
    // first turned back into ID_START, which state 0 maps to ID_CONNECT again.
    const QString text = windowString(MapStatusCommand(command == ID_CONNECT      ? ID_START
                                                       : command == ID_DISCONNECT ? ID_STOP
                                                                                  : command));
    // "Starts the scan\nStart" gives the status tip "Starts the scan" and the tool tip "Start";
    // without a line break the whole string serves for both.
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    button->setStatusTip(nl < 0 ? text : text.left(nl));
    button->setToolTip(nl < 0 ? text : text.mid(nl + 1));
    button->setText(nl < 0 ? text : text.mid(nl + 1));
}

BOOL CInstrumentToolBar::BuildMenu(QMenu* menu) const
{
    if (!menu)
        return FALSE;
    menu->clear();
    // A state not yet set counts as connected here: -1 lists start and stop.
    std::vector<UINT> items = {ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH,
                               m_nStartState == 0 ? UINT(ID_CONNECT) : UINT(ID_START),
                               m_nStopState == 0 ? UINT(ID_DISCONNECT) : UINT(ID_STOP)};
    if (m_nAccessoryMode == CellChanger)
        items.insert(items.end(), std::begin(kCellChangerButtons), std::end(kCellChangerButtons));
    else if (m_nAccessoryMode == Sipper)
        items.insert(items.end(), std::begin(kSipperButtons), std::end(kSipperButtons));
    for (UINT command : items) {
        // The frame's accelerators run the keys; the menu only shows them, as the text after the
        // tab. A shortcut of the item would compete with the accelerator whenever the menu bar
        // holds the focus, and a key with two owners acts for neither.
        QAction* a = menu->addAction(menuText(command));
        // No handler is connected here; the item carries its command id as a property.
        a->setProperty(kCommandId, command);
    }
    return TRUE;
}

// ---- CInstrumentData ---------------------------------------------------------------------------

void CInstrumentData::Clear()
{
    m_strModel.clear();
    m_arrListA.clear();
    m_arrListB.clear();
}

int CInstrumentData::find(const QStringList& list, const QString& text)
{
    // The text is tested before the list is searched, so even an entry "non" is not found.
    if (list.isEmpty() || text.compare(QLatin1String("non"), Qt::CaseInsensitive) == 0)
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace Spectrum
