// The report's print copy: clones of every object, linked ones linked to their clients again,
// long tables continued on extra pages, the notice that tables need several pages, tables that
// cannot print, and the GLP refresh before a print. The user's report stays as it was.
#include "DocumentFixture.h"

#include "Common/TevGrid/GridPrint.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/History/HistoryGrid.h"
#include "Report/ReportField/ReportFieldCtrl.h"

#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace ReportTesting {
namespace {

// The two ids differ only in the last digit. SetUp() registers a client for the first one, while
// the second never gets one, so a link to it finds nobody.
constexpr GUID kPrintClient = makeGuid("{7C3B1D2E-5A40-4F61-9B8C-1D2E3F4A5B71}");
constexpr GUID kAbsentClient = makeGuid("{7C3B1D2E-5A40-4F61-9B8C-1D2E3F4A5B72}");

// Holds a document, one reachable client whose journal records the calls it gets, and a painter on
// an image that stands for the printer. The tests place objects, switch printing or previewing on,
// build the print copy and compare its pages with the report.
class PrintCopyTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        container->addModule(kPrintClient, ComPtr<IUnknown>(client->unknown()));
        doc = makeDoc();
        painter = std::make_unique<QPainter>(&device);
    }
    // The two switches are static and would carry over into the next test. The print copy is
    // released while the document still exists, and the painter ends before the base class tears
    // down.
    void TearDown() override
    {
        Testing::TestControl::s_pagePrinting = false;
        Testing::TestControl::s_ignoreStartRow = false;
        if (doc) {
            doc->ReleasePrintCopy();
            doc->SetPrinting(FALSE);
            doc->SetPreviewing(FALSE);
        }
        painter.reset();
        DocumentTest::TearDown();
    }
    // The cast is unchecked, so the item must hold a test control. ranges() therefore compares the
    // class id before it calls this.
    static Testing::TestControl* control(CRGCntrItem* item)
    {
        return static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
    }
    // A table on the page printing page by page; rows as many as fit `pages` pages less one.
    CRGCntrItem* table(int page, int pages, CItemRect rect = {1440, 3000, 6000, 6000})
    {
        // The switch is static and so applies to every test control, the clones in the print copy
        // included.
        Testing::TestControl::s_pagePrinting = true;
        CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, page, rect);
        Testing::TestControl* c = control(item);
        // Sets the fixture's count of rows that fit on one page. One row is left off the last
        // page, so that its end differs from a full page: with fit 10 and three pages the table
        // has 29 rows, split 1-10, 11-20 and 21-29.
        fit = pixelHeight(rect.bottom - rect.top) / Testing::TestControl::kRowHeight;
        c->setRowCount(LONG(pages * fit - 1));
        return item;
    }
    // The height in screen pixels of a print copy's table of `twips` (through its extent).
    static int pixelHeight(LONG twips)
    {
        // The two roundings follow the path through the extent in hundredths of a millimetre. 3000
        // twips give 5291.67, rounded to 5292, and at 96 pixels per inch 200 pixels. A direct
        // conversion could differ by a pixel and so by a row.
        const long himetric = std::lround(twips * 2540.0 / 1440.0);
        return int(
            std::lround(double(himetric) * TevOcx::CTevOleControl::GetLogPixels(nullptr).height() / 2540.0));
    }
    // The print range of every table clone, page by page ("page: first-last").
    QStringList ranges() const
    {
        QStringList out;
        const auto& pages = doc->printPages();
        for (size_t p = 0; p < pages.size(); ++p)
            for (CRGCntrItem* item : pages[p].items()) {
                CLSID clsid;
                item->GetItemClassID(&clsid);
                Testing::TestControl* c = clsid == Testing::CLSID_TestControl ? control(item) : nullptr;
                // Test controls with at most one row are plain objects in these tests and are left
                // out of the list.
                if (c && c->rowCount() > 1)
                    out << QStringLiteral("%1: %2-%3").arg(p).arg(c->printFirst()).arg(c->printLast());
            }
        return out;
    }
    QStringList refreshes() const
    {
        // Leaves out the other journal entries, such as the linking of temporary clones, so the
        // tests compare refresh requests only.
        return client->journal.filter(QRegularExpression(QStringLiteral("^RefreshObject")));
    }
    int notices() const
    {
        int n = 0;
        // The comparison adds 1 for each match, so other messages do not count.
        for (const auto& m : messages.messages())
            n += m.text == QStringLiteral("At least one of the tables will require multiple pages.");
        return n;
    }

    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    QImage device{850, 1100, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter;
    // Set anew by each call of table(). Two tables in one test must have the same height if their
    // expected ranges are to share it.
    int fit = 0;
};

