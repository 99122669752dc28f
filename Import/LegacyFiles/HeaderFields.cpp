/*
 * Moves the 37-byte spectrum header between a device and a SpectrumHeader, one field at a time.
 * Both functions must name the fields in the same order, since that order is the file layout. A
 * whole-struct copy would not do: the seven text bytes end at offset 35, where a compiler normally
 * pads before the next 16-bit field.
 */
#include "Import/LegacyFiles/ByteOrder.h"
#include "Import/LegacyFiles/LegacyFiles.h"

namespace LegacyFiles {

bool ReadFileHeaderFields(QIODevice& file, SpectrumHeader& header)
{
    using Bytes::read;
    // The chain stops at the first short field, leaving earlier fields filled and the device
    // partway through the header.
    return read(file, header.mode) && read(file, header.speedCode) && read(file, header.slitCode) &&
           read(file, header.modelCode) && read(file, header.start) && read(file, header.end) &&
           read(file, header.field16) && read(file, header.reserved20) && read(file, header.reserved24) &&
           read(file, header.field26) &&
           file.read(header.text.data(), qint64(header.text.size())) == qint64(header.text.size()) &&
           read(file, header.reserved35);
}

bool WriteFileHeaderFields(QIODevice& file, const SpectrumHeader& header)
{
    using Bytes::write;
    return write(file, header.mode) && write(file, header.speedCode) && write(file, header.slitCode) &&
           write(file, header.modelCode) && write(file, header.start) && write(file, header.end) &&
           write(file, header.field16) && write(file, header.reserved20) && write(file, header.reserved24) &&
           write(file, header.field26) &&
           file.write(header.text.data(), qint64(header.text.size())) == qint64(header.text.size()) &&
           write(file, header.reserved35);
}

} // namespace LegacyFiles
