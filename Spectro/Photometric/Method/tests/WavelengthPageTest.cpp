// The wavelength page, used by keys: naming, rounding and storing entries, refusing names, pushing
// columns into the tables and removing entries.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <QComboBox>
#include <QPushButton>

namespace SheetTests {
namespace {

// Tests work on the sheet that open() makes, so the helpers below need open() first: typeEntry
// takes the page it returns, and add, last and the method checks read the sheet it stored. The
// tables are handed over inside open(), which is why tests that want new ones make them before
// calling it.
class WavelengthPage : public SheetTest {
protected:
    void TearDown() override
    {
        // The locale is restored here as well as in the loop of the German cases, because a failed
        // ASSERT leaves that loop early and later tests would otherwise run under the German
        // locale.
        SheetTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // A new sheet (its edits take the user's locale as they are made), shown on its first page.
    CWLPropPage& open()
    {
        // Replacing the sheet destroys the previous one, so a page reference or entry pointer
        // taken from an earlier open() is no longer valid.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        sheet->resize(620, 440);
        showAndWait(sheet.get());
        return sheet->WavelengthPage();
    }
    // Types an entry as a user does: the type by arrow keys, Tab to each edit, Alt+A to add.
    void typeEntry(CWLPropPage& page, bool range, const QString& start, const QString& end = {},
                   const QString& name = {})
    {
        page.typeBox()->setFocus(Qt::TabFocusReason);
        // Range is row 1 of the box and point row 0. The arrow goes out only when the box stands
        // on the other row: from point to range it is Down, from range to point Up.
        if (range != (page.typeBox()->currentIndex() == 1))
            QTest::keyClick(page.typeBox(), range ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the name
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the start
        // An ASSERT here returns from this helper only; the calling test goes on with its next
        // line, with the failure recorded.
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page.startEdit()));
        QTest::keyClicks(page.startEdit(), start);
        if (range) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page.endEdit()));
            QTest::keyClicks(page.endEdit(), end);
        }
        // The name comes last because typing the wavelengths fills it in: after 500 the edit
        // already reads WL500.0. Selecting all makes the typed name replace that text instead of
        // joining it.
        if (!name.isEmpty()) {
            ASSERT_TRUE(pressAlt(page.startEdit(), Qt::Key_C,
                                 [&] { return QApplication::focusWidget() == page.nameEdit(); }));
            page.nameEdit()->selectAll();
            QTest::keyClicks(page.nameEdit(), name);
        }
    }
    // Alt+A; true once the entry is added or a message says why not.
    bool add(CWLPropPage& page)
    {
        // Both counts are taken before the key goes out, so that growth in either one ends the
        // wait. A refused entry therefore also answers true, and callers look at the messages or
        // the entries to learn which of the two happened.
        const size_t before = sheet->Method().Wavelengths().Entries.size();
        const qsizetype told = messages.messages().size();
        return pressAlt(QApplication::focusWidget(), Qt::Key_A, [&] {
            return sheet->Method().Wavelengths().Entries.size() > before || messages.messages().size() > told;
        });
    }
    // Null while the method has no entries. The method keeps ownership, so the pointer must not be
    // used after the sheet is reset or replaced.
    const CWLIndividualData* last() const
    {
        const auto& entries = sheet->Method().Wavelengths().Entries;
        return entries.empty() ? nullptr : entries.back().get();
    }
    // Gives the rows in list order as name and type joined by a bar, such as WL500.0|Point, so
    // that one comparison covers the texts, the order and the number of rows.
    QStringList listed(const CWLPropPage& page) const
    {
        QStringList rows;
        for (int i = 0; i < page.entriesList()->topLevelItemCount(); ++i)
            rows << page.entriesList()->topLevelItem(i)->text(0) + u'|' +
                        page.entriesList()->topLevelItem(i)->text(1);
        return rows;
    }
    // Acts on the table that standard points to at the moment, so a test that makes a new standard
    // table calls this after making it.
    void calibrate()
    {
        // Calibration data in the standard table: the page then keeps the tables' columns in step.
        PhotoTbl::CTableCalibrationData raw;
        raw.m_nCalibrationType = CCalibrationData::RawData;
        standard->AddCalcCurveParams(raw); // raw data answers 1 and keeps the settings
        ASSERT_TRUE(standard->HaveCalibrationData());
    }
};

