// Helpers for the property sheet's tests: a client that records what the graph tells it, and a
// way to act on the modal sheet (or any modal dialog) while it is open.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

// Events and applied pages, in the order they came ("event 256", "page 7").
struct RecordingNotify : CGraphNotify {
    QStringList calls;
    void OnGraphMouse(UINT, UINT, UINT, int, int) override {}
    void OnGraphEvent(UINT, UINT code) override { calls << QStringLiteral("event %1").arg(code); }
    void OnGraphPageApplied(UINT, DWORD id) override { calls << QStringLiteral("page %1").arg(id); }
    void OnGraphMenuCommand(UINT, quintptr, qintptr) override {}
    void OnGraphContextMenu(UINT, int, int) override {}
};

// Runs open() (which shows a modal dialog of type T) and act on that dialog once it is open; act
// must close it. Returns open()'s result.
template <class T> int withModal(const std::function<int()>& open, const std::function<void(T&)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog of the expected kind is open";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        acted = true;
        act(*dialog);
    });
    const int result = open();
    EXPECT_TRUE(acted);
    return result;
}

// The sheet of a graph's Properties, acted on while open.
inline int runSheet(CGraph& graph, const std::function<void(CBasePropSheet&)>& act)
{
    return withModal<CBasePropSheet>([&] { return graph.Properties(QString()); }, act);
}

template <class Page> Page* findPage(CPropertySheet& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = qobject_cast<Page*>(sheet.GetPage(i)))
            return page;
    return nullptr;
}

inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}