TEST_F(PrintCopyTest, APrintCopyClonesEveryObjectLinksItAndLeavesTheReportAsItWas)
{
    fillFourObjects(*doc);
    CRGCntrItem* linked = place(*doc, Testing::CLSID_TestControl, 1, {5000, 100, 6440, 1540});
    Platform::Com::Variant data, link = Platform::Com::Variant::fromBool(true);
    Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample 1"), QStringLiteral("Sample 2")});
    // SetLink() takes a changeable value, so it gets a copy, and the original stays as it is for
    // SetLinkValues() on both objects.
    Platform::Com::Variant linkCopy(link);
    linked->SetLink(1, CLSID_DefaultLinkPane, kPrintClient, &linkCopy);
    linked->SetLinkValues(data, link);
    // This object's client cannot be reached. Its clone must still appear, showing the stored
    // label instead of client data.
    CRGCntrItem* absent = place(*doc, Testing::CLSID_TestControl, 1, {7000, 100, 8440, 1540});
    Platform::Com::Variant absentLink;
    absent->SetLink(1, CLSID_DefaultLinkPane, kAbsentClient, &absentLink);
    absent->SetLinkValues(data, link);
    control(absent)->setLabel(QStringLiteral("As stored"));
    // Cleared after the set-up, so that a modified report further down can only come from the
    // print copy.
    doc->SetModifiedFlag(FALSE);
    const size_t itemsBefore = doc->items().size();
    // Page 0, whose objects show on all pages, is included, so the index in this list is the page
    // number, as it is in printPages().
    std::vector<std::vector<CRGCntrItem*>> pagesBefore;
    for (int p = 0; p <= doc->GetPageCount(); ++p)
        pagesBefore.push_back(doc->GetPage(p)->items());

    EXPECT_FALSE(doc->PreparePrintCopy(painter.get(), &device)) << "only while printing or previewing";
    // The same checks run for preview and for print. The second round also shows that a copy can
    // be built again after the first was released.
    for (BOOL preview : {TRUE, FALSE}) {
        client->journal.clear();
        doc->SetPreviewing(preview);
        doc->SetPrinting(!preview);
        ASSERT_TRUE(doc->PreparePrintCopy(painter.get(), &device));
        const auto& pages = doc->printPages();
        ASSERT_EQ(pages.size(), pagesBefore.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            ASSERT_EQ(pages[p].items().size(), pagesBefore[p].size()) << p;
            for (size_t i = 0; i < pages[p].items().size(); ++i) {
                CRGCntrItem* clone = pages[p].items()[i];
                CRGCntrItem* source = pagesBefore[p][i];
                EXPECT_NE(clone, source);
                // Both the item and the object inside it must be new. A shared object would let
                // the sizing and linking for print reach the user's own one.
                EXPECT_NE(clone->GetObject(), source->GetObject());
                CItemRect a, b;
                clone->GetItemRect(&a);
                source->GetItemRect(&b);
                EXPECT_EQ(a, b);
                CLSID ca, cb;
                clone->GetItemClassID(&ca);
                source->GetItemClassID(&cb);
                EXPECT_EQ(ca, cb);
            }
        }
        // The page accessors show the copy; the linked clone got its client's data.
        EXPECT_EQ(doc->GetItem(0, 1), pages[1].items()[0]);
        // One entry only: the reachable client links its clone once, and the object with the
        // absent client causes no call. The journal was cleared at the start of the round.
        EXPECT_EQ(client->journal, QStringList{QStringLiteral("LinkObject Sample 1,Sample 2")});
        // The linked object was placed fourth on page 1 and the one with the absent client fifth,
        // so the clones stand at 3 and 4 in the same order.
        CRGCntrItem* linkedClone = pages[1].items()[3];
        EXPECT_EQ(control(pages[1].items()[2])->value(), 42) << "the state is the source's";
        EXPECT_EQ(control(pages[1].items()[4])->label(), QStringLiteral("As stored"));
        Platform::Com::Variant cloneData, cloneLink;
        linkedClone->GetLinkValues(&cloneData, &cloneLink);
        EXPECT_EQ(Platform::Com::ReadBstrVector(&cloneData), (QStringList{"Sample 1", "Sample 2"}));
        EXPECT_EQ(cloneLink.vt, VT_BOOL);
        EXPECT_FALSE(doc->IsModified());
        doc->ReleasePrintCopy();
        EXPECT_TRUE(doc->printPages().empty());
        EXPECT_EQ(doc->items().size(), itemsBefore);
        doc->SetPreviewing(FALSE);
        doc->SetPrinting(FALSE);
        // Compares the item pointers page by page, so a swapped order or a replaced item would
        // show even if the counts agreed.
        for (int p = 0; p <= doc->GetPageCount(); ++p)
            EXPECT_EQ(doc->GetPage(p)->items(), pagesBefore[size_t(p)]) << p;
        EXPECT_FALSE(doc->IsModified());
    }
}