// Each case runs a whole entry on a sheet of its own. Typed values are kept to one decimal: 512,36
// and 300,04 under the German locale are stored as 512.4 and 300.0 and give WL512.4_300.0, with
// points in the name whatever the locale. A range typed as 400 to 600 keeps that order in its
// name, WL400.0_600.0, but is stored from 600 down to 400.
TEST_F(WavelengthPage, TypedWavelengthsNameTheEntryAndAreStoredRoundedWithARangeFromTheLargerEnd)
{
    struct Case {
        const char* what;
        bool german;
        bool range;
        const char *start, *end;
        const char* name;
        double storedStart, storedEnd;
        const char* typeText;
    } const cases[] = {
        {"a point", false, false, "500", "", "WL500.0", 500.0, 500.0, "Point"},
        {"a point, German", true, false, "500,0", "", "WL500.0", 500.0, 500.0, "Point"},
        {"a range", false, true, "600", "400", "WL600.0_400.0", 600.0, 400.0, "Range"},
        {"a range typed upwards", false, true, "400", "600", "WL400.0_600.0", 600.0, 400.0, "Range"},
        {"two decimals", false, false, "512.36", "", "WL512.4", 512.4, 512.4, "Point"},
        {"two decimals, German", true, true, "512,36", "300,04", "WL512.4_300.0", 512.4, 300.0, "Range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before open(), since edits made earlier would still read a decimal point
        // instead of a comma.
        if (c.german)
            MethodTests::UseGermanLocale();
        CWLPropPage& page = open();
        typeEntry(page, c.range, QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        EXPECT_EQ(page.nameEdit()->text(), QString::fromLatin1(c.name));
        EXPECT_TRUE(page.hasUnaddedChanges());
        ASSERT_TRUE(add(page));
        // add() is also true for a refusal, so this line is what tells that the entry was
        // accepted; on failure it prints the text of the first message.
        ASSERT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
        const CWLIndividualData* entry = last();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Name, QString::fromLatin1(c.name));
        EXPECT_DOUBLE_EQ(entry->Wavelength, c.storedStart);
        // A point has no end of its own: both fields hold the same wavelength.
        EXPECT_DOUBLE_EQ(entry->WavelengthEnd, c.storedEnd);
        EXPECT_EQ(entry->Kind, c.range ? 1 : 0);
        EXPECT_EQ(entry->TypeText, QString::fromLatin1(c.typeText));
        EXPECT_EQ(listed(page), QStringList{QStringLiteral("%1|%2").arg(c.name, c.typeText)});
        EXPECT_TRUE(sheet->Method().GetColumnNames().Contains(QString::fromLatin1(c.name)));
        EXPECT_EQ(sheet->Method().History.back().GetDescription(), QStringLiteral("%1 created").arg(c.name));
        // The inputs are back to a new entry, ready for the next wavelength.
        EXPECT_FALSE(page.hasUnaddedChanges());
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page.startEdit()));
        EXPECT_FALSE(TevUtil::FindControl(&page, IDC_WL_REMOVE)->isEnabled());
        // The page and the entry pointer end with the sheet. The locale is put back before the
        // next case, or the plain range case would be typed under the German locale that the case
        // before it set.
        sheet.reset();
        Platform::Locale::refreshUserLocale();
    }
}

TEST_F(WavelengthPage, ImportedEntriesAreStoredWithTwoDecimalsAndGoIntoEveryTable)
{
    CWLPropPage& page = open();
    struct Case {
        const char* name;
        int kind;
        double start, end;
        double storedStart, storedEnd;
    } const cases[] = {
        {"WL512.35", 0, 512.347, 512.347, 512.35, 512.35},
        {"R1", 1, 300.004, 450.0, 450.0, 300.0}, // a range from its larger end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(page.ImportEntry(QString::fromLatin1(c.name), c.kind, c.start, c.end, 2));
        EXPECT_DOUBLE_EQ(last()->Wavelength, c.storedStart);
        EXPECT_DOUBLE_EQ(last()->WavelengthEnd, c.storedEnd);
        // The last argument of ImportEntry arrives unchanged as the entry's range type.
        EXPECT_EQ(last()->RangeType, 2);
        for (const Platform::Com::Variant& columns :
             {standard->GetWLColNames(), sample->GetWLColNames(), sep->GetWLColNames()})
            EXPECT_TRUE(names(columns).contains(QString::fromLatin1(c.name)));
    }
    EXPECT_EQ(sheet->Method().Wavelengths().StdAcquireMode, 1);
    EXPECT_EQ(sheet->Method().Wavelengths().SampleAcquireMode, 1);
    // The same name again is refused.
    EXPECT_FALSE(page.ImportEntry(QStringLiteral("WL512.35"), 0, 600.0, 600.0, 0));
    EXPECT_EQ(messages.ids().value(0), UINT(IDS_COLUMN_NAME_USED));
}

TEST_F(WavelengthPage, RefusedEntriesSayWhyKeepTheFocusOnTheFaultAndAddNothing)
{
    struct Case {
        const char* what;
        bool range;
        const char *start, *end, *name;
        // With 0 the text of the message is not compared; the case still demands exactly one
        // message and the focus on the given control.
        UINT message;
        int focus;
    } const cases[] = {
        {"equal range ends", true, "500", "500", "", IDS_WL_SAME_ENDS, IDC_WL_START},
        {"a used name", false, "510", "", "WL500.0", IDS_COLUMN_NAME_USED, IDC_WL_COLUMN_NAME},
        {"a keyword", false, "510", "", "abs", IDS_COLUMN_NAME_KEYWORD, IDC_WL_COLUMN_NAME},
        {"a pure number", false, "510", "", "15", IDS_COLUMN_PURE_NUMBER, IDC_WL_COLUMN_NAME},
        {"outside the instrument", false, "950", "", "", 0, IDC_WL_START},
    };
    CWLPropPage& page = open();
    // This entry makes WL500.0 a used name for the second case. It is also the single visible
    // entry that the count after each refusal must still find.
    ASSERT_TRUE(page.ImportEntry(QStringLiteral("WL500.0"), 0, 500.0, 500.0, 0));
    sheet->WavelengthPage().ReloadControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one page and one message record, so the record is emptied to let the
        // check below count this case's message alone.
        messages.clear();
        typeEntry(page, c.range, QString::fromLatin1(c.start), QString::fromLatin1(c.end),
                  QString::fromLatin1(c.name));
        // True here comes from the message, as no entry is added.
        ASSERT_TRUE(add(page));
        ASSERT_EQ(messages.messages().size(), 1);
        if (c.message) {
            EXPECT_EQ(messages.messages()[0].text, sheetString(c.message));
        }
        // The focus marks the input to correct: the start for a wrong wavelength or equal ends,
        // the name for a name that is refused.
        EXPECT_EQ(QApplication::focusWidget(), TevUtil::FindControl(&page, c.focus));
        EXPECT_EQ(page.CountVisibleEntries(), 1);
    }
    // A name the table cannot store answers the reserved-name message.
    messages.clear();
    EXPECT_FALSE(page.ImportEntry(QString(40, u'N'), 0, 520.0, 520.0, 0));
    EXPECT_EQ(messages.messages().value(0).text, sheetString(IDS_COLUMN_NAME_RESERVED));
    // An empty name asks for one.
    messages.clear();
    EXPECT_FALSE(page.ImportEntry(QString(), 0, 520.0, 520.0, 0));
    EXPECT_EQ(messages.messages().value(0).text, QStringLiteral("Please enter a column name."));
}

