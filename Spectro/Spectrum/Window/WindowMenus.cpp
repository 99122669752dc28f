#include "Spectro/Spectrum/Window/WindowMenus.h"

#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QMenu>
#include <QMenuBar>

namespace Spectrum {

namespace {

// The menu's items in order: command id (0 a separator, 1 a popup) and the index of its text.
struct MenuItemRow {
    UINT command;
    int text; // the popup's number for a popup, else the item's (menuTextId)
};

constexpr UINT kPopup = 1;
constexpr UINT kSeparator = 0;

// Popups start with kPopup and their text; an item's text may carry "\t" and its shortcut.
const MenuItemRow kMenu[] = {
    {kPopup, 0},
    {ID_FILE_NEW, 0},
    {ID_FILE_OPEN, 1},
    {ID_FILE_SAVE, 2},
    {ID_FILE_SAVE_AS, 3},
    {ID_FILE_SAVE_ALL, 4},
    {kSeparator, 0},
    {ID_FILE_PROPERTIES, 5},
    {ID_SETTINGS, 6},
    {kSeparator, 0},
    {ID_FILE_PRINT, 8},
    {ID_FILE_PRINT_PREVIEW, 9},
    {ID_FILE_PRINT_DIRECT, 10},
    {kSeparator, 0},
    {ID_APP_LOCK, 13},
    {ID_APP_LOG_OUT, 14},
    {kSeparator, 0},
    {ID_APP_EXIT, 12},
    {kPopup, 1},
    {ID_EDIT_UNDO, 0},
    {ID_EDIT_REDO, 1},
    {kSeparator, 0},
    {ID_EDIT_CUT, 3},
    {ID_EDIT_COPY, 4},
    {ID_EDIT_PASTE, 5},
    {ID_SELECT_ALL, 6},
    {kSeparator, 0},
    {ID_EDIT_METHOD, 8},
    {kSeparator, 0},
    {ID_INSTRUMENT_ADD, 10},
    {ID_INSTRUMENT_CONFIGURE, 11},
    {ID_INSTRUMENT_REMOVE, 12},
    {kSeparator, 0},
    {ID_EDIT_SECURITY, 14},
    {ID_EDIT_OPTIONS, 15},
    {kPopup, 2},
    {ID_VIEW_TOOLBAR, 0},
    {ID_VIEW_STATUS_BAR, 1},
    {ID_VIEW_OUTPUT, 2},
    {ID_VIEW_SPECTRUM_BAR, 3},
    {ID_VIEW_INSTRUMENT_BAR, 4},
    {kSeparator, 0},
    {ID_VIEW_GRAPH, 6},
    {ID_VIEW_PROCESSING, 7},
    {ID_VIEW_METHOD, 8},
    {kSeparator, 0},
    {ID_VIEW_PROPERTIES, 10},
    {kPopup, 3},
    {ID_OP_DATA_LIST, 0},
    {ID_OP_MANIPULATOR, 1},
    {ID_OP_PEAK_FINDER, 2},
    {ID_OP_POINT_FINDER, 3},
    {ID_OP_PEAK_AREA, 4},
    {ID_OP_SPLICER, 5},
    {kPopup, 4},
    {ID_GRAPH_ACTIVE, 0},
    {ID_GRAPH_OVERLAY, 1},
    {ID_GRAPH_STACKED, 2},
    {kSeparator, 0},
    {ID_GRAPH_AUTOSCALE, 4},
    {ID_GRAPH_CUSTOMIZE, 5},
    {ID_GRAPH_LEGEND, 6},
    {kPopup, 5},
};

QAction* addItem(QMenu* menu, UINT command, const QString& fullText)
{
    QString text = fullText;
    QKeySequence shortcut;
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = QKeySequence(text.mid(tab + 1));
        text.truncate(tab);
    }
    QAction* a = menu->addAction(text);
    a->setProperty("commandId", command);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // The status line shows the first line of the command's own string.
    const QString prompt = windowString(command);
    a->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    return a;
}

} // namespace

QMenuBar* CreateSpectrumMenu()
{
    auto* bar = new QMenuBar;
    QMenu* popup = nullptr;
    int popupNumber = 0;
    for (const MenuItemRow& row : kMenu) {
        if (row.command == kPopup) {
            popupNumber = row.text;
            popup = bar->addMenu(windowString(menuTextId(kMenuBar, row.text)));
            popup->setProperty("spectrumMenu", true);
        } else if (row.command == kSeparator) {
            popup->addSeparator();
        } else {
            addItem(popup, row.command, windowString(menuTextId(popupNumber, row.text)));
        }
    }
    // The instrument menu: its items as the tool bar's states give them (rebuilt when it opens).
    popup->setProperty("instrumentMenu", true);
    CInstrumentToolBar().BuildMenu(popup);
    return bar;
}

} // namespace Spectrum