// A print copy's clone that reports itself changed (made, linked, sized for the paper) changes
// nothing of the report: Save, asked while the print runs, finds nothing to save; a change of the
// user's own object still counts.
TEST_F(PrintCopyTest, AClonesChangeIsNoChangeOfTheReport)
{
    CRGCntrItem* source = place(*doc, Testing::CLSID_TestControl, 1);
    ASSERT_TRUE(doc->DoSave(path(QStringLiteral("printed.rpt")), TRUE));
    // The baseline after saving: without it, the later FALSE could not be laid to the clone being
    // ignored.
    ASSERT_FALSE(doc->UpdateModifiedFromItems());
    doc->SetPrinting(TRUE);
    ASSERT_TRUE(doc->PreparePrintCopy(painter.get(), &device));
    ASSERT_EQ(doc->printPages().at(1).items().size(), 1u);
    // As with IsDirty in COM, S_OK means changed and S_FALSE means unchanged.
    control(doc->printPages().at(1).items().front())->dirtyAnswer = S_OK;
    EXPECT_FALSE(doc->UpdateModifiedFromItems());
    EXPECT_FALSE(doc->IsCommandEnabled(ID_FILE_SAVE));
    // The counter-check: the same answer from the source object does make the report modified, so
    // the clone was left out on purpose and not because the question is never asked.
    control(source)->dirtyAnswer = S_OK;
    EXPECT_TRUE(doc->UpdateModifiedFromItems());
}

// With fit 10 the table's 29 rows print as 1-10 on page 1, 11-20 on page 2 and 21-29 on page 3.
// Each range begins right after the last row of the one before.
TEST_F(PrintCopyTest, ALongTableContinuesOnExtraPagesWithThePagesOtherObjects)
{
    // Placed before the table, so that its clone is at index 0 of the page.
    CRGCntrItem* picture = place(*doc, Picture::CLSID_PictureCtrl, 1, {100, 100, 1000, 1000});
    table(1, 3);
    ASSERT_GT(fit, 1);
    doc->SetPrinting(TRUE);
    ASSERT_TRUE(doc->PreparePrintCopy(painter.get(), &device));
    const QString lastOfPage2 = QString::number(2 * fit);
    EXPECT_EQ(ranges(), (QStringList{QStringLiteral("1: 1-%1").arg(fit),
                                     QStringLiteral("2: %1-%2").arg(fit + 1).arg(lastOfPage2),
                                     QStringLiteral("3: %1-%2").arg(2 * fit + 1).arg(3 * fit - 1)}));
    const auto& pages = doc->printPages();
    // Page 0, page 1 and two continuation pages.
    ASSERT_EQ(pages.size(), 4u);
    // The picture's clone prints on the table's continuation pages too (the same clone).
    CRGCntrItem* pictureClone = pages[1].items()[0];
    EXPECT_NE(pictureClone, picture);
    // One clone stands in the lists of three pages at once, so a page's list cannot be taken as
    // the sole owner of its items.
    EXPECT_EQ(pages[2].items()[0], pictureClone);
    EXPECT_EQ(pages[3].items()[0], pictureClone);
    // Page 0 is not counted, hence 3 for the four entries of printPages(). After the release the
    // count falls back to the report's single page.
    EXPECT_EQ(doc->GetPageCount(), 3) << "the report's page numbering counts the extra pages";
    EXPECT_EQ(notices(), 1);
    doc->ReleasePrintCopy();
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetItemCount(1), 2);
}

