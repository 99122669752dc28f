// The window's Ctrl keys, which its menus show beside their items, reach the document's commands
// once each from wherever the focus is in the main window.
#include "PhotoFrameFixture.h"

#include "Container/Interfaces/IPrintPresets.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;

class PhotoFrameKeysTest : public PhotoFrameTesting::PhotoFrameFixture {};

TEST_F(PhotoFrameKeysTest, CtrlMAndCtrlTRunTheMethodAndTheSettingsOnce)
{
    // The settings sheet shows the print presets' page: it needs them.
    const ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    frame->setFocus();
    ASSERT_TRUE(QApplication::focusWidget());

    // Ctrl+M: the method editor, which says that there is no instrument to edit the method for.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, commandString(IDS_NO_INSTRUMENT_INSTALLED));

    // Ctrl+T: the settings sheet, closed by Escape as it comes.
    int sheets = 0;
    QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, main.get(), [&](QWidget*, QWidget* now) {
            auto* sheet = now ? qobject_cast<CPhotoSettingsSheet*>(now->window()) : nullptr;
            if (!sheet || sheet->property("seen").toBool())
                return;
            sheet->setProperty("seen", true);
            ++sheets;
            QMetaObject::invokeMethod(
                sheet, [sheet] { QTest::keyClick(sheet, Qt::Key_Escape); }, Qt::QueuedConnection);
        });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QObject::disconnect(watch);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(messages.messages().size(), 1);
}

// Shift+F6 takes the focus into the next shown pane, in reading order and round again; a table it
// reaches becomes the active table, which the read and print commands then serve.
TEST_F(PhotoFrameKeysTest, ShiftF6WalksTheShownPanesAndActivatesTheTablesItReaches)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    frame->OnCommand(ID_VIEW_CURVE);
    frame->ActivateTableView(CPhotoDoc::StandardTable);
    frame->view(CPhotoChildFrame::PaneStandard)->setFocus();
    ASSERT_EQ(doc->GetActiveTable(), CPhotoDoc::StandardTable);
    const auto within = [](QWidget* focus, QWidget* pane) {
        return focus && pane && pane->isAncestorOf(focus);
    };
    // Standard table, curve, sample table (the graph pane is hidden), standard table again.
    const struct {
        CPhotoChildFrame::Pane pane;
        int activeTable;
    } walk[] = {{CPhotoChildFrame::PaneCurve, CPhotoDoc::StandardTable},
                {CPhotoChildFrame::PaneSample, CPhotoDoc::SampleTable},
                {CPhotoChildFrame::PaneStandard, CPhotoDoc::StandardTable}};
    for (const auto& step : walk) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return within(QApplication::focusWidget(), frame->view(step.pane));
        })) << step.pane;
        EXPECT_EQ(frame->activeView(), frame->view(step.pane)) << step.pane;
        EXPECT_EQ(doc->GetActiveTable(), step.activeTable) << step.pane;
    }
}

} // namespace
