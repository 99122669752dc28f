/*
 * Builds the report window's menu bar and its two pop-ups from static tables. Each table is read
 * from top to bottom, and the command column either names a command or holds a marker that opens a
 * menu, closes a sub-menu or draws a separator. Both builders pass ordinary rows to addItem, which
 * splits off the key and stores the command id on the action. Nothing is connected to a handler
 * here, so that property is what links an action to its command.
 */
#include "Report/ReportMaker/ReportMenus.h"

#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"

#include <QMenu>
#include <QMenuBar>

namespace ReportMaker {

namespace {

// The markers share a column with the command ids, so no command in these tables may have the id
// 0, 1 or 2.
constexpr UINT kPopup = 1;
constexpr UINT kSubPopup = 2;
constexpr UINT kSeparator = 0;

// A separator has no text, and neither does the row that closes a sub-menu.
struct MenuRow {
    UINT command;
    const char* text; // may carry "\t" and the item's key
};

// The first row must be a kPopup: CreateReportMenu has no menu to add to before it. Each kPopup
// starts a new top-level menu that takes the rows up to the next one. kSubPopup has no meaning in
// this table. Within each menu here an & letter occurs once; keep it so, since Qt does not trigger
// an item directly when two share a letter.
const MenuRow kMenu[] = {
    {kPopup, "&File"},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {kSeparator, nullptr},
    {ID_FILE_PROPERTIES, "File Propert&ies..."},
    {ID_PAGE_SETUP, "Page Set&up..."},
    {kSeparator, nullptr},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {kSeparator, nullptr},
    {ID_APP_LOCK, "Loc&k"},
    // "Page Set&up" holds U.
    {ID_APP_LOG_OUT, "Lo&g Out"},
    {kSeparator, nullptr},
    {ID_APP_EXIT, "E&xit"},
    {kPopup, "&Edit"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
    {kSeparator, nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {ID_EDIT_PASTE_SPECIAL, "Paste &Special..."},
    {ID_EDIT_CLEAR, "Cle&ar"},
    {ID_DELETE_OBJECT, "&Delete Object"},
    {kSeparator, nullptr},
    {ID_OBJECT_PROPERTIES, "Pr&operties...\tAlt+Enter"},
    {kSeparator, nullptr},
    {ID_EDIT_OPTIONS, "Optio&ns..."},
    {ID_EDIT_SECURITY, "Securit&y..."},
    {kPopup, "&View"},
    {ID_VIEW_STYLE_BAR, "Report Ge&nerator Toolbar"},
    {ID_VIEW_OBJECT_BAR, "Ob&ject Toolbar"},
    {ID_VIEW_TOOLBAR, "&Standard Toolbar"},
    {ID_VIEW_STATUS_BAR, "Status &Bar"},
    {ID_VIEW_OUTPUT, "O&utput Window"},
    {kSeparator, nullptr},
    {ID_RULERS, "&Rulers"},
    {ID_GRID, "&Grid"},
    {ID_MARGINS, "&Margins"},
    {ID_OBJECT_BORDERS, "Object B&orders"},
    {kSeparator, nullptr},
    {ID_ZOOM_IN, "Zoom &In"},
    {ID_ZOOM_OUT, "Zoom Ou&t"},
    {kSeparator, nullptr},
    {ID_SETTINGS, "S&ettings...\tCtrl+T"},
    {kPopup, "&Insert"},
    {ID_PAGE_INSERT, "&Page"},
    {kSeparator, nullptr},
    {ID_INSERT_PAGE_NUMBER, "Page &Number"},
    {ID_INSERT_DATE, "&Date"},
    {ID_INSERT_TIME, "&Time"},
    {ID_INSERT_HEADER, "&Header"},
    {ID_INSERT_FOOTER, "F&ooter"},
    {ID_INSERT_FIELD, "&Field..."},
    {kSeparator, nullptr},
    {ID_INSERT_MODULE_MENU, "<< Insert Module Menu Here >>"},
    {kPopup, "&Page"},
    {ID_PAGE_NEXT, "&Next Page\tPgDown"},
    {ID_PAGE_PREV, "&Previous Page\tPgUp"},
    {kSeparator, nullptr},
    {ID_PAGE_DELETE, "&Delete Page"},
    {kPopup, "Object &Order"},
    {ID_BRING_TO_FRONT, "Bring to &Front"},
    {ID_SEND_TO_BACK, "Send to &Back"},
    {ID_BRING_FORWARD, "Bring F&orward"},
    {ID_SEND_BACKWARD, "Send Back&ward"},
};

// Here kPopup does not open a menu but ends the sub-menu: the four order commands go into "Object
// Order", and Properties is back in the outer pop-up. The pop-up tables carry no keys, because Qt
// treats a shortcut held by two active actions as ambiguous and triggers neither.
const MenuRow kObjectPopup[] = {
    {ID_EDIT_CUT, "Cu&t"},
    {ID_EDIT_COPY, "&Copy"},
    {ID_DELETE_OBJECT, "&Delete Object"},
    {kSubPopup, "Object &Order"},
    {ID_BRING_TO_FRONT, "Bring to &Front"},
    {ID_SEND_TO_BACK, "Send to &Back"},
    {ID_BRING_FORWARD, "Bring F&orward"},
    {ID_SEND_BACKWARD, "Send Back&ward"},
    {kPopup, nullptr},
    {ID_OBJECT_PROPERTIES, "Pr&operties..."},
};

const MenuRow kViewPopup[] = {
    {ID_EDIT_PASTE, "&Paste"}, {ID_EDIT_PASTE_SPECIAL, "Paste &Special..."},
    {kSeparator, nullptr},     {ID_INSERT_MODULE_MENU, "<< Insert Module Menu Here >>"},
    {kSeparator, nullptr},     {ID_GRID, "&Grid"},
    {ID_MARGINS, "&Margins"},  {ID_OBJECT_BORDERS, "Object B&orders"},
    {kSeparator, nullptr},     {ID_SETTINGS, "S&ettings..."},
};

// Splits the row's text at the tab: "&Save\tCtrl+S" has it at index 5, giving the label "&Save"
// and the shortcut Ctrl+S. Text without a tab becomes the label whole and sets no shortcut.
void addItem(QMenu* menu, UINT command, const char* text)
{
    const QString full = QString::fromLatin1(text);
    const qsizetype tab = full.indexOf(QLatin1Char('\t'));
    QAction* a = menu->addAction(tab < 0 ? full : full.left(tab));
    a->setProperty(kCommandIdProperty, command);
    if (tab >= 0) {
        // "Enter" names the main keyboard's key (Return) as well as the keypad's.
        const QString keys = full.mid(tab + 1);
        QList<QKeySequence> shortcuts{QKeySequence(keys)};
        // "Alt+Enter" loses its last five characters and becomes "Alt+Return". That goes first in
        // the list because Qt shows the first shortcut in the menu.
        if (keys.endsWith(QStringLiteral("+Enter")))
            shortcuts.prepend(QKeySequence(keys.chopped(5) + QStringLiteral("Return")));
        a->setShortcuts(shortcuts);
    }
}

// A sub-menu is always added to the outer pop-up, so nesting goes one level deep. Rows keep going
// into it until a kPopup row sets the target back.
template <size_t N> void fillPopup(QMenu* popup, const MenuRow (&rows)[N])
{
    QMenu* target = popup;
    for (const MenuRow& row : rows) {
        if (row.command == kSubPopup)
            target = popup->addMenu(QString::fromLatin1(row.text));
        else if (row.command == kPopup)
            target = popup; // the sub-menu ends
        else if (row.command == kSeparator)
            target->addSeparator();
        else
            addItem(target, row.command, row.text);
    }
}

} // namespace

// The bar has no parent, so it belongs to the caller; the menus added to it belong to the bar.
QMenuBar* CreateReportMenu()
{
    auto* bar = new QMenuBar;
    QMenu* popup = nullptr;
    for (const MenuRow& row : kMenu) {
        if (row.command == kPopup) {
            popup = bar->addMenu(QString::fromLatin1(row.text));
            // Marks the menus made here, so they can be told apart from those the container
            // appends.
            popup->setProperty("reportMenu", true);
        } else if (row.command == kSeparator) {
            popup->addSeparator();
        } else {
            addItem(popup, row.command, row.text);
        }
    }
    return bar;
}

// The parent, when there is one, deletes the menu; with a null parent the caller must.
QMenu* CreateObjectPopup(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("OCX"), parent);
    menu->setObjectName(QStringLiteral("OCX"));
    fillPopup(menu, kObjectPopup);
    return menu;
}

QMenu* CreateViewPopup(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("View Popup"), parent);
    menu->setObjectName(QStringLiteral("View Popup"));
    fillPopup(menu, kViewPopup);
    return menu;
}

} // namespace ReportMaker
