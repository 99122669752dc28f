// CInstrumentToolBarBase: what the instrument tool bars of the modules share. The bar loads its
// buttons from a tool-bar strip, remembers which picture belongs to which command (so a button
// that changes its command takes the new command's picture), and adds and removes buttons at its
// end. Each button carries its command id; a module's bar decides what its buttons stand for and
// the texts they show.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QIcon>
#include <QList>
#include <QToolBar>

#include <map>

namespace Spectrum {

class ORVEXA_EXPORT CInstrumentToolBarBase : public QToolBar {
    Q_OBJECT
public:
    // The property of a button (or menu item) that holds its command id.
    static constexpr char kCommandProperty[] = "commandId";

    explicit CInstrumentToolBarBase(QWidget* parent = nullptr);

    // The buttons of the tool-bar resource (its strip) in place of the present ones: FALSE when it
    // is not registered.
    BOOL LoadToolBar(UINT resourceId);
    // Records the command and picture of every button that is not a separator.
    BOOL AddButtons();
    // Deletes the buttons from the one at index on (separators count), from the last backwards.
    void RemoveButtonsFrom(int index);
    // Appends an enabled button with the strip's picture at image (none for -1).
    BOOL AddButton(UINT command, int image);
    BOOL AddSeparator();

    // The buttons in order (separators included), each carrying its command id.
    QList<QAction*> buttons() const { return actions(); }
    QAction* FindButton(UINT command) const;
    static UINT commandOf(const QAction* action);
    // The picture recorded for the command: its index in the strip, -1 for none.
    int ImageIndexOf(UINT command) const;

signals:
    // A button was pressed (its current command).
    void commandTriggered(UINT command);

protected:
    // The button's status tip, tool tip and text for the command it carries now.
    virtual void RefreshTexts(QAction* button) const = 0;
    // The button stands for another command from now on, with that command's picture (none when
    // the command has no recorded picture).
    void SetButtonCommand(QAction* button, UINT command, int image);
    QIcon Image(int index) const { return m_images.value(index); }

private:
    QAction* appendButton(UINT command, int image);

    std::map<UINT, int> m_mapImages;
    QList<QIcon> m_images;
};

} // namespace Spectrum
