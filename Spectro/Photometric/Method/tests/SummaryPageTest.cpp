// The method summary page, used by keys: when the title stays closed, what a read-only page keeps,
// the texts going back into the records, the method text rows and the history tab.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Spectro/Photometric/Method/CommentsPropPage.h"
#include "Spectro/Photometric/Method/TwoTabCtrl.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace SheetTests {
namespace SummaryPageTesting {
namespace {

// Works the summary page by key presses and compares what it shows with the method's records. The
// tests write the records first and open the page afterwards, so activation is what brings the
// texts onto the page. For the way back, typed texts are looked up in the records only after the
// sheet has moved to page 0. The sheet is shared by all passes of a test, so each pass sets the
// records anew.
class SummaryPage : public SheetTest {
protected:
    // Goes straight to the records, past the page's edits, so call it before open(): a page
    // already active is not told about the new texts here.
    void fill(const char* title, const char* comments, const char* preparation)
    {
        sheet->Method().Summary().SetTitle(QLatin1String(title));
        sheet->Method().Summary().SetComments(QLatin1String(comments));
        sheet->Method().SamplePreparations().SetText(QLatin1String(preparation));
    }
    // From the title into the comments: Tab to the tabs, Left to the first tab (its edit takes the
    // focus), or on into the edit when it is the first already.
    static bool tabIntoComments(CCommentsPropPage& page)
    {
        QTest::keyClick(page.titleEdit(), Qt::Key_Tab);
        // False means that Tab never reached the tabs. Without this check the keys below would go
        // to some other control.
        if (!page.tabs()->isAncestorOf(QApplication::focusWidget()))
            return false;
        // Each Left goes to whatever has the focus at that moment, because changing the tab moves
        // the focus too. On the first tab no key is sent.
        while (page.tabs()->currentIndex() > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        // When the edit has the focus already, one more Tab would be a key too many, so it is sent
        // only from the tab bar.
        if (QApplication::focusWidget() != page.tabs()->commentsEdit())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == page.tabs()->commentsEdit();
    }
    // The sheet shown on its summary page.
    CCommentsPropPage& open()
    {
        showAndWait(sheet.get());
        // An EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(sheet->SetActivePage(CPhotoMethodSht::PageSummary));
        return sheet->SummaryPage();
    }
};

TEST_F(SummaryPage, TheTitleStaysClosedOnceTitleCommentsAndPreparationAreAllFilled)
{
    // One empty text is enough to keep the title open: "Nitrate", "Daily" and no preparation
    // expects isReadOnly() to be false.
    const struct {
        const char *title, *comments, *preparation;
        bool closed;
    } cases[] = {
        {"Nitrate", "Daily", "Filter", true},
        {"Nitrate", "Daily", "", false},
        {"", "Daily", "Filter", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string("/") + c.preparation);
        fill(c.title, c.comments, c.preparation);
        CCommentsPropPage& page = open();
        EXPECT_EQ(page.titleEdit()->isReadOnly(), c.closed);
        EXPECT_EQ(page.titleEdit()->text(), QLatin1String(c.title));
        EXPECT_EQ(page.tabs()->commentsEdit()->toPlainText(), QLatin1String(c.comments));
        EXPECT_EQ(page.tabs()->samplePrepEdit()->toPlainText(), QLatin1String(c.preparation));
        // Leaves the page so that open() in the next pass activates it again with the next case's
        // texts.
        ASSERT_TRUE(sheet->SetActivePage(0));
    }
}

TEST_F(SummaryPage, TypedTextsGoIntoTheRecordsUnlessThePageIsReadOnly)
{
    // The texts here are what the records must hold at the end. The typed texts are the same in
    // both passes, so the read-only row expects them to be dropped.
    const struct {
        bool readOnly;
        const char *title, *comments, *preparation;
        int changed;
    } cases[] = {
        {true, "", "", "", 0},
        {false, "Nitrate", "Daily", "Filter", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readOnly ? "read-only" : "editable");
        // The read-only case comes first, so no editing pass has touched the Changed marks it
        // expects to be 0.
        fill("", "", "");
        sheet->SetModeFlags(c.readOnly ? 1 : 0, 0);
        CCommentsPropPage& page = open();
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_T,
                             [&] { return QApplication::focusWidget() == page.titleEdit(); }));
        QTest::keyClicks(page.titleEdit(), QStringLiteral("Nitrate"));
        ASSERT_TRUE(tabIntoComments(page));
        QTest::keyClicks(page.tabs()->commentsEdit(), QStringLiteral("Daily"));
        // Back to the tabs, Right to the next one: its edit takes the focus.
        QTest::keyClick(page.tabs()->commentsEdit(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_TRUE(
            Testing::waitFor([&] { return QApplication::focusWidget() == page.tabs()->samplePrepEdit(); }));
        QTest::keyClicks(page.tabs()->samplePrepEdit(), QStringLiteral("Filter"));
        saveShot(sheet.get(), c.readOnly ? "method-summary-read-only" : "method-summary");
        // The records are read only after this change of page, by which time the typed texts must
        // have arrived in them.
        ASSERT_TRUE(sheet->SetActivePage(0));
        EXPECT_EQ(sheet->Method().Summary().GetTitle(), QLatin1String(c.title));
        EXPECT_EQ(sheet->Method().Summary().GetComments(), QLatin1String(c.comments));
        EXPECT_EQ(sheet->Method().SamplePreparations().GetText(), QLatin1String(c.preparation));
        EXPECT_EQ(sheet->Method().Summary().Changed, c.changed);
        EXPECT_EQ(sheet->Method().SamplePreparations().Changed, c.changed);
    }
}

TEST_F(SummaryPage, TheMethodTextJoinsDateAndTimeAndTheHistoryTabListsTheMethodHistory)
{
    fill("Nitrate", "Daily", "Filter");
    sheet->Method().AddHistory(QStringLiteral("Wavelength added"), QStringLiteral("Ada"),
                               QStringLiteral("01/02/26  03:04:05"));
    sheet->Method().AddHistory(QStringLiteral("Equation added"), QStringLiteral("Ada"),
                               QStringLiteral("01/02/26  03:05:00"));
    CCommentsPropPage& page = open();
    const CSummaryData& summary = sheet->Method().Summary();
    // An empty date or time would let the comparisons below pass with nothing shown.
    ASSERT_FALSE(summary.GetCreatedDate().isEmpty());
    ASSERT_FALSE(summary.GetCreatedTime().isEmpty());
    EXPECT_EQ(page.createdDateEdit()->text(), summary.GetCreatedDate());
    // Each row reads label, bar, text. Date and time share one row with three spaces between them.
    EXPECT_EQ(textRows(page),
              QStringList({"Title|Nitrate",
                           "Date/Time|" + summary.GetCreatedDate() + "   " + summary.GetCreatedTime(),
                           "Comments|Daily", "Sample Preparations|Filter"}));
    PhotoTbl::CEntriesListCtrl* history = page.tabs()->historyList();
    ASSERT_EQ(history->topLevelItemCount(), 2);
    EXPECT_EQ(history->topLevelItem(1)->text(0), QStringLiteral("Equation added"));
    // The list was checked while its tab was still hidden; the tab comes forward only for the
    // picture.
    page.tabs()->setCurrentIndex(2);
    saveShot(sheet.get(), "method-summary-history");
}

} // namespace
} // namespace SummaryPageTesting
} // namespace SheetTests
