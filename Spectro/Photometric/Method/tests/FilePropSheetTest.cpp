// "File Properties": the summary page's locks and file-name checks, the history page, the method
// page's copy of the document's method text, and the record going in and out; by keys offscreen.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/PPGObj.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/FilePropSheet.h"
#include "Testing/Printers.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace FilePropSheetTesting {
namespace {

using namespace SheetTests;

// Fixture that keeps one in-memory record and builds sheets from it. The record is read when
// sheet() runs, so a test that wants other data changes the record first, then calls sheet(), then
// InitDialog or a showing call.
class FilePropSheets : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // Runs first because env().root() below belongs to the environment the base class
        // prepares.
        TempEnvTest::SetUp();
        startLibrary();
        folder = QDir(env().root()).filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        record.Title = QStringLiteral("Assay");
        record.Company = QStringLiteral("Lab Inc.");
        record.Analyst = QStringLiteral("Ann");
        // The record holds CR LF line ends while the comments box shows plain LF, so the tests can
        // check the conversion both on loading and on saving.
        record.Comments = QStringLiteral("first\r\nsecond");
        record.SoftwareName = QStringLiteral("Orvexa Photometric");
        record.SoftwareVersion = QStringLiteral("1.0");
        record.InstrumentName = QStringLiteral("UV-1");
        record.InstrumentType = QStringLiteral("UV-Vis");
        record.DateTime = TevUtil::CIntlDateTime(QDateTime(QDate(2026, 12, 15), QTime(14, 5)));
        // The count has to agree with the two lists that follow, each of which holds two entries
        // here.
        record.InstrumentInfoCount = 2;
        record.InstrumentInfoNames = {QStringLiteral("Model"), QStringLiteral("Serial")};
        record.InstrumentInfoValues = {QStringLiteral("RX-230"), QStringLiteral("A1234")};
        // Three entries with one shared time and no user given. The history test relies on the
        // missing users when it expects the User column to be only as wide as its header needs.
        for (const char* line : {"File created 'a.pho'", "Method changed", "File saved"})
            record.AddHistoryEntry(QLatin1String(line),
                                   TevUtil::CIntlDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30))));
    }

    // Gives a path in the data folder. Without create nothing is written, so the path stands for a
    // file that does not exist; with it an empty file is left there, closed when f goes out of
    // scope.
    QString file(const char* name, bool create = false) const
    {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        if (create) {
            QFile f(path);
            // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot
            // be used in a function that returns a QString.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return path;
    }

    // A sheet loaded from the record, offered name and document path as given.
    std::unique_ptr<CFilePropSheet> sheet(int kind, const QString& offered, const QString& documentPath,
                                          int glp = 0, int security = 0, int newFile = 1,
                                          BOOL mayOverwrite = TRUE, BOOL propertiesChanged = FALSE)
    {
        // Everything is handed over before InitDialog, which the caller runs itself. The defaults
        // describe an unlocked new file with the right to overwrite and no changed properties, so
        // a test names only what it varies.
        auto made = std::make_unique<CFilePropSheet>(IDS_FILE_PROPERTIES);
        made->LoadFromFileProperties(record);
        made->SetNewFileName(offered);
        made->SetDocumentPath(documentPath);
        made->SetDocumentFlag(propertiesChanged);
        made->SetOpenMode(kind);
        made->SetEditLock(mayOverwrite);
        // Zero means that no overwrite has been confirmed yet. A Yes to the question turns the
        // value to 1, and a test can carry that into a second sheet by setting it again after this
        // call.
        made->SetPageValue(0);
        made->SetDataSetInfo(glp, security, newFile, 0);
        return made;
    }

    // Leaves the summary page for the history page; true when the page let go.
    static bool leaveSummary(CFilePropSheet& s) { return s.SetActivePage(1) && s.GetActiveIndex() == 1; }

    // Records the message boxes the sheet raises and answers them from queueAnswer. It collects
    // over the whole test, so loops clear it before each case.
    TevUtil::ScopedRecordingMessages messages;
    // Serves both as the source the sheets load from and as the expected value the results are
    // compared with.
    CFilePropData record;
    QString folder;
};

