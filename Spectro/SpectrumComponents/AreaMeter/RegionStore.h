// The stored forms of a data set's regions.
//
// Stream "AreaMeterRegions" (class library archive, little-endian): int32 N, int32 ZeroBaseline,
// double Factor, int16 AreaID counter, eight int32 column widths (-1 automatic), then N region
// records. A record: int32 row, int16 AreaID, double start, double end, uint32 colour, int32
// hatch, double divisor, double area, double result, archive string description.
//
// Region template: a compound file with a root stream "CONTENTS" (the double 1.0) and a storage
// "ROOTSTORE" whose stream "CONTENTS" holds int32 N and N records (area and result "no value").
//
// Every count read is checked against the bytes left before anything is allocated; decoding
// throws CArchiveException, naming the file, on any damage.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace AreaMeter {

// Widths of table columns 0 to 7 for every table of a control; -1 automatic.
using ColumnWidths = std::array<std::int32_t, 8>;
inline constexpr ColumnWidths kAutomaticWidths{-1, -1, -1, -1, -1, -1, -1, -1};

struct StoredRegions {
    std::int32_t zeroBaseline = 0;
    double factor = 1.0;
    std::int16_t areaIdCounter = 0;
    ColumnWidths widths = kAutomaticWidths;
    std::vector<CAcRegionObj> regions;
};

ORVEXA_EXPORT QByteArray EncodeRegions(const StoredRegions& stored);
// fileName names the source in errors.
ORVEXA_EXPORT StoredRegions DecodeRegions(const QByteArray& bytes, const QString& fileName = {});

// A template's region list (the stream inside "ROOTSTORE"): the regions with both limits.
ORVEXA_EXPORT QByteArray EncodeTemplateRegions(const std::vector<const CAcRegionObj*>& regions);
ORVEXA_EXPORT std::vector<CAcRegionObj> DecodeTemplateRegions(const QByteArray& bytes,
                                                              const QString& fileName = {});

enum class TemplateResult { Ok, Unopened, Damaged };
// Written beside the file and renamed into place, so a failure leaves an existing template whole.
ORVEXA_EXPORT bool WriteTemplateFile(const QString& path, const std::vector<const CAcRegionObj*>& regions);
// Reads the whole template. Unopened: no such compound file or a stream or storage missing;
// Damaged: the records do not read (*error says why, naming the file).
ORVEXA_EXPORT TemplateResult ReadTemplateFile(const QString& path, std::vector<CAcRegionObj>& regions,
                                              QString* error = nullptr);
// The same from an open template; fileName names it in errors.
ORVEXA_EXPORT TemplateResult ReadTemplateStorage(IStorage* file, const QString& fileName,
                                                 std::vector<CAcRegionObj>& regions,
                                                 QString* error = nullptr);

} // namespace AreaMeter
