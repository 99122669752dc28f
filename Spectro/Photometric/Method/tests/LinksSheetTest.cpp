// The "View Links" sheet: the active data file's link, the one OK button, used by keys.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Spectro/Photometric/Method/LinksSheet.h"
#include "Testing/Printers.h"

#include <QPushButton>
#include <QTreeWidget>

namespace LinksSheetTesting {
namespace {

using namespace SheetTests;

// The path wins whenever there is one, whatever the title says: "/data/Untitled.pho" titled
// "Untitled" still gives the path. The title counts for an empty path, and there "Untitled" gives
// an empty text while "Imported" is shown as it is.
TEST(LinksSheet, DataSetIsThePathOnceSavedElseTheTitleButNothingForUntitled)
{
    const struct {
        const char *path, *title, *expected;
    } cases[] = {
        {"", "Untitled", ""},
        {"/data/run 1/assay.pho", "assay.pho", "/data/run 1/assay.pho"},
        {"", "Imported", "Imported"},
        {"/data/Untitled.pho", "Untitled", "/data/Untitled.pho"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkDataSetText(QString::fromUtf8(c.path), QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.expected))
            << c.path << " / " << c.title;
}

TEST(LinksSheet, ListsTheActiveLinkWithOkAloneInCancelsPlaceClosedByEnter)
{
    // An empty data set still leaves the "Active" row in the list, with its second column blank.
    for (const char* dataSet : {"", "/data/run 1/assay.pho"}) {
        SCOPED_TRACE(dataSet);
        auto sheet = std::make_unique<ResolveLinks>(IDS_VIEW_LINKS);
        sheet->Page().SetDataSet(QString::fromUtf8(dataSet));
        showAndWait(sheet.get());
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("View Links"));
        EXPECT_EQ(sheet->GetPageCount(), 1);
        EXPECT_EQ(sheet->Page().caption(), QStringLiteral("Links"));

        QTreeWidget* list = sheet->Page().list();
        ASSERT_EQ(list->columnCount(), 2);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Link Description"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Data Set"));
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Active"));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8(dataSet));

        QPushButton* ok = sheet->button(PSBTN_OK);
        QPushButton* cancel = sheet->button(PSBTN_CANCEL);
        // The null check must stop the test here, since both buttons are used through their
        // pointers below. Cancel has to exist but be hidden.
        ASSERT_TRUE(ok && cancel);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_FALSE(cancel->isVisible());
        // OK keeps the sheet framework's own text (the TevUI language library's "OK").
        CCSHelpPSheet plain(QStringLiteral("plain"));
        // The expected text comes from a bare sheet instead of a literal, so this check follows
        // whatever text the framework gives its OK button.
        ASSERT_TRUE(plain.button(PSBTN_OK));
        EXPECT_EQ(ok->text(), plain.button(PSBTN_OK)->text());
        EXPECT_TRUE(ok->isDefault());
        const QPushButton* apply = sheet->button(PSBTN_APPLYNOW);
        // A sheet without an Apply button passes as well as one that hides it.
        EXPECT_TRUE(!apply || !apply->isVisible());
        // The first character of an empty string is its terminator, so the untitled round gets its
        // own picture name and does not overwrite the other.
        saveShot(sheet.get(), *dataSet ? "view-links-saved" : "view-links-untitled");

        // Enter in the list ends the sheet with OK.
        list->setFocus();
        // The key goes to the list and not to OK, so this covers the way from the focused list to
        // the default button. The result is read once the sheet is hidden.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(Testing::waitFor([&] { return !sheet->isVisible(); }));
        EXPECT_EQ(sheet->result(), IDOK);
    }
}

} // namespace
} // namespace LinksSheetTesting
