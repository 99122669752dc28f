/*
 * Builds the report window's tool box and keeps an entry behind each object button. The
 * constructor adds the built-in tools from a table, and AddObject adds a client's entries after
 * them; both go through append, which derives the command id from the entry's position and stores
 * it on the button's action. A triggered action sends that id out through the command signal, and
 * the receiver can turn it back into the entry with GetItemOfCommand. Position, id and entry
 * therefore have to stay in step, so entries are only added at the end.
 */
#include "Report/ReportMaker/ObjectBar.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Resources/ToolboxImage.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/ToolBarImages.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>

namespace ReportMaker {

namespace {

// One row of the built-in table; tip has the two-part form that CObjectItem splits.
struct OwnTool {
    GUID classId;
    LONG linkKind;
    const char* tip;
};

// The order is part of the behaviour: a row's position becomes its command id, and that id also
// picks its picture from the tool strip. A row put in the middle shifts the ids of those after it.
const OwnTool kOwnTools[] = {
    {makeGuid("{56346EA3-6A02-11D0-975B-00A024AAB300}"), 1, "Insert a new text object\nText"},
    {makeGuid("{2BA1CE83-D906-11D0-B253-080009EC4DC9}"), 1, "Draw a line\nLine"},
    {makeGuid("{1B60D4E3-2DAC-11D0-BE5E-0800096BBA6E}"), 1, "Draw a rectangle\nRectangle"},
    {makeGuid("{9D992B73-88BA-11D0-9619-444553540000}"), 1, "Draw a round rectangle\nRound Rectangle"},
    {makeGuid("{9D992B6B-88BA-11D0-9619-444553540000}"), 1, "Draw a circle\nCircle"},
    {makeGuid("{FB9713A9-F2BC-11D0-9C6E-080009ED74FB}"), 1, "Insert a new picture object\nPicture"},
    {makeGuid("{DE749CA4-D6C7-11D0-A2F1-080009EF9DFA}"), 0,
     "Insert a new  linked text field object\nLinked Text"},
};

} // namespace

const std::vector<GUID>& OwnToolBoxClasses()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<GUID> classes = [] {
        std::vector<GUID> out;
        for (const OwnTool& t : kOwnTools)
            out.push_back(t.classId);
        return out;
    }();
    return classes;
}

// "Draw a line\nLine" gives "Line" here and "Draw a line" from Prompt. A text without a line break
// serves as both.
QString CObjectItem::ObjectName() const
{
    const qsizetype nl = m_tip.lastIndexOf(QLatin1Char('\n'));
    return nl < 0 ? m_tip : m_tip.mid(nl + 1);
}

QString CObjectItem::Prompt() const
{
    const qsizetype nl = m_tip.lastIndexOf(QLatin1Char('\n'));
    return nl < 0 ? m_tip : m_tip.left(nl);
}

// Looks up the class's registry key, splits its value into library and id, and loads that picture.
// A failure at any step gives a null icon, and AddObject still adds its button.
QIcon ToolboxBitmapOf(REFCLSID classId)
{
    Platform::Registry::Key key;
    if (Platform::Registry::Key::classesRoot().open(
            QStringLiteral("CLSID\\%1\\ToolboxBitmap32").arg(StringFromGUID(classId)), key) != ERROR_SUCCESS)
        return {};
    QString value;
    if (key.queryString(QString(), value) != ERROR_SUCCESS)
        return {};
    // "<library>, <id>": the library's path may hold blanks, so the id is what follows the last comma.
    const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
    // Rejects a value with no comma or with nothing before it. "C:\My Tools\a.ocx, 101" splits
    // into the path and 101.
    if (comma <= 0)
        return {};
    bool ok = false;
    const int id = value.mid(comma + 1).trimmed().toInt(&ok);
    const QString library = value.left(comma).trimmed();
    // The library is tested again after trimming, because a name of blanks alone passes the comma
    // test.
    if (!ok || library.isEmpty())
        return {};
    const QByteArray bytes = Platform::Resources::componentToolboxImage(library, id);
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    return QIcon(QPixmap::fromImage(image));
}

CObjectBar::CObjectBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setObjectName(QStringLiteral("ReportToolBox"));
    setIconSize(QSize(16, 15));
    // One connection on the bar also serves buttons added later. An action without the property
    // reads as 0 and sends nothing.
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (const UINT id = a->property(kCommandIdProperty).toUInt())
            emit command(id);
    });
    // Runs before a client can add anything, so the built-in tools take the first indexes, which
    // append relies on to recognise them. The empty icon is a filler, as append takes theirs from
    // the strip.
    for (const OwnTool& t : kOwnTools) {
        auto item = std::make_unique<CObjectItem>();
        item->m_classId = t.classId;
        item->m_linkKind = t.linkKind;
        item->m_linkPaneClass = CLSID_DefaultLinkPane;
        item->m_tip = QString::fromLatin1(t.tip);
        append(std::move(item), QIcon());
    }
    AddSeparator();
}

