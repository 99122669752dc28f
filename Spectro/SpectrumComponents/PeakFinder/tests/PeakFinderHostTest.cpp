// The peak finder in the analysis host, made by class id above a real spectrum graph: test spectra
// given by keyboard are marked on the graph, listed in the table, and unmarked on removal.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace PeakFinder;

class PeakFinderHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_EQ(TevOcx::RegisterControlClass<CPeakFinderCtrl>(CLSID_PeakFinderCtrl, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

QStringList startingWith(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

TEST_F(PeakFinderHostTest, TestSpectraAreMarkedOnTheGraphAndListedInTheTable)
{
    Testing::AnalysisHost host(CLSID_PeakFinderCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* finder = dynamic_cast<CPeakFinderCtrl*>(host.control());
    ASSERT_TRUE(finder);
    host.resize(760, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 2; }));
    // Three bands, the two valleys between them and one where the rising base overtakes the last
    // band, for each spectrum; the first stays shown.
    const QStringList marks = startingWith(host.events(), QStringLiteral("MarkPoint "));
    ASSERT_EQ(marks.size(), 4) << host.events().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(marks[0].contains(QStringLiteral(": 3 (峰450.0 ")));
    EXPECT_TRUE(marks[1].contains(QStringLiteral(": 3 (谷")));
    EXPECT_EQ(finder->table().GetRowCount(), 6u);
    EXPECT_EQ(finder->indexStrip().GetItemCount(), 2);
    EXPECT_EQ(finder->activeDataSet(),
              host.graph() ? QStringLiteral("TestSpectrum1.spc?RawData|Scan 1") : QString());

    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/peakfinder-host.png"));

    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 0; }));
    EXPECT_EQ(startingWith(host.events(), QStringLiteral("UnMarkPoint ")).size(), 4);
}

} // namespace
