// A Qt input plugin for whole-program tests: the program under test loads it through
// QT_QPA_GENERIC_PLUGINS=orvexakeys:<socket>, connects to the test's local socket and takes one
// JSON command per line from it: keys to press, text to type, pictures of its windows and what
// its windows show. Keys enter through the window system's input path, as a keyboard's would.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>

namespace {

// The texts of a view's rows, its cells joined by tabs, a tree's rows below their parent's (at most
// 5000).
void appendRows(const QAbstractItemModel* m, const QModelIndex& parent, bool tree, QJsonArray& rows)
{
    for (int r = 0; r < m->rowCount(parent) && rows.size() < 5000; ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(parent); ++c)
            row << m->index(r, c, parent).data().toString();
        rows.append(row.join(QLatin1Char('\t')));
        if (tree)
            appendRows(m, m->index(r, 0, parent), tree, rows);
    }
}

QJsonArray cells(const QAbstractItemView* v)
{
    QJsonArray rows;
    appendRows(v->model(), v->rootIndex(), qobject_cast<const QTreeView*>(v) != nullptr, rows);
    return rows;
}

// A view's column titles.
QJsonArray headers(const QAbstractItemView* v)
{
    QJsonArray titles;
    const QAbstractItemModel* m = v->model();
    for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
        titles.append(m->headerData(c, Qt::Horizontal).toString());
    return titles;
}

// The object name of the nearest ancestor that has one: which pane a view stands in.
QString owner(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName();
    return {};
}

QJsonObject describe(const QWidget* w)
{
    QJsonObject o;
    if (!w)
        return o;
    o[QStringLiteral("class")] = QString::fromLatin1(w->metaObject()->className());
    o[QStringLiteral("name")] = w->objectName();
    o[QStringLiteral("title")] = w->window()->windowTitle();
    o[QStringLiteral("visible")] = w->isVisible();
    o[QStringLiteral("enabled")] = w->isEnabled();
    o[QStringLiteral("width")] = w->width();
    o[QStringLiteral("height")] = w->height();
    // What a widget that paints its text tells assistive tools.
    if (!w->accessibleDescription().isEmpty())
        o[QStringLiteral("description")] = w->accessibleDescription();
    // The dialog item id that the suite's dialogs give their controls.
    if (const int id = w->property("controlId").toInt())
        o[QStringLiteral("id")] = id;
    // Which of several alike widgets (the tables' grids) has the focus.
    if (w->hasFocus())
        o[QStringLiteral("focus")] = true;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        o[QStringLiteral("text")] = e->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        o[QStringLiteral("text")] = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        o[QStringLiteral("text")] = b->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        o[QStringLiteral("text")] = c->currentText();
        QJsonArray items;
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        o[QStringLiteral("items")] = items;
    } else if (auto* t = qobject_cast<const QTextEdit*>(w))
        o[QStringLiteral("text")] = t->toPlainText();
    else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        o[QStringLiteral("text")] = p->toPlainText();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        o[QStringLiteral("text")] = g->title();
    else if (auto* s = qobject_cast<const QStatusBar*>(w))
        o[QStringLiteral("text")] = s->currentMessage();
    if (auto* bar = qobject_cast<const QTabBar*>(w)) {
        QJsonArray tabs;
        for (int i = 0; i < bar->count(); ++i)
            tabs.append(bar->tabText(i));
        o[QStringLiteral("tabs")] = tabs;
        o[QStringLiteral("current")] = bar->tabText(bar->currentIndex());
    }
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        o[QStringLiteral("text")] = box->text();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model()) {
        o[QStringLiteral("rows")] = v->model()->rowCount(v->rootIndex());
        o[QStringLiteral("current")] = v->currentIndex().data().toString();
        // A check list's current item: whether it is checked.
        if (const QVariant check = v->currentIndex().data(Qt::CheckStateRole); check.isValid())
            o[QStringLiteral("currentChecked")] = check.toInt() == Qt::Checked;
        // Where the current item stands: which cell of a grid keys edit.
        o[QStringLiteral("row")] = v->currentIndex().row();
        o[QStringLiteral("column")] = v->currentIndex().column();
    }
    if (auto* bar = qobject_cast<const QMenuBar*>(w)) {
        QJsonArray items;
        for (QAction* a : bar->actions())
            if (a->isVisible() && !a->isSeparator())
                items.append(a->text());
        o[QStringLiteral("items")] = items;
    }
    if (auto* menu = qobject_cast<const QMenu*>(w)) {
        QJsonArray items, disabled, hidden, submenus, checked;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) {
                items.append(a->text());
                if (!a->isEnabled())
                    disabled.append(a->text());
                if (!a->isVisible())
                    hidden.append(a->text());
                if (a->menu())
                    submenus.append(a->text());
                if (a->isChecked())
                    checked.append(a->text());
            }
        o[QStringLiteral("items")] = items;
        o[QStringLiteral("disabled")] = disabled;
        o[QStringLiteral("hidden")] = hidden;
        o[QStringLiteral("submenus")] = submenus;
        o[QStringLiteral("checked")] = checked;
        if (menu->activeAction())
            o[QStringLiteral("current")] = menu->activeAction()->text();
    }
    return o;
}

// The window that keys go to and that a picture shows: an open menu, else the modal dialog,
// else the active window.
QWidget* activeTopLevel()
{
    if (QWidget* w = QApplication::activePopupWidget())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

// What the screen shows of a window, its frame and whatever covers it included; without a screen
// (offscreen) the window as it draws itself.
QPixmap picture(QWidget* w)
{
    QScreen* screen = w->screen();
    if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return w->grab();
    // Drawn and sent to the server before the server is asked for the picture.
    w->repaint();
    const QRect frame = w->frameGeometry();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

class KeyDriver : public QObject {
public:
    explicit KeyDriver(const QString& socketName)
    {
        connect(&m_socket, &QLocalSocket::readyRead, this, &KeyDriver::read);
        m_socket.connectToServer(socketName);
    }

private:
    void read()
    {
        while (m_socket.canReadLine())
            m_queue.push_back(QJsonDocument::fromJson(m_socket.readLine()).object());
        if (!m_queue.empty() && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, this, &KeyDriver::next);
        }
    }
    void reply(const QJsonObject& o)
    {
        m_socket.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
    }
    // One command per turn of the event loop; the next one is scheduled before a key is pressed,
    // so a dialog that the key opens (with its own event loop) still hears the test.
    void next()
    {
        m_scheduled = false;
        if (m_queue.empty() || m_busy)
            return;
        const QJsonObject command = m_queue.front();
        m_queue.pop_front();
        if (!m_queue.empty()) {
            m_scheduled = true;
            QTimer::singleShot(0, this, &KeyDriver::next);
        }
        run(command);
    }
    // The test's next command waits while keys of this one are still going in (a key press runs
    // the event loop): m_busy until resume().
    void resume()
    {
        m_busy = false;
        if (!m_queue.empty() && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, this, &KeyDriver::next);
        }
    }
    // The window that gets the keys. Offscreen, where no window manager is, it activates the modal
    // dialog or the main window when no window is active (the offscreen platform activates none
    // when a dialog closes), so that the window's focus widget and shortcuts take the keys. On a
    // display the window manager activates windows: the key waits until it has activated the one
    // in front, as a user waits for a window to come up, and then goes where the keyboard's
    // focus is; a window that the window manager does not activate is named on the output.
    QWindow* keyWindow()
    {
        QWidget* w = activeTopLevel();
        if (!w)
            return QGuiApplication::focusWindow();
        if (QApplication::activePopupWidget() || QApplication::activeWindow() == w->window())
            return w->window()->windowHandle();
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            w->window()->activateWindow();
            QCoreApplication::processEvents();
            return w->window()->windowHandle();
        }
        const QDeadlineTimer deadline(std::chrono::seconds(5));
        while (!deadline.hasExpired()) {
            QTimer wake;
            wake.setSingleShot(true);
            wake.start(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            w = activeTopLevel();
            if (!w || QApplication::activePopupWidget() || QApplication::activeWindow() == w->window())
                return w ? w->window()->windowHandle() : QGuiApplication::focusWindow();
        }
        QWindow* focus = QGuiApplication::focusWindow();
        qWarning("orvexakeys: the window manager did not activate \"%s\"; the key goes to \"%s\"",
                 qPrintable(w->window()->windowTitle()), focus ? qPrintable(focus->title()) : "no window");
        return focus;
    }
    void run(const QJsonObject& c)
    {
        const QString what = c.value(QStringLiteral("cmd")).toString();
        QJsonObject answer{{QStringLiteral("ok"), true}};
        if (what == QLatin1String("state")) {
            answer[QStringLiteral("active")] = describe(activeTopLevel());
            answer[QStringLiteral("focus")] = describe(QApplication::focusWidget());
            QJsonArray windows;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    windows.append(describe(w));
            answer[QStringLiteral("windows")] = windows;
            answer[QStringLiteral("pid")] = QCoreApplication::applicationPid();
            reply(answer);
        } else if (what == QLatin1String("find")) {
            // Every visible widget of that object name, class or dialog item id.
            const QString name = c.value(QStringLiteral("name")).toString();
            QJsonArray found;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                QList<QWidget*> all = top->findChildren<QWidget*>();
                all.prepend(top);
                for (QWidget* w : all)
                    if ((w->objectName() == name || w->inherits(name.toLatin1().constData()) ||
                         (w->property("controlId").toInt() && w->property("controlId").toString() == name)) &&
                        w->isVisible()) {
                        QJsonObject o = describe(w);
                        if (auto* v = qobject_cast<QAbstractItemView*>(w);
                            v && v->model() && c.value(QStringLiteral("cells")).toBool()) {
                            o[QStringLiteral("cells")] = cells(v);
                            o[QStringLiteral("headers")] = headers(v);
                            o[QStringLiteral("owner")] = owner(v);
                        }
                        found.append(o);
                    }
            }
            answer[QStringLiteral("found")] = found;
            reply(answer);
        } else if (what == QLatin1String("grab")) {
            QWidget* w = activeTopLevel();
            if (c.value(QStringLiteral("main")).toBool())
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->inherits("QMainWindow"))
                        w = top;
            const QString file = c.value(QStringLiteral("file")).toString();
            QDir().mkpath(QFileInfo(file).absolutePath());
            answer[QStringLiteral("ok")] = w && picture(w).save(file, "PNG");
            reply(answer);
        } else if (what == QLatin1String("key")) {
            // A key sequence such as "Alt+F", "F9", "Return", "Shift+Tab"; "count" repeats it.
            // The answer comes before the last press, which may open a dialog that runs its own
            // event loop until it closes.
            const QKeySequence sequence(c.value(QStringLiteral("key")).toString());
            const QKeyCombination combination = sequence[0];
            const int count = c.value(QStringLiteral("count")).toInt(1);
            if (sequence.count() != 1 || combination.key() == Qt::Key_unknown || count < 1) {
                answer[QStringLiteral("ok")] = false;
                reply(answer);
                return;
            }
            m_busy = true;
            for (int i = 0; i < count - 1; ++i)
                if (QWindow* window = keyWindow())
                    QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
            QWindow* window = keyWindow();
            reply(answer);
            resume();
            if (combination == QKeyCombination(Qt::AltModifier, Qt::Key_F4)) {
                // Taken by the window manager, which asks the active window to close.
                if (QWidget* w = activeTopLevel())
                    w->window()->close();
            } else if (window) {
                QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
            }
        } else if (what == QLatin1String("type")) {
            // Text goes in whole before anything else happens; answered once it is in.
            m_busy = true;
            for (QChar ch : c.value(QStringLiteral("text")).toString())
                if (QWindow* window = keyWindow())
                    QTest::keyClick(window, ch.toLatin1());
            resume();
            reply(answer);
        } else {
            answer[QStringLiteral("ok")] = false;
            reply(answer);
        }
    }

    QLocalSocket m_socket;
    std::deque<QJsonObject> m_queue;
    bool m_scheduled = false;
    bool m_busy = false;
};

} // namespace

class KeyDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "keydriver.json")
public:
    QObject* create(const QString& key, const QString& specification) override
    {
        if (key.compare(QLatin1String("orvexakeys"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new KeyDriver(specification);
    }
};

#include "KeyDriverPlugin.moc"
