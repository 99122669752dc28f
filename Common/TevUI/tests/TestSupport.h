// Shared bits of the tevui tests: mouse and key events sent through the application (so that
// they propagate as real ones do), and screenshots kept when ORVEXA_SCREENSHOT_DIR is set.
#pragma once

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace TevUITest {

// The user's locale as the control panel would set it, in the test's own registry.
inline bool setUserLocale(const QString& name)
{
    Platform::Registry::Key intl;
    if (Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl) != 0)
        return false;
    intl.setString(QStringLiteral("LocaleName"), name);
    Platform::Locale::refreshUserLocale();
    return true;
}

// A right click as the window system delivers it: to the window, which picks the widget.
inline void rightClick(QWidget* target, QPoint local)
{
    QWidget* top = target->window();
    const QPointF inWindow = QPointF(target->mapTo(top, local));
    const QPointF global = QPointF(target->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, inWindow, inWindow, global, Qt::RightButton, Qt::RightButton,
                      {});
    QApplication::sendEvent(top->windowHandle(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, inWindow, global, Qt::RightButton, Qt::NoButton,
                        {});
    QApplication::sendEvent(top->windowHandle(), &release);
}

inline void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

inline void click(QWidget* target, QPoint local)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &release);
}

inline void processEvents()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a picture of the widget for a person to look at; does nothing unless asked for.
inline void saveShot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace TevUITest
