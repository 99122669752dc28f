// A control test whose control stands between two edits in a window of its own, active, and is
// used as the user uses it: Tab from the edit before it to one of its widgets, typing into an
// edit, Space on its Calculate button. Messages are answered by the recording service.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Unknown.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Testing {

template <class Control> class BetweenEditsTest : public TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        before = new QLineEdit(host.get());
        ctrl = ComPtr<Control>(new Control);
        ctrl->setParent(host.get());
        after = new QLineEdit(host.get());
        layout->addWidget(before);
        layout->addWidget(ctrl.get());
        layout->addWidget(after);
    }
    // The window shown and made the active one (after the test's connections are made).
    void showHost()
    {
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override
    {
        if (ctrl) {
            ctrl->setParent(nullptr);
            ctrl = nullptr;
        }
        host.reset();
        TempEnvTest::TearDown();
    }

    // Tab from the edit before the control until the widget has the focus.
    virtual void tabTo(QWidget* target)
    {
        before->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target) << "not reached by Tab";
    }
    // The edit's text replaced by typing.
    void type(QLineEdit* edit, const QString& text)
    {
        tabTo(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }
    // Space on the control's Calculate button.
    void calculate()
    {
        tabTo(ctrl->calculateButton());
        QTest::keyClick(ctrl->calculateButton(), Qt::Key_Space);
    }

    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<QWidget> host;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    ComPtr<Control> ctrl;
};

} // namespace Testing
