#include "Spectro/Kinetics/Window/InstrumentToolBar.h"

#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>

namespace Kinetics {

namespace {

// A picture: a shape in a colour, drawn on 16 x 16 pixels.
enum class Shape {
    Cell,
    Zero,
    Base,
    Goto,
    Play,
    Stop,
    Pause,
    Up,
    Home,
    Drop,
    Purge,
    Plug,
    Unplug,
    Resume,
    Cells,
    Reset
};
const Shape kShapes[CInstrumentToolBar::kCommandCount] = {
    Shape::Cell,   Shape::Zero,   Shape::Base,  Shape::Goto, Shape::Play,  Shape::Stop,
    Shape::Pause,  Shape::Up,     Shape::Home,  Shape::Drop, Shape::Purge, Shape::Plug,
    Shape::Unplug, Shape::Resume, Shape::Cells, Shape::Reset};

QIcon drawImage(Shape shape)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0, 0, 160), green(0, 128, 0), red(192, 0, 0), grey(64, 64, 64);
    p.setPen(QPen(grey, 1.2));
    switch (shape) {
    case Shape::Cell:
        p.setBrush(QColor(160, 200, 255));
        p.drawRect(QRectF(4.5, 2.5, 7, 11));
        break;
    case Shape::Zero:
        p.setPen(QPen(blue, 1.6));
        p.drawEllipse(QRectF(4, 2.5, 8, 11));
        break;
    case Shape::Base:
        p.setPen(QPen(blue, 1.6));
        p.drawLine(QPointF(1, 12), QPointF(15, 12));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        break;
    case Shape::Goto:
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(9, 6), QPointF(9, 2), QPointF(14, 8), QPointF(9, 14),
                                 QPointF(9, 10), QPointF(2, 10)}));
        break;
    case Shape::Play:
    case Shape::Resume:
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
        if (shape == Shape::Resume)
            p.drawRect(QRectF(1.5, 2.5, 1.5, 11));
        break;
    case Shape::Stop:
        p.setBrush(red);
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    case Shape::Pause:
        p.setBrush(blue);
        p.drawRect(QRectF(3.5, 2.5, 3, 11));
        p.drawRect(QRectF(9.5, 2.5, 3, 11));
        break;
    case Shape::Up:
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 9), QPointF(10, 9), QPointF(10, 14),
                                 QPointF(6, 14), QPointF(6, 9), QPointF(2, 9)}));
        break;
    case Shape::Home:
        p.setBrush(QColor(200, 140, 0));
        p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(12, 8), QPointF(12, 14),
                                 QPointF(4, 14), QPointF(4, 8), QPointF(2, 8)}));
        break;
    case Shape::Drop:
    case Shape::Purge: {
        QPainterPath drop(QPointF(8, 2));
        drop.cubicTo(QPointF(12, 8), QPointF(13, 14), QPointF(8, 14));
        drop.cubicTo(QPointF(3, 14), QPointF(4, 8), QPointF(8, 2));
        p.setBrush(shape == Shape::Drop ? QColor(60, 140, 255) : QColor(150, 150, 150));
        p.drawPath(drop);
        break;
    }
    case Shape::Plug:
    case Shape::Unplug:
        p.setPen(QPen(shape == Shape::Plug ? green : red, 2));
        p.drawLine(QPointF(2, 8), QPointF(6, 8));
        p.drawLine(QPointF(10, 8), QPointF(14, 8));
        p.drawRect(QRectF(6, 4, 4, 8));
        if (shape == Shape::Unplug)
            p.drawLine(QPointF(3, 13), QPointF(13, 3));
        break;
    case Shape::Cells:
        p.setBrush(QColor(160, 200, 255));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(1.5 + i * 5, 4.5, 3.5, 8));
        break;
    case Shape::Reset:
        p.setPen(QPen(blue, 1.6));
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 300 * 16);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(14, 4), QPointF(10, 6)}));
        break;
    }
    return QIcon(pixmap);
}

int indexOf(UINT command)
{
    const auto& all = CInstrumentToolBar::commands();
    for (int i = 0; i < CInstrumentToolBar::kCommandCount; ++i)
        if (all[size_t(i)] == command)
            return i;
    return -1;
}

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

const std::array<UINT, CInstrumentToolBar::kCommandCount>& CInstrumentToolBar::commands()
{
    static const std::array<UINT, kCommandCount> all = {
        ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE,       ID_GOTO_WL,     ID_START, ID_STOP,
        ID_PAUSE,      ID_CELL_UP,   ID_CELL_HOME,      ID_SIP,         ID_PURGE, ID_CONNECT,
        ID_DISCONNECT, ID_RESUME,    ID_INIT_MULTICELL, ID_RESET_SIPPER};
    return all;
}

QIcon CInstrumentToolBar::imageOf(UINT command)
{
    const int index = indexOf(command);
    return index < 0 ? QIcon() : drawImage(kShapes[index]);
}

CInstrumentToolBar::CInstrumentToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("KineticsInstrumentToolBar"));
    setIconSize(QSize(16, 16));
    // Buttons of 85 by 22 pixels: the picture beside the command's name.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetState(NotConnected, 0, NoAccessory);
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (const UINT id = a->property(kCommandId).toUInt())
            emit commandTriggered(id);
    });
}

void CInstrumentToolBar::SetState(int state, int subState, int accessory)
{
    if (state < NotConnected || state > CellBlank)
        return;
    m_nState = state;
    m_nSubState = subState;
    m_nAccessory = accessory;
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
        name = name.left(name.indexOf(QLatin1Char('\t'))).remove(QLatin1Char('&'));
        QAction* a = addAction(imageOf(shown[i]), name);
        a->setProperty(kCommandId, shown[i]);
    }
}

void CInstrumentToolBar::LoadCommandNames(const QMenuBar* menu)
{
    for (UINT command : commands()) {
        QString text;
        if (menu)
            for (QAction* top : menu->actions())
                if (QMenu* popup = top->menu())
                    if (QAction* a = findCommand(popup, command)) {
                        text = a->property("menuText").toString();
                        if (text.isEmpty())
                            text = a->text();
                        break;
                    }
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
        QMenu* sub = popup->actions().constLast()->menu();
        if (!sub)
            continue;
        sub->clear();
        for (UINT id : shownCommands()) {
            const QString full = m_commandNames.value(indexOf(id));
            const qsizetype tab = full.indexOf(QLatin1Char('\t'));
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

void CInstrumentToolBar::GetHiddenCommands(QList<quint16>& commands) const
{
    const QList<UINT> shown = shownCommands();
    for (UINT id : CInstrumentToolBar::commands())
        if (!shown.contains(id))
            commands.append(quint16(id));
}

} // namespace Kinetics
