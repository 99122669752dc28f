// The blank manager: the pending blanks as a stack, deletion and restoration in place, exclusion
// and the stored form.
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;

namespace BlankManagerTesting {

// Drives a blank manager through storing, deleting, restoring, excluding and archiving blanks, and
// checks its pending list, current blank and flags along the way. The test framework builds a new
// fixture object for each test, so no blank or message carries over. The recorder collects the
// messages reported meanwhile, which lets a test count them.
class BlankManagerTest : public Testing::TempEnvTest {
protected:
    void store(std::initializer_list<const char*> ids)
    {
        short pos = 1;
        for (const char* id : ids)
            blanks.StoreBlank(QString::fromLatin1(id), pos++);
    }
    QStringList list(std::initializer_list<const char*> ids)
    {
        QStringList out;
        for (const char* id : ids)
            out << QString::fromLatin1(id);
        return out;
    }
    CBlankManager blanks;
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(BlankManagerTest, StoringPushesUnlessItIsTheCurrentBlank)
{
    store({"A", "A"});
    EXPECT_EQ(blanks.PendingBlanks(), list({"A"}));
    // Just a repeat of the current blank is dropped. Once B is current, A is pushed again although
    // the list already holds it, so an ID can occur twice.
    store({"B", "A"});
    EXPECT_EQ(blanks.PendingBlanks(), list({"A", "B", "A"}));
    EXPECT_EQ(blanks.GetCurrentBlank(), QStringLiteral("A"));
    EXPECT_TRUE(blanks.m_bBlankActive);
}

TEST_F(BlankManagerTest, DeletingKeepsTheOthersAndRestoringPutsItBack)
{
    store({"B1", "B2", "B3"});
    ASSERT_TRUE(blanks.DeleteBlank(QStringLiteral("B3")));
    EXPECT_EQ(blanks.PendingBlanks(), list({"B2", "B1"}));
    // After a deletion the current blank is the last entry of the list, not its head: B1 in {B2,
    // B1}.
    EXPECT_EQ(blanks.GetCurrentBlank(), QStringLiteral("B1"));

    CBlankManager other;
    for (const char* id : {"B1", "B2", "B3"})
        other.StoreBlank(QString::fromLatin1(id), 1);
    ASSERT_TRUE(other.DeleteBlank(QStringLiteral("B2")));
    EXPECT_EQ(other.PendingBlanks(), list({"B3", "B1"}));
    EXPECT_TRUE(other.IsBlankExcluded(QStringLiteral("B2")));
    // The lower-case ID shows that the look-up among the deleted blanks ignores case, while the
    // list gets the stored spelling B2 back.
    const QString b2 = QStringLiteral("b2");
    other.RestoreBlank(&b2);
    // Rebuilt from the top down with B2 before the entry at its former index: B3 is current again.
    EXPECT_EQ(other.PendingBlanks(), list({"B2", "B1", "B3"}));
    EXPECT_EQ(other.GetCurrentBlank(), QStringLiteral("B3"));
    EXPECT_TRUE(other.DeletedBlanks().empty());

    // An ID that was never deleted is ignored: nothing is inserted and the three entries stay.
    const QString never = QStringLiteral("X");
    other.RestoreBlank(&never);
    EXPECT_EQ(other.PendingBlanks().size(), 3);
}

TEST_F(BlankManagerTest, DeletingTheLastBlankEndsSubtraction)
{
    store({"B"});
    ASSERT_TRUE(blanks.DeleteBlank(QStringLiteral("B")));
    EXPECT_FALSE(blanks.m_bBlankActive);
    EXPECT_EQ(blanks.m_nBlankPosition, 0);
    // A second deletion finds nothing and returns false, so the result tells whether a blank was
    // removed.
    EXPECT_FALSE(blanks.DeleteBlank(QStringLiteral("B")));
}

TEST_F(BlankManagerTest, ExclusionOfSamplesThatAreNoBlanks)
{
    EXPECT_FALSE(blanks.IsBlankExcluded(QStringLiteral("S")));
    // One stored blank changes the answer for S: with none stored no sample counts as excluded,
    // afterwards an unknown one does.
    store({"B"});
    EXPECT_TRUE(blanks.IsBlankExcluded(QStringLiteral("S")));
    EXPECT_FALSE(blanks.IsBlankExcluded(QStringLiteral("b")));
    blanks.ExcludeBlank(QStringLiteral("B"), TRUE);
    EXPECT_TRUE(blanks.IsBlankExcluded(QStringLiteral("B")));
    blanks.ExcludeBlank(QString(), TRUE);
    // An empty ID is reported as a message. The count of exactly one also proves that the calls
    // before it reported nothing.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("BlankManager: ExcludeBlank()."));
}

TEST_F(BlankManagerTest, WrittenBlanksReadBackWithTheLastOneCurrent)
{
    store({"B1", "B2"});
    blanks.m_bDoingBlanks = true;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        blanks.Serialize(ar);
    }
    // A round trip alone would still pass if writer and reader changed together, so the bytes
    // themselves are pinned. Both sides are compared as hex text, which keeps a failure readable.
    EXPECT_EQ(bytes.toHex().toStdString(), QByteArray::fromHex("0200"
                                                               "024231"
                                                               "024232"
                                                               "0200"
                                                               "00000000"
                                                               "01000000"
                                                               "01000000")
                                               .toHex()
                                               .toStdString());
    CBlankManager back;
    CArchive in(&bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back.GetCurrentBlank(), QStringLiteral("B2"));
    EXPECT_TRUE(back.m_bBlankActive);
    EXPECT_TRUE(back.m_bDoingBlanks);
    EXPECT_EQ(back.m_nBlankPosition, 2);
}

} // namespace BlankManagerTesting
