// Test main: GoogleTest inside a Qt application object, offscreen for widget tests.
#include "Testing/IsolatedTestProcess.h"

#include <gtest/gtest.h>

#ifdef ORVEXA_TEST_GUI
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#else
#include <QCoreApplication>
#endif
#include <clocale>

#ifdef ORVEXA_TEST_GUI
namespace {

// A button pressed by its shortcut (Alt and its mnemonic) shows itself down and clicks when Qt's
// animation timer of a tenth of a second runs out: every shortcut a window test presses waited
// that long for nothing it checks. The filter has that timer run out as soon as the shortcut has
// been handled; the button then clicks through the same timer event as it would have.
class ShortcutClicksWithoutTheAnimation : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                QMetaObject::invokeMethod(
                    this, [button = QPointer<QAbstractButton>(button)] { clickNow(button); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void clickNow(QAbstractButton* button)
    {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        // An auto-repeating button's repeat timer runs at the same interval: it keeps its own timing.
        if (!button || !dispatcher || !button->isDown() || button->autoRepeat())
            return;
        for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(button)) {
            if (timer.interval == kAnimationMs) {
                QTimerEvent elapsed(timer.timerId);
                QCoreApplication::sendEvent(button, &elapsed);
                return;
            }
        }
    }

    static constexpr int kAnimationMs = 100; // QAbstractButton::animateClick
};

} // namespace
#endif

int main(int argc, char** argv)
{
    // Before the application object reads the language, the home or the runtime folder.
    Testing::IsolatedTestProcess::install();
#ifdef ORVEXA_TEST_GUI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ShortcutClicksWithoutTheAnimation shortcutClicks;
    app.installEventFilter(&shortcutClicks);
#else
    QCoreApplication app(argc, argv);
#endif
    // File formats use C conventions whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
