// A data set's state as the graph stores it: the stream "DataSpectrumStorage" in the storage of a
// data set's object. Layout, little endian, no padding:
//
//   offset  size      field
//   0       16        class id of the data set object (CLSID_GraphDataSet)
//   16      4         version (uint32, 1)
//   20      4         name length n in bytes (uint32), then n bytes of UTF-8
//   ..      4         measuring mode (int32)
//   ..      4         point count c (uint32), at most the bytes left / 16
//   ..      8 c       X values (IEEE double), then 8 c Y values
//   ..      24        attributes: kind, colour, style, width, marker, second colour (int32 each)
//   ..      1         shown (0 or 1)
//   ..      1 + 16    own X range: flag (0 or 1), then min and max (double)
//   ..      1 + 16    own Y range: flag (0 or 1), then min and max (double)
//
// A stream shorter than its fields, with a count or length beyond the bytes present, or with bytes
// after the last field is refused.
#pragma once

#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct IStorage;

namespace SpectrumGraph {

inline constexpr quint32 kSpectrumRecordVersion = 1;
inline const char* const kSpectrumStreamName = "DataSpectrumStorage";

struct SpectrumRecord {
    QString name;
    LONG mode = 0;
    std::vector<double> x, y;
    DataAttributes attributes;
    bool shown = true;
    bool hasXRange = false, hasYRange = false;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    friend bool operator==(const SpectrumRecord&, const SpectrumRecord&) = default;
};

QByteArray EncodeSpectrumRecord(const SpectrumRecord& record);
// False with the reason in *error for bytes that do not hold one whole record.
bool DecodeSpectrumRecord(const QByteArray& bytes, SpectrumRecord& record, QString* error = nullptr);

// The stream in a storage: S_OK, STG_E_* from the storage, or STG_E_DOCFILECORRUPT for bad bytes.
HRESULT SaveSpectrumRecord(IStorage* storage, const SpectrumRecord& record);
HRESULT LoadSpectrumRecord(IStorage* storage, SpectrumRecord& record, QString* error = nullptr);

} // namespace SpectrumGraph
