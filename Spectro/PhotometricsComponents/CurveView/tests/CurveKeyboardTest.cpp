// The control by keyboard alone: the menu key opens its menu, whose items work by their mnemonics.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

using namespace CurveView;
using namespace CurveViewTest;

class CurveKeyboardTest : public Testing::TempEnvTest {
protected:
    // The menu key on the focused control; the menu it opens.
    QMenu* openMenu(CurveHost& h)
    {
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              h.control->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::sendEvent(h.control, &key);
        EXPECT_TRUE(Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Chooses an item of the open menu by its mnemonic and waits for the menu to close.
    void choose(QMenu* menu, char mnemonic)
    {
        QTest::keyClick(menu, mnemonic);
        EXPECT_TRUE(Testing::waitFor([&] { return !QApplication::activePopupWidget(); }));
    }
};

TEST_F(CurveKeyboardTest, MenuKeyOpensTheMenuAndItsItemsWork)
{
    CurveHost h;
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    h.addLine({1, 2, 3, 4});
    h.control->setFocus();

    QMenu* menu = openMenu(h);
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items,
              (QStringList{"&Copy", "&Auto Scale", "Cross &Hair", "C&ustomize...", "&Label", "L&egend"}));

    // Auto Scale fits the axes to the standards.
    h.control->graphMembers().SetXAxisLimits(50, 60);
    choose(menu, 'a');
    double lo = 0, hi = 0;
    h.control->graphMembers().GetXAxisLimits(&lo, &hi);
    EXPECT_LE(lo, 1.0);
    EXPECT_GE(hi, 4.0);
    EXPECT_LT(hi, 50.0);

    // Legend on.
    ASSERT_FALSE(h.control->graph()->IsLegendVisible() == 1);
    choose(openMenu(h), 'e');
    EXPECT_TRUE(h.control->graph()->IsLegendVisible() == 1);

    // Cross Hair, Display.
    QMenu* top = openMenu(h);
    ASSERT_TRUE(top);
    QTest::keyClick(top, 'h');
    ASSERT_TRUE(Testing::waitFor([&] { return QApplication::activePopupWidget() != top; }));
    QMenu* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(sub);
    choose(sub, 'd');
    EXPECT_TRUE(h.control->graph()->IsCrossHairVisible() == 1);
}
