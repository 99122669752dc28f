// The columns and rows pages on an unknown-sample table, as the property frame shows them: what
// they list, when they read the table again, and the buttons and keys that hide and show.
#include "Common/TevUtil/TevUtil.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"
#include "UnknownGridTestSupport.h"

#include <QPushButton>
#include <QTest>

using namespace UnknownGrid;
using UnknownGridTest::Table;

namespace UnknownGridViewPagesTesting {

using Columns = Testing::PageHost<CUnkViewColsPropPage>;
using Rows = Testing::PageHost<CUnkViewRowsPropPage>;

// Adds nothing to its base. It gives the tests below one suite name on that fixture, and each test
// builds its own table and pages.
class UnknownGridViewPages : public Testing::TempEnvTest {};

// (name, status) of every entry.
QList<QPair<QString, QString>> entries(const PhotoTbl::CViewPropPage& page)
{
    // Entries come out in list order, one for each top-level item, so comparing the whole result
    // checks order and count as well as text. It also lets an index into names() serve as a
    // topLevelItem index.
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < page.List()->topLevelItemCount(); ++i)
        out.append({page.List()->topLevelItem(i)->text(0), page.List()->topLevelItem(i)->text(1)});
    return out;
}

QString status(const PhotoTbl::CViewPropPage& page, const QString& name)
{
    // The first entry with the name wins. A missing entry gives a text that is neither Show nor
    // Hide, so a comparison with either one fails and the message says why.
    for (const auto& [entry, state] : entries(page))
        if (entry == name)
            return state;
    return QStringLiteral("<not listed>");
}

QStringList names(const PhotoTbl::CViewPropPage& page)
{
    QStringList out;
    for (const auto& e : entries(page))
        out << e.first;
    return out;
}

bool rowShown(Table& t, const QString& sample)
{
    // Asks the table's own sample-ID column rather than the page, so a test can tell a changed
    // list text from a row really hidden or shown. The result is also false when no column of that
    // type is found.
    auto* ids = dynamic_cast<PhotoTbl::CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId));
    return ids && ids->GetShowByName(sample);
}

// A table with three samples and a wavelength column.
void addSamples(Table& t)
{
    // A failed assertion in the loop ends only this helper, not the test that called it.
    t.addWavelength(QStringLiteral("A260"));
    for (const char* id : {"S1", "S2", "S3"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
}

// Alt+key as the user types it on the page; the button's click follows its press animation.
void pressButton(PhotoTbl::CViewPropPage& page, int id, Qt::Key key)
{
    // The counter takes the click from the button's own signal, so the wait below ends on a real
    // click and not merely on the key having been sent.
    int clicks = 0;
    QObject::connect(page.Button(id), &QPushButton::clicked, &page, [&clicks] { ++clicks; });
    // The key goes to the list, not to the button, so the click has to come through the Alt
    // shortcut in the button's text: H for Hide, S for Show, O for Show All.
    QTest::keyClick(page.List(), key, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return clicks == 1; })) << id;
}

// A page site in a given locale.
class LocaleSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    // In the initialiser the outer name is the member and the inner one the parameter, so the
    // member does take the value passed in.
    explicit LocaleSite(LCID locale) : locale(locale) {}
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    HRESULT GetLocaleID(LCID* out) override
    {
        *out = locale;
        return S_OK;
    }
    // A page under this site gets a locale but no container.
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    LCID locale;
};