// The continuation pages hold controls without a grid of their own, which read from the grid of
// the first clone. That clone must therefore live as long as any page that draws from it.
TEST_F(PrintCopyTest, AHistorysContinuationPagesShareTheRowsOfItsPrintCopy)
{
    History::CHistoryCtrl::registerClass();
    CRGCntrItem* item = place(*doc, History::CLSID_HistoryCtrl, 1, {720, 1080, 11000, 4000});
    auto historyOf = [](CRGCntrItem* i) {
        return static_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(i->GetObject()));
    };
    constexpr int kEvents = 40;
    Spectrum::CHistoryEventArray list;
    // Number, date and text differ for every event, so no two pages can draw the same picture by
    // chance.
    for (int i = 1; i <= kEvents; ++i)
        list.push_back(Spectrum::CHistoryEvent(i, 45000.0 + i, 0, QStringLiteral("ada"),
                                               QStringLiteral("Event %1").arg(i)));
    historyOf(item)->SetHistoryEvents(list);
    doc->SetPrinting(TRUE);
    ASSERT_TRUE(doc->PreparePrintCopy(painter.get(), &device));
    const auto& pages = doc->printPages();
    ASSERT_GE(pages.size(), 4u) << "at least two continuation pages";
    History::CHistoryCtrl* copy = historyOf(pages[1].items()[0]);
    ASSERT_NE(copy, historyOf(item));
    ASSERT_TRUE(copy->grid());
    EXPECT_EQ(copy->GetHistoryEvents().size(), kEvents) << "the print copy holds the rows";
    // A QPointer turns null when its object is destroyed, which shows at the end whether the clone
    // is really gone.
    const QPointer<History::CHistoryCtrl> alive(copy);
    // The row with which the next page has to begin. Checking it page by page finds gaps as well
    // as rows printed twice.
    LONG next = 1;
    std::vector<QImage> drawn;
    for (size_t p = 1; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].items().size(), 1u) << p;
        History::CHistoryCtrl* c = historyOf(pages[p].items()[0]);
        auto* helper = static_cast<TevGrid::CTevPrintHelper*>(c->printHelper());
        EXPECT_EQ(helper->Grid(), copy->grid()) << "page " << p << " prints from the copy's grid";
        EXPECT_EQ(c->rowsOwner(), copy) << p;
        if (p > 1) {
            EXPECT_NE(c, copy) << p;
            EXPECT_EQ(c->grid(), nullptr) << "page " << p << " has no rows of its own";
            EXPECT_TRUE(c->GetHistoryEvents().isEmpty()) << p;
        }
        EXPECT_EQ(helper->m_nStartRow, next) << p;
        next = helper->m_nEndRow + 1;
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter pagePainter(&image);
        pages[p].items()[0]->DrawItem(&pagePainter, image.rect(), &device);
        // The painter has to end before the image is copied into the list.
        pagePainter.end();
        drawn.push_back(image);
    }
    // The last page ended with row 40, so the next one would be 41.
    EXPECT_EQ(next, kEvents + 1) << "every row on one page";
    // Each page draws its own rows from the shared grid, in any order.
    for (size_t p = pages.size() - 1; p >= 1; --p) {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter pagePainter(&image);
        pages[p].items()[0]->DrawItem(&pagePainter, image.rect(), &device);
        pagePainter.end();
        EXPECT_EQ(image, drawn[p - 1]) << "page " << p << " drawn again";
        if (p > 1) {
            // Neighbouring pages must differ, otherwise the equality above would also hold for
            // blank pictures.
            EXPECT_NE(drawn[p - 1], drawn[p - 2]) << p;
        }
    }
    doc->ReleasePrintCopy();
    EXPECT_TRUE(alive.isNull()) << "the continuations let the copy go with them";
    EXPECT_EQ(historyOf(item)->GetHistoryEvents().size(), kEvents);
}

