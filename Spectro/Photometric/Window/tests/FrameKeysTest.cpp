// The window's Ctrl keys, which its menus show beside their items, reach the document's commands
// once each from wherever the focus is in the main window; Shift+F6 walks the panes.
#include "PhotoFrameFixture.h"

#include "Container/Interfaces/IPrintPresets.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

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

// Shift+F6 walks the shown panes in their order; a table's pane reached so takes the keys in its
// grid and makes that table the one that is read next, as a click on it would.
TEST_F(PhotoFrameKeysTest, ShiftF6WalksTheShownPanesAndMakesATableReachedTheActiveOne)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    frame->ShowPane(CPhotoChildFrame::PaneCurve, TRUE);
    frame->ShowPane(CPhotoChildFrame::PaneGraph, FALSE);
    frame->view(CPhotoChildFrame::PaneStandard)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame->activeView() == frame->view(CPhotoChildFrame::PaneStandard); }));
    ASSERT_EQ(doc->GetActiveTable(), int(CPhotoDoc::StandardTable));

    const struct {
        CPhotoChildFrame::Pane pane;
        int activeTable;
    } kWalk[] = {{CPhotoChildFrame::PaneCurve, CPhotoDoc::StandardTable},
                 {CPhotoChildFrame::PaneSample, CPhotoDoc::SampleTable},
                 // The hidden graph pane is passed over.
                 {CPhotoChildFrame::PaneStandard, CPhotoDoc::StandardTable},
                 {CPhotoChildFrame::PaneCurve, CPhotoDoc::StandardTable},
                 {CPhotoChildFrame::PaneSample, CPhotoDoc::SampleTable}};
    for (const auto& step : kWalk) {
        SCOPED_TRACE(step.pane);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        CPhotoView* reached = frame->view(step.pane);
        EXPECT_EQ(frame->activeView(), reached);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_TRUE(reached->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == reached);
        if (step.pane != CPhotoChildFrame::PaneCurve) {
            EXPECT_TRUE(qobject_cast<PhotoTbl::CTblGrid*>(QApplication::focusWidget()))
                << QApplication::focusWidget()->metaObject()->className();
        }
        EXPECT_EQ(doc->GetActiveTable(), step.activeTable);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