TEST_F(UnknownGridViewPages, ColumnsListLeavesOutTheSampleIdColumnAndDeletedColumns)
{
    // Entries in listed must be there with the status Show, and names in absent must not appear at
    // all. The first case lists nothing, so the item count further down does the real check for
    // it.
    const struct {
        const char* what;
        bool onlySampleId;
        QStringList listed, absent;
    } cases[] = {
        {"only the sample-ID column", true, {}, {"Sample ID"}},
        {"a deleted and a new column", false, {"Type", "A260"}, {"Sample ID", "Comments"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        t.addWavelength(QStringLiteral("A260"));
        QStringList all;
        // The names are gathered into a local list first, so deleting columns in the loop does not
        // disturb what is being walked. A260 was added before this, so the first case deletes it
        // too.
        t->Model().GetColNames(all, FALSE);
        for (const QString& name : all) {
            // The condition picks what to delete. With onlySampleId it is every name except Sample
            // ID; otherwise it is Comments alone, which leaves Type and A260 to be listed.
            if (c.onlySampleId ? name != QLatin1String("Sample ID") : name == QLatin1String("Comments"))
                t->Automation().DeleteColumn(name);
        }
        Columns page(t.control);
        for (const QString& name : c.listed)
            EXPECT_EQ(status(*page.page, name), QStringLiteral("Show")) << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_FALSE(names(*page.page).contains(name)) << name.toStdString();
        if (c.onlySampleId) {
            EXPECT_EQ(page.page->List()->topLevelItemCount(), 0);
        }
        // S_FALSE means the page has no changes waiting to be applied, so filling the list must
        // not count as an edit.
        EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
    }
}

TEST_F(UnknownGridViewPages, RowsListShowsEachSampleWithItsStatus)
{
    Table t;
    addSamples(t);
    // Hidden before the page is made, so the Hide status has to come from the page's first reading
    // of the table.
    t->SampleRows().HideSampleRow(QStringLiteral("S2"), FALSE);
    Rows page(t.control);
    // The full comparison also fixes the order of the samples and allows no entry beyond these
    // three.
    const QList<QPair<QString, QString>> expected{{"S1", "Show"}, {"S2", "Hide"}, {"S3", "Show"}};
    EXPECT_EQ(entries(*page.page), expected);
    EXPECT_EQ(page.page->windowTitle(), QStringLiteral("Rows"));
    EXPECT_EQ(page.page->List()->headerItem()->text(0), QStringLiteral("Rows"));
    EXPECT_EQ(page.page->List()->headerItem()->text(1), QStringLiteral("Status"));
}

TEST_F(UnknownGridViewPages, ShowingThePageAgainReadsRowsAlwaysAndColumnsOnlyWithoutAFillSince)
{
    // Switching tabs hides and shows the page. A change the table does not report reaches the
    // rows page every time it shows; the columns page keeps a list it filled since last shown.
    const struct {
        // Take the last case: the page is hidden, the reload fills its list while A260 is still
        // shown, and then A260 is hidden. The first showing keeps that list and says Show; the
        // second reads the table again and says Hide. Without the reload the first showing already
        // says Hide.
        const char* what;
        bool rows;
        bool fillWhileHidden;
        bool seesLateChange;
    } cases[] = {
        {"rows", true, false, true},
        {"rows after a reload", true, true, true},
        {"columns", false, false, true},
        {"columns after a reload", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        addSamples(t);
        // Just one of the two hosts is made in each case. Both are declared outside the branch so
        // that the one made lives on while page, a plain pointer taken from it, is in use.
        std::unique_ptr<Rows> rows;
        std::unique_ptr<Columns> columns;
        PhotoTbl::CViewPropPage* page = nullptr;
        if (c.rows) {
            rows = std::make_unique<Rows>(t.control);
            page = rows->page;
        } else {
            columns = std::make_unique<Columns>(t.control);
            page = columns->page;
        }
        const QString name = c.rows ? QStringLiteral("S3") : QStringLiteral("A260");
        ASSERT_EQ(status(*page, name), QStringLiteral("Show"));
        page->hide();
        if (c.fillWhileHidden)
            t->UnknownAutomation().SetRepeatCount(1); // the table reports its columns and rows as changed
        // This change must come after the reload above. Made earlier, it would already be in the
        // refilled list, and the columns case could not show a kept list.
        if (c.rows)
            t->SampleRows().HideSampleRow(name, FALSE);
        else
            t->Placement().HideColumnByName(name);
        page->show();
        EXPECT_EQ(status(*page, name), c.seesLateChange ? QStringLiteral("Hide") : QStringLiteral("Show"));
        // Once shown, the next showing reads the table again.
        page->hide();
        page->show();
        EXPECT_EQ(status(*page, name), QStringLiteral("Hide"));
    }
}

TEST_F(UnknownGridViewPages, ShowAllShowsEveryEntryAlsoBesideDeletedOnes)
{
    {
        Table t;
        addSamples(t);
        t.addWavelength(QStringLiteral("A280"));
        t->Automation().DeleteColumn(QStringLiteral("Comments"));
        // A280 stays shown and Comments is deleted, so Show All meets hidden, shown and deleted
        // columns in one table.
        for (const char* name : {"Type", "A260"})
            t->Placement().HideColumnByName(QString::fromLatin1(name));
        Columns page(t.control);
        ASSERT_EQ(status(*page.page, QStringLiteral("Type")), QStringLiteral("Hide"));
        pressButton(*page.page, PhotoTbl::CViewPropPage::idShowAll, Qt::Key_O);
        for (const auto& [name, state] : entries(*page.page))
            EXPECT_EQ(state, QStringLiteral("Show")) << name.toStdString();
        // The list could say Show without the table having changed, so the model is asked as well.
        // The lookup of Comments then checks that Show All did not bring the deleted column back.
        EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("Type")));
        EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("A260")));
        EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Comments"), FALSE), nullptr);
    }
    {
        Table t;
        addSamples(t);
        ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(
            t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), FALSE));
        t->SampleRows().HideSampleRow(QStringLiteral("S2"), FALSE);
        t->SampleRows().HideSampleRow(QStringLiteral("S3"), FALSE);
        Rows page(t.control);
        // Checked before the button is pressed: the deleted S1 is not listed, while the hidden S2
        // and S3 still are.
        EXPECT_EQ(names(*page.page), (QStringList{"S2", "S3"}));
        pressButton(*page.page, PhotoTbl::CViewPropPage::idShowAll, Qt::Key_O);
        for (const auto& [name, state] : entries(*page.page))
            EXPECT_EQ(state, QStringLiteral("Show")) << name.toStdString();
        EXPECT_TRUE(rowShown(t, QStringLiteral("S2")));
        EXPECT_TRUE(rowShown(t, QStringLiteral("S3")));
        // The grid must show the row too, not only the sample-ID column. The position is looked up
        // by name, so the check does not depend on where S3 stands after S1 was deleted.
        EXPECT_FALSE(t->Grid()->IsRowHidden(
            TevGrid::ROWCOL(t->Model().GetRowPosBySampleIdName(QStringLiteral("S3")))));
    }
}

