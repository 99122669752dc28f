// Hook chains in front of a widget: order, a hook that keeps an event, unhooking from the middle,
// and the widget's end.
#include "Common/TevUI/SubclassWnd.h"

#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>

#include <cstdint>

using testing::ElementsAre;

namespace {

class Hook : public CSubclassWnd {
public:
    Hook(QString name, QStringList& seen, bool keeps = false) : m_name(std::move(name)), m_seen(seen), m_keeps(keeps) {}

protected:
    bool WindowProc(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            m_seen << m_name;
        return m_keeps && e->type() == QEvent::User;
    }

private:
    QString m_name;
    QStringList& m_seen;
    bool m_keeps;
};

class Target : public QWidget {
public:
    QStringList& seen;
    explicit Target(QStringList& s) : seen(s) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            seen << QStringLiteral("widget");
        return QWidget::event(e);
    }
};

QStringList send(QWidget* w, QStringList& seen)
{
    seen.clear();
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(w, &e);
    return seen;
}

TEST(SubclassWndTest, HooksSeeEventsNewestFirstAndLeaveFromAnyPlace)
{
    QStringList seen;
    auto* w = new Target(seen);
    Hook a(QStringLiteral("a"), seen), b(QStringLiteral("b"), seen), c(QStringLiteral("c"), seen);
    for (Hook* h : {&a, &b, &c})
        EXPECT_TRUE(h->HookWindow(w));
    EXPECT_THAT(send(w, seen), ElementsAre("c", "b", "a", "widget"));
    EXPECT_THAT(CSubclassWnd::Chain(w), ElementsAre(&c, &b, &a));

    b.HookWindow(nullptr);
    EXPECT_FALSE(b.IsHooked());
    EXPECT_THAT(send(w, seen), ElementsAre("c", "a", "widget"));
    // Hooked again it is first.
    b.HookWindow(w);
    EXPECT_THAT(send(w, seen), ElementsAre("b", "c", "a", "widget"));

    // A hook that keeps the event stops the rest of the chain and the widget.
    Hook keeper(QStringLiteral("keeper"), seen, true);
    keeper.HookWindow(w);
    EXPECT_THAT(send(w, seen), ElementsAre("keeper"));

    // Moving a hook to another widget takes it out of the first chain.
    QStringList other;
    Target w2(other);
    keeper.HookWindow(&w2);
    EXPECT_THAT(send(w, seen), ElementsAre("b", "c", "a", "widget"));
    EXPECT_THAT(CSubclassWnd::Chain(&w2), ElementsAre(&keeper));

    // The widget's end takes the whole chain down; nothing is left under its address.
    // Only the address is looked up afterwards, never the freed widget.
    const volatile std::uintptr_t address = reinterpret_cast<std::uintptr_t>(w);
    delete w;
    for (Hook* h : {&a, &b, &c})
        EXPECT_EQ(h->hookedWindow(), nullptr);
    EXPECT_TRUE(CSubclassWnd::Chain(reinterpret_cast<const QWidget*>(std::uintptr_t(address))).isEmpty());
    a.HookWindow(nullptr); // harmless once the widget is gone
}

TEST(SubclassWndTest, AHookThatGoesLeavesTheChain)
{
    QStringList seen;
    Target w(seen);
    Hook a(QStringLiteral("a"), seen);
    a.HookWindow(&w);
    {
        Hook b(QStringLiteral("b"), seen);
        b.HookWindow(&w);
        EXPECT_THAT(send(&w, seen), ElementsAre("b", "a", "widget"));
    }
    EXPECT_THAT(send(&w, seen), ElementsAre("a", "widget"));
    EXPECT_THAT(CSubclassWnd::Chain(&w), ElementsAre(&a));
}

} // namespace