TEST_F(WavelengthPage, ColumnsGoToTheTablesTheCalibrationTypeNamesEachOnlyWhereMissing)
{
    struct Case {
        int type;
        bool standards; // the standard and SEP tables take them too
    } const cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // New tables for each case, or the columns that type 0 adds to the standard and SEP tables
        // would still be there when types 2 and 3 expect none.
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        sep = make<CSepGrid>(IDC_SEP_TABLE);
        CWLPropPage& page = open();
        sheet->SetCalibrationType(c.type);
        // One column the sample table has already.
        ASSERT_EQ(sample->AddWavelengthColumn(QStringLiteral("WL600.0"), TRUE, QString()), S_OK);
        for (const char* name : {"WL500.0", "WL600.0"}) {
            // The entries go straight into the method, past ImportEntry, so ApplyToTables is the
            // step that has to bring their columns into the tables.
            auto entry = std::make_unique<CWLIndividualData>();
            entry->Name = QString::fromLatin1(name);
            sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
        }
        page.ApplyToTables();
        page.ApplyToTables(); // a second time adds nothing
        const QStringList both{QStringLiteral("WL500.0"), QStringLiteral("WL600.0")};
        // Counting, where a contains check would pass on duplicates, shows that neither the second
        // call nor the WL600.0 column made beforehand leads to a double.
        EXPECT_EQ(names(sample->GetWLColNames()).count(QStringLiteral("WL500.0")), 1);
        EXPECT_EQ(names(sample->GetWLColNames()).count(QStringLiteral("WL600.0")), 1);
        for (CTableGrid* table : {static_cast<CTableGrid*>(standard), static_cast<CTableGrid*>(sep)}) {
            const QStringList columns =
                names(table == standard ? standard->GetWLColNames() : sep->GetWLColNames());
            // Types 0 and 1 give one column of each name here, types 2 and 3 none, while the
            // sample table has both names for all four types.
            for (const QString& name : both)
                EXPECT_EQ(columns.count(name), c.standards ? 1 : 0) << name.toStdString();
        }
    }
}

// The same keys are sent in all three cases, and only the state of A1 differs. A refusal leaves
// the entry, its list row and its columns as they were; a removal changes the name, the flag, the
// history, the list and the three tables together.
TEST_F(WavelengthPage, RemovingAnEntryByKeysMarksItDeletedTakesItsColumnsAndRefusesEntriesInUse)
{
    struct Case {
        const char* what;
        int readOnly;
        int references;
        UINT message; // 0: removed
    } const cases[] = {
        {"free", 0, 0, 0},
        {"read-only", 1, 0, IDS_WL_READ_ONLY},
        {"used by two columns", 0, 2, IDS_WL_IN_USE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        sep = make<CSepGrid>(IDC_SEP_TABLE);
        calibrate();
        CWLPropPage& page = open();
        sheet->SetCalibrationType(CCalibrationData::MultiPoint);
        ASSERT_TRUE(page.ImportEntry(QStringLiteral("A1"), 0, 500.0, 500.0, 0));
        ASSERT_TRUE(page.ImportEntry(QStringLiteral("A2"), 0, 600.0, 600.0, 0));
        // Set after the imports, when the front entry is A1; A2 stays free in all cases.
        sheet->Method().Wavelengths().Entries.front()->ReadOnly = c.readOnly;
        sheet->Method().Wavelengths().Entries.front()->ReferenceCount = c.references;
        page.OnSetActive(); // the list shows the imported entries
        ASSERT_EQ(listed(page), (QStringList{QStringLiteral("A1|Point"), QStringLiteral("A2|Point")}));

        // Alt+T goes to the list; the first row selected, Delete.
        ASSERT_TRUE(pressAlt(page.startEdit(), Qt::Key_T,
                             [&] { return QApplication::focusWidget() == page.entriesList(); }));
        QTest::keyClick(page.entriesList(), Qt::Key_Home);
        QTest::keyClick(page.entriesList(), Qt::Key_Space);
        ASSERT_EQ(page.entriesList()->selectedItems().size(), 1);
        EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("A1"));
        // The button is disabled for a read-only entry but stays enabled for one in use. The
        // Delete key does not depend on it: both cases still answer with their message.
        EXPECT_EQ(TevUtil::FindControl(&page, IDC_WL_REMOVE)->isEnabled(), !c.readOnly);
        messages.clear();
        QTest::keyClick(page.entriesList(), Qt::Key_Delete);

        const auto& entries = sheet->Method().Wavelengths().Entries;
        ASSERT_EQ(entries.size(), 2u); // a deleted entry stays until the method is stored
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].text, sheetString(c.message));
            EXPECT_EQ(entries[0]->Name, QStringLiteral("A1"));
            EXPECT_EQ(page.CountVisibleEntries(), 2);
            EXPECT_TRUE(names(standard->GetWLColNames()).contains(QStringLiteral("A1")));
            continue;
        }
        EXPECT_TRUE(messages.messages().isEmpty());
        // The entry object stays in the vector under a prefixed name with its deleted flag set.
        // The number stored thus remains 2 while the visible count drops to 1, and the method's
        // column names no longer contain A1.
        EXPECT_EQ(entries[0]->Name, QStringLiteral("//##A1"));
        EXPECT_EQ(entries[0]->Deleted, 1);
        EXPECT_EQ(page.CountVisibleEntries(), 1);
        EXPECT_EQ(page.GetLastEntryName(), QStringLiteral("A2"));
        EXPECT_EQ(sheet->Method().History.back().GetDescription(), QStringLiteral("A1 deleted"));
        EXPECT_EQ(entries[0]->LastChange.GetDescription(), QStringLiteral("A1 deleted"));
        EXPECT_FALSE(sheet->Method().GetColumnNames().Contains(QStringLiteral("A1")));
        EXPECT_EQ(listed(page), QStringList{QStringLiteral("A2|Point")});
        for (const Platform::Com::Variant& columns :
             {standard->GetWLColNames(), sample->GetWLColNames(), sep->GetWLColNames()}) {
            EXPECT_FALSE(names(columns).contains(QStringLiteral("A1")));
            // A2 must survive in the same tables, which shows that the removal takes one entry's
            // column and not the whole set.
            EXPECT_TRUE(names(columns).contains(QStringLiteral("A2")));
        }
        // The last visible entry cannot be removed.
        QTest::keyClick(page.entriesList(), Qt::Key_Home);
        QTest::keyClick(page.entriesList(), Qt::Key_Space);
        EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("A2"));
        EXPECT_FALSE(TevUtil::FindControl(&page, IDC_WL_REMOVE)->isEnabled());
    }
}

