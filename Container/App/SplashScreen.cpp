/*
 * Loads a picture from a resource or a file and opens a window of the same size over the middle of
 * the primary screen. The Create methods run openWindow only after a successful load, so a failed
 * load shows nothing. A key, a mouse button or the timer leads to closeSplash, which marks the
 * picture as dismissed before it closes the window.
 */
#include "Container/App/SplashScreen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace Container {

TEVSplashScreen::TEVSplashScreen(int displayTime, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_displayTime(displayTime)
{
    setObjectName(QStringLiteral("TEVSplashScreen"));
    setWindowTitle(QStringLiteral("TEVSplashScreen"));
    // Qt does not erase the background with this attribute, so paintEvent has to cover the whole
    // client area; it hands Draw the full rectangle for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

TEVSplashScreen::~TEVSplashScreen()
{
    if (m_timer)
        killTimer(m_timer);
}

bool TEVSplashScreen::CreateFromResource(UINT resourceId)
{
    return CreateFromResource(QString::number(resourceId));
}

bool TEVSplashScreen::CreateFromResource(const QString& resourceName)
{
    return m_picture.LoadFromResource(resourceName) && openWindow();
}

bool TEVSplashScreen::CreateFromFile(const QString& path)
{
    return m_picture.LoadFromFile(path) && openWindow();
}

QPoint TEVSplashScreen::centredOrigin(const QRect& screen, const QSize& picture)
{
    // A 400 x 300 picture on a 1920 x 1080 screen at (0, 0) opens at (760, 390); adding topLeft
    // keeps this right for a screen that starts elsewhere.
    return screen.topLeft() + QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2);
}

bool TEVSplashScreen::openWindow()
{
    m_width = m_picture.size().width();
    m_height = m_picture.size().height();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    setGeometry(QRect(centredOrigin(screen->geometry(), m_picture.size()), m_picture.size()));
    show();
    raise();
    activateWindow();
    if (m_displayTime != 0)
        m_timer = startTimer(m_displayTime);
    return true;
}

void TEVSplashScreen::closeSplash()
{
    // The id goes back to 0 once the timer is killed, so the destructor does not kill it a second
    // time.
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    m_dismissed = true;
    close();
}

void TEVSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    m_picture.Draw(painter, &client);
}

void TEVSplashScreen::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    closeSplash();
}

void TEVSplashScreen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    closeSplash();
}

void TEVSplashScreen::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        closeSplash();
}

} // namespace Container
