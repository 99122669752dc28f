// The colour and hatch chooser of the area meter's table: opened by Space or a click on the colour
// cell, driven by the arrow keys, closed by Enter or Escape; a change becomes one undo task and
// an announced region, closing unchanged records nothing but announces the region again.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/HatchWell.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace AreaMeterChooserTesting {

using namespace AreaMeter;
using TevGrid::ROWCOL;

class AreaMeterChooserTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        undo = Testing::FakeUndoManager::create();
        ctrl = ComPtr<CAreaMeterCtrl>(new CAreaMeterCtrl);
        ctrl->InitUndoRedo(undo.get(), 7);
        ctrl->resize(600, 300);
        QObject::connect(
            ctrl.get(), &CAreaMeterCtrl::UpdateArea,
            [this](const QString&, SHORT id, double, double, LONG colour, SHORT hatch, BOOL) {
                updates << QStringLiteral("%1 %2/%3").arg(id).arg(colour, 6, 16, QLatin1Char('0')).arg(hatch);
            });
        ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
        // A colour that is not among the swatches.
        ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, 0x563412, 2, ""));
        ctrl->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
        ctrl->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ctrl.get()));
        updates.clear();
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    CHatchWell* openPopup()
    {
        CHatchWell* well = nullptr;
        EXPECT_TRUE(Testing::waitFor([&] {
            well = qobject_cast<CHatchWell*>(QApplication::activePopupWidget());
            return well != nullptr;
        }));
        return well;
    }
    void waitClosed()
    {
        EXPECT_TRUE(Testing::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }

    ComPtr<Testing::FakeUndoManager> undo;
    ComPtr<CAreaMeterCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    QStringList updates;
    std::vector<double> x{0, 1, 2, 3, 4}, y{1, 2, 3, 2, 1};
};

TEST(HatchWellTest, PreselectionFindsTheSwatchOrTakesTheCustomEntry)
{
    struct Case {
        std::uint32_t colour;
        int hatch;
        int swatch, sample;
    };
    const std::uint32_t red = DefaultColourCycle::Palette()[0], black = DefaultColourCycle::Palette()[17];
    for (const Case& c :
         {Case{red, 5, 0, 5}, Case{black, 6, 17, 6}, Case{0x123456, 0, CHatchWell::kCustom, 0},
          Case{0xFFFFFF, 9, CHatchWell::kCustom, -1}}) {
        CHatchWell well(0xFFFFFF, nullptr);
        well.Preselect(c.colour, c.hatch);
        EXPECT_EQ(well.selectedSwatch(), c.swatch) << std::hex << c.colour;
        EXPECT_EQ(well.selectedHatch(), c.sample) << c.hatch;
        EXPECT_EQ(well.colour(), c.colour);
        EXPECT_EQ(well.size(), QSize(78, 172));
    }
}

TEST_F(AreaMeterChooserTest, SpaceOpensItArrowsChooseAndEnterTakes)
{
    CAreaMeterGridWnd* table = ctrl->shownTable();
    table->setFocus();
    ASSERT_TRUE(table->SetCurrentCell(1, kColumnColour));
    updates.clear(); // the current row's region is announced on its own
    QTest::keyClick(table, Qt::Key_Space);
    CHatchWell* well = openPopup();
    ASSERT_TRUE(well);
    // A colour of its own: the custom entry, selected; the region's hatch.
    EXPECT_EQ(well->selectedSwatch(), CHatchWell::kCustom);
    EXPECT_EQ(well->selectedHatch(), 2);
    // Up to the swatch above (14), left (13); down through the swatches to the samples.
    QTest::keyClick(well, Qt::Key_Up);
    QTest::keyClick(well, Qt::Key_Left);
    EXPECT_EQ(well->selectedSwatch(), 13);
    EXPECT_EQ(well->colour(), DefaultColourCycle::Palette()[13]);
    QTest::keyClick(well, Qt::Key_Down);
    QTest::keyClick(well, Qt::Key_Down);
    EXPECT_EQ(well->focusItem(), CHatchWell::kSwatches); // the first sample
    QTest::keyClick(well, Qt::Key_Right);
    QTest::keyClick(well, Qt::Key_Down);
    EXPECT_EQ(well->selectedHatch(), 3);
    EXPECT_EQ(well->selectedSwatch(), 17); // the last swatch passed on the way down
    QTest::keyClick(well, Qt::Key_Return);
    waitClosed();

    ASSERT_EQ(undo->undoList().size(), 2u); // the add, the colour
    LONG colour = 0, hatch = 0;
    ASSERT_TRUE(ctrl->GetRegionColor(1, colour, hatch));
    EXPECT_EQ(colour, LONG(DefaultColourCycle::Palette()[17]));
    EXPECT_EQ(hatch, 3);
    EXPECT_EQ(updates, QStringList{"1 000000/3"});
}

TEST_F(AreaMeterChooserTest, AClickOpensItAndEscapeUnchangedRecordsNothing)
{
    CAreaMeterGridWnd* table = ctrl->shownTable();
    const QRect cell = table->visualRect(table->IndexOf(1, kColumnColour));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    CHatchWell* well = openPopup();
    ASSERT_TRUE(well);
    updates.clear(); // the click made the row current, which announced it
    // Below the cell (the window system may add its frame).
    EXPECT_LE((well->pos() - table->viewport()->mapToGlobal(cell.bottomLeft())).manhattanLength(), 4);
    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        well->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/areameter-chooser.png"));
        ctrl->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/areameter-table.png"));
    }
    QTest::keyClick(well, Qt::Key_Escape);
    waitClosed();
    EXPECT_EQ(undo->undoList().size(), 1u);
    EXPECT_EQ(updates, QStringList{"1 563412/2"});

    // The new-region row: its colour is set, nothing announced (it has no limits).
    updates.clear();
    CHatchWell* second = table->OpenChooser(2);
    ASSERT_TRUE(second);
    QTest::keyClick(second, Qt::Key_Down);
    QTest::keyClick(second, Qt::Key_Return);
    waitClosed();
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_EQ(undo->undoList().size(), 2u);
}

} // namespace AreaMeterChooserTesting
