// Fuzz entry point of the driver's settings stream: any bytes are loaded or refused, never a
// crash; a refused stream leaves every setting as it was, and a loaded one saves back as read.
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray saved(UVCom::CUVControl& driver)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(driver.Save(stream.get(), FALSE)))
        std::abort();
    QByteArray bytes;
    GetHGlobalFromStream(stream.get(), &bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<UVCom::CRX23XControl> driver = UVCom::CRX23XControl::create();
    const QByteArray before = saved(*driver);
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(&input, TRUE, stream.put())))
        std::abort();
    const HRESULT hr = driver->Load(stream.get());
    const QByteArray after = saved(*driver);
    if (FAILED(hr) ? after != before : after != input.left(after.size()))
        std::abort();
    return 0;
}
