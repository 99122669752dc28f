// The About box, the container's picture class and the start-up picture's window.
#include "Container/App/AboutDlg.h"
#include "Container/App/Dib.h"
#include "Container/App/SplashScreen.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Container;

namespace AboutSplashTesting {

// Shows the About box, the picture class and the start-up picture as live widgets, with no
// application object behind them, and compares what they display with known input. The drawing and
// start-up picture tests share one kind of test image, four coloured quarters, so that a single
// pixel tells which part of the picture landed where. Input events are sent straight to the
// widgets and take effect before the next line, while the closing by timer needs a wait. The About
// box takes its user from a fake container, which has to be in place before the dialog is made.
QIcon swatch(const QColor& colour)
{
    // The filled pixmap makes an icon that is not null, which is what the check of each component
    // row asks for.
    QPixmap pm(16, 16);
    pm.fill(colour);
    return QIcon(pm);
}

// The pictures are written below the test environment's root, so a loader under test reads a real
// file.
class AboutSplashTest : public Testing::TempEnvTest {
public:
    // A picture in four coloured quarters, saved as a file of the test.
    QString quarters(const QSize& size, const char* format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        // The halves round down and the right and lower parts take the rest, so no pixel stays
        // unpainted: a width of 5 gives 2 red columns and 3 green ones.
        const int w = size.width() / 2, h = size.height() / 2;
        p.fillRect(0, 0, w, h, Qt::red);
        p.fillRect(w, 0, size.width() - w, h, Qt::green);
        p.fillRect(0, h, w, size.height() - h, Qt::blue);
        p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
        p.end();
        // The name depends on the format alone ("BMP" gives picture.bmp), so a second call with
        // the same format replaces the earlier file.
        const QString path = env().root() + QStringLiteral("/picture.%1").arg(QString::fromLatin1(format).toLower());
        image.save(path, format);
        return path;
    }
};

TEST_F(AboutSplashTest, AboutBoxShowsTheProductUserAndComponents)
{
    // The services are declared before the dialog and therefore outlive it, as locals are
    // destroyed in reverse order.
    auto container = Testing::FakeContainer::create();
    container->registeredName = QStringLiteral("Ada Lovelace");
    container->registeredCompany = QStringLiteral("Analytical Engines Ltd");
    Testing::ScopedContainerServices services(container);

    CAboutDlg dialog;
    dialog.productName = QStringLiteral("Orvexa");
    dialog.softwareVersion = QStringLiteral("2.4.1");
    dialog.components = {{swatch(Qt::darkBlue), QStringLiteral("Application shell"), QStringLiteral("v2.4.1")},
                         {swatch(Qt::darkRed), QStringLiteral("Report"), QStringLiteral("v2.4.1")},
                         {swatch(Qt::darkGreen), QStringLiteral("Spectrum"), QStringLiteral("Unknown Version")}};
    // The product name, version and components are set before this, as showing the dialog is what
    // fills its labels and lists; InitDialog is not called here directly.
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Orvexa"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Product"))->text(), QStringLiteral("Orvexa"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Version 2.4.1"));
    QListWidget* user = dialog.registeredList();
    ASSERT_EQ(user->count(), 2);
    EXPECT_EQ(user->item(0)->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(user->item(1)->text(), QStringLiteral("Analytical Engines Ltd"));
    QTreeWidget* rows = dialog.componentList();
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    // The rows must keep the order of the components, and "Unknown Version" must appear as given.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows->topLevelItem(i)->text(0), dialog.components[size_t(i)].name);
        EXPECT_EQ(rows->topLevelItem(i)->text(1), dialog.components[size_t(i)].version);
        EXPECT_FALSE(rows->topLevelItem(i)->icon(0).isNull());
    }
    dialog.grab().save(QStringLiteral("/tmp/orvexa-about.png"));

    // The picture behind the icon opens only with every row selected.
    rows->selectAll();
    // Two of three rows selected is the nearest miss, so the first double click must open nothing.
    rows->topLevelItem(1)->setSelected(false);
    QLabel* icon = dialog.findChild<QLabel*>(QStringLiteral("Icon"));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(4, 4), icon->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &dbl);
    EXPECT_EQ(dialog.picture(), nullptr);
    rows->selectAll();
    // The same event object can be sent again because sendEvent does not take ownership of it.
    QApplication::sendEvent(icon, &dbl);
    ASSERT_NE(dialog.picture(), nullptr);
    EXPECT_TRUE(dialog.picture()->isVisible());
    EXPECT_EQ(dialog.picture()->size(), QSize(420, 260));
    EXPECT_TRUE(dialog.picture()->timerRunning());
    dialog.picture()->grab().save(QStringLiteral("/tmp/orvexa-about-picture.png"));
}

