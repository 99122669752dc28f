/*
 * Builds a tool bar whose buttons carry their command id and picture index as properties, so a
 * click is turned into the command the button holds at that moment. LoadToolBar fills the bar but
 * does not record pictures; AddButtons must run afterwards, before ImageIndexOf can answer for
 * those commands.
 */
#include "Spectro/ModuleFramework/InstrumentToolBarBase.h"

#include "Platform/Resources/ToolBarStrip.h"

#include <QPixmap>

namespace Spectrum {

namespace {

constexpr char kImageProperty[] = "image";

} // namespace

CInstrumentToolBarBase::CInstrumentToolBarBase(QWidget* parent) : QToolBar(parent)
{
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // An id of 0 means no command, so nothing is emitted for it.
        if (const UINT id = commandOf(a))
            emit commandTriggered(id);
    });
}

UINT CInstrumentToolBarBase::commandOf(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

BOOL CInstrumentToolBarBase::LoadToolBar(UINT resourceId)
{
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(resourceId);
    if (!strip)
        return FALSE;
    RemoveButtonsFrom(0);
    m_images.clear();
    for (const QImage& image : Platform::Resources::toolBarImages(*strip))
        m_images.append(QIcon(QPixmap::fromImage(image)));
    setIconSize(strip->imageSize);
    int image = 0;
    for (UINT command : strip->commands) {
        // Separators use up no picture: commands 10, 0, 11 give 10 picture 0 and 11 picture 1.
        if (command == 0)
            AddSeparator();
        else
            appendButton(command, image++);
    }
    return TRUE;
}

BOOL CInstrumentToolBarBase::AddButtons()
{
    // Earlier entries are kept, so a command no longer on the bar still finds its picture; for
    // duplicates the last button wins.
    for (QAction* a : actions())
        if (!a->isSeparator())
            m_mapImages[commandOf(a)] = a->property(kImageProperty).toInt();
    return TRUE;
}

void CInstrumentToolBarBase::RemoveButtonsFrom(int index)
{
    // Works on a copy of the list, so removing actions does not shift it; a negative index counts
    // as 0.
    const QList<QAction*> all = actions();
    for (qsizetype i = all.size() - 1; i >= std::max(index, 0); --i) {
        removeAction(all[i]);
        delete all[i];
    }
}

BOOL CInstrumentToolBarBase::AddButton(UINT command, int image)
{
    appendButton(command, image);
    return TRUE;
}

BOOL CInstrumentToolBarBase::AddSeparator()
{
    addSeparator();
    return TRUE;
}

QAction* CInstrumentToolBarBase::appendButton(UINT command, int image)
{
    QAction* a = addAction(Image(image), QString());
    a->setProperty(kCommandProperty, command);
    a->setProperty(kImageProperty, image);
    RefreshTexts(a);
    return a;
}

QAction* CInstrumentToolBarBase::FindButton(UINT command) const
{
    for (QAction* a : actions())
        if (!a->isSeparator() && commandOf(a) == command)
            return a;
    return nullptr;
}

int CInstrumentToolBarBase::ImageIndexOf(UINT command) const
{
    const auto it = m_mapImages.find(command);
    return it == m_mapImages.end() ? -1 : it->second;
}

void CInstrumentToolBarBase::SetButtonCommand(QAction* button, UINT command, int image)
{
    if (!button)
        return;
    // The recorded pictures are left alone, so the button's former command keeps its own.
    button->setProperty(kCommandProperty, command);
    button->setProperty(kImageProperty, image);
    button->setIcon(Image(image));
    RefreshTexts(button);
}

} // namespace Spectrum
