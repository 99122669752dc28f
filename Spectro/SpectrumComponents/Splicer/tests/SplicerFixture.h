// A host window for the splicer (an edit before it and one after it), the user's keys and a record
// of the control's events and messages.
#pragma once

#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Testing/ControlHost/BetweenEdits.h"

#include <QApplication>
#include <QComboBox>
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

class SplicerTest : public Testing::BetweenEditsTest<CSplicerCtrl> {
protected:
    void SetUp() override
    {
        BetweenEditsTest::SetUp();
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
        showHost();
    }

    void add(const char* name, Spectrum& s, LONG type = 2)
    {
        ASSERT_TRUE(ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), type));
    }
    CTrimPanel* trim() const { return dynamic_cast<CTrimPanel*>(ctrl->currentPanel()); }
    CStitchPanel* stitch() const { return dynamic_cast<CStitchPanel*>(ctrl->currentPanel()); }

    // A widget that has the focus keeps it (no round of Tabs through the others).
    void tabTo(QWidget* target) override
    {
        if (QApplication::focusWidget() != target)
            BetweenEditsTest::tabTo(target);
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
    QStringList events;
    std::vector<Calculation> calculations;
};

} // namespace SplicerTesting
