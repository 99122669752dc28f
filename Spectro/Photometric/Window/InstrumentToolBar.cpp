/*
 * Loads one strip with a picture for each instrument command, then shows the buttons that suit the
 * present state. Init must come first: it loads the strip, cuts the bar back to the base buttons
 * and marks the read and stop buttons. The mode setters then record a mode and change the buttons
 * to match. GetSpecificCommand and FillInstrumentMenu work from those recorded modes and not from
 * the buttons, so the menu can be filled at a time when the bar is hidden.
 */
#include "Spectro/Photometric/Window/InstrumentToolBar.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QMenu>
#include <QtGlobal>

#include <map>
#include <vector>

namespace Photometric {

namespace {

// The button of each variable command carries the command it was loaded with here.
constexpr char kSlotProperty[] = "slot";

// SetAccessoryButtons takes these lists as arrays of exactly three ids, so a list of another
// length does not compile there.
const UINT kCellChangerButtons[] = {ID_CELL_UP, ID_CELL_HOME, ID_CELL_INIT};
const UINT kSipperButtons[] = {ID_SIPPER_RUN, ID_SIPPER_PURGE, ID_SIPPER_RESET};

// A mode outside the enum, such as the initial -1, gives kNoCommand.
UINT readCommand(int mode)
{
    switch (mode) {
    case CInstrumentToolBar::ReadConnect:
        return ID_CONNECT;
    case CInstrumentToolBar::ReadStandard:
        return ID_READ_STANDARD;
    case CInstrumentToolBar::ReadSample:
        return ID_READ_SAMPLE;
    case CInstrumentToolBar::ReadSep:
        return ID_READ_SEP;
    default:
        return CInstrumentToolBar::kNoCommand;
    }
}

// The button gets ID_STOP_ACQUISITION while an acquisition can be stopped, but the menu lists
// ID_STOP for the same mode.
UINT stopCommand(int mode)
{
    return mode == CInstrumentToolBar::StopDisconnect    ? UINT(ID_DISCONNECT)
           : mode == CInstrumentToolBar::StopAcquisition ? UINT(ID_STOP_ACQUISITION)
                                                         : CInstrumentToolBar::kNoCommand;
}

// The menu item of each command.
const std::map<UINT, UINT>& menuTexts()
{
    // FillInstrumentMenu looks its commands up with at(), which throws for a missing key, so a
    // command added to the menu needs an entry here too.
    static const std::map<UINT, UINT> texts = {
        {ID_CELL_BLANK, IDS_MENU_CELL_BLANK},     {ID_AUTO_ZERO, IDS_MENU_AUTO_ZERO},
        {ID_BASELINE, IDS_MENU_BASELINE},         {ID_GOTO_WAVELENGTH, IDS_MENU_GOTO_WAVELENGTH},
        {ID_CONNECT, IDS_MENU_CONNECT},           {ID_READ_STANDARD, IDS_MENU_READ_STANDARD},
        {ID_READ_SAMPLE, IDS_MENU_READ_SAMPLE},   {ID_READ_SEP, IDS_MENU_READ_SEP},
        {ID_DISCONNECT, IDS_MENU_DISCONNECT},     {ID_STOP, IDS_MENU_STOP},
        {ID_CELL_UP, IDS_MENU_CELL_UP},           {ID_CELL_HOME, IDS_MENU_CELL_HOME},
        {ID_CELL_INIT, IDS_MENU_CELL_INIT},       {ID_SIPPER_RUN, IDS_MENU_SIPPER_RUN},
        {ID_SIPPER_PURGE, IDS_MENU_SIPPER_PURGE}, {ID_SIPPER_RESET, IDS_MENU_SIPPER_RESET},
    };
    return texts;
}

} // namespace

void registerInstrumentToolBarStrip()
{
    // Each Init comes through here, so a second window finds the strip already registered.
    if (Platform::Resources::findToolBarStrip(IDR_INSTRUMENT_TOOLBAR))
        return;
    // The order is that of the pictures in the file. The first eleven entries, from cell blank to
    // stop with five separators, are the base buttons that Init keeps, so a new command belongs
    // after them.
    const std::vector<UINT> commands = {
        ID_CELL_BLANK,
        0,
        ID_AUTO_ZERO,
        0,
        ID_BASELINE,
        0,
        ID_GOTO_WAVELENGTH,
        0,
        ID_READ,
        0,
        ID_STOP,
        0,
        ID_CELL_UP,
        0,
        ID_CELL_HOME,
        ID_SIPPER_RUN,
        0,
        ID_SIPPER_PURGE,
        0,
        ID_READ_STANDARD,
        ID_READ_SAMPLE,
        ID_CONNECT,
        ID_DISCONNECT,
        ID_STOP_ACQUISITION,
        ID_READ_SEP,
        ID_CELL_INIT,
        ID_SIPPER_RESET,
    };
    addToolBarPictures(IDR_INSTRUMENT_TOOLBAR, commands, ":/photometric/instrument-toolbar.png");
}

void addToolBarPictures(UINT id, const std::vector<UINT>& commands, const char* file)
{
    // A failure is only logged; the caller learns of it when the strip cannot be loaded.
    if (!Platform::Resources::addToolBarStripFromFile(id, QSize(16, 16), commands, QString::fromLatin1(file)))
        qWarning("The tool-bar picture %s does not fit its %zu commands", file, commands.size());
}

CInstrumentToolBar::CInstrumentToolBar(QWidget* parent)
    : CInstrumentToolBarBase(parent), m_nStopCmd(ID_STOP), m_nReadCmd(ID_READ)
{
    setObjectName(QStringLiteral("PhotometerButtons"));
}

BOOL CInstrumentToolBar::Init()
{
    registerInstrumentToolBarStrip();
    if (!LoadToolBar(IDR_INSTRUMENT_TOOLBAR))
        return FALSE;
    // The full set is added first and then cut back, because the pictures of the later buttons
    // must be known before SetReadMode or SetAccessoryButtons asks for them.
    AddButtons();
    RemoveButtonsFrom(kBaseButtons);
    // The marks are set while both buttons still carry the commands they were loaded with. Once a
    // mode has changed a command, FindButton would no longer find the button by ID_READ or
    // ID_STOP.
    for (UINT slot : {UINT(ID_READ), UINT(ID_STOP)})
        if (QAction* button = FindButton(slot))
            button->setProperty(kSlotProperty, slot);
    return TRUE;
}

void CInstrumentToolBar::setVariableButton(UINT& current, UINT command)
{
    // The button is chosen by the address of the member passed in, so current must be m_nReadCmd
    // or m_nStopCmd itself; a copy would be taken for the stop button.
    const UINT slot = &current == &m_nReadCmd ? UINT(ID_READ) : UINT(ID_STOP);
    current = command;
    // Found by the button it is (its command may be none, as the other's may).
    for (QAction* button : buttons())
        if (button->property(kSlotProperty).toUInt() == slot)
            SetButtonCommand(button, command, command == kNoCommand ? -1 : ImageIndexOf(command));
}

BOOL CInstrumentToolBar::SetReadMode(int mode)
{
    // The mode starts at -1, so the first real mode always gets through. For example, ReadSample
    // (2) gives the button ID_READ_SAMPLE and its picture, while 7 gives kNoCommand and picture
    // -1.
    if (mode == m_nReadMode)
        return TRUE;
    m_nReadMode = mode;
    setVariableButton(m_nReadCmd, readCommand(mode));
    return TRUE;
}

BOOL CInstrumentToolBar::SetStopMode(int mode)
{
    if (mode == m_nStopMode)
        return TRUE;
    m_nStopMode = mode;
    setVariableButton(m_nStopCmd, stopCommand(mode));
    return TRUE;
}

BOOL CInstrumentToolBar::SetAccessoryButtons(int mode)
{
    if (mode == m_nAccessoryMode)
        return FALSE;
    // The separator goes before each button because the base bar ends with the stop button. Three
    // commands therefore add six entries, and the bar grows from 11 to 17.
    const auto append = [this](const UINT(&commands)[3]) {
        for (UINT command : commands) {
            AddSeparator();
            AddButton(command, ImageIndexOf(command));
        }
    };
    if (mode == NoAccessory) {
        RemoveButtonsFrom(kBaseButtons);
    } else if (mode == CellChanger) {
        // Going straight from one accessory to the other first cuts the bar from 17 back to 11
        // entries; without this both sets would stand side by side.
        if (m_nAccessoryMode == Sipper)
            RemoveButtonsFrom(kBaseButtons);
        append(kCellChangerButtons);
    } else if (mode == Sipper) {
        if (m_nAccessoryMode == CellChanger)
            RemoveButtonsFrom(kBaseButtons);
        append(kSipperButtons);
    }
    m_nAccessoryMode = mode;
    return TRUE;
}

int CInstrumentToolBar::GetSpecificCommand(UINT command) const
{
    UINT specific = kNoCommand;
    if (command == ID_READ)
        specific = readCommand(m_nReadMode);
    else if (command == ID_STOP)
        specific = stopCommand(m_nStopMode);
    return specific == kNoCommand ? -1 : int(specific);
}

void CInstrumentToolBar::RefreshTexts(QAction* button) const
{
    // A button without command shows the prompt of its own generic command.
    UINT command = commandOf(button);
    if (command == kNoCommand)
        command = button->property(kSlotProperty).toUInt();
    const QString text = windowString(command);
    // The text may hold two parts: "Zero the reading\nAuto Zero" gives the first part as status
    // tip and the second as tool tip. Without a line break both get the whole text.
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    button->setStatusTip(nl < 0 ? text : text.left(nl));
    button->setToolTip(nl < 0 ? text : text.mid(nl + 1).trimmed());
    button->setText(button->toolTip());
}

BOOL CInstrumentToolBar::FillInstrumentMenu(QMenu* menu) const
{
    if (!menu)
        return FALSE;
    menu->clear();
    std::vector<UINT> items = {ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH};
    // An unset mode leaves the item out of the menu, whereas the bar keeps its button.
    if (const UINT read = readCommand(m_nReadMode); read != kNoCommand)
        items.push_back(read);
    if (m_nStopMode == StopDisconnect)
        items.push_back(ID_DISCONNECT);
    else if (m_nStopMode == StopAcquisition)
        items.push_back(ID_STOP);
    if (m_nAccessoryMode == CellChanger)
        items.insert(items.end(), std::begin(kCellChangerButtons), std::end(kCellChangerButtons));
    else if (m_nAccessoryMode == Sipper)
        items.insert(items.end(), std::begin(kSipperButtons), std::end(kSipperButtons));
    for (UINT command : items) {
        // The frame's keys run the commands; the menu shows them after the tab.
        QAction* a = menu->addAction(windowString(menuTexts().at(command)));
        a->setProperty(kCommandProperty, command);
    }
    return TRUE;
}

} // namespace Photometric
