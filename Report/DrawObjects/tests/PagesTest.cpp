/*
 * Works the property pages of the drawing objects by keys: a page is opened on an object, keys go
 * to its widgets, Apply writes the values, and the object's getters are read back. The line and
 * fill page is opened on three kinds of object, because it shows different fields for each. The
 * last test uses no page; it sets values out of range and carries a shape through storage into a
 * second object.
 */
#include "DrawObjectsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace DrawObjects;
using namespace DrawObjectsTests;

namespace {

// Keys to the widget, and on to wherever they move the focus.
void press(QWidget* widget, Qt::Key key, int times = 1)
{
    // Each key goes to the widget that has the focus at that moment, because an arrow key in a
    // radio group moves the focus to the next button. Two Downs sent this way move two buttons
    // along. The given widget is used only when nothing has the focus.
    widget->setFocus();
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget, key);
}

} // namespace

TEST(DrawObjectPages, TextPageByKeysThenTheStockFontAndColourPages)
{
    ObjectHost<CTextObjectCtrl> host;
    CAUUID pages{};
    ASSERT_EQ(host->GetPropPageIDs(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 3u);
    EXPECT_EQ(pages.pElems[0], CLSID_TextPage);
    EXPECT_EQ(pages.pElems[1], CLSID_StockFontPage);
    EXPECT_EQ(pages.pElems[2], CLSID_StockColorPage);
    // GetPropPageIDs allocates the array and the caller has to free it, with the COM task
    // allocator.
    CoTaskMemFree(pages.pElems);

    Testing::PageHost<CTextPage> page(host.ref.get(), QSize(320, 220));
    EXPECT_EQ(page.page->windowTitle(), QStringLiteral("Text"));
    EXPECT_TRUE(page.page->alignmentButton(AlignLeft)->isChecked());
    EXPECT_TRUE(page.page->wordWrapBox()->isChecked());
    press(page.page->alignmentButton(AlignLeft), Qt::Key_Down, 2);
    EXPECT_TRUE(page.page->alignmentButton(AlignRight)->isChecked()) << "the arrows move along the group";
    // Space toggles: word wrap starts ticked and so ends off, while the transparent box ends on.
    press(page.page->wordWrapBox(), Qt::Key_Space);
    press(page.page->transparentBox(), Qt::Key_Space);
    saveShot(page.window.grab().toImage(), "text-page");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(host->GetAlignment(), AlignRight);
    EXPECT_FALSE(host->GetWordWrap());
    EXPECT_TRUE(host->GetTransparent());
}

TEST(DrawObjectPages, TheTextPageShowsTheObjectsTextAndSetsItByKeys)
{
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"", "Lab report", "Lab report"},                   // a new header line
        {"Assay", " 12", "Assay 12"},                       // typed at the end
        {"Line one\nLine two", "!", "Line one\nLine two!"}, // more lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ObjectHost<CTextObjectCtrl> host;
        host->SetText(QString::fromUtf8(c.before));
        Testing::PageHost<CTextPage> page(host.ref.get(), QSize(320, 300));
        QPlainTextEdit* box = page.page->textBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.before));
        box->setFocus();
        // Typed text goes in at the cursor, so it is moved behind the existing text first; "Assay"
        // and " 12" then give "Assay 12".
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        ASSERT_EQ(page.ref->Apply(), S_OK);
        EXPECT_EQ(host->GetText(), QString::fromUtf8(c.after));
    }
}

