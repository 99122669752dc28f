/*
 * Builds a menu bar in one pass over rows of commands and pop-up markers. The current pop-up
 * carries over from one table to the next, so a module's table can go on filling the Edit pop-up
 * that kEditMenuStart opens. A bar pop-up row must therefore come before the first item or
 * separator.
 */
#include "Spectro/ModuleFramework/ModuleMenu.h"

#include "Container/Interfaces/TEVCommandIds.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace Spectrum {

using namespace TEVCommand; // the container's commands, the same in every module

const ModuleMenuRow kFileMenuEnd[6] = {
    {ID_FILE_MRU_FIRST, "Recent File"}, {kMenuSeparator, nullptr}, {ID_APP_LOCK, "Loc&k"},
    {ID_APP_LOG_OUT, "Log O&ut"},       {kMenuSeparator, nullptr}, {ID_APP_EXIT, "E&xit"},
};

const ModuleMenuRow kEditMenuStart[7] = {
    {kMenuPopup, "&Edit"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
    {kMenuSeparator, nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
};

QMenuBar* BuildModuleMenu(std::initializer_list<std::span<const ModuleMenuRow>> tables,
                          const ModuleMenuStyle& style)
{
    // The bar has no parent, so the caller takes ownership.
    auto* bar = new QMenuBar;
    QMenu* popup = nullptr;
    QMenu* outer = nullptr;
    QMenu* commands = nullptr; // where the rows go after a commands pop-up without a filler
    const auto flagged = [&style](QMenu* menu) {
        menu->setProperty(style.flagProperty, true);
        return menu;
    };
    for (std::span<const ModuleMenuRow> table : tables) {
        for (const ModuleMenuRow& row : table) {
            // Separator rows carry a null text, which fromLatin1 turns into an empty string.
            const QString text = QString::fromLatin1(row.text);
            QMenu* target = commands ? commands : popup;
            // Row kinds and command ids share this field, so an item's id must be above 4.
            switch (row.command) {
            case kMenuPopup:
                popup = flagged(bar->addMenu(text));
                commands = nullptr;
                break;
            case kMenuSubPopup:
                // Only one outer level is remembered, so a sub-pop-up has to end before another
                // starts.
                outer = popup;
                popup = flagged(outer->addMenu(text));
                break;
            case kMenuSubPopupEnd:
                popup = outer;
                break;
            case kMenuCommandsPopup: {
                QMenu* menu = flagged(popup->addMenu(text));
                if (style.fillCommands)
                    style.fillCommands(menu);
                else
                    commands = menu;
                break;
            }
            case kMenuSeparator:
                target->addSeparator();
                break;
            default: {
                // For "&Undo\tCtrl+Z" the tab is at 5: the item reads "&Undo" and the shortcut is
                // parsed from "Ctrl+Z".
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                QAction* a = target->addAction(tab < 0 ? text : text.left(tab));
                // The name must equal CModuleChildFrame::kCommandProperty, under which the frame
                // looks up command ids.
                a->setProperty("commandId", row.command);
                if (tab >= 0)
                    a->setShortcut(QKeySequence(text.mid(tab + 1)));
                // Outside the commands pop-up, commands is null while target is not, so inCommands
                // is false.
                if (style.finishItem)
                    style.finishItem(a, text, target == commands);
                break;
            }
            }
        }
    }
    return bar;
}

} // namespace Spectrum