TEST_F(UnknownGridViewPages, TwoSelectedRowsHideAndShowInOneClickByKeyboard)
{
    Table t;
    addSamples(t);
    Rows page(t.control);
    PhotoTbl::CEntriesListCtrl* list = page.page->List();
    // The keys below are meant for a user who has just opened the page, so the list must have the
    // focus without a click.
    ASSERT_TRUE(list->hasFocus());
    // The first entry is current; Shift+Down takes the second into the selection.
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list->selectedItems().size(), 2);
    pressButton(*page.page, PhotoTbl::CViewPropPage::idHide, Qt::Key_H);
    const QList<QPair<QString, QString>> hidden{{"S1", "Hide"}, {"S2", "Hide"}, {"S3", "Show"}};
    EXPECT_EQ(entries(*page.page), hidden);
    EXPECT_FALSE(rowShown(t, QStringLiteral("S1")));
    EXPECT_FALSE(rowShown(t, QStringLiteral("S2")));
    // With the selection cleared by the click, the Enter below is tried on the one entry made
    // current, S2 at index 1, and not on the earlier pair.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Enter on an entry toggles it, as a double click does.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(status(*page.page, QStringLiteral("S2")), QStringLiteral("Show"));
    EXPECT_TRUE(rowShown(t, QStringLiteral("S2")));
    // Hide, Show and Enter change the table at once, so nothing is left for the frame to apply.
    EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
    Testing::saveShot(page.window.grab().toImage(), "unknowngrid-rows-page");
}

TEST_F(UnknownGridViewPages, ColumnButtonsByKeyboardActOnTheTableAtOnce)
{
    Table t;
    addSamples(t);
    Columns page(t.control);
    PhotoTbl::CEntriesListCtrl* list = page.page->List();
    // indexOf gives -1 for a missing name, so the check below has to stop the test before the
    // index is used.
    const int a260 = names(*page.page).indexOf(QStringLiteral("A260"));
    ASSERT_GE(a260, 0);
    list->setCurrentItem(list->topLevelItem(a260));
    pressButton(*page.page, PhotoTbl::CViewPropPage::idHide, Qt::Key_H);
    EXPECT_EQ(status(*page.page, QStringLiteral("A260")), QStringLiteral("Hide"));
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("A260")));
    // Uses the index found before the hide, so the hidden column must keep its place in the list.
    list->setCurrentItem(list->topLevelItem(a260));
    pressButton(*page.page, PhotoTbl::CViewPropPage::idShow, Qt::Key_S);
    EXPECT_EQ(status(*page.page, QStringLiteral("A260")), QStringLiteral("Show"));
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("A260")));
    // Tab goes from the list through the three buttons.
    list->setFocus();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever widget has the focus at that moment, so every press carries
        // on from where the last one led. A stop on something other than a button adds nothing to
        // order, and the comparison then fails for the missing text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            order << b->text();
    }
    EXPECT_EQ(order, (QStringList{"&Hide", "&Show", "Sh&ow All"}));
    EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS")) {
        list->setFocus();
        Testing::saveShot(page.window.grab().toImage(), "unknowngrid-columns-page");
    }
}

