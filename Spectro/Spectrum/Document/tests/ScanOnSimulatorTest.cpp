// A whole scan through the document with the rx23x driver on the simulated instrument: F9 connects
// and initialises, the next F9 scans 800 to 200 nm every 1 nm, and the stored "RawData" holds the
// instrument's spectrum.
#include "Spectro/Spectrum/Document/tests/ScanFixture.h"

#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"

namespace DocTesting {
namespace {

using Spectrum::CSpectrumDoc;

// The tests here run the document against a real driver that talks to a simulated instrument over
// a mapped COM port, instead of the scripted fake. SetUp builds the plain fixture, then the
// simulator, then the driver, and puts that driver on the instrument bar as "RX-230". A test must
// therefore call open(false), since open() would install the fake under the same name. The
// expected spectrum is taken from the simulator's own model, so nothing is scripted point by
// point.
class ScanOnSimulatorTest : public ScanTest {
protected:
    static constexpr int Port = 4;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX-230";

    void SetUp() override
    {
        // Must come first: it creates the instrument bar that the driver is added to below.
        ScanTest::SetUp();
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("2000"), QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        // A fatal assertion inside a helper leaves only the helper. The macro ends SetUp too, so
        // no half-made driver reaches the bar.
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(simDriver, Port, InstrumentKey));
        bar->addInstrument(QStringLiteral("RX-230"), ComPtr<IUnknown>(simDriver.get()),
                           QStringLiteral("RX-230 series"));
    }
    void TearDown() override
    {
        ScanTest::TearDown(); // the document lets its wrapper go first
        // The driver goes before the simulator, so the far end of its port still exists while it
        // is being released.
        simDriver.reset();
        sim.reset();
    }
    // The sampling code of the simulator whose spectrum from 800 to 200 nm has 601 points.
    static int oneNanometreCode()
    {
        // The model takes wavelengths in tenths of a nanometre, so 8000 to 2000 is 800 to 200 nm.
        // At 1 nm that is 600 steps and 601 points.
        for (int code = 1; code <= 6; ++code)
            if (Testing::InstrumentSim::InstrumentModel::spectrumWavelengths(8000, 2000, code).size() == 601)
                return code;
        return 0;
    }

    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<ISpectroInstrument> simDriver;
};

TEST_F(ScanOnSimulatorTest, F9ConnectsTheNextF9ScansAndTheStoredRawDataIsTheInstrumentsSpectrum)
{
    const int code = oneNanometreCode();
    ASSERT_NE(code, 0);
    open(false);
    // Under GLP a stored single scan is written to its file at once; here it is to stay in memory.
    doc->m_bGLPCompliant = FALSE;
    doc->AcquireInstrument();
    ASSERT_NE(doc->GetInstrument(), nullptr);
    EXPECT_FALSE(doc->IsInstrumentConnected());

    doc->OnDocumentCommand(21087); // connect and initialise
    ASSERT_TRUE(doc->IsInstrumentConnected()) << messages.ids().size();
    EXPECT_EQ(frame->startMode, 1);
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);

    // The page's interval of 1 nm, from the instrument's list.
    const int index = int(page->m_arrSamplingIntervals.indexOf(QStringLiteral("1.0")));
    // The list is searched only after connecting. A missing entry gives -1, and the failure then
    // prints the whole list.
    ASSERT_GE(index, 0) << page->m_arrSamplingIntervals.join(u' ').toStdString();
    setRange(800.0, 200.0, index, 1.0);
    answerNaming(QStringLiteral("/data/sim.spc"), QStringLiteral("Storage 1"));
    messages.clear();
    doc->OnDocumentCommand(21046);
    // Fatal, because without a running scan the wait below would last until its deadline.
    ASSERT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqScan) << messages.ids().size();
    ASSERT_TRUE(frame->waitForEnds(1));
    EXPECT_TRUE(frame->onUiThread);
    EXPECT_EQ(frame->ends[0], (std::pair<quintptr, qintptr>(1, 0)));
    EXPECT_TRUE(messages.ids().isEmpty());

    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSet(QStringLiteral("/data/sim.spc"), QStringLiteral("Storage 1"),
                                                QStringLiteral("RawData"), &x, &y, &count, &mode));
    const std::vector<double> wavelengths =
        Testing::InstrumentSim::InstrumentModel::spectrumWavelengths(8000, 2000, code);
    // The same range and code as for the wavelengths, so both vectors match the scan index by
    // index.
    const std::vector<double> values = sim->model().spectrum(8000, 2000, code);
    ASSERT_EQ(count, 601);
    for (long i = 0; i < count; ++i) {
        ASSERT_NEAR(x[i], wavelengths[size_t(i)], 1e-6) << i;
        ASSERT_NEAR(y[i], values[size_t(i)], 1e-3) << i;
    }
    Spectrum::CSpcDataSetInfo* info = nullptr;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSetInfo(
        QStringLiteral("/data/sim.spc"), QStringLiteral("Storage 1"), QStringLiteral("RawData"), &info));
    EXPECT_EQ(info->m_strInstrumentName, QStringLiteral("RX-230"));
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
    EXPECT_EQ(doc->GetLockCookie(), 0u);
    EXPECT_EQ(frame->stopMode, 0);
    EXPECT_TRUE(status->polling);
    EXPECT_EQ(status->dataCount(), 601);
}

} // namespace
} // namespace DocTesting
