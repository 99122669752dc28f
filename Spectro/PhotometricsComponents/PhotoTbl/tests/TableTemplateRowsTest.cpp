// Before a save: the question about unmeasured samples and the rows a template keeps.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TestTable.h"

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableTemplateRowsTesting {

// The tests fill a fresh table with sample rows, call one step of its Storage() object, and then
// read back which sample IDs the model still has and which questions were recorded. Held keeps a
// reference on the table for the length of a test; the message recorder is declared before it, so
// it is destroyed after the table has been released. An answer has to be queued before the call
// that asks, since the question is answered from that queue.
struct Held {
    Held() : t(new TestTable)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

// Samples with the given type-column texts.
void addRows(TestTable& t, const QStringList& ids, const QStringList& typeTexts)
{
    // All samples are added before any text is written, so on a new table ids[0] stands in row 1,
    // ids[1] in row 2 and so on.
    for (const QString& id : ids)
        t.AddSample(id, sampleUnknown);
    // value(i) gives an empty text past the end of typeTexts, so a shorter list blanks the
    // remaining type cells instead of failing.
    for (int i = 0; i < ids.size(); ++i)
        t.Grid()->SetCellText(ROWCOL(i + 1), 2, typeTexts.value(i));
}

// Asks the model's sample-ID column, not the grid, and takes a null cell as absent. The column
// itself must exist, because the result of the lookup is used unchecked.
bool present(TestTable& t, const QString& id)
{
    return t.Model().FindColumnByType(colSampleId)->FindCellNoCase(id) != nullptr;
}

TEST(TableTemplateRows, AllDuplicatesKeepFirstRepeatsAndListThem)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    const QStringList ids = {QStringLiteral("S1-1"), QStringLiteral("S1-2"), QStringLiteral("S1"),
                             QStringLiteral("B1"),   QStringLiteral("S2-1"), QStringLiteral("S2-3")};
    addRows(*t.t, ids,
            {QStringLiteral("Unk-Repeat"), QStringLiteral("Unk-Repeat"), QStringLiteral("Average"),
             QStringLiteral("Blnk-Repeat"), QStringLiteral("Unk-Repeat"), QStringLiteral("Unk-Repeat")});
    // The result counts removed rows: S1-2, B1 and S2-3. Three rows are also kept here, so it is
    // the second pass below, keeping one row and returning 0, that tells the two counts apart.
    EXPECT_EQ(t->Storage().DeleteAllSampleDuplicatesFromTemplateFile(int(ids.size()), ids), 3);
    struct Case {
        const char* id;
        bool kept;
    } cases[] = {{"S1-1", true}, {"S1-2", false}, {"S1", true},
                 {"B1", false},  {"S2-1", true},  {"S2-3", false}};
    // S1-1 and S2-1 stay as the first repeats of their samples, and the average row S1 stays too.
    // B1 goes although it is the only repeat of its name, so a blank repeat gets no first-one
    // exception.
    for (const Case& c : cases)
        EXPECT_EQ(present(*t.t, QString::fromLatin1(c.id)), c.kept) << c.id;
    // The numbers are one-based positions among the kept rows, not the old rows: S1 was third and
    // is listed as 2, S2-1 was fifth and is listed as 3.
    const std::vector<std::pair<QString, int>> expected = {
        {QStringLiteral("S1-1"), 1}, {QStringLiteral("S1"), 2}, {QStringLiteral("S2-1"), 3}};
    EXPECT_EQ(t->SaveState().DuplicateList(), expected);
    // A listed ID is kept on a second pass, and not listed twice.
    EXPECT_EQ(t->Storage().DeleteAllSampleDuplicatesFromTemplateFile(1, {QStringLiteral("S1-1")}), 0);
    EXPECT_EQ(t->SaveState().DuplicateList().size(), 3u);
}

TEST(TableTemplateRows, SinglePointKeepsTheFirstStandardRepeatAtPositionOne)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    const QStringList ids = {QStringLiteral("A"), QStringLiteral("B-1"), QStringLiteral("B-2")};
    addRows(*t.t, ids, {QStringLiteral("Std"), QStringLiteral("Std-Repeat"), QStringLiteral("Std-Repeat")});
    // A is a plain standard and goes as well; of the three rows only the first one typed as a
    // standard repeat is left.
    EXPECT_TRUE(t->Storage().DeleteSinglePtSampleDuplicatesFromTemplateFile(ids));
    EXPECT_FALSE(present(*t.t, QStringLiteral("A")));
    EXPECT_TRUE(present(*t.t, QStringLiteral("B-1")));
    EXPECT_FALSE(present(*t.t, QStringLiteral("B-2")));
    // B-1 was added as the second row, so position 1 shows that the model closed the gap left by
    // A.
    EXPECT_EQ(t->Model().FindColumnByType(colSampleId)->GetCurrentCellPos(QStringLiteral("B-1")), 1);
}