// The title locks only under GLP once the file is no longer new. The analyst locks in that same
// state if a name is already there, and also whenever security is on. The company is read-only in
// every case.
TEST_F(FilePropSheets, SummaryLocksFollowGlpSecurityAndTheSavedFile)
{
    // For example, glp 1, security 0, newFile 0 with an empty analyst locks the title but leaves
    // the analyst open so that it can be filled in. With security 1 the empty analyst stays locked
    // even for a new file.
    const struct {
        int glp, security, newFile;
        const char* analyst;
        bool titleLocked, analystLocked;
        const char* glpText;
    } cases[] = {
        {0, 0, 0, "Ann", false, false, "No"}, {1, 0, 1, "Ann", false, false, "Yes"},
        {1, 0, 0, "Ann", true, true, "Yes"},  {1, 0, 0, "", true, false, "Yes"},
        {0, 1, 1, "", false, true, "No"},     {0, 1, 0, "Ann", false, true, "No"},
    };
    for (const auto& c : cases) {
        // The values run together into a label, so the second row shows up in a failure as 101Ann.
        SCOPED_TRACE(testing::Message() << c.glp << c.security << c.newFile << c.analyst);
        record.Analyst = QLatin1String(c.analyst);
        auto s = sheet(0, file("a.pho"), file("a.pho"), c.glp, c.security, c.newFile);
        ASSERT_TRUE(s->InitDialog());
        CFileSummaryDlg& page = s->SummaryPage();
        EXPECT_EQ(page.titleEdit()->isReadOnly(), c.titleLocked);
        EXPECT_EQ(page.analystEdit()->isReadOnly(), c.analystLocked);
        EXPECT_TRUE(page.companyEdit()->isReadOnly());
        EXPECT_EQ(page.companyEdit()->text(), QStringLiteral("Lab Inc."));
        EXPECT_EQ(page.glpLabel()->text(), QLatin1String(c.glpText));
        EXPECT_EQ(page.titleEdit()->text(), QStringLiteral("Assay"));
        EXPECT_EQ(page.commentsEdit()->toPlainText(), QStringLiteral("first\nsecond"));
        EXPECT_EQ(page.fileNameEdit()->text(), file("a.pho"));
    }
}

TEST_F(FilePropSheets, TheFileKindDecidesTheExtension)
{
    // A message of 0 means that none may appear. Only the last suffix is exchanged, so c.d.pmd
    // becomes c.d.pho and keeps its inner dot.
    const struct {
        int kind;
        const char *typed, *corrected;
        UINT message;
        const char* filter;
    } cases[] = {
        {2, "b.pho", "b.unk", IDS_EXTENSION_MUST_BE_UNK, "Sample Files (*.unk)"},
        {0, "b.unk", "b.pho", IDS_EXTENSION_MUST_BE_PHO, "Photometric Files (*.pho)"},
        {0, "b", "b.pho", IDS_EXTENSION_MUST_BE_PHO, "Photometric Files (*.pho)"},
        {1, "b.std", "b.pho", 0, ""},
        {4, "c.d.pmd", "c.d.pho", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // None of these files is created, so the overwrite check has nothing to ask about and
        // cannot blur the result.
        auto s = sheet(c.kind, file(c.typed), file(c.typed));
        ASSERT_TRUE(s->InitDialog());
        EXPECT_EQ(s->SummaryPage().browseEdit()->m_strFilter, QLatin1String(c.filter));
        EXPECT_EQ(s->SummaryPage().browseEdit()->m_strTitle, QStringLiteral("New Filename"));
        // The first attempt fails even where the correction is silent: the page stays so that the
        // user sees the new name before going on.
        EXPECT_FALSE(leaveSummary(*s));
        EXPECT_EQ(s->SummaryPage().fileNameEdit()->text(), file(c.corrected));
        EXPECT_EQ(messages.ids(), c.message ? QList<UINT>{c.message} : QList<UINT>{});
        // The corrected name passes.
        EXPECT_TRUE(leaveSummary(*s));
        // Still the count from the first attempt, which shows that the second one raised nothing.
        EXPECT_EQ(messages.ids().size(), c.message ? 1 : 0);
    }
    // The text is compared word for word, spelling included, so editing the string breaks this
    // check.
    EXPECT_EQ(fileDialogString(IDS_EXTENSION_MUST_BE_UNK),
              QStringLiteral(
                  "Invalid File Extention specified. In these condition, File Extention must be 'UNK'."));
}

// The check matters only when the target exists and either differs from the document's file or
// would be rewritten with changed properties. A different file needs the right, no GLP and a Yes;
// the document's own file with changed properties needs the right but raises no question.
TEST_F(FilePropSheets, OverwritingAnExistingFileNeedsTheRightAndAYes)
{
    // The first two exist on disk; fresh is only a path, and so passes even under GLP and without
    // the right.
    const QString current = file("current.pho", true);
    const QString other = file("other.pho", true);
    const QString fresh = file("fresh.pho");
    enum Outcome { Leaves, Refused, Asked };
    // In the "name changed" rows the typed name differs from the offered one. In the "path
    // differs" rows the user changes nothing, but the offered name already differs from the
    // document's path. The last row types CURRENT.PHO and must leave without a question.
    const struct {
        const char* what;
        QString offered, documentPath, typed;
        BOOL propertiesChanged, mayOverwrite;
        int glp;
        Outcome outcome;
    } cases[] = {
        {"name changed", current, current, other, FALSE, TRUE, 0, Asked},
        {"name changed without the right", current, current, other, FALSE, FALSE, 0, Refused},
        {"name changed under GLP", current, current, other, FALSE, TRUE, 1, Refused},
        {"name changed to a new file", current, current, fresh, FALSE, FALSE, 1, Leaves},
        {"path differs", other, current, other, FALSE, TRUE, 0, Asked},
        {"path differs without the right", other, current, other, FALSE, FALSE, 0, Refused},
        {"same file, properties changed, no right", current, current, current, TRUE, FALSE, 0, Refused},
        {"same file, properties changed, right", current, current, current, TRUE, TRUE, 0, Leaves},
        {"same file, nothing changed", current, current, current, FALSE, FALSE, 1, Leaves},
        {"same name in other case", current, current,
         QString(current).replace(QStringLiteral("current.pho"), QStringLiteral("CURRENT.PHO")), FALSE, TRUE,
         0, Leaves},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs with both answers, because Leaves and Refused must come out the same
        // whichever answer is waiting in the queue.
        for (const int answer : {IDNO, IDYES}) {
            messages.clear();
            messages.queueAnswer(answer);
            auto s = sheet(0, c.offered, c.documentPath, c.glp, 0, 0, c.mayOverwrite, c.propertiesChanged);
            ASSERT_TRUE(s->InitDialog());
            // Set after InitDialog so that it counts as the user's edit, with the offered name as
            // the starting point.
            s->SummaryPage().fileNameEdit()->setText(c.typed);
            const bool left = leaveSummary(*s);
            switch (c.outcome) {
            case Leaves:
                EXPECT_TRUE(left);
                EXPECT_TRUE(messages.messages().isEmpty());
                break;
            case Refused:
                EXPECT_FALSE(left);
                EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_OVERWRITE_RIGHT});
                break;
            case Asked:
                // ASSERT, since the lines below index the first message and would read past the
                // end of an empty list.
                ASSERT_EQ(messages.ids(), QList<UINT>{IDS_OVERWRITE_QUESTION});
                EXPECT_EQ(messages.messages()[0].text,
                          QStringLiteral("File '%1' Already Exists on Disk.\nDo you wish to Overwrite?")
                              .arg(c.typed));
                // The second button is the default, so a bare Enter means No and leaves the
                // existing file alone.
                EXPECT_EQ(messages.messages()[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
                EXPECT_EQ(left, answer == IDYES);
                // No puts the offered name back.
                EXPECT_EQ(s->SummaryPage().fileNameEdit()->text(), answer == IDYES ? c.typed : c.offered);
                // The page value remembers the Yes; after No it stays at 0, so the next attempt
                // can ask again.
                EXPECT_EQ(s->GetPageValue(), answer == IDYES ? 1 : 0);
                break;
            }
        }
    }
}

// A Yes holds for the name it was given for, not for the whole sheet: other.pho is asked about
// once, then third.pho needs its own question.
TEST_F(FilePropSheets, AfterYesTheSameNameIsNotAskedForAgainButANewNameIs)
{
    const QString current = file("current.pho", true);
    const QString other = file("other.pho", true);
    const QString third = file("third.pho", true);
    auto s = sheet(0, current, current);
    ASSERT_TRUE(s->InitDialog());
    s->SummaryPage().fileNameEdit()->setText(other);
    messages.queueAnswer(IDYES);
    ASSERT_TRUE(leaveSummary(*s));
    ASSERT_EQ(messages.ids().size(), 1);
    ASSERT_TRUE(s->SetActivePage(0));
    EXPECT_TRUE(leaveSummary(*s)); // the path still differs, the file still exists: asked once only
    EXPECT_EQ(messages.ids().size(), 1);
    ASSERT_TRUE(s->SetActivePage(0));
    // A second existing file, so the earlier confirmation must no longer count.
    s->SummaryPage().fileNameEdit()->setText(third);
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(leaveSummary(*s));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_OVERWRITE_QUESTION, IDS_OVERWRITE_QUESTION}));
    // The document keeps the confirmation for the next opening.
    auto again = sheet(0, third, current);
    // Replaces the 0 set by sheet(). The offered name differs from the document's path and the
    // file exists, which would otherwise bring up the question, so the unchanged count of 2 below
    // depends on this value.
    again->SetPageValue(s->GetPageValue());
    ASSERT_TRUE(again->InitDialog());
    EXPECT_TRUE(leaveSummary(*again));
    EXPECT_EQ(messages.ids().size(), 2);
}

// Only the texts of the summary page count as a modification. A new file name is saved to the
// record but leaves IsModified false.
TEST_F(FilePropSheets, ModifiedByTheTextsNotByTheNameAndSavedBackWhole)
{
    // The "title case" row changes only Assay to assay, so the comparison has to be
    // case-sensitive. The edits are std::function because the last one captures the fixture to
    // build its path.
    const struct {
        const char* what;
        std::function<void(CFileSummaryDlg&)> edit;
        bool modified;
    } cases[] = {
        {"nothing", [](CFileSummaryDlg&) {}, false},
        {"comments",
         [](CFileSummaryDlg& p) { p.commentsEdit()->setPlainText(QStringLiteral("first\nthird")); }, true},
        {"title case", [](CFileSummaryDlg& p) { p.titleEdit()->setText(QStringLiteral("assay")); }, true},
        {"analyst", [](CFileSummaryDlg& p) { p.analystEdit()->setText(QStringLiteral("Bob")); }, true},
        {"file name", [this](CFileSummaryDlg& p) { p.fileNameEdit()->setText(file("renamed.pho")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sheet(0, file("a.pho"), file("a.pho"));
        ASSERT_TRUE(s->InitDialog());
        c.edit(s->SummaryPage());
        // renamed.pho does not exist, so this row too leaves the page without a question.
        ASSERT_TRUE(leaveSummary(*s));
        EXPECT_EQ(s->IsModified(), c.modified);
        // Starts empty, so whatever is found in it afterwards was written by the sheet, including
        // the company and the history that the user cannot edit on the summary page.
        CFilePropData out;
        s->SaveToFileProperties(out);
        EXPECT_EQ(out.Title, s->SummaryPage().titleEdit()->text());
        EXPECT_EQ(out.Analyst, s->SummaryPage().analystEdit()->text());
        EXPECT_EQ(out.Company, record.Company);
        EXPECT_EQ(out.FilePath, s->SummaryPage().fileNameEdit()->text());
        EXPECT_EQ(out.History, record.History);
        // Comments keep the record's line ends.
        EXPECT_EQ(out.Comments,
                  s->SummaryPage().commentsEdit()->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    }
}

// What the record gains while the sheet is open (a save run meanwhile names itself in the history)
// stays when OK writes the sheet back, after the entries the sheet showed.
TEST_F(FilePropSheets, HistoryEntriesAddedWhileOpenStay)
{
    // One and two extra entries, to show that all the additions survive and not just the last.
    for (int added : {1, 2}) {
        SCOPED_TRACE(added);
        // The loop alters the record itself, so a copy is kept and put back at the end; the second
        // pass again starts from three entries.
        CFilePropData kept = record;
        auto s = sheet(0, file("a.pho"), file("a.pho"));
        ASSERT_TRUE(s->InitDialog());
        s->SummaryPage().titleEdit()->setText(QStringLiteral("Assay of two samples"));
        ASSERT_TRUE(leaveSummary(*s));
        QStringList expected;
        for (const CFilePropHistoryData& entry : record.History)
            expected << entry.GetDescription();
        for (int i = 0; i < added; ++i) {
            const QString line = QStringLiteral("STD file exported as 'a%1.std'").arg(i);
            // Added after the sheet has loaded, so the record is now ahead of it. With added at 2
            // the record holds five entries while the sheet was given three.
            record.AddHistoryEntryNow(line);
            expected << line;
        }
        // Writes into the same record the sheet was loaded from, as OK would. All five entries
        // must remain in order while the edited title still gets through.
        s->SaveToFileProperties(record);
        QStringList after;
        for (const CFilePropHistoryData& entry : record.History)
            after << entry.GetDescription();
        EXPECT_EQ(after, expected);
        EXPECT_EQ(record.Title, QStringLiteral("Assay of two samples"));
        record = kept;
    }
}

TEST_F(FilePropSheets, HistoryShowsOneRowPerRecordWithFittedColumns)
{
    auto s = sheet(0, file("a.pho"), file("a.pho"));
    // Chosen once before the sheet is shown and again afterwards, where the call must also report
    // success. Column widths are measured only on the shown page.
    s->SetActivePage(1);
    showAndWait(s.get());
    ASSERT_TRUE(s->SetActivePage(1));
    QTreeWidget* list = s->HistoryPage().list();
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Description"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Date/Time"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("User"));
    // ASSERT, because the loop uses the row number as an index into the record's history.
    ASSERT_EQ(list->topLevelItemCount(), int(record.History.size()));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), record.History[size_t(i)].GetDescription());
        EXPECT_EQ(list->topLevelItem(i)->text(1), record.History[size_t(i)].GetTimeText());
    }
    const QFontMetrics header(list->header()->font());
    const int dateTime = list->columnWidth(1);
    // The date column must hold the wider of two texts: its header with 12 pixels of margin,
    // measured in the header's font, and the entry's time in the list's font.
    EXPECT_GE(dateTime, header.horizontalAdvance(QStringLiteral("Date/Time")) + 12);
    EXPECT_GE(dateTime, QFontMetrics(list->font()).horizontalAdvance(record.History[0].GetTimeText()));
    EXPECT_EQ(list->columnWidth(2), header.horizontalAdvance(QStringLiteral("User")) + 12); // no users
    // The description takes the rest.
    EXPECT_EQ(list->columnWidth(0) + dateTime + list->columnWidth(2), list->viewport()->width());
    saveShot(s.get(), "file-properties-history");
    s->PressButton(PSBTN_CANCEL);
}

// Adds a document method holding a single table, so that the sheet's method page has a text to
// copy.
class FileMethodPage : public FilePropSheets {
protected:
    void SetUp() override
    {
        FilePropSheets::SetUp();
        // Comes before Create, since the control that the method hosts is of this class.
        MethodView::CMethodViewCtrl::registerClass();
        // Created without a parent and with an empty rectangle: it serves as a source of text and
        // is not meant to be seen.
        ASSERT_TRUE(document.Create(QStringLiteral("method"), Spectrum::WS_CHILD, QRect(), nullptr, 21008));
        CPropPageSafeArray table;
        // A table of one row, whose only cell, WL500, is the mark the test later looks for in the
        // copy.
        ASSERT_TRUE(table.CreateTable(1));
        table.SetElement(0, QStringLiteral("Wavelength Name"), QStringLiteral("WL500"));
        ASSERT_TRUE(document.AddParagraph(QStringLiteral("Wavelengths"), table.value()));
    }
    // Goes from the method wrapper to the view control behind it. The result is null if the hosted
    // object is of another class, so callers check it before use.
    static MethodView::CMethodViewCtrl* control(Spectrum::CMethod* method)
    {
        return dynamic_cast<MethodView::CMethodViewCtrl*>(
            TevOcx::CTevOleControl::FromUnknown(method->GetControlUnknown()));
    }
    // As a fixture member it outlives the sheets, which are locals of the test bodies and are
    // given its address.
    Spectrum::CMethod document;
};

TEST_F(FileMethodPage, ShowsTheDocumentsMethodTextAndEscapeInsideCancels)
{
    auto s = sheet(0, file("a.pho"), file("a.pho"));
    s->SetMethodControl(&document);
    showAndWait(s.get());
    ASSERT_TRUE(s->SetActivePage(2));
    Spectrum::CMethod* copy = s->MethodPage().methodText();
    ASSERT_TRUE(copy);
    // The page has to show a control of its own; the document's control stays where it is and only
    // its text is taken over.
    EXPECT_NE(copy, &document);
    MethodView::CMethodViewCtrl* shown = control(copy);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pages().size(), 1u);
    EXPECT_TRUE(shown->displayText().contains(QStringLiteral("WL500")));
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(TevUtil::ControlId(copy), IDC_METHOD_TEXT);
    saveShot(s.get(), "file-properties-method");
    // Escape inside the hosted text cancels the whole sheet.
    QWidget* inside = shown->textView() ? static_cast<QWidget*>(shown->textView()) : copy;
    inside->setFocus();
    int result = -1;
    // Queued before DoModal because that call blocks; the key is then pressed inside the modal
    // loop.
    QTimer::singleShot(0, s.get(), [&] { QTest::keyClick(inside, Qt::Key_Escape); });
    // The sheet is already on screen without a modal loop, so it is hidden before DoModal runs it
    // again.
    s->hide();
    result = s->DoModal();
    EXPECT_EQ(result, IDCANCEL);
}

// No SetMethodControl here. Turning to the method page then ends the modal loop with a result of
// its own instead of showing an empty page, and no method text is created.
TEST_F(FileMethodPage, WithoutAMethodControlTheSheetEndsWithThree)
{
    auto s = sheet(0, file("a.pho"), file("a.pho"));
    QTimer::singleShot(0, s.get(), [&] { s->SetActivePage(2); });
    EXPECT_EQ(s->DoModal(), kFilePropSheetClosed);
    EXPECT_FALSE(s->MethodPage().methodText());
}

TEST_F(FileMethodPage, EverythingByKeysAndNoTextIsCut)
{
    auto s = sheet(0, file("a.pho"), file("a.pho"), 0, 0, 1);
    s->SetMethodControl(&document);
    showAndWait(s.get());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("File Properties"));
    // Accepts either a missing Apply button or a hidden one.
    EXPECT_FALSE(s->button(PSBTN_APPLYNOW) && s->button(PSBTN_APPLYNOW)->isVisible());
    CFileSummaryDlg& page = s->SummaryPage();
    saveShot(s.get(), "file-properties-summary");
    // A label narrower than its size hint would have its caption cut off. Hidden labels are passed
    // over, as their width says nothing about what the user sees.
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
        }
    }
    ASSERT_TRUE(pressAlt(s.get(), Qt::Key_T, [&] { return page.titleEdit()->hasFocus(); }));
    // Moves the cursor to the end and drops any selection, so the typing adds to Assay and gives
    // "Assay 2" instead of replacing it.
    QTest::keyClick(page.titleEdit(), Qt::Key_End);
    QTest::keyClicks(page.titleEdit(), QStringLiteral(" 2"));
    ASSERT_TRUE(pressAlt(s.get(), Qt::Key_C, [&] { return page.commentsEdit()->hasFocus(); }));
    // Ctrl+End, since End alone stops at the end of the current line and the comments have two.
    QTest::keyClick(page.commentsEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(page.commentsEdit(), QStringLiteral("!"));
    ASSERT_TRUE(pressAlt(s.get(), Qt::Key_A, [&] { return page.analystEdit()->hasFocus(); }));
    ASSERT_TRUE(pressAlt(s.get(), Qt::Key_F, [&] { return page.fileNameEdit()->hasFocus(); }));
    // Ctrl+Tab steps through the pages, the method page included.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return s->GetActiveIndex() == 1; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return s->GetActiveIndex() == 2; }));
    ASSERT_TRUE(s->MethodPage().methodText());
    s->hide();
    // Goes back to the title field within the modal loop and presses Return there, which must act
    // as OK. The edits made before hiding have to survive both the page changes and the second
    // run.
    QTimer::singleShot(0, s.get(), [&] {
        s->SetActivePage(0);
        QTest::keyClick(page.titleEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(s->DoModal(), IDOK);
    EXPECT_TRUE(s->IsModified());
    CFilePropData out;
    // Saved into an empty record, so the new title and the closing exclamation mark can only come
    // from the typed text.
    s->SaveToFileProperties(out);
    EXPECT_EQ(out.Title, QStringLiteral("Assay 2"));
    EXPECT_TRUE(out.Comments.endsWith(u'!'));
}

} // namespace
} // namespace FilePropSheetTesting
