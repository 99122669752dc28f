// Two photometric windows, each on its own simulated instrument: the module takes one reading at a
// time, so while the first window reads, the second window's F9 is refused with a message that
// says why and touches neither instrument nor table; once the first reading has ended the second
// window reads, and each table holds its own instrument's values.
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"

namespace {

using namespace Photometric;
using PhotoDocTesting::PhotoDocReadingTest;
using Testing::InstrumentSim::InstrumentModel;
using Testing::InstrumentSim::ModelOptions;
using Testing::InstrumentSim::SerialInstrument;

class TwoPhotometricWindows : public PhotoDocReadingTest {
protected:
    // One simulated instrument, its driver and the sample it holds in the beam.
    struct Station {
        QString name;
        int port;
        const char* key;
        double concentration;
        std::unique_ptr<SerialInstrument> sim;
        ComPtr<ISpectroInstrument> driver;
    };
    static constexpr int kEndWithinMs = 30000;

    void SetUp() override
    {
        PhotoDocReadingTest::SetUp();
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
        for (Station& s : stations) {
            Testing::InstrumentSim::SimOptions options;
            options.delayScale = 0;
            options.model.concentration = s.concentration;
            s.sim = std::make_unique<SerialInstrument>(options);
            ASSERT_TRUE(s.sim->start());
            ASSERT_TRUE(s.sim->mapComPort(s.port));
            ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(s.driver, s.port, s.key));
            bar->addInstrument(s.name, ComPtr<IUnknown>(s.driver.get()), QStringLiteral("RX-230 series"));
        }
    }
    void TearDown() override
    {
        docs.clear();
        for (Station& s : stations) {
            if (s.driver)
                s.driver->Disconnect();
            s.driver.reset();
            s.sim.reset();
        }
        PhotoDocReadingTest::TearDown();
    }

    // The process's tick clock follows the station whose link is about to run.
    void paceBy(Station& station)
    {
        for (Station& s : stations)
            if (&s != &station)
                s.sim->paceTickClock(false);
        station.sim->paceTickClock(true);
    }
    size_t readCommands(const Station& station) const
    {
        size_t count = 0;
        for (const std::string& c : station.sim->commands())
            count += !c.empty() && c[0] == 'R' ? 1 : 0;
        return count;
    }
    void waitIdle(CPhotoDoc* doc)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; },
                                    kEndWithinMs));
    }
    static double expected(const Station& station, double nm)
    {
        ModelOptions o;
        o.concentration = station.concentration;
        return InstrumentModel(o).absorbance(nm);
    }

    Station stations[2] = {
        {QStringLiteral("RX-230"), 4, "Software\\Tessarin\\Instruments\\RX-230", 1.0, {}, {}},
        {QStringLiteral("RX-230 B"), 5, "Software\\Tessarin\\Instruments\\RX-230 B", 2.0, {}, {}}};
};

TEST_F(TwoPhotometricWindows,
       TheSecondWindowIsRefusedWhileTheFirstReadsAndEachTableGetsItsOwnInstrumentsValues)
{
    const QString column = QStringLiteral("WL500");
    const QString sample = QStringLiteral("S1");
    CPhotoDoc* docs2[2] = {};
    // Each window connects to the instrument current at its first F9.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(bar->SelectInstrument(stations[i].name.toUtf8().constData()), S_OK);
        paceBy(stations[i]);
        docs2[i] = makeDocument({500.0});
        docs2[i]->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
        addSamples(docs2[i], CPhotoDoc::StandardTable, {sample});
        docs2[i]->Reading().Acquire();
        ASSERT_TRUE(docs2[i]->IsConnected()) << messageTexts().join(u'|').toStdString();
    }
    CPhotoDoc* first = docs2[0];
    CPhotoDoc* second = docs2[1];

    // The first window reads; its end has not been handed over yet when the second presses F9.
    paceBy(stations[0]);
    messages.queueAnswer(IDYES); // the first standard is read without a blank
    first->Reading().Acquire();
    ASSERT_EQ(first->GetAcquisitionState(), CPhotoDoc::StateReading);
    const auto before = messages.messages().size();
    second->Reading().Acquire();
    ASSERT_EQ(messages.messages().size(), before + 1);
    EXPECT_EQ(
        messages.messages().back().text,
        QStringLiteral("Another photometric window is taking a reading. The module takes one reading at "
                       "a time: wait until that reading has ended, or stop it, then read again."));
    EXPECT_EQ(second->GetAcquisitionState(), CPhotoDoc::StateIdle);
    ASSERT_NO_FATAL_FAILURE(waitIdle(first));
    EXPECT_EQ(readCommands(stations[1]), 0u);
    EXPECT_NEAR(reading(first, CPhotoDoc::StandardTable, sample, column), expected(stations[0], 500.0), 1e-4);
    EXPECT_EQ(reading(second, CPhotoDoc::StandardTable, sample, column), -1.0);

    // Then the second window reads from its own instrument into its own table.
    paceBy(stations[1]);
    messages.queueAnswer(IDYES);
    second->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(waitIdle(second));
    EXPECT_EQ(readCommands(stations[0]), 1u);
    EXPECT_EQ(readCommands(stations[1]), 1u);
    EXPECT_NEAR(reading(second, CPhotoDoc::StandardTable, sample, column), expected(stations[1], 500.0),
                1e-4);
    EXPECT_NEAR(reading(first, CPhotoDoc::StandardTable, sample, column), expected(stations[0], 500.0), 1e-4);
    EXPECT_NE(expected(stations[0], 500.0), expected(stations[1], 500.0));
}

} // namespace
