// Printing and previewing a report from its window: PDF jobs read back with pdftotext and rendered
// with pdftoppm, the table continued on pages that count themselves, the notice, the GLP refresh
// before a print, the preview in the window's place with its bar by keys, what it hides and gives
// back, and a report shown for a module that hands the user's report and window back afterwards.
#include "PrintingFixture.h"

namespace ReportTesting {
namespace {

// The test prints the same report twice through the dialog and once directly. The event numbers
// are read back from each PDF in page order, so a row lost or repeated at a page break shows up as
// a gap or a jump in the count.
TEST_F(PrintingTest, AHistoryThatNeedsThreePagesPrintsOnThreeNumberedPagesAndTheNoticeComesOnce)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    pageField(*doc);
    history(*doc, 120, 41);
    // Building the report may have marked it as changed. The flag is cleared here so that the
    // check after the prints speaks of printing alone.
    doc->SetModifiedFlag(FALSE);
    struct Case {
        const char* base;
        bool tick;
        int notices;
    };
    // The first print tells of the pages and its option is ticked: the second tells nothing.
    const Case cases[] = {{"history", true, 1}, {"history-again", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        messages.clear();
        if (c.tick)
            messages.queueCheck(true);
        answerPrintDialog(doc, QString::fromLatin1(c.base));
        // The counter runs on through both rounds, so each round waits for one more than it found.
        const int before = done.count;
        frame->OnCommand(ID_FILE_PRINT);
        EXPECT_EQ(notices(), c.notices);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.count == before + 1; })) << "PrintingDone once per job";
        const QStringList pages = pdfPageTexts(pdfPath(QString::fromLatin1(c.base)));
        // The rendered pages are for the saved pictures, and one round of them is enough. The
        // checks below work on the extracted text in both rounds.
        if (c.tick) {
            const QString folder = QDir(env().root()).filePath(QStringLiteral("rendered"));
            QDir().mkpath(folder);
            const std::vector<QImage> images = pdfPages(pdfPath(QString::fromLatin1(c.base)), folder);
            for (size_t i = 0; i < images.size(); ++i)
                Testing::saveShot(images[i],
                                  QStringLiteral("report-printed-page-%1").arg(i + 1).toLatin1().constData());
        }
        // This has to be an ASSERT because the loop below indexes pages 0 to 2 directly.
        ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
        // The expected event number is not reset between pages. The first row of page 2 must
        // follow the last row of page 1, and after 120 rows the count stands at 121.
        int next = 1;
        for (int p = 0; p < 3; ++p) {
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 / 3").arg(p + 1)))
                << p << pages[p].toStdString();
            const std::vector<int> rows = events(pages[p]);
            // An empty page would pass the row loop without a single check, so it is refused
            // first.
            ASSERT_FALSE(rows.empty()) << p;
            for (int row : rows)
                EXPECT_EQ(row, next++) << "page " << p + 1;
        }
        EXPECT_EQ(next, 121) << "every event once";
    }
    // The option ticked in the first round has switched the notice off in the report itself, which
    // is why the second round expects none.
    EXPECT_FALSE(doc->GetMultiPageNotice());
    EXPECT_FALSE(doc->IsModified()) << "printing leaves the report as it was";
    // The pages made for the job are gone again: page 1 holds its one item, and the list of print
    // pages is empty.
    EXPECT_EQ(doc->GetItemCount(1), 1);
    EXPECT_TRUE(doc->printPages().empty());
    EXPECT_FALSE(doc->IsPrinting());
    // Silent mode prints directly without a word and switches the notice off.
    doc->SetMultiPageNotice(TRUE);
    messages.clear();
    // The notice was switched on again just before, so finding it off afterwards is the work of
    // this silent print. Silent mode is ended right after the command so that it covers nothing
    // else.
    module->SetSilentMode(TRUE);
    frame->OnCommand(ID_FILE_PRINT_DIRECT);
    module->SetSilentMode(FALSE);
    EXPECT_TRUE(messages.messages().isEmpty()) << shownMessages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(doc->GetMultiPageNotice());
    const QStringList printed =
        QDir(reportsFolder() + QStringLiteral("Printed")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // A direct print asks for no file name, so the PDF is looked up in the Printed folder. There
    // must be exactly one for first() to be this job's file.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(pdfPageTexts(reportsFolder() + QStringLiteral("Printed/") + printed.first()).size(), 3);
}

