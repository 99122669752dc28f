// Fuzz entry point of the kinetics method file reader: the method sheet's pages (measurement, sample
// preparation, file options) read the bytes as a method file, and the method version reader reads
// them too (see Testing/MethodFileFuzz.h).
#include "Testing/MethodFileFuzz.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kinetics::CMethodPropSheet;
    static auto* fuzz = new Testing::MethodFileFuzz<CMethodPropSheet>("kinetics_method_fuzz", "kmd",
                                                                      [] { return new CMethodPropSheet; });
    return fuzz->run(data, size, [](const QString& path) {
        QString version;
        CMethodPropSheet::ReadMethodVersion(path, version);
    });
}
