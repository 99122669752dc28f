// A host window for the manipulation control (an edit before it and one after it), the user's
// keys (Tab to an item, arrows in a box, typing into an edit, Space on "Calculate...") and a
// record of the control's events and messages.
#pragma once

#include "Common/TevUI/IntlEdit.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"
#include "Testing/ControlHost/BetweenEdits.h"

#include <QApplication>
#include <QComboBox>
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

class PanelTest : public Testing::BetweenEditsTest<CManipulatorCtrl> {
protected:
    void SetUp() override
    {
        BetweenEditsTest::SetUp();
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
        showHost();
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
    QList<UINT> messageIds() const { return messages.ids(); }

    std::vector<Event> events;
    QStringList normalized, selected;
};

} // namespace ManipulatorTesting