TEST_F(UnknownGridViewPages, TheControlListsItsPagesAndTheFrameMakesThem)
{
    Table t;
    CAUUID pages{};
    ASSERT_EQ(t->GetPropPageIDs(&pages), S_OK);
    // Must stop the test on a wrong count, since the lines below read four elements of the array.
    // Their order is checked as well as their presence.
    ASSERT_EQ(pages.cElems, 4u);
    EXPECT_EQ(pages.pElems[0], CLSID_UnknownGridPropPage);
    EXPECT_EQ(pages.pElems[1], CLSID_UnkViewColsPropPage);
    EXPECT_EQ(pages.pElems[2], CLSID_UnkViewRowsPropPage);
    EXPECT_EQ(pages.pElems[3], CLSID_StockFontPage);
    // The array was allocated for the caller, who by COM's rule frees it with the task allocator.
    CoTaskMemFree(pages.pElems);

    // Each page names itself and its help context as the frame asks.
    const struct {
        // A function rather than a finished object, so each page is made only when the loop
        // reaches it and is handed straight to the pointer that holds it.
        std::function<TevOcx::CTevOlePpg*()> make;
        const char* title;
        CLSID clsid;
    } made[] = {
        {[] { return new CUnknownGridPropPage; }, "General", CLSID_UnknownGridPropPage},
        {[] { return new CUnkViewColsPropPage; }, "Columns", CLSID_UnkViewColsPropPage},
        {[] { return new CUnkViewRowsPropPage; }, "Rows", CLSID_UnkViewRowsPropPage},
        {[] { return new PhotoTbl::CViewColsPropPage; }, "Columns", PhotoTbl::CLSID_ViewColsPropPage},
        {[] { return new PhotoTbl::CViewRowsPropPage; }, "Rows", PhotoTbl::CLSID_ViewRowsPropPage},
    };
    // No site is set here, and the titles are expected in English. Columns and Rows each occur
    // twice, for the unknown table's page and the framework's, so it is the class ID that tells
    // the two apart.
    for (const auto& m : made) {
        SCOPED_TRACE(m.title);
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(m.make()));
        PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, QLatin1String(m.title));
        EXPECT_EQ(static_cast<TevOcx::CTevOlePpg*>(page.get())->GetPageClassID(), m.clsid);
    }
}

TEST_F(UnknownGridViewPages, PagesTakeTheirTextsFromTheLanguageLibraryOfTheirClassAndTheSiteLocale)
{
    // German texts registered for the sample table's pages only; the framework's own view pages
    // and an English site keep the built-in texts.
    const QString german = Testing::buildLibDir() + QStringLiteral("/libUnknownGridTestLanguageDE.so");
    // The 7 is the primary language of the German locale used below: the low ten bits of 0x0407
    // are 7, while those of 0x0409 are 9, for which nothing is registered here.
    for (const CLSID& clsid :
         {CLSID_UnknownGridPropPage, CLSID_UnkViewColsPropPage, CLSID_UnkViewRowsPropPage})
        ASSERT_TRUE(TevUtil::AddLanguageDLL(clsid, 7, german));
    // The fourth case keeps the class and changes the locale; the last keeps the German locale and
    // takes a class with no library registered. Each must fall back to the built-in texts. The
    // General page is not a view page, so its statusHeader is null and is never read.
    const struct {
        std::function<TevOcx::CTevOlePpg*()> make;
        LCID locale;
        const char* title;
        const char* statusHeader; // view pages only
    } cases[] = {
        {[] { return new CUnknownGridPropPage; }, 0x0407, "Allgemein", nullptr},
        {[] { return new CUnkViewColsPropPage; }, 0x0407, "Spalten", "Zustand"},
        {[] { return new CUnkViewRowsPropPage; }, 0x0407, "Zeilen", "Zustand"},
        {[] { return new CUnkViewColsPropPage; }, 0x0409, "Columns", "Status"},
        {[] { return new PhotoTbl::CViewColsPropPage; }, 0x0407, "Columns", "Status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Table t;
        addSamples(t);
        QWidget window; // outlives the page, its child
        // The plain pointer is kept for the cast to the view page further down; the ComPtr made
        // from it holds the page.
        TevOcx::CTevOlePpg* made = c.make();
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(made));
        ComPtr<IPropertyPageSite> site(new LocaleSite(c.locale));
        // The site comes first because it carries the locale, which the page needs for choosing
        // its texts. The object follows, and only then is the page's window made by Activate.
        ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
        IUnknown* object = t.control;
        ASSERT_EQ(page->SetObjects(1, &object), S_OK);
        ASSERT_EQ(page->Activate(&window), S_OK);
        PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, QLatin1String(c.title));
        // The list header is text of the page's window, apart from the title given by GetPageInfo,
        // so both are checked for the language.
        if (auto* view = dynamic_cast<PhotoTbl::CViewPropPage*>(made)) {
            EXPECT_EQ(view->List()->headerItem()->text(1), QLatin1String(c.statusHeader));
        }
        // Taken down in the reverse order of the set-up: the window first, then the object, then
        // the site, each let go by the empty call that COM defines for it. The page thus holds
        // neither the table nor the site when the locals are destroyed.
        EXPECT_EQ(page->Deactivate(), S_OK);
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
    }
}

} // namespace UnknownGridViewPagesTesting