// Three jobs run on one report: one printed, one cancelled in the dialog and one previewed. All
// three must send a single PrintingDone and leave items, flags and the busy state as they were
// before.
TEST_F(PrintingTest, EveryJobEndsWithPrintingDoneAndLeavesTheReportAsItWas)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    CRGCntrItem* linked = place(*doc, Testing::CLSID_TestControl, 1, {1440, 1440, 5040, 2160});
    Platform::Com::Variant data, link;
    // The text given here comes back in the client's journal as "LinkObject Sample 7", which is
    // how the calls are counted below.
    Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample 7")});
    linked->SetLink(1, CLSID_DefaultLinkPane, kPrintingClient, &link);
    linked->SetLinkValues(data, link);
    place(*doc, Testing::CLSID_TestControl, 1, {1440, 3000, 5040, 3720});
    doc->SetModifiedFlag(FALSE);
    // The number of items before the first job is the measure for all three rounds, so a print
    // copy left behind by one job would also fail the next ones.
    const size_t items = doc->items().size();
    struct Case {
        UINT command;
        const char* answer; // the print dialog's file; empty: cancelled
        bool written;
        int linkCalls;
    };
    // Each row expects one link call, even the cancelled one.
    const Case cases[] = {
        {ID_FILE_PRINT, "linked", true, 1},
        {ID_FILE_PRINT, "", false, 1}, // the copy is made before the dialog
        {ID_FILE_PRINT_PREVIEW, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        client->journal.clear();
        answerPrintDialog(doc, QString::fromLatin1(c.answer));
        const int before = done.count;
        frame->OnCommand(c.command);
        // The two print commands leave no preview view, so this branch runs for the third row.
        // Escape ends the preview there, and the checks after it then hold for all three kinds of
        // job.
        if (CReportMakerPreviewView* preview = frame->GetView()->printing().previewView()) {
            EXPECT_TRUE(module->IsBusy());
            QTest::keyClick(keysOf(preview), Qt::Key_Escape);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.count == before + 1; }));
        QCoreApplication::processEvents(); // a second end already posted would arrive here
        // The wait above stops as soon as the count is reached and could not see a second signal.
        // Comparing again after the events have run does.
        EXPECT_EQ(done.count, before + 1);
        EXPECT_EQ(client->journal.filter(QStringLiteral("LinkObject Sample 7")).size(), c.linkCalls);
        if (c.written) {
            EXPECT_TRUE(QFile::exists(pdfPath(QString::fromLatin1(c.answer))));
        }
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->items().size(), items) << "the print copy is gone";
        EXPECT_FALSE(doc->IsPrinting());
        EXPECT_FALSE(doc->IsPreviewing());
        EXPECT_FALSE(module->IsBusy());
    }
    // The linked object printed.
    const QStringList pages = pdfPageTexts(pdfPath(QStringLiteral("linked")));
    // The file was written in the first round; the cancelled job and the preview used no file name
    // of their own.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Sample 0"))) << pages[0].toStdString();
}

