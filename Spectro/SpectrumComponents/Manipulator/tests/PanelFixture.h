// A host window for the manipulation control (an edit before it and one after it), the user's
// keys (Tab to an item, arrows in a box, typing into an edit, Space on "Calculate...") and a
// record of the control's events and messages.
#pragma once

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ManipulatorTesting {

using namespace Manipulator;

struct Event {
    QString name;
    std::vector<double> x, y;
    LONG type = 0;
    QString history;
};

struct Spectrum {
    std::vector<double> x, y;
    // count points from x0 in steps of dx, y = f(x).
    Spectrum(double x0, double dx, int count, const std::function<double(double)>& f)
    {
        for (int i = 0; i < count; ++i) {
            x.push_back(x0 + i * dx);
            y.push_back(f(x.back()));
        }
    }
};

class PanelTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        before = new QLineEdit(host.get());
        ctrl = ComPtr<CManipulatorCtrl>(new CManipulatorCtrl);
        ctrl->setParent(host.get());
        after = new QLineEdit(host.get());
        layout->addWidget(before);
        layout->addWidget(ctrl.get());
        layout->addWidget(after);
        QObject::connect(
            ctrl.get(), &CManipulatorCtrl::CalculationPerformed,
            [this](const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                   LONG type, const QString& history) {
                EXPECT_EQ(count, LONG(y.size()));
                events.push_back({name, {x.begin(), x.end()}, {y.begin(), y.end()}, type, history});
            });
        QObject::connect(ctrl.get(), &CManipulatorCtrl::Normalize,
                         [this](const QString& r, const QString& n) { normalized << r << n; });
        QObject::connect(ctrl.get(), &CManipulatorCtrl::DataSetSelected,
                         [this](const QString& n) { selected << n; });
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

    void add(const char* name, Spectrum& s, LONG type)
    {
        ASSERT_TRUE(ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), type));
    }
    void setType(int type)
    {
        ctrl->SetManipulationType(SHORT(type));
        ASSERT_EQ(ctrl->GetManipulationType(), type);
    }
    template <class P> P* panel() const { return dynamic_cast<P*>(ctrl->currentPanel()); }

    // Tab from the edit before the control until the widget has the focus.
    void tabTo(QWidget* target)
    {
        before->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target) << "not reached by Tab";
    }
    // Chooses the item with this text by arrow keys.
    void choose(QComboBox* box, const QString& text)
    {
        tabTo(box);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }
    void chooseName(ManipulatorForm::CDataSetCombo* box, const QString& canonical)
    {
        tabTo(box);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->SelectedName() != canonical; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->SelectedName(), canonical);
    }
    void type(QLineEdit* edit, const QString& text)
    {
        tabTo(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }
    // Checks the named items of a check list with the keyboard (Up/Down, Space).
    void check(ManipulatorForm::CDataSetCheckList* list, const QStringList& names)
    {
        tabTo(list);
        for (const QString& name : names) {
            const int row = list->FindName(name);
            ASSERT_GE(row, 0) << name.toStdString();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Space);
            ASSERT_TRUE(list->IsChecked(row)) << name.toStdString();
        }
    }
    void calculate()
    {
        tabTo(ctrl->calculateButton());
        QTest::keyClick(ctrl->calculateButton(), Qt::Key_Space);
    }
    QList<UINT> messageIds() const { return messages.ids(); }

    std::unique_ptr<QWidget> host;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    ComPtr<CManipulatorCtrl> ctrl;
    std::vector<Event> events;
    QStringList normalized, selected;
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace ManipulatorTesting
