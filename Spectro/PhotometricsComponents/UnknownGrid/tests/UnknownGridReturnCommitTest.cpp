// Return on an open cell editor stores the typing once: one history line and no complaint from
// the view about an editor it no longer has.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/ReturnCommit.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/tests/UnknownGridTestSupport.h"

namespace UnknownGridReturnCommitTesting {

TEST(UnknownGridReturnCommit, AValueEnteredWithReturnIsStoredOnce)
{
    for (const bool toGrid : {false, true}) {
        SCOPED_TRACE(toGrid ? "Return to the grid" : "Return to the editor");
        TevUtil::ScopedRecordingMessages messages;
        UnknownGridTest::Table t;
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        // Not reading: the host opens the rows for typing.
        t->UnknownAutomation().SetInstrumentReadingMember(FALSE);
        const int col = t->Model().GetColumnTblPos(QStringLiteral("Conc"));
        ASSERT_TRUE(t->Grid()->EditCell(1, TevGrid::ROWCOL(col), QStringLiteral("1")));
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
        PhotoTblTest::checkReturnStoresOnce(t.control, col, toGrid, messages);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace UnknownGridReturnCommitTesting