TEST_F(PrintCopyTest, TwoTablesContinueOnTheSamePagesAndTheNoticeFollowsTheUsersChoice)
{
    doc->OnInsertPage();
    ASSERT_EQ(doc->GetPageCount(), 2);
    place(*doc, Picture::CLSID_PictureCtrl, 2, {100, 100, 1000, 1000}); // page 2 has no tables
    table(1, 3);
    // This table is as high as the first, so fit holds for both. With fit 10 it has 19 rows: 1-10
    // beside the first table and 11-19 on the first continuation page. The second continuation
    // page carries the first table alone.
    table(1, 2, {6500, 3000, 11000, 6000});
    doc->SetPrinting(TRUE);
    struct Round {
        bool tick;  // the notice's option not to be asked again
        int answer; // OK or Cancel
        bool silent;
        int notices; // shown in this round
        bool built;
        BOOL noticeAfter;
    };
    // The notice setting carries over from round to round, so the order matters. Cancel stops the
    // build and keeps the notice, OK builds, OK with the tick builds and switches the notice off,
    // and the last round therefore builds without asking.
    const Round rounds[] = {
        {false, IDCANCEL, false, 1, false, TRUE},
        {false, IDOK, false, 1, true, TRUE},
        {true, IDOK, false, 1, true, FALSE},
        {false, IDOK, false, 0, true, FALSE},
    };
    for (const Round& r : rounds) {
        messages.clear();
        messages.queueAnswer(r.answer);
        messages.queueCheck(r.tick);
        EXPECT_EQ(doc->PreparePrintCopy(painter.get(), &device) != FALSE, r.built) << r.answer;
        EXPECT_EQ(notices(), r.notices);
        EXPECT_EQ(doc->GetMultiPageNotice(), r.noticeAfter);
        if (!r.built) {
            // After Cancel no part of a copy may remain, and so there is nothing to release.
            EXPECT_TRUE(doc->printPages().empty());
            continue;
        }
        // Pages: 0, 1, two continuation pages of page 1, then the report's page 2 once.
        EXPECT_EQ(ranges(),
                  (QStringList{QStringLiteral("1: 1-%1").arg(fit), QStringLiteral("1: 1-%1").arg(fit),
                               QStringLiteral("2: %1-%2").arg(fit + 1).arg(2 * fit),
                               QStringLiteral("2: %1-%2").arg(fit + 1).arg(2 * fit - 1),
                               QStringLiteral("3: %1-%2").arg(2 * fit + 1).arg(3 * fit - 1)}));
        // The longer table decides the number of extra pages: they are shared, two in all, and not
        // added up for each table.
        EXPECT_EQ(doc->printPages().size(), 5u);
        EXPECT_EQ(doc->printPages()[4].items().size(), 1u);
        doc->ReleasePrintCopy();
    }
    // In silent mode no notice shows and the document's notice is switched off.
    doc->SetMultiPageNotice(TRUE);
    messages.clear();
    module->SetSilentMode(TRUE);
    EXPECT_TRUE(doc->PreparePrintCopy(painter.get(), &device));
    EXPECT_EQ(notices(), 0);
    EXPECT_FALSE(doc->GetMultiPageNotice());
}

TEST_F(PrintCopyTest, ATableThatCannotPrintOrDoesNotMoveOnStopsThePrintCopy)
{
    struct Case {
        const char* what;
        int height; // of the object, screen pixels
        bool stuck;
        bool silent;
    };
    // A height of 10 pixels leaves no room for a row. Height 0 means that the table keeps its
    // size, and there the control ignores the start row it is given, so continuing would repeat
    // the same rows without end. The silent case must fail in the same way, only without message
    // 30545.
    const Case cases[] = {{"no row fits", 10, false, false},
                          {"the start row does not move on", 0, true, false},
                          {"silent: no message", 10, false, true}};
    for (const Case& c : cases) {
        messages.clear();
        module->SetSilentMode(c.silent ? TRUE : FALSE);
        CRGCntrItem* item = table(1, 3);
        if (c.height > 0) {
            CItemRect r;
            item->GetItemRect(&r);
            const int dpi = TevOcx::CTevOleControl::GetLogPixels(nullptr).height();
            // Pixels to twips with whole numbers: 10 pixels at 96 to the inch give 10 * 1440 / 96
            // = 150.
            item->SetItemRect(r.left, r.top, r.right, r.top + c.height * 1440 / dpi);
        }
        Testing::TestControl::s_ignoreStartRow = c.stuck;
        doc->SetPrinting(TRUE);
        EXPECT_FALSE(doc->PreparePrintCopy(painter.get(), &device)) << c.what;
        EXPECT_TRUE(doc->IsTableTooSmall()) << c.what;
        // The failure leaves no half-built copy behind.
        EXPECT_TRUE(doc->printPages().empty()) << c.what;
        EXPECT_EQ(messages.ids().contains(30545), !c.silent) << c.what;
        doc->SetPrinting(FALSE);
        Testing::TestControl::s_ignoreStartRow = false;
        // Without this the next case would find the table of this one on the page as well.
        doc->RemoveItemFromPage(item);
    }
}

