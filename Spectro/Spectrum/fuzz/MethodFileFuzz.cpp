// Fuzz entry point of the spectrum method file reader: the method sheet's pages (measuring and
// sample preparation) read the bytes as a method file (see Testing/MethodFileFuzz.h).
#include "Testing/MethodFileFuzz.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Spectrum;
    static auto* fuzz = new Testing::MethodFileFuzz<CMethodPropSheet>("method_file_fuzz", "smd", [] {
        return new CMethodPropSheet(spectrumString(IDS_METHOD_SHEET_TITLE));
    });
    return fuzz->run(data, size);
}
