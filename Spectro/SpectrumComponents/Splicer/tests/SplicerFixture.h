// A host window for the splicer (an edit before it and one after it), the user's keys and a record
// of the control's events and messages.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace SplicerTesting {

using namespace Splicer;

// One event as the host saw it: "select <name>", "enable 0", "enable 1 <name>",
// "range <name> <a> <b>".
struct Calculation {
    QString name;
    std::vector<double> x, y;
    LONG type = 0;
    QString history;
};

struct Spectrum {
    std::vector<double> x, y;
    Spectrum(double x0, double dx, int count)
    {
        for (int i = 0; i < count; ++i) {
            x.push_back(x0 + i * dx);
            y.push_back(0.5 * x.back() + 1);
        }
    }
};

class SplicerTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        before = new QLineEdit(host.get());
        ctrl = ComPtr<CSplicerCtrl>(new CSplicerCtrl);
        ctrl->setParent(host.get());
        after = new QLineEdit(host.get());
        layout->addWidget(before);
        layout->addWidget(ctrl.get());
        layout->addWidget(after);
        QObject::connect(ctrl.get(), &CSplicerCtrl::DataSetSelected,
                         [this](const QString& n) { events << "select " + n; });
        QObject::connect(ctrl.get(), &CSplicerCtrl::EnableRangeSelection, [this](BOOL on, const QString& n) {
            events << (on ? "enable 1 " + n : QStringLiteral("enable 0") + (n.isNull() ? "" : " ?"));
        });
        QObject::connect(ctrl.get(), &CSplicerCtrl::RangeSelected,
                         [this](const QString& n, double a, double b) {
                             events << QStringLiteral("range %1 %2 %3").arg(n).arg(a).arg(b);
                         });
        QObject::connect(
            ctrl.get(), &CSplicerCtrl::CalculationPerformed,
            [this](const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                   LONG type, const QString& history) {
                EXPECT_EQ(count, LONG(x.size()));
                calculations.push_back({name, {x.begin(), x.end()}, {y.begin(), y.end()}, type, history});
            });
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

    void add(const char* name, Spectrum& s, LONG type = 2)
    {
        ASSERT_TRUE(ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), type));
    }
    CTrimPanel* trim() const { return dynamic_cast<CTrimPanel*>(ctrl->currentPanel()); }
    CStitchPanel* stitch() const { return dynamic_cast<CStitchPanel*>(ctrl->currentPanel()); }

    // Tab from the edit before the control until the widget has the focus.
    void tabTo(QWidget* target)
    {
        if (QApplication::focusWidget() == target)
            return;
        before->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target) << "not reached by Tab";
    }
    void chooseOperation(int item)
    {
        tabTo(ctrl->operationBox());
        QTest::keyClick(ctrl->operationBox(), Qt::Key_Home);
        for (int i = 0; i < item; ++i)
            QTest::keyClick(ctrl->operationBox(), Qt::Key_Down);
    }
    // One arrow key per item between the box's item and the target: a box that refuses the choice
    // goes back, so the keys are counted rather than repeated until the box shows the target.
    void chooseName(ManipulatorForm::CDataSetCombo* box, const QString& canonical)
    {
        tabTo(box);
        const int target = box->FindName(canonical);
        ASSERT_GE(target, 0);
        const int steps = target - box->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(box, steps < 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    void type(QLineEdit* edit, const QString& text)
    {
        tabTo(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }
    void calculate()
    {
        tabTo(ctrl->calculateButton());
        QTest::keyClick(ctrl->calculateButton(), Qt::Key_Space);
    }

    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<QWidget> host;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    ComPtr<CSplicerCtrl> ctrl;
    QStringList events;
    std::vector<Calculation> calculations;
};

} // namespace SplicerTesting
