// Fuzz entry point of the settings record as read from a stream: any bytes give a record or a
// refusal, never a crash or a hang; a record that is taken packs back to the same fields.
#include "Spectro/Instruments/UVComSrc/VantorCore/SettingsRecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(&bytes, TRUE, stream.put())))
        return 0;
    UVCom::SettingsRecord record{};
    record.fill(0xA5);
    const UVCom::SettingsRecord untouched = record;
    if (FAILED(UVCom::readSettingsRecord(stream.get(), record))) {
        if (record != untouched)
            std::abort(); // a refusal leaves the record as it was
        return 0;
    }
    const UVCom::StoredSettings s = UVCom::unpackSettings(record);
    if (!UVCom::settingsInRange(s))
        return 0;
    if (!(UVCom::unpackSettings(UVCom::packSettings(s)) == s))
        std::abort();
    return 0;
}