TEST(TableTemplateRows, UnmeasuredTailAsksAndNoStopsTheSave)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // S2 and S3 have no sample type, which is what makes them count as not measured; together they
    // form the tail after S1.
    t->AddSample(QStringLiteral("S2"), sampleNone);
    t->AddSample(QStringLiteral("S3"), sampleNone);
    const QStringList ids = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    HRESULT result = S_OK;
    int position = 0;
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(t->Storage().ConfirmUnmeasuredTail(3, position, ids, result));
    EXPECT_EQ(result, E_ABORT);
    // The position comes back as 1, the zero-based index of S2 in ids, where the unmeasured tail
    // begins.
    EXPECT_EQ(position, 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Sample ID: S2 - S3 is (are) not measured.\nThe sample(s) will not be saved.\n"
                             "Do you wish to continue with save process?"));
    // Yes goes on; all rows typed: nothing to ask.
    result = S_OK;
    // The result still holds E_ABORT from the refused call, so it is put back to S_OK first;
    // otherwise a call that left it untouched would fail the check below.
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(t->Storage().ConfirmUnmeasuredTail(3, position, ids, result));
    EXPECT_EQ(result, S_OK);
    // With zero rows the return is false as well, so false alone does not mean that the user
    // refused. A caller has to look at the result for E_ABORT to tell the cases apart.
    EXPECT_FALSE(t->Storage().ConfirmUnmeasuredTail(0, position, ids, result));
    // Only the last row gets a type; S2 is still sampleNone. That is enough to end the questions,
    // because only untyped rows running up to the end of the list make a tail.
    t->Model().SetSampleType(QStringLiteral("S3"), sampleUnknown);
    messages.clear();
    EXPECT_FALSE(t->Storage().ConfirmUnmeasuredTail(3, position, ids, result));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableTemplateRows, SilentConfirmationOnlyUnderGlpAndOnce)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->SaveState().SetSilentSaveConfirmation(TRUE);
    // The silent flag is set but GLP is not configured yet, so the question is still asked and the
    // queued No comes back. This call does not use the flag up.
    messages.queueAnswer(IDNO);
    EXPECT_EQ(t->Storage().ConfirmSaveUnmeasured(QStringLiteral("A"), QStringLiteral("B")), IDNO);
    EXPECT_EQ(messages.messages().size(), 1);
    t->EntryState().SetGLPConfigured(TRUE);
    // Now the answer is Yes with no new message: the count stays at 1. This call spends the silent
    // flag, so the next one asks again although GLP is still configured.
    EXPECT_EQ(t->Storage().ConfirmSaveUnmeasured(QStringLiteral("A"), QStringLiteral("B")), IDYES);
    EXPECT_EQ(messages.messages().size(), 1);
    messages.queueAnswer(IDNO);
    EXPECT_EQ(t->Storage().ConfirmSaveUnmeasured(QStringLiteral("A"), QStringLiteral("B")), IDNO);
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST(TableTemplateRows, RestoringPostAnalysisRowsUndeletesFromTheStart)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    const QStringList ids = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    // Each sample is deleted right after it is added, so no row is present when the restore starts
    // and any ID found later was brought back by it.
    for (const QString& id : ids) {
        t->AddSample(id, sampleUnknown);
        t->SampleRows().DeleteSample(id);
    }
    // The last argument, 1, is the index of S2 in ids: S1 before it stays deleted, while S2 and S3
    // come back.
    t->Storage().RestorePostAnalysisRows(0, 3, ids, 1);
    EXPECT_FALSE(present(*t.t, QStringLiteral("S1")));
    EXPECT_TRUE(present(*t.t, QStringLiteral("S2")));
    EXPECT_TRUE(present(*t.t, QStringLiteral("S3")));
}

} // namespace TableTemplateRowsTesting