TEST_F(PrintCopyTest, TheGlpRefreshAsksEveryLinkedObjectAndPrintsOnlyWhenAllSucceed)
{
    // Set before makeModule(), so that the new module starts in a container that already demands
    // compliance.
    container->glpCompliant = TRUE;
    ComPtr<CRGModule> glp = makeModule();
    doc->SetModule(glp.get());
    // Puts the fixture's module back on every way out, a failed ASSERT included. It is declared
    // after glp and so destroyed before it, which means that the document lets go of the module
    // while that still exists.
    struct Restore {
        CRGDoc* d;
        CRGModule* m;
        ~Restore() { d->SetModule(m); }
    } restore{doc.get(), module.get()};
    doc->SetPrinting(TRUE);
    EXPECT_TRUE(doc->CheckLinksBeforePrint(1, 1)) << "a report without linked objects prints";
    doc->SetPrinting(FALSE);
    // A field of a client's group, a field of the report's own group, an object with a value.
    CRGCntrItem* field = place(*doc, ReportField::CLSID_ReportFieldCtrl, 1, {100, 100, 2000, 400});
    const QString group = QStringLiteral("Results"), name = QStringLiteral("Concentration");
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(field->GetObject()))
        ->SetField(&kPrintClient, &group, &name);
    field->SetField(TRUE);
    CRGCntrItem* own = place(*doc, ReportField::CLSID_ReportFieldCtrl, 0, {100, 500, 2000, 800});
    const QString ownGroup = QStringLiteral("Report"), ownName = QStringLiteral("Page number");
    // This field belongs to the report's own group, not to a client, so no refresh for it may
    // appear in the journal.
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(own->GetObject()))
        ->SetField(&CLSID_RGModule, &ownGroup, &ownName);
    own->SetField(TRUE);
    place(*doc, Picture::CLSID_PictureCtrl, 1, {3000, 100, 4000, 1000}); // not linked
    CRGCntrItem* linked = place(*doc, Testing::CLSID_TestControl, 1, {5000, 100, 6440, 1540});
    Platform::Com::Variant data, link;
    Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample 1")});
    linked->SetLink(1, CLSID_DefaultLinkPane, kPrintClient, &link);
    linked->SetLinkValues(data, link);
    struct Case {
        HRESULT answer;
        BOOL printing;
        BOOL preview;
        QStringList asked;
        BOOL verdict;
    };
    const QStringList both{QStringLiteral("RefreshObject Concentration"),
                           QStringLiteral("RefreshObject Sample 1")};
    // S_FALSE is a success code and lets the print go on. With E_FAIL both objects are still
    // asked, so the first failure does not cut the round short. While previewing nothing is asked
    // and the answer is TRUE.
    const Case cases[] = {
        {S_OK, TRUE, FALSE, both, TRUE},
        {S_FALSE, TRUE, FALSE, both, TRUE},
        {E_FAIL, TRUE, FALSE, both, FALSE},
        {E_FAIL, FALSE, TRUE, {}, TRUE},
    };
    // The refresh works on temporary clones, so the number of items has to be the same after each
    // case.
    const size_t items = doc->items().size();
    for (const Case& c : cases) {
        client->journal.clear();
        client->results["RefreshObject"] = c.answer;
        doc->SetPrinting(c.printing);
        doc->SetPreviewing(c.preview);
        EXPECT_EQ(doc->CheckLinksBeforePrint(1, 1), c.verdict) << c.answer;
        EXPECT_EQ(refreshes(), c.asked);
        EXPECT_EQ(doc->items().size(), items) << "the temporary clones are gone";
    }
    // One failure among successes: the field fails, the object succeeds.
    client->journal.clear();
    // The client now answers with success again, so the only failure left is the field, which is
    // turned to the absent client below.
    client->results["RefreshObject"] = S_OK;
    doc->SetPreviewing(FALSE);
    doc->SetPrinting(TRUE);
    linked->SetLinkValues(data, link);
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(field->GetObject()))
        ->SetField(&kAbsentClient, &group, &name);
    EXPECT_FALSE(doc->CheckLinksBeforePrint(1, 1)) << "an unreachable client counts as a failure";
    // The absent client leaves no journal entry, yet the linked object is still asked and the
    // verdict is FALSE: one failure outweighs the success.
    EXPECT_EQ(refreshes(), QStringList{QStringLiteral("RefreshObject Sample 1")});
}

} // namespace
} // namespace ReportTesting
