// Column names and equations a host hands in, the fixed columns' new names and the sample IDs.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TableTestSupport.h"
#include "TestTable.h"

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableNameChecksTesting {

// Keeps one reference to a table for the length of a test. Passing false skips OnCreate, which
// gives a table without a window.
struct Held {
    explicit Held(bool create = true) : t(new TestTable)
    {
        // Taken before OnCreate, so the table is already held while it sets itself up; the
        // destructor gives this reference back.
        t->AddRef();
        if (create) {
            EXPECT_EQ(t->OnCreate(), 0);
        }
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

TEST(TableNames, ValidateColumnName)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    // Gives the cases below a column to collide with. CreateColumn answers 1 on success, whereas
    // DeleteColumn answers 0.
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    // Names are matched without regard to case: "a260" collides with A260, and "comments" with a
    // column the table has from the start. The length limit lies between 31 characters, accepted,
    // and 32, refused. An empty name gives 1, not one of the named codes.
    struct Case {
        QString name;
        HRESULT result;
    } cases[] = {
        {QString(), 1},
        {QStringLiteral("Log10"), CPhotoTblCtrl::kNameReserved},
        {QStringLiteral("sum"), CPhotoTblCtrl::kNameReserved},
        {QStringLiteral("!="), CPhotoTblCtrl::kNameReserved},
        {QStringLiteral("diff"), CPhotoTblCtrl::kNameReserved},
        {QStringLiteral("LAB_CONC"), CPhotoTblCtrl::kNameReserved},
        {QStringLiteral("a260"), CPhotoTblCtrl::kNameExists},
        {QStringLiteral("comments"), CPhotoTblCtrl::kNameExists},
        {QString(32, QLatin1Char('n')), CPhotoTblCtrl::kNameNotStorable},
        {QStringLiteral("a/b"), CPhotoTblCtrl::kNameNotStorable},
        {QStringLiteral("a\\b"), CPhotoTblCtrl::kNameNotStorable},
        {QStringLiteral("x:y"), CPhotoTblCtrl::kNameNotStorable},
        {QString(31, QLatin1Char('n')), S_OK},
        {QStringLiteral("A280"), S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t->Automation().ValidateColumnName(c.name), c.result) << c.name.toStdString();
    // A removed column's name may be given again at once (not only once the file was saved): the
    // new column takes its place.
    ASSERT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QStringLiteral("Ratio"), QString()), 1);
    ASSERT_EQ(t->Automation().DeleteColumn(QStringLiteral("Ratio")), 0);
    EXPECT_EQ(t->Automation().ValidateColumnName(QStringLiteral("ratio")), S_OK);
    ASSERT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QStringLiteral("Ratio"), QString()), 1);
    EXPECT_EQ(t->Automation().ValidateColumnName(QStringLiteral("Ratio")), CPhotoTblCtrl::kNameExists);
    // The name must be listed once: the removed column may not show up beside its replacement.
    QStringList names;
    t->Model().GetColNamesOfType(names, colEquation);
    EXPECT_EQ(names, QStringList{QStringLiteral("Ratio")});
    // A wavelength name needs room for " Modified".
    EXPECT_TRUE(PhotoTbl::IsStorableWavelengthName(QString(22, QLatin1Char('w'))));
    // " Modified" takes 9 characters, so 22 + 9 = 31 just fits the limit for names and 23 + 9 = 32
    // does not.
    EXPECT_FALSE(PhotoTbl::IsStorableWavelengthName(QString(23, QLatin1Char('w'))));
}

TEST(TableNames, ValidateEquationAgainstTheOperandColumns)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    // An accepted equation comes back fully parenthesised, which shows the precedence: in
    // A260*F+Conc the product is grouped first. Conc needs no CreateColumn because the table
    // already has it.
    struct Case {
        const char* equation;
        HRESULT result;
        const char* rebuilt;
    } cases[] = {{"A260*F+Conc", S_OK, "((A260*F)+Conc)"},
                 {"A260*", CPhotoTblCtrl::kEquationSyntax, ""},
                 {"(A260*F", CPhotoTblCtrl::kEquationParentheses, ""},
                 {"A260*Time", CPhotoTblCtrl::kEquationUnknownName, ""}};
    for (const Case& c : cases) {
        // Filled beforehand so that the refused equations show that the output is emptied and not
        // merely left alone.
        QString rebuilt = QStringLiteral("old");
        EXPECT_EQ(t->Automation().ValidateEquation(QString::fromLatin1(c.equation), rebuilt), c.result)
            << c.equation;
        EXPECT_EQ(rebuilt, QString::fromLatin1(c.rebuilt)) << c.equation;
    }
}

TEST(TableNames, FixedColumnsTakeNewNamesThatFitAStream)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    EXPECT_EQ(t->Automation().ChangeCommentsColName(QStringLiteral("Notes")), 0);
    // Row 0 holds the headings, so the new name must appear both in the grid and in the model, at
    // the same position 6.
    EXPECT_EQ(t->Grid()->GetValueRowCol(0, 6), QStringLiteral("Notes"));
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("Notes")), 6);
    // Refused with 1 because of the slash; the next check shows that the column kept its old name
    // at position 7.
    EXPECT_EQ(t->Automation().ChangeConcColName(QStringLiteral("mg/l")), 1);
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("Conc")), 7);
    // Forty characters exceed the 31 that a column name may have.
    EXPECT_EQ(t->Automation().ChangeSampleIDColName(QString(40, QLatin1Char('s'))), 1);
    EXPECT_EQ(t->Automation().ChangeSampleIDColName(QStringLiteral("ID")), 0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(0, 1), QStringLiteral("ID"));
}

TEST(TableNames, SampleIdsAreEmptyForHiddenRowsAndWithoutAWindow)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    for (const char* id : {"S1", "S2", "S3"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    EXPECT_EQ(t->Automation().GetSampleIds(),
              (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    // A hidden row keeps its place in the list as an empty string, so positions still match the
    // samples.
    t->SampleRows().HideSampleRow(QStringLiteral("S2"), TRUE);
    EXPECT_EQ(t->Automation().GetSampleIds(),
              (QStringList{QStringLiteral("S1"), QString(), QStringLiteral("S3")}));
    // Read before the window exists: one empty element per sample.
    ComPtr<IStorage> storage = PhotoTblTest::memoryStorage();
    ASSERT_EQ(t->Storage().WriteToStg(storage.get()), S_OK);
    // Reads the stored samples without OnCreate ever being called, which is the state a host meets
    // when it loads a table before showing it.
    Held windowless(false);
    ASSERT_EQ(windowless->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(windowless->Automation().GetSampleIds(), (QStringList{QString(), QString(), QString()}));
}

} // namespace TableNameChecksTesting