TEST(DrawObjectPages, LineAndFillPageByKeysShowsWhatEachKindHas)
{
    ObjectHost<CRectObjectCtrl> rect;
    {
        Testing::PageHost<CLineFillPage> page(rect.ref.get(), QSize(340, 260));
        CLineFillPage* p = page.page;
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Line and Fill"));
        EXPECT_FALSE(p->directionBox()->isVisible());
        EXPECT_FALSE(p->radiusBox()->isVisible());
        EXPECT_TRUE(p->fillBox()->isVisible());
        EXPECT_FALSE(p->fillColourBox()->isEnabled()) << "no fill yet";
        // Two steps up end at the 3 checked below, so the width starts at 1.
        press(p->widthBox(), Qt::Key_Up, 2);
        press(p->styleBox(), Qt::Key_Down);
        press(p->lineColourBox(), Qt::Key_End); // the last colour: fuchsia
        // This has to come before the keys for the fill colour: its box is disabled until the fill
        // is ticked, and a disabled widget takes no focus.
        press(p->fillBox(), Qt::Key_Space);
        EXPECT_TRUE(p->fillColourBox()->isEnabled());
        // Home fixes the starting entry, so that the Down after it reaches the second colour
        // whatever was selected before.
        press(p->fillColourBox(), Qt::Key_Home); // black
        press(p->fillColourBox(), Qt::Key_Down); // grey
        saveShot(page.window.grab().toImage(), "line-fill-page");
        ASSERT_EQ(page.ref->Apply(), S_OK);
    }
    EXPECT_EQ(rect->GetLineWidth(), 3);
    EXPECT_EQ(rect->GetLineStyle(), PenDash);
    // Red and blue are equal in this value and in the grey below, so these checks do not depend on
    // the byte order of a colour.
    EXPECT_EQ(rect->GetLineColor(), 0xFF00FF);
    EXPECT_TRUE(rect->GetFilled());
    EXPECT_EQ(rect->GetFillColor(), 0x808080);

    ObjectHost<CLineObjectCtrl> line;
    // A colour that the box does not list. Only the direction is changed on the page, and Apply
    // must not replace this colour with one from the list.
    line->SetLineColor(0x123456);
    {
        Testing::PageHost<CLineFillPage> page(line.ref.get(), QSize(340, 260));
        CLineFillPage* p = page.page;
        EXPECT_TRUE(p->directionBox()->isVisible());
        EXPECT_FALSE(p->fillBox()->isVisible());
        EXPECT_EQ(p->lineColourBox()->currentText(), QStringLiteral("Custom")) << "a colour not offered";
        press(p->directionBox(), Qt::Key_Down, 2);
        saveShot(page.window.grab().toImage(), "line-fill-page-line");
        ASSERT_EQ(page.ref->Apply(), S_OK);
    }
    EXPECT_EQ(line->GetDirection(), Horizontal);
    EXPECT_EQ(line->GetLineColor(), 0x123456) << "kept as it was";

    ObjectHost<CRoundRectObjectCtrl> round;
    {
        Testing::PageHost<CLineFillPage> page(round.ref.get(), QSize(340, 260));
        EXPECT_TRUE(page.page->radiusBox()->isVisible());
        // Page Up moves a spin box ten steps with one key; in steps of one, the 19 checked below
        // comes from a start of 9.
        press(page.page->radiusBox(), Qt::Key_PageUp);
        ASSERT_EQ(page.ref->Apply(), S_OK);
    }
    EXPECT_EQ(round->GetCornerRadius(), 19);
}

TEST(DrawObjectPages, StoredShapeValuesAreBoundedAsSetOnes)
{
    ObjectHost<CRoundRectObjectCtrl> a;
    // A width above the maximum is cut to it, whereas the unknown style -4 below falls back to
    // PenSolid.
    a->SetLineWidth(500);
    EXPECT_EQ(a->GetLineWidth(), CShapeObjectCtrl::kMaxLineWidth);
    a->SetLineStyle(-4);
    EXPECT_EQ(a->GetLineStyle(), PenSolid);
    a->SetCornerRadius(12);
    a->SetFilled(TRUE);
    a->SetFillColor(0x00FFFF);
    auto stg = memoryStorage();
    ASSERT_EQ(persistOf(a.ref.get())->Save(stg.get(), TRUE), S_OK);
    // A fresh object, so what it reports after Load comes from the storage. The width was already
    // bounded when it was saved, so the maximum comes back and not 500.
    ObjectHost<CRoundRectObjectCtrl> b;
    ASSERT_EQ(persistOf(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(b->GetLineWidth(), CShapeObjectCtrl::kMaxLineWidth);
    EXPECT_EQ(b->GetCornerRadius(), 12);
    EXPECT_TRUE(b->GetFilled());
    EXPECT_EQ(b->GetFillColor(), 0x00FFFF);
}