// Each round prints with another answer from the client to RefreshObject. The last part opens a
// preview while the client would still refuse.
TEST_F(PrintingTest, UnderGlpAReportPrintsOnlyWhenEveryLinkedObjectWasRefreshed)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    // The refresh before a print is expected because the module works under GLP, so the test has
    // no meaning without it.
    ASSERT_TRUE(module->IsGLPCompliant());
    CRGCntrItem* field = place(*doc, ReportField::CLSID_ReportFieldCtrl, 1, {1440, 1440, 6000, 1800});
    const QString group = QStringLiteral("Results"), name = QStringLiteral("Concentration");
    // The field is bound to the client by its class id, a group and a name. The name is what the
    // journal shows after RefreshObject.
    fieldOf(field)->SetField(&kPrintingClient, &group, &name);
    field->SetField(TRUE);
    struct Case {
        HRESULT answer;
        const char* base;
        bool printed;
        QStringList said;
    };
    const Case cases[] = {
        {S_OK, "glp-ok", true, {}},
        {E_FAIL,
         "glp-failed",
         false,
         {QStringLiteral(
             "Because the file related to some print objects could not be saved, printing was canceled.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        messages.clear();
        client->journal.clear();
        // The fake client looks up its answer by the method's name, and the value stays until it
        // is replaced.
        client->results["RefreshObject"] = c.answer;
        answerPrintDialog(doc, QString::fromLatin1(c.base));
        printDialogs = 0;
        frame->OnCommand(ID_FILE_PRINT);
        EXPECT_EQ(client->journal.filter(QStringLiteral("RefreshObject Concentration")).size(), 1);
        EXPECT_EQ(shownMessages(), c.said);
        // With a refused refresh the count stays 0: the refresh comes before the print dialog, so
        // the user is not asked for a printer in vain.
        EXPECT_EQ(printDialogs, c.printed ? 1 : 0);
        // Each row prints to its own file name, so the PDF of the successful round cannot be taken
        // for one of the failed round.
        EXPECT_EQ(QFile::exists(pdfPath(QString::fromLatin1(c.base))), c.printed);
        EXPECT_FALSE(doc->IsPrinting());
        EXPECT_TRUE(doc->printPages().empty());
    }
    // A preview never refreshes.
    client->journal.clear();
    // RefreshObject is still set to E_FAIL from the last row, and the preview opens all the same.
    frame->OnCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->GetView()->printing().previewView());
    EXPECT_TRUE(client->journal.filter(QStringLiteral("RefreshObject")).isEmpty());
    // The preview is closed by hand so that the test does not end with the window still in
    // preview.
    frame->ClosePreview();
}

// The page is rendered at 72 dpi, where one pixel is one point or 20 twips. Places given in twips
// can therefore be divided by 20 to find the pixels to look at.
TEST_F(PrintingTest, TheClipIsThePaperInsideTheMarginsAndAMonochromePrinterPrintsGrey)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    // A red table over the right margin (the paper is 8.5 inches, the margin a quarter inch).
    CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, 1, {7200, 1440, 13000, 2880});
    // The table runs from 7200 to 13000 twips, past the paper's width of 12240. Without a clip its
    // colour would fill the right margin as well.
    auto* c = static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
    c->SetBackColor(0x0000FF); // red, as 0x00BBGGRR
    // Without rows there is no row text that could fall on the sampled pixels, and the background
    // colour is what they show.
    c->setRowCount(0);
    // A legend with a thick red line, at 1 to 3 inches across and 3 to 4 inches down.
    CRGCntrItem* legend = place(*doc, LegendCtl::CLSID_LegendCtlCtrl, 1, {1440, 4320, 4320, 5760});
    static_cast<LegendCtl::CLegendCtlCtrl*>(TevOcx::CTevOleControl::FromUnknown(legend->GetObject()))
        ->AddItem("Sample A", 0x0000FF, 0, 3, 0, 0xFFFFFF, 0);
    CPrinterSettings colour = doc->printerCfg()->Settings();
    SetPaper(colour, QPageSize(QPageSize::Letter));
    struct Case {
        const char* base;
        qint16 color;
        bool grey;
    };
    // The values follow the colour field of the Windows printer settings, where 2 is colour and 1
    // monochrome.
    const Case cases[] = {{"colour", 2, false}, {"mono", 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.base);
        colour.color = k.color;
        CPrinterCfg* cfg = doc->printerCfg();
        // Margins and printer names are passed back unchanged. The paper is Letter in twips, 8.5 x
        // 1440 = 12240 by 11 x 1440 = 15840, so the two rounds differ in the colour setting alone.
        cfg->ApplyPageSetup({cfg->GetMargins(), QSize(12240, 15840), cfg->DevNames(), colour});
        answerPrintDialog(doc, QString::fromLatin1(k.base));
        frame->OnCommand(ID_FILE_PRINT);
        const QString folder = QDir(env().root()).filePath(QString::fromLatin1(k.base));
        QDir().mkpath(folder);
        const std::vector<QImage> pages = pdfPages(pdfPath(QString::fromLatin1(k.base)), folder);
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages.front();
        // All pixel positions below depend on this width, so another resolution ends the test
        // here.
        ASSERT_EQ(page.width(), 612); // 8.5 inches at 72 dpi
        // Inside the margin (8.25 inches = 594 points) the table's colour, past it the paper.
        const QColor inside = page.pixelColor(590, 100), outside = page.pixelColor(600, 100);
        // Pixel 600 is 12000 twips, which the table covers but the margin does not allow. Row 100
        // is 2000 twips down, inside the table's 1440 to 2880.
        EXPECT_EQ(outside, QColor(Qt::white));
        int red = 0, grey = 0;
        // This is the legend's rectangle in points: 1440 to 4320 twips across is 72 to 216, and
        // 4320 to 5760 down is 216 to 288.
        for (int y = 216; y < 288; ++y)
            for (int x = 72; x < 216; ++x) {
                const QColor p = page.pixelColor(x, y);
                // The limits leave room for blended pixels at the line's edges; adding the bool
                // counts each match as one.
                red += p.red() > 180 && p.green() < 90 && p.blue() < 90;
                // Grey means three nearly equal channels, and the limit of 200 keeps the white
                // paper out of the count.
                grey +=
                    p.red() < 200 && std::abs(p.red() - p.green()) < 8 && std::abs(p.green() - p.blue()) < 8;
            }
        if (k.grey) {
            EXPECT_EQ(inside.red(), inside.green());
            EXPECT_EQ(inside.green(), inside.blue());
            // The table's red has to become a visible grey, not vanish into the paper's white.
            EXPECT_LT(inside.red(), 200);
            EXPECT_EQ(red, 0) << "the legend's line";
            EXPECT_GT(grey, 20) << "the legend's line";
        } else {
            EXPECT_GT(inside.red(), 200);
            EXPECT_LT(inside.green(), 60);
            EXPECT_GT(red, 20) << "the legend's line";
        }
    }
}

