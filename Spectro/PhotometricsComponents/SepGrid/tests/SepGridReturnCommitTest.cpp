// Return on an open cell editor stores the typing once: one history line and no complaint from
// the view about an editor it no longer has.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/ReturnCommit.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"

namespace SepGridReturnCommitTesting {

TEST(SepGridReturnCommit, AValueEnteredWithReturnIsStoredOnce)
{
    for (const bool toGrid : {false, true}) {
        SCOPED_TRACE(toGrid ? "Return to the grid" : "Return to the editor");
        TevUtil::ScopedRecordingMessages messages;
        SepGridTest::Table t;
        ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        ASSERT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        const int col = t->Model().GetColumnTblPos(SepGrid::sepString(SepGrid::IDS_SEP_LAB_CONC));
        ASSERT_EQ(t->Automation().AddData(SepGrid::sepString(SepGrid::IDS_SEP_LAB_CONC), QStringLiteral("S1"),
                                          Platform::Com::Variant::fromDouble(1.0)),
                  0);
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
        PhotoTblTest::checkReturnStoresOnce(t.control, col, toGrid, messages);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace SepGridReturnCommitTesting
