// The start-up picture: a borderless window of the picture's size centred on the screen. A key
// press or a click closes it, and so does its timer when it was given a display time; otherwise
// it stays until its owner deletes it.
#pragma once

#include "Container/App/Dib.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QWidget>

namespace Container {

class ORVEXA_EXPORT TEVSplashScreen : public QWidget {
    Q_OBJECT
public:

    // displayTime in milliseconds; 0: no timer. With a parent the window is a pop-up of it.
    explicit TEVSplashScreen(int displayTime = 0, QWidget* parent = nullptr);
    ~TEVSplashScreen() override;

    // Load the picture, then open the window; false when either fails.
    virtual bool CreateFromResource(UINT resourceId);
    virtual bool CreateFromResource(const QString& resourceName);
    virtual bool CreateFromFile(const QString& path);

    // Where a picture of that size opens on a screen of that geometry (rounded toward zero, so
    // a picture larger than the screen gets negative coordinates).
    static QPoint centredOrigin(const QRect& screen, const QSize& picture);

    const CDib& picture() const { return m_picture; }
    bool timerRunning() const { return m_timer != 0; }
    // The timer, a key or a click closed it; it does not come back.
    bool dismissed() const { return m_dismissed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool openWindow();
    void closeSplash();

    CDib m_picture;
    int m_width = 0;
    int m_height = 0;
    int m_timer = 0;
    int m_displayTime = 0;
    bool m_dismissed = false;
};

} // namespace Container