// The state of the window is recorded before, checked during and compared after the preview. In
// between, the pages are turned and zoomed by keys alone.
TEST_F(PrintingTest, ThePreviewTakesTheWindowsPlaceAndGivesEverythingBackByKeys)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    CRGView* view = frame->GetView();
    pageField(*doc);
    history(*doc, 120, 41);
    // A second child window is needed for the Ctrl+F6 check: without it there would be no other
    // window to switch to.
    auto* other = new TevUI::CMDIChildWnd;
    other->setWidget(new QWidget);
    main->mdiArea()->addSubWindow(other);
    other->show();
    // Showing the other window may have taken the activation, and the preview is to start from the
    // report.
    frame->ActivateFrame();
    // Rulers and bars must be visible at the start, or finding them hidden later would prove
    // nothing.
    ASSERT_TRUE(view->horizontalRuler()->isVisible());
    ASSERT_TRUE(frame->IsStyleBarVisible() && frame->IsObjectBarVisible());
    sheet->open = true;
    // The sheet's counters are compared as differences, since building the window may already have
    // moved them.
    const int hidesBefore = sheet->hides, showsBefore = sheet->shows;

    frame->OnCommand(ID_FILE_PRINT_PREVIEW);
    CReportMakerPreviewView* preview = view->printing().previewView();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->horizontalRuler()->isVisible());
    EXPECT_FALSE(frame->IsStyleBarVisible());
    EXPECT_FALSE(frame->IsObjectBarVisible());
    EXPECT_FALSE(container->toolBarVisible);
    EXPECT_FALSE(main->menuBar()->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(sheet->hides, hidesBefore + 1);
    EXPECT_TRUE(module->IsBusy());
    EXPECT_TRUE(doc->IsPreviewing());
    EXPECT_EQ(preview->pageSlots(), 2);
    EXPECT_EQ(preview->shownPages(), (std::vector<int>{1, 2}));
    QImage two(main->size(), QImage::Format_ARGB32);
    main->render(&two);
    Testing::saveShot(two, "report-preview-two-pages");
    // Ctrl+F6 stays in the preview.
    QTest::keyClick(preview->pagesWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frame);
    // One page, then on to page 3, then two pages from there: only page 3 is drawn.
    QWidget* keys = preview->pagesWidget();
    QTest::keyClick(keys, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(preview->pageSlots(), 1);
    // With one slot each step turns one page: Page Down goes from 1 to 2 and Alt+N from 2 to 3,
    // the last one.
    QTest::keyClick(keys, Qt::Key_PageDown);
    QTest::keyClick(keys, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(preview->shownPages(), std::vector<int>{3});
    EXPECT_FALSE(preview->action(ID_PREVIEW_NEXT)->isEnabled());
    QImage one(main->size(), QImage::Format_ARGB32);
    main->render(&one);
    Testing::saveShot(one, "report-preview-one-page");
    QTest::keyClick(keys, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(preview->pageSlots(), 2);
    EXPECT_EQ(preview->shownPages(), std::vector<int>{3});
    // Alt+V goes back by one page, not by two, so the slots hold 2 and 3.
    QTest::keyClick(keys, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(preview->shownPages(), (std::vector<int>{2, 3}));
    auto* graphics = preview->pagesWidget()->findChild<QGraphicsView*>();
    ASSERT_TRUE(graphics);
    // The horizontal scale of the view's transform stands for the zoom. Its value with the pages
    // fitted is the lower end for the checks below.
    const qreal fitted = graphics->transform().m11();
    QTest::keyClick(keys, Qt::Key_I, Qt::AltModifier);
    EXPECT_GT(graphics->transform().m11(), fitted * 1.2);
    // Each press goes on from where the pages are; zooming out stops where they fit again.
    const qreal once = graphics->transform().m11();
    QTest::keyClick(keys, Qt::Key_I, Qt::AltModifier);
    // The second step is measured against the first, not against the fitted size, so the factor of
    // 1.25 has to multiply.
    EXPECT_NEAR(graphics->transform().m11(), once * 1.25, once * 0.01);
    // Four presses are more than the two steps in, so the surplus ones run into the lower limit.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(keys, Qt::Key_U, Qt::AltModifier);
    EXPECT_NEAR(graphics->transform().m11(), fitted, fitted * 0.01);

    // Esc: everything comes back.
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(view->printing().previewView());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->horizontalRuler()->isVisible());
    EXPECT_TRUE(frame->IsStyleBarVisible());
    EXPECT_TRUE(frame->IsObjectBarVisible());
    EXPECT_TRUE(container->toolBarVisible);
    EXPECT_TRUE(main->menuBar()->isVisible());
    EXPECT_FALSE(frame->isMaximized());
    // The sheet was open before the preview, so it is shown once more, matching the one time it
    // was hidden.
    EXPECT_EQ(sheet->shows, showsBefore + 1);
    EXPECT_FALSE(module->IsBusy());
    EXPECT_FALSE(doc->IsPreviewing());
    EXPECT_TRUE(doc->printPages().empty());
}

TEST_F(PrintingTest, AOnePageReportPreviewsOnePageAndItsSecondSlotStaysEmpty)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    pageField(*doc);
    frame->OnCommand(ID_FILE_PRINT_PREVIEW);
    CReportMakerPreviewView* preview = frame->GetView()->printing().previewView();
    ASSERT_TRUE(preview);
    // A single page gets a single slot by default, while the three-page report starts with two.
    EXPECT_EQ(preview->pageSlots(), 1);
    QTest::keyClick(preview->pagesWidget(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(preview->pageSlots(), 2);
    EXPECT_EQ(preview->shownPages(), std::vector<int>{1});
    QCoreApplication::processEvents(); // the layout the switch posted
    const QImage shot = preview->pagesWidget()->grab().toImage();
    Testing::saveShot(shot, "report-preview-one-of-two");
    // The right half is the window's background from top to bottom: no sheet, no outline, no shadow.
    const QColor background = shot.pixelColor(shot.width() - 4, shot.height() / 2);
    // The scan takes every third pixel of the outer quarter and leaves four pixels free at the
    // edges. One pixel of another colour is enough to fail.
    int others = 0;
    for (int y = 4; y < shot.height() - 4; y += 3)
        for (int x = shot.width() * 3 / 4; x < shot.width() - 4; x += 3)
            others += shot.pixelColor(x, y) != background;
    EXPECT_EQ(others, 0);
    // The same step along one line through the left half must hit white more than ten times, so
    // the empty right side is not just a preview that drew nothing.
    int paper = 0;
    for (int x = 4; x < shot.width() / 2; x += 3)
        paper += shot.pixelColor(x, shot.height() / 2) == QColor(Qt::white);
    EXPECT_GT(paper, 10) << "the page on the left";
    // Print from the preview closes it and prints.
    answerPrintDialog(doc, QStringLiteral("from-preview"));
    // The answer for the print dialog is set before this key, because the dialog comes up while
    // the key is being handled.
    QTest::keyClick(preview->pagesWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(frame->GetView()->printing().previewView());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pdfPath(QStringLiteral("from-preview"))); }));
    // The mark that a print was started from the preview must be gone, or it would still stand at
    // the next job.
    EXPECT_FALSE(frame->GetView()->printing().printFromPreview());
}

TEST_F(PrintingTest, APreviewThatCannotBeMadeGivesEverythingBack)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    // A table too small for one row: the print copy cannot be made.
    Testing::TestControl::s_pagePrinting = true;
    // The table is 60 twips high, a twenty-fourth of an inch, and is given 30 rows.
    CRGCntrItem* table = place(*doc, Testing::CLSID_TestControl, 1, {1440, 1440, 5040, 1500});
    static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(table->GetObject()))
        ->setRowCount(30);
    messages.clear();
    const int before = done.count;
    // The handler is called directly and not through OnCommand, so that its return value can be
    // checked.
    EXPECT_FALSE(frame->GetView()->printing().OnFilePrintPreview(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_TABLE_TOO_SMALL});
    EXPECT_FALSE(frame->GetView()->printing().previewView());
    EXPECT_TRUE(frame->GetView()->isVisible());
    EXPECT_TRUE(frame->GetView()->horizontalRuler()->isVisible());
    EXPECT_TRUE(frame->IsStyleBarVisible());
    EXPECT_TRUE(frame->IsObjectBarVisible());
    EXPECT_TRUE(container->toolBarVisible);
    EXPECT_TRUE(main->menuBar()->isVisible());
    EXPECT_FALSE(frame->IsPreviewing());
    EXPECT_FALSE(doc->IsPreviewing());
    EXPECT_FALSE(module->IsBusy()) << "not busy for good";
    // Even a preview that never opened reports its end, so a caller waiting for PrintingDone is
    // not left waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.count == before + 1; }));
    // The switch is static and would carry over into later tests. The checks since it was set are
    // EXPECTs, which do not leave the function, so this line is reached after a failed check too.
    Testing::TestControl::s_pagePrinting = false;
}

