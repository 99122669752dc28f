// The control in the control host, used by keyboard alone (lists from the host's menu with
// Ctrl+T, Ctrl+Page Down through the tabs, the menu key), looked at, and drawn for printing.
#include "EventTestSupport.h"

#include "Common/TevGrid/GridPrint.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/PdfText.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace EventHostTesting {

using namespace EventTestSupport;

// Drives the event control by keyboard inside an analysis host, then checks how it draws itself to
// an image and a PDF. The first test follows key presses through to the lists, the active tab and
// the context menu, waiting on signals or popups where the effect may come later. The second fills
// a control directly and measures the drawn pixels against the grid's own column widths and row
// heights, then looks for the cell texts in the PDF.
class EventHostTest : public EventTest {};

TEST_F(EventHostTest, ListsFromTheHostAndTheTabsByKeyboard)
{
    // The host creates the control from its class id, which relies on the class registered in
    // SetUp. The control is therefore the plain class and not the rights-switching one newControl
    // makes.
    Testing::AnalysisHost host(CLSID_EventCtl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* control = dynamic_cast<CEventCtl*>(host.control());
    ASSERT_NE(control, nullptr);
    host.resize(760, 640);
    host.show();
    // Keyboard focus needs an active window, so no key is sent before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(control->windowCreated());

    // Each press adds one list and logs one "Event list" entry, and the list added last becomes
    // the active one.
    QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(control->Lists().size(), 2u) << host.events().join('\n').toStdString();
    EXPECT_EQ(host.events().filter("Event list").size(), 2) << host.events().join('\n').toStdString();
    const QString first = control->Lists()[0].second->Name(), second = control->Lists()[1].second->Name();
    EXPECT_EQ(control->GetActiveDataset(), second);
    ASSERT_GE(control->grid()->GetRowCount(), 3u);
    Testing::saveShot(host.grab().toImage(), "event-host-two-lists");

    // Ctrl+Page Down from the grid: round to the first list, with its event.
    QSignalSpy selected(control, &CEventCtl::DatasetSelected);
    control->grid()->setFocus();
    // The second of two lists is active, so there is no next tab and the selection wraps to the
    // first.
    QTest::keyClick(control->grid(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.size() == 1; }, 5000));
    EXPECT_EQ(selected[0][0].toString(), first);
    EXPECT_EQ(control->GetActiveDataset(), first);
    QTest::keyClick(control->grid(), Qt::Key_PageUp, Qt::ControlModifier);
    // The spy keeps its earlier entry, so the second switch shows as a size of 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.size() == 2; }, 5000));
    EXPECT_EQ(control->GetActiveDataset(), second);

    // The menu key opens the menu (the host allows its commands); Escape closes it.
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    // The provider has to be registered before the menu key is pressed, as the expected items
    // depend on the commands it allows.
    ASSERT_EQ(control->RegisterContextMenu(provider.get()), S_OK);
    QTest::keyClick(control->grid(), Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList items;
    // Separators are skipped so that the comparison covers commands only. The ampersands in the
    // texts mark the access keys.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"&Copy", "&Print", "P&roperties..."}));
    Testing::saveShot(menu->grab().toImage(), "event-menu");
    QSignalSpy print(control, &CEventCtl::Print);
    // P is the access key of "&Print" alone; "P&roperties..." answers to R, so this press triggers
    // printing without a further choice.
    QTest::keyClick(menu, Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return print.size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    control->RevokeContextMenu(provider.get());
}

TEST_F(EventHostTest, DrawnIntoAnImageAndAPdfAsTheGridShowsIt)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    ASSERT_TRUE(control->CreateEventData("Run 1"));
    ASSERT_TRUE(control->AddEventItem("Run 1", at(10, 0), at(11, 30), "Lamp warm-up"));
    ASSERT_TRUE(control->AddEventItem("Run 1", at(12, 0), at(12, 0, 1) + 1.0 / 24, "Overnight run"));
    ASSERT_TRUE(control->CreateEventData("Run 2"));
    ASSERT_TRUE(control->AddEventItem("Run 2", at(9, 0), at(9, 5), "Blank"));
    // "Run 2" was created last, so "Run 1" is made active again; the drawing shows the active list
    // only.
    control->SetActiveDataset("Run 1");
    Testing::saveShot(host->window.grab().toImage(), "event-two-lists");

    // Without a list the caption is drawn; with one, the grid's rows.
    auto empty = newControl(false);
    const QImage caption = Testing::drawControl(empty->control, QSize(300, 120));
    QRect inked;
    // Gathers the dark pixels into one bounding rectangle. Its centre should lie near 150, 60, the
    // middle of the 300 by 120 image; the tolerance of 8 leaves room for the shapes of the
    // letters.
    for (int y = 0; y < caption.height(); ++y)
        for (int x = 0; x < caption.width(); ++x)
            if (caption.pixelColor(x, y).lightness() < 128)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_NEAR(inked.center().x(), 150, 8) << "centred";
    EXPECT_NEAR(inked.center().y(), 60, 8);

    // The drawing covers the grid's columns and its header and two rows, no more.
    const QImage image = Testing::drawControl(control, QSize(600, 200));
    Testing::saveShot(image, "event-drawn");
    QRect drawn;
    // Anything not pure white counts here, unlike the caption's darkness test, so pale grid lines
    // and header shading also mark the extent.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                drawn |= QRect(x, y, 1, 1);
    CEventGrid* grid = control->grid();
    int width = 0;
    // The loop includes column 0, the row numbers, and so runs up to and including GetColCount.
    for (ROWCOL c = 0; c <= grid->GetColCount(); ++c)
        width += grid->GetColWidth(c);
    const int height = grid->GetRowHeight(0) + grid->GetRowHeight(1) + grid->GetRowHeight(2);
    EXPECT_NEAR(drawn.left(), 0, 1);
    EXPECT_NEAR(drawn.width(), width, 2);
    EXPECT_NEAR(drawn.height(), height, 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("events.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The painter is declared after the printer and so is destroyed first. The end of this
        // block finishes the PDF, which has to happen before it is copied or read.
        QPainter painter(&printer);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        ASSERT_EQ(control->DrawTo(&painter, QRect(0, 0, page.width(), page.height() / 3)), S_OK);
    }
    // The temporary directory goes with the test, so a copy is kept only when a screenshot folder
    // is set.
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        QFile::copy(pdf,
                    QStringLiteral("%1/event-drawn.pdf").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
    QString why;
    const std::optional<QString> text = Testing::pdfText(pdf, why);
    ASSERT_TRUE(text) << why.toStdString();
    // Expected texts come from the grid itself, so the dates match in any locale.
    for (ROWCOL row = 1; row <= grid->GetRowCount(); ++row)
        for (UINT field : {FieldDateTime, FieldLength, FieldDescription})
            EXPECT_TRUE(text->contains(grid->GetValueRowCol(row, grid->FindCol(field))))
                << grid->GetValueRowCol(row, grid->FindCol(field)).toStdString() << "\n"
                << text->toStdString();
    for (const char* title : {"No.", "Date and Time", "Length", "Description"})
        EXPECT_TRUE(text->contains(QString::fromLatin1(title))) << title;
    EXPECT_FALSE(text->contains("Blank")) << "only the shown list";
}

} // namespace EventHostTesting
