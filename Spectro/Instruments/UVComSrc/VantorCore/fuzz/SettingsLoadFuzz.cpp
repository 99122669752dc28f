// Fuzz entry point of the settings stream's Load: any bytes after the family's class id give the
// settings or a refusal, never a crash, a hang or settings outside their ranges.
#include "Spectro/Instruments/UVComSrc/VantorCore/SettingsRecord.h"
#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ComPtr<UVCom::CRX63XControl> driver = UVCom::CRX63XControl::create();
    const CLSID clsid = UVCom::CRX63XControl::clsid;
    QByteArray bytes(reinterpret_cast<const char*>(&clsid), 16);
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(&bytes, TRUE, stream.put())))
        return 0;
    driver->Load(stream.get());
    // Whatever was taken must save as a record within the ranges.
    ComPtr<IStream> out;
    CreateStreamOnHGlobal(nullptr, TRUE, out.put());
    driver->Save(out.get(), TRUE);
    QByteArray saved;
    GetHGlobalFromStream(out.get(), &saved);
    UVCom::SettingsRecord record{};
    if (saved.size() != UVCom::SettingsStreamBytes)
        std::abort();
    std::memcpy(record.data(), saved.constData() + 16, record.size());
    if (!UVCom::settingsInRange(UVCom::unpackSettings(record)))
        std::abort();
    return 0;
}
