// The method pages' base: the method text every page answers, the column-name checks and the
// face the method text control keeps.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Spectro/Photometric/Method/MethodSheetStrings.h"

#include <cstring>

namespace SheetTests {
namespace {

// A page with a title and as many filled rows as asked.
class TitledPage : public CMethodPropPage {
public:
    QString title = QStringLiteral("Wavelengths");
    int rows = 2;

protected:
    BOOL GetMethodTitle(QString& out) override
    {
        out = title;
        return TRUE;
    }
    BOOL GetMethodText(CPropPageSafeArray& table) override
    {
        // Stops at the first row that cannot be set and reports the failure instead of handing on
        // a table with rows missing.
        for (int r = 0; r < rows; ++r)
            if (!SetTextRow(table, r, QStringLiteral("Label %1").arg(r), QStringLiteral("Value %1").arg(r)))
                return FALSE;
        return TRUE;
    }
};

// Gets the interface the way an outside client would, through the page's controlling unknown. The
// caller holds a reference of its own, which can outlive the page.
ComPtr<ITEVMethodText> methodText(CMethodPropPage& page)
{
    ComPtr<ITEVMethodText> text;
    EXPECT_EQ(ComPtr<IUnknown>(page.GetControllingUnknown()).queryInterface(text), S_OK);
    return text;
}

// The size counts the terminator: with 5, "Wavelengths" is cut to the four characters "Wave".
// Cutting is not an error, but a size below 1 or a null buffer is, and then nothing is written. A
// page without a title also leaves the buffer alone.
TEST(MethodPageText, TheTitleIsCopiedOnlyWhereThereIsRoomAndAPageWithoutOneAnswersNotImplemented)
{
    struct Case {
        const char* what;
        bool titled;
        bool nullBuffer;
        int size;
        HRESULT result;
        const char* buffer; // what the buffer holds afterwards
    } const cases[] = {
        {"no title", false, false, 16, E_NOTIMPL, "xxxxxxxxxxxxxxx"},
        {"room for all", true, false, 16, S_OK, "Wavelengths"},
        {"cut to size - 1", true, false, 5, S_OK, "Wave"},
        {"size 1: the terminator only", true, false, 1, S_OK, ""},
        {"size 0: nothing written", true, false, 0, E_POINTER, "xxxxxxxxxxxxxxx"},
        {"negative size", true, false, -3, E_POINTER, "xxxxxxxxxxxxxxx"},
        {"null buffer", true, true, 16, E_POINTER, "xxxxxxxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitledPage titled;
        CMethodPropPage plain;
        CMethodPropPage& page = c.titled ? static_cast<CMethodPropPage&>(titled) : plain;
        char buffer[16];
        // Fifteen x and a terminator make an untouched buffer a valid string that can be compared
        // with the expected one.
        std::memset(buffer, 'x', sizeof buffer - 1);
        buffer[15] = 0;
        EXPECT_EQ(methodText(page)->GetTitle(c.nullBuffer ? nullptr : buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.buffer);
    }
}

// The hundred rows are a minimum and not a limit: 2 filled rows still give 100, while 101 filled
// rows give exactly 101, not another hundred.
TEST(MethodPageText, TheTableHasAHundredRowsUnlessAPageFillsMoreAndNullRowsWhereNothingWasFilled)
{
    struct Case {
        int filled;
        LONG rows;
    } const cases[] = {{0, 100}, {2, 100}, {100, 100}, {101, 101}, {150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        TitledPage page;
        page.rows = c.filled;
        Platform::Com::Variant table;
        table.vt = VT_I4; // cleared by the call
        ASSERT_EQ(methodText(page)->GetText(&table), S_OK);
        ASSERT_EQ(table.vt, VT_ARRAY | VT_BSTR);
        ASSERT_EQ(SafeArrayGetDim(table.parray), 2u);
        // Starting at -1 makes a failed bound query show up as 0 rows instead of reading an unset
        // value.
        LONG high = -1, columns = -1;
        SafeArrayGetUBound(table.parray, 1, &high);
        SafeArrayGetUBound(table.parray, 2, &columns);
        // Upper bounds are inclusive, so a bound of 99 means 100 rows and a column bound of 1
        // means two columns, label and value.
        EXPECT_EQ(high + 1, c.rows);
        EXPECT_EQ(columns, 1);
        // Looks at the edges: the first row, the last filled one, the first unfilled one and the
        // last of the table. Some do not exist, such as row -1 with nothing filled or row 150 of
        // 150, and are skipped.
        for (LONG row : {LONG(0), LONG(c.filled) - 1, LONG(c.filled), c.rows - 1}) {
            if (row < 0 || row >= c.rows)
                continue;
            for (LONG column = 0; column < 2; ++column) {
                const LONG at[2] = {row, column};
                BSTR text = nullptr;
                ASSERT_EQ(SafeArrayGetElement(table.parray, at, &text), S_OK);
                if (row < c.filled)
                    EXPECT_EQ(QStringFromBSTR(text),
                              QStringLiteral("%1 %2").arg(column ? "Value" : "Label").arg(row));
                else
                    EXPECT_EQ(text, nullptr) << row; // never filled: a null string
                // SafeArrayGetElement hands out a copy of the string that the caller has to free.
                // Freeing the null of an unfilled row does nothing.
                SysFreeString(text);
            }
        }
    }
}

// The variant is cleared even when the page has no text, so a caller does not find its old value
// there and take it for a table.
TEST(MethodPageText, APageWithoutATextLeavesTheVariantEmptyAndANullOneIsRefused)
{
    CMethodPropPage page;
    Platform::Com::Variant table;
    table.vt = VT_I4;
    EXPECT_EQ(methodText(page)->GetText(&table), E_NOTIMPL);
    EXPECT_EQ(table.vt, VT_EMPTY);
    EXPECT_EQ(methodText(page)->GetText(nullptr), E_INVALIDARG);
}

// A client may hold the interface longer than the page lives. The inner block destroys the page
// while the reference stays, and the calls must then answer with an error without touching the
// page or the caller's buffer.
TEST(MethodPageText, AFaceKeptBeyondItsPageAnswersUnexpected)
{
    ComPtr<ITEVMethodText> kept;
    {
        TitledPage page;
        kept = methodText(page);
        char buffer[8] = {};
        EXPECT_EQ(kept->GetTitle(buffer, 8), S_OK);
    }
    char buffer[8] = "keep";
    EXPECT_EQ(kept->GetTitle(buffer, 8), E_UNEXPECTED);
    EXPECT_STREQ(buffer, "keep");
    Platform::Com::Variant table;
    EXPECT_EQ(kept->GetText(&table), E_UNEXPECTED);
}

// ---- Column names ------------------------------------------------------------------------------

class MethodPageColumns : public SheetTest {};

// The column is added to the sample table alone, which is why "abs" is free when a page knows just
// the standard table. With no table at all there is nothing to check against, and the name counts
// as used.
TEST_F(MethodPageColumns, ANameIsUsedWhenTheSampleTableHasItCaseAsideAndWithoutTablesAlways)
{
    ASSERT_EQ(sample->AddWavelengthColumn(QStringLiteral("ABS"), TRUE, QString()), S_OK);
    CMethodPropPage page;
    struct Case {
        const char* what;
        bool standard, sample;
        const char* name;
        bool used;
    } const cases[] = {
        {"sample table, other case", true, true, "abs", true},
        {"sample table, exact", false, true, "ABS", true},
        {"sample table, free", true, true, "conc2", false},
        {"standard table only", true, false, "abs", false}, // the standard table has no ABS
        {"no tables", false, false, "anything", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are set in each round, null included, because the page is shared by the rows
        // and would otherwise keep those of the row before.
        page.SetStandardGrid(c.standard ? standard : nullptr);
        page.SetSampleGrid(c.sample ? sample : nullptr);
        EXPECT_EQ(page.IsColumnNameUsed(QString::fromLatin1(c.name)), c.used);
    }
}

// A name is refused as a number when the whole of it is one: "15" and "1.5" are, "12abc" is not. A
// point inside a name is allowed, as in "WL500.0", while minus, exclamation mark and parentheses
// are not.
TEST_F(MethodPageColumns, NamesArePureNumbersOrHoldOperatorsAreRefusedWithTheirMessage)
{
    CMethodPropPage page;
    struct Case {
        const char* name;
        UINT message; // 0: accepted
    } const cases[] = {
        {"15", IDS_COLUMN_PURE_NUMBER},
        {"1.5", IDS_COLUMN_PURE_NUMBER},
        {"12abc", 0},
        {"AB", 0},
        {"A-B", IDS_COLUMN_CHARACTERS},
        {"A!B", IDS_COLUMN_CHARACTERS},
        {"!", IDS_COLUMN_CHARACTERS},
        {"A(B)", IDS_COLUMN_CHARACTERS},
        {"WL500.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each name, so the count of one below belongs to this call.
        messages.clear();
        EXPECT_EQ(page.ValidateColumnName(QString::fromLatin1(c.name)), c.message == 0);
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].id, c.message);
            EXPECT_EQ(messages.messages()[0].text, sheetString(c.message));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
    // The exclamation mark is refused above, so the message has to mention it too.
    EXPECT_TRUE(sheetString(IDS_COLUMN_CHARACTERS).contains(u'!'));
}

TEST_F(MethodPageColumns, DisablingTheControlWithTheFocusMovesTheFocusOnFirst)
{
    CWLPropPage& page = sheet->WavelengthPage();
    sheet->show();
    // A widget has the keyboard focus only in the active window, so without this the check of the
    // starting state would fail.
    QApplication::setActiveWindow(sheet.get());
    page.nameEdit()->setFocus();
    ASSERT_TRUE(page.nameEdit()->hasFocus());
    page.EnableDlgItem(IDC_WL_COLUMN_NAME, false);
    EXPECT_FALSE(page.nameEdit()->isEnabled());
    // The focus goes to the start field instead of being left on a disabled control, where keys
    // would have no effect.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page.startEdit()));
    page.ShowDlgItem(IDC_WL_COLUMN_NAME, false);
    // Asks about visibility within the page, so the answer depends on the control being hidden and
    // not on whether the sheet itself is on screen.
    EXPECT_FALSE(page.nameEdit()->isVisibleTo(&page));
    page.ShowDlgItem(4711, true); // no such control: nothing happens
}

} // namespace
} // namespace SheetTests
