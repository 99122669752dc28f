// The legend wrapper against the legend stand-in: every member reaches the control by its
// dispatch id with its arguments, answers come back, and the control's events come out as the
// wrapper's signals.
#include "Spectro/ModuleFramework/Legend.h"

#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

class LegendTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        registration = std::make_unique<Testing::FakeLegendRegistration>();
    }
    void TearDown() override
    {
        registration.reset();
        TempEnvTest::TearDown();
    }
    std::unique_ptr<Testing::FakeLegendRegistration> registration;
};

TEST_F(LegendTest, MembersReachTheControlByTheirDispatchIds)
{
    CTEVLegend legend;
    ASSERT_TRUE(legend.Create(QStringLiteral("Legend"), 0x50000000, QRect(0, 0, 200, 100), nullptr, 21010));
    Testing::FakeLegend* control = registration->log->last;
    ASSERT_NE(control, nullptr);

    legend.SetnDataSetNameFormat(6);
    EXPECT_EQ(legend.GetnDataSetNameFormat(), 6);
    EXPECT_TRUE(legend.AddItem(QStringLiteral("a.spc?S|D1"), 1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(legend.UpdateItem(QStringLiteral("a.spc?S|D1"), 10, 20, 30, 40, 50));
    long v[6] = {};
    EXPECT_TRUE(legend.GetItem(QStringLiteral("a.spc?S|D1"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(std::vector<long>(v, v + 6), (std::vector<long>{10, 20, 30, 40, 50, 6}));
    EXPECT_TRUE(legend.CheckItem(QStringLiteral("a.spc?S|D1"), 1));
    EXPECT_TRUE(legend.SelectItem(QStringLiteral("a.spc?S|D1")));
    EXPECT_TRUE(legend.RenameItem(QStringLiteral("a.spc?S|D1"), QStringLiteral("a.spc?S|D2")));
    EXPECT_FALSE(legend.SelectItem(QStringLiteral("a.spc?S|D1")));
    legend.SetContextMenuSource(TRUE);
    EXPECT_TRUE(control->contextMenuSource);
    EXPECT_TRUE(legend.RemoveItem(QStringLiteral("a.spc?S|D2")));
    EXPECT_FALSE(legend.RemoveItem(QStringLiteral("a.spc?S|D2")));

    std::vector<DISPID> ids;
    for (const Testing::FakeLegendCall& call : registration->log->calls)
        ids.push_back(call.id);
    EXPECT_EQ(ids, (std::vector<DISPID>{1, 1, 11, 4, 13, 5, 7, 3, 7, 10, 2, 2}));
    EXPECT_EQ(registration->log->calls[2].args,
              QStringList({QStringLiteral("a.spc?S|D1"), "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(registration->log->calls[7].args,
              QStringList({QStringLiteral("a.spc?S|D1"), QStringLiteral("a.spc?S|D2")}));
}

TEST_F(LegendTest, EventsComeOutAsSignalsAndNoControlMeansFalse)
{
    CTEVLegend legend;
    ASSERT_TRUE(legend.Create(QStringLiteral("Legend"), 0, QRect(), nullptr, 21010));
    QSignalSpy doubleClicks(&legend, &CTEVLegend::ItemDblClick);
    QSignalSpy checks(&legend, &CTEVLegend::ItemChecked);
    registration->log->last->fireItemDblClick(QStringLiteral("x"));
    registration->log->last->fireItemChecked(QStringLiteral("y"), 1);
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks.at(0).at(0).toString(), QStringLiteral("x"));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(1).value<long>(), 1);

    registration.reset();
    CTEVLegend none;
    EXPECT_FALSE(none.Create(QStringLiteral("Legend"), 0, QRect(), nullptr, 21010));
    EXPECT_FALSE(none.AddItem(QStringLiteral("a"), 0, 0, 0, 0, 0, 0));
    long value = 7;
    EXPECT_FALSE(none.GetItem(QStringLiteral("a"), &value, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(value, 7);
}

} // namespace
