#include "PropertyTestSupport.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorDialog.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorPalette.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/LegendOptions.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorList.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace GraphWin;

namespace {

class KeyboardTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        host.resize(420, 320);
        graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
        const double x[] = {0, 1}, y[] = {0, 1};
        graph.impl()->AddPlotData(QStringLiteral("s"), 1, x, y, 2, 0xFF, 0, 0);
        host.show();
    }
    QWidget host;
    CGraph graph;
};

// The controls Tab reaches from the focused one, once round the sheet.
QList<QWidget*> tabRound(QWidget* window)
{
    QList<QWidget*> reached;
    QWidget* first = QApplication::focusWidget();
    for (int i = 0; i < 200; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!now || (i > 0 && now == first))
            break;
        reached << now;
        pressKey(now, Qt::Key_Tab);
    }
    Q_UNUSED(window);
    return reached;
}

TEST_F(KeyboardTest, TabReachesEveryEnabledControlOfEachPage)
{
    runSheet(graph, [](CBasePropSheet& sheet) {
        QApplication::setActiveWindow(&sheet);
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            CPropertyPage* page = sheet.GetPage(i);
            SCOPED_TRACE(page->metaObject()->className());
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            const QList<QWidget*> reached = tabRound(&sheet);
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if (TevUtil::ControlId(w) == 0 || !w->isVisibleTo(page) || !w->isEnabled() ||
                    w->focusPolicy() == Qt::NoFocus)
                    continue;
                EXPECT_TRUE(reached.contains(w)) << TevUtil::ControlId(w);
            }
            EXPECT_TRUE(reached.contains(sheet.button(PSBTN_OK)));
        }
        pressKey(sheet.button(PSBTN_OK), Qt::Key_Escape);
    });
}