TEST_F(WavelengthPage, LeavingWithUnaddedInputAsksAndNoStays)
{
    struct Case {
        int answer;
        int pageAfter;
    } const cases[] = {{IDNO, 0}, {IDYES, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        sep = make<CSepGrid>(IDC_SEP_TABLE);
        CWLPropPage& page = open();
        ASSERT_TRUE(page.ImportEntry(QStringLiteral("WL500.0"), 0, 500.0, 500.0, 0));
        // add() is not called after this, so 510 stays in the inputs as the change that the
        // question is about.
        typeEntry(page, false, QStringLiteral("510"));
        messages.clear();
        // The answer is queued before the key is sent, because the key press brings up the
        // question that takes it.
        messages.queueAnswer(c.answer);
        QTest::keyClick(page.startEdit(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(Testing::waitFor([&] { return !messages.messages().isEmpty(); }));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(
            messages.messages()[0].text,
            QStringLiteral(
                "The changes you just made have not been added to the table. Do you want to continue?"));
        // No leaves the sheet on page 0, the wavelength page; Yes lets the change to page 1 go
        // through.
        EXPECT_EQ(sheet->GetActiveIndex(), c.pageAfter);
    }
}

TEST_F(WavelengthPage, ALockDisablesEveryInputAndTheListWhileTheOtherSidesLockIsClear)
{
    CWLPropPage& page = open();
    struct Case {
        int standards, samples;
        // True only when neither side is locked. The last case repeats the first to show that
        // clearing both locks enables the controls again.
        bool open;
    } const cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}, {0, 0, true}};
    for (const Case& c : cases) {
        // The second argument picks the side, 0 for standards and 1 for samples. Both are set in
        // each case, so nothing carries over from the case before.
        sheet->SetModeFlags(c.standards, 0);
        sheet->SetModeFlags(c.samples, 1);
        for (int id : {IDC_WL_TYPE, IDC_WL_COLUMN_NAME, IDC_WL_START, IDC_WL_ADD, IDC_WL_ENTRIES})
            EXPECT_EQ(TevUtil::FindControl(&page, id)->isEnabled(), c.open) << id;
    }
}

} // namespace
} // namespace SheetTests