TEST_F(PrintingTest, AReportShownForAModuleHandsTheUsersReportAndWindowBack)
{
    // Another report on disk.
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    // The other report gets two objects. The user's own has one on disk and a second that is not
    // saved, so a mere reload of its file would give the wrong count.
    place(*doc, Testing::CLSID_TestControl, 1, {1440, 1440, 2880, 2880});
    place(*doc, Testing::CLSID_TestControl, 1, {1440, 3000, 2880, 4440});
    const QString other = path(QStringLiteral("other.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(other));
    // The user's own report, saved and then changed.
    ASSERT_TRUE(doc->OnNewDocument());
    place(*doc, Testing::CLSID_TestControl, 1, {1440, 1440, 2880, 2880});
    const QString mine = path(QStringLiteral("mine.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(mine));
    doc->SetPathName(mine);
    place(*doc, Testing::CLSID_TestControl, 1, {3000, 1440, 4440, 2880});
    doc->SetModifiedFlag(TRUE);
    // The title is taken after the change, in the state that has to come back.
    const QString title = doc->GetTitle();
    auto* spectrum = new TevUI::CMDIChildWnd;
    spectrum->setWidget(new QWidget);
    main->mdiArea()->addSubWindow(spectrum);
    spectrum->showMaximized();
    // The user is working in another, maximized window when the module asks for a report; that
    // window has to be active and maximized again afterwards.
    main->mdiArea()->setActiveSubWindow(spectrum);

    struct Case {
        bool hidden; // the report window was hidden
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.hidden);
        // Closing the report window hides it and keeps the object, which is why frame is still
        // used after this.
        if (c.hidden)
            frame->close();
        else
            frame->ActivateFrame();
        // Activating the report window in the visible case moved the focus away, so the starting
        // position is set up anew in both rounds.
        main->mdiArea()->setActiveSubWindow(spectrum);
        spectrum->showMaximized();
        ASSERT_EQ(module->ShowReport(&other), S_OK);
        CReportMakerPreviewView* preview = frame->GetView()->printing().previewView();
        ASSERT_TRUE(preview);
        EXPECT_EQ(doc->GetItemCount(1), 2) << "the other report";
        // The second call is refused outright and must not disturb the preview that is open, which
        // the lines below go on to close.
        EXPECT_EQ(module->ShowReport(&other), E_FAIL) << "during a preview";
        QTest::keyClick(preview->pagesWidget(), Qt::Key_Escape);
        // The user's report comes back some time after the key, hence the wait. Path and count
        // together tell it from the other report and from the saved file without the second
        // object.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetItemCount(1) == 2 && doc->GetPathName() == mine; }));
        EXPECT_EQ(doc->GetTitle(), title);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(frame->isHidden(), c.hidden);
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), spectrum);
        EXPECT_TRUE(spectrum->isMaximized());
    }
    // A file that does not open: E_FAIL, the window hidden, the user's report still there.
    frame->ActivateFrame();
    const QString missing = path(QStringLiteral("missing.rpt"));
    messages.clear();
    // The window was activated just before, so being hidden afterwards is the result of the failed
    // call.
    EXPECT_EQ(module->ShowReport(&missing), E_FAIL);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(doc->GetPathName(), mine);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
} // namespace ReportTesting