CObjectBar::~CObjectBar() = default;

void CObjectBar::AddSeparator()
{
    addSeparator();
}

BOOL CObjectBar::AddObject(REFCLSID classId, const QString& tip, LONG linkKind, REFGUID linkPaneClass,
                           REFGUID clientId, const VARIANT* linkValue, UINT* commandId)
{
    // Cleared first, so that the early return leaves 0 and not an old id.
    if (commandId)
        *commandId = 0;
    // The left side is the id the new entry would get; the last id of the range may still be used.
    if (ID_TOOLBOX_FIRST + UINT(m_items.size()) > ID_TOOLBOX_LAST)
        return FALSE;
    // VariantCopyInd below follows a by-reference value, so the entry holds the value itself and
    // not a pointer into the client's memory.
    auto item = std::make_unique<CObjectItem>();
    item->m_classId = classId;
    item->m_tip = tip;
    item->m_linkKind = linkKind;
    item->m_linkPaneClass = linkPaneClass;
    item->m_clientId = clientId;
    // A copy of our own: the client's value may go before the entry does.
    if (linkValue)
        VariantCopyInd(&item->m_linkValue, linkValue);
    append(std::move(item), ToolboxBitmapOf(classId));
    // The local pointer was moved into the list, so the id is read from the entry's new place at
    // the end.
    if (commandId)
        *commandId = m_items.back()->m_commandId;
    return TRUE;
}

void CObjectBar::append(std::unique_ptr<CObjectItem> item, const QIcon& icon)
{
    // The index is the count before the entry joins the list, so push_back has to come after this,
    // and it comes last because item is still read until then.
    item->m_index = int(m_items.size());
    item->m_commandId = ID_TOOLBOX_FIRST + UINT(item->m_index);
    const bool own = item->m_index < int(std::size(kOwnTools));
    QAction* a = addAction(own ? StripIcon(IDR_TOOL_BOX, item->m_commandId) : icon, item->ObjectName());
    a->setProperty(kCommandIdProperty, item->m_commandId);
    a->setToolTip(item->ObjectName());
    a->setStatusTip(item->Prompt());
    // Installing the filter is what brings the button's key presses to eventFilter.
    if (QWidget* button = widgetForAction(a)) {
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
    }
    m_items.push_back(std::move(item));
}

// Handles Return, Enter and the arrows on the buttons that append registered; other events and
// keys go on to QToolBar.
bool CObjectBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QToolBar::eventFilter(watched, event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!button)
        return QToolBar::eventFilter(watched, event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        button->click();
        return true;
    }
    // Left and Up both go back and Right and Down both go forward, so the keys work whether the
    // bar lies flat or stands upright.
    const int step = key == Qt::Key_Left || key == Qt::Key_Up      ? -1
                     : key == Qt::Key_Right || key == Qt::Key_Down ? 1
                                                                   : 0;
    if (step == 0)
        return QToolBar::eventFilter(watched, event);
    // Gathers the buttons that can take the focus, in bar order. Separators, hidden and disabled
    // buttons are left out, so Right on the last built-in tool goes straight to the first usable
    // client button.
    std::vector<QWidget*> buttons;
    for (QAction* a : actions())
        if (QWidget* w = a->isSeparator() ? nullptr : widgetForAction(a);
            w && w->isVisibleTo(this) && w->isEnabled())
            buttons.push_back(w);
    const auto at = std::find(buttons.begin(), buttons.end(), button);
    if (at != buttons.end()) {
        const std::ptrdiff_t next = (at - buttons.begin()) + step;
        // There is no wrap-around: at either end the focus stays put, and the key is still
        // consumed so that nothing else moves it.
        if (next >= 0 && next < std::ptrdiff_t(buttons.size()))
            buttons[size_t(next)]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

// The bar keeps ownership. Entries are held by pointer, so the address stays good when the list
// grows.
const CObjectItem* CObjectBar::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].get() : nullptr;
}

const CObjectItem* CObjectBar::GetItemOfCommand(UINT commandId) const
{
    // The subtraction is unsigned, so an id below the range would wrap to a huge number; it is
    // turned away first, and GetItem rejects those past the end.
    return commandId >= ID_TOOLBOX_FIRST ? GetItem(int(commandId - ID_TOOLBOX_FIRST)) : nullptr;
}

QAction* CObjectBar::ActionOf(UINT commandId) const
{
    // Searches by the stored id because actions() also holds the separators, so a position there
    // is not an entry's index.
    for (QAction* a : actions())
        if (a->property(kCommandIdProperty).toUInt() == commandId)
            return a;
    return nullptr;
}

} // namespace ReportMaker