TEST_F(KeyboardTest, TheLineColoursPageByKeyboardAlone)
{
    graph.SetPropertyPageConfiguration(2);
    runSheet(graph, [](CBasePropSheet& sheet) {
        QApplication::setActiveWindow(&sheet);
        auto* page = findPage<CLineColorsPage>(sheet);
        // The label's mnemonic focuses the list; arrows choose an entry.
        page->seriesList()->setFocus();
        EXPECT_EQ(page->seriesList()->currentRow(), 0);
        // The basic palette: arrows move, Space picks.
        page->basicPalette()->setFocus();
        pressKey(page->basicPalette(), Qt::Key_Down);
        pressKey(page->basicPalette(), Qt::Key_Right);
        pressKey(page->basicPalette(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        const COLORREF picked = page->basicPalette()->colors()[page->basicPalette()->current()];
        EXPECT_EQ(page->seriesList()->ItemData(0).color, picked);
        // The marker button: Space opens its well, an arrow and Enter choose.
        page->markerButton()->setFocus();
        pressKey(page->markerButton(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        CPickerWell* well = page->markerButton()->well();
        ASSERT_NE(well, nullptr);
        pressKey(well, Qt::Key_Down);
        pressKey(well, Qt::Key_Down);
        pressKey(well, Qt::Key_Return);
        EXPECT_EQ(page->seriesList()->ItemData(0).marker, 2);
        // The line-type well offers the sixth type (no line) on this page.
        page->lineTypeButton()->setFocus();
        pressKey(page->lineTypeButton(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        well = page->lineTypeButton()->well();
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(well->cellCount(), 6);
        for (int i = 0; i < 9; ++i)
            pressKey(well, Qt::Key_Down);
        pressKey(well, Qt::Key_Return);
        EXPECT_EQ(page->seriesList()->ItemData(0).penStyle, 5);
        // Esc on a well closes it and leaves the sheet open.
        pressKey(page->lineTypeButton(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        well = page->lineTypeButton()->well();
        ASSERT_NE(well, nullptr);
        pressKey(well, Qt::Key_Escape);
        EXPECT_TRUE(Testing::waitFor([&] { return page->lineTypeButton()->well() == nullptr; }));
        EXPECT_TRUE(sheet.isVisible());
        // Enter is the sheet's OK (its default button).
        pressKey(&sheet, Qt::Key_Return);
        if (sheet.isVisible()) {
            ADD_FAILURE() << "Enter did not close the sheet";
            sheet.PressButton(PSBTN_CANCEL);
        }
    });
    DWORD color = 0, label = 0;
    int lineType = 0, width = 0, marker = 0;
    graph.impl()->GetPlotDataAttributes(QStringLiteral("s"), color, lineType, width, marker, label);
    EXPECT_EQ(marker, 2);
    EXPECT_EQ(lineType, 5);
}

TEST_F(KeyboardTest, TheColourDialogByKeyboard)
{
    QWidget page;
    QList<quint32> added;
    withModal<CmyColorDialog>(
        [&] {
            CmyColorDialog dialog(0x000000, 0x33, &page);
            QObject::connect(&dialog, &CmyColorDialog::colorAdded, [&](quint32 c) { added << c; });
            return dialog.DoModal();
        },
        [&](CmyColorDialog& dialog) {
            QApplication::setActiveWindow(&dialog);
            QLineEdit* red = dialog.field(CmyColorDialog::IDC_RED);
            EXPECT_TRUE(red->hasFocus());
            red->selectAll();
            for (QChar ch : QStringLiteral("255"))
                pressKey(red, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
            // Tab past green and blue to "Add colour", Space presses it.
            for (int i = 0; i < 3; ++i)
                pressKey(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), dialogItem<QWidget>(&dialog, CmyColorDialog::IDC_ADD));
            pressKey(QApplication::focusWidget(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            EXPECT_EQ(added, QList<quint32>{0x0000FF});
            EXPECT_TRUE(dialog.isVisible());
            pressKey(red, Qt::Key_Escape);
        });
    EXPECT_EQ(added.size(), 1);
}

TEST_F(KeyboardTest, TheLegendsPropertiesItemOpensItsSheetAndOkSetsAutoHide)
{
    graph.ShowLegend(TRUE);
    CLegend* legend = graph.impl()->legendPart().legend();
    ASSERT_TRUE(legend->IsAutoHide());
    for (bool autoHide : {false, true}) {
        SCOPED_TRACE(autoHide);
        // The menu's last item, reached by keyboard.
        QMenu* menu = legend->ShowMenu(QPoint(5, 5));
        pressKey(menu, Qt::Key_Up);
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->objectName(), QStringLiteral("14712"));
        EXPECT_EQ(menu->activeAction()->text(), graphString(IDS_GRAPH_LEGEND_PROPERTIES_ITEM));
        menu->close();
        const int answer = withModal<CBasePropSheet>(
            [&] { return legend->ShowProperties(); },
            [&](CBasePropSheet& sheet) {
                EXPECT_EQ(sheet.windowTitle(), graphString(IDS_GRAPH_LEGEND_PROPERTIES));
                auto* page = findPage<CLegendOptions>(sheet);
                ASSERT_NE(page, nullptr);
                auto* check = dialogItem<QCheckBox>(page, CLegendOptions::IDC_AUTO_HIDE);
                EXPECT_EQ(check->isChecked(), !autoHide);
                check->setFocus();
                pressKey(check, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                EXPECT_EQ(check->isChecked(), autoHide);
                // Hiding itself: the strip picture alone; staying open: the legend and the pointer.
                EXPECT_EQ(page->picture2()->isVisible(), !autoHide);
                EXPECT_EQ(page->picture()->pixmap().toImage(),
                          CLegendOptions::Bitmap(autoHide ? CLegendOptions::IDB_GRAPH_AUTO_HIDE
                                                          : CLegendOptions::IDB_GRAPH_LEGEND)
                              .toImage());
                sheet.PressButton(PSBTN_OK);
            });
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(legend->IsAutoHide(), autoHide);
        EXPECT_EQ(legend->TakesRoom(), !autoHide);
    }
}

} // namespace
