// Fuzz entry point of the instrument settings reader ("photometric.cfg" and the instrument streams of
// a document file): any compound file answers 0, 1 or 2, and whenever the settings were not applied
// the driver keeps the ones it had; nothing crashes and (in builds without AddressSanitizer) no
// single allocation is larger than the bytes given can describe (the driver's settings are copied
// aside before a load, in a memory stream that grows by its own steps). With ORVEXA_FUZZ_WRITE_SEED set to
// a file name, the first call writes a configuration file there and ends the program.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FuzzHost.h"

#include <cstdint>
#include <cstdlib>

namespace {

const char kEntry[] = "instrument settings fuzz";
const QByteArray kOwnSettings = QByteArrayLiteral("the driver's own settings");

struct Host {
    Host()
    {
        driver->name = QStringLiteral("RX-230");
        driver->initializedFromRegistry = true;
        driver->slitWidths = {QStringLiteral("(0.5)"), QStringLiteral("1.0 nm")};
        instrument =
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
    }
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    std::unique_ptr<Spectrum::CInstrument> instrument;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("instrument_settings_fuzz"));
    (void)app;
    static Host* host = new Host;
    Testing::writeSeedOnRequest([](const QString& path) {
        host->driver->settings = QByteArrayLiteral("scan speed 2, slit 0");
        if (Photometric::CInstrumentSettingsFile(host->instrument.get()).SaveInstrumentSettingsFile(path) !=
            0)
            Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
        std::exit(0);
    });
    const ComPtr<IStorage> root =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!root)
        return 0;
    host->driver->settings = kOwnSettings;
    Photometric::CInstrumentSettingsFile file(host->instrument.get());
    const int result = Testing::boundedLoad(kEntry, size, 2, 1 << 20,
                                            [&] { return file.LoadInstrumentSettings(root.get()); });
    if (result < 0 || result > 2)
        Testing::fuzzFinding(kEntry, "a result outside 0 to 2", QString::number(result));
    if (result != 0 && host->driver->settings != kOwnSettings)
        Testing::fuzzFinding(kEntry, "settings changed although not applied", QString::number(result));
    return 0;
}