// A company alone gives no line at all: the list stays empty unless there is a name.
TEST_F(AboutSplashTest, AboutBoxWithoutRegisteredUser)
{
    auto container = Testing::FakeContainer::create();
    container->registeredCompany = QStringLiteral("Company without a name");
    Testing::ScopedContainerServices services(container);
    CAboutDlg dialog;
    dialog.productName = QStringLiteral("Orvexa");
    // Fills the dialog without showing it.
    dialog.InitDialog();
    EXPECT_EQ(dialog.registeredList()->count(), 0);
    EXPECT_EQ(dialog.componentList()->topLevelItemCount(), 0);
}

TEST_F(AboutSplashTest, PicturesLoadAndDrawScaled)
{
    // One object goes through every step, so each load also has to cope with the state the step
    // before left behind.
    CDib dib;
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels of the target are read.
        QPainter p(&target);
        const QRect r(0, 0, 8, 8);
        EXPECT_FALSE(dib.Draw(p, &r)); // nothing loaded yet
    }
    // A draw that returns FALSE must leave the target as it was, here white.
    EXPECT_EQ(target.pixelColor(3, 3), QColor(Qt::white));

    EXPECT_FALSE(dib.LoadFromFile(env().root() + QStringLiteral("/missing.bmp")));
    EXPECT_TRUE(dib.isNull());
    ASSERT_TRUE(dib.LoadFromFile(quarters(QSize(4, 4), "BMP")));
    EXPECT_EQ(dib.size(), QSize(4, 4));
    {
        QPainter p(&target);
        const QRect r(0, 0, 8, 8);
        EXPECT_TRUE(dib.Draw(p, &r)); // stretched to twice its size
    }
    // Each source pixel covers 2 by 2 target pixels, so the quarters meet at 4; the samples at 1
    // and 6 keep clear of that seam.
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(6, 1), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(1, 6), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(6, 6), QColor(Qt::yellow));

    ASSERT_TRUE(dib.LoadFromResource(QStringLiteral("30073")));
    EXPECT_EQ(dib.size(), QSize(420, 260));
    // A number without a picture behind it fails.
    EXPECT_FALSE(dib.LoadFromResource(QStringLiteral("1")));
}

TEST_F(AboutSplashTest, SplashOpensCentredAndClosesOnAKeyOrClick)
{
    // The origin is the screen's corner plus half the space left over: (1024 - 640) / 2 = 192, and
    // on the second screen 1920 + (800 - 200) / 2 = 2220. A picture larger than the screen gets a
    // negative origin, (1024 - 1200) / 2 = -88, and so sticks out evenly on both sides.
    const struct {
        QRect screen;
        QSize picture;
        QPoint origin;
    } cases[] = {
        {QRect(0, 0, 1024, 768), QSize(640, 480), QPoint(192, 144)},
        {QRect(0, 0, 1024, 768), QSize(1200, 900), QPoint(-88, -66)},
        {QRect(0, 0, 1024, 768), QSize(1025, 769), QPoint(0, 0)},  // -1 / 2 rounds toward zero
        {QRect(1920, 0, 800, 600), QSize(200, 100), QPoint(2220, 250)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEVSplashScreen::centredOrigin(c.screen, c.picture), c.origin);

    const QString path = quarters(QSize(64, 48));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Each round needs a new window, since the first one is already dismissed.
    for (const bool byKey : {true, false}) {
        TEVSplashScreen splash;
        ASSERT_TRUE(splash.CreateFromFile(path));
        EXPECT_TRUE(splash.isVisible());
        EXPECT_EQ(splash.geometry(), QRect(TEVSplashScreen::centredOrigin(screen, QSize(64, 48)), QSize(64, 48)));
        // Without a display time no timer runs, and the picture stays until a key or click.
        EXPECT_FALSE(splash.timerRunning());
        const QImage shown = splash.grab().toImage();
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(60, 44), QColor(Qt::yellow));
        if (byKey) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QApplication::sendEvent(&splash, &key);
        } else {
            // The right button is used, so closing must not depend on the left one.
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), splash.mapToGlobal(QPointF(5, 5)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(&splash, &click);
        }
        EXPECT_FALSE(splash.isVisible());
        EXPECT_TRUE(splash.dismissed());
    }

    TEVSplashScreen shipped;
    ASSERT_TRUE(shipped.CreateFromResource(30073));
    shipped.grab().save(QStringLiteral("/tmp/orvexa-splash.png"));

    // A failed load must not leave an empty window on the screen.
    TEVSplashScreen broken;
    EXPECT_FALSE(broken.CreateFromFile(env().root() + QStringLiteral("/missing.png")));
    EXPECT_FALSE(broken.isVisible());

    // With a display time the timer closes it.
    TEVSplashScreen timed(30);
    ASSERT_TRUE(timed.CreateFromFile(path));
    EXPECT_TRUE(timed.timerRunning());
    EXPECT_TRUE(Testing::waitFor([&] { return !timed.isVisible(); }));
    // The timer has to stop with the closing, or it would go on firing for a hidden window.
    EXPECT_FALSE(timed.timerRunning());
}

} // namespace AboutSplashTesting
