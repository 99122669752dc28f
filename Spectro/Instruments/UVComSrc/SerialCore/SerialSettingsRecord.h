// The serial driver's settings stream: the family's class id, then a 128-byte record of the 32
// settings fields as 32-bit little-endian integers (order in SerialSettingsRecord.cpp). Method and
// data files keep the instrument settings this way; there is no version field.
//
// A record read is checked field by field before anything is taken over: the getters, the pages,
// the method text and the apply step use several fields to index tables, so a damaged or crafted
// file must not reach them. Wavelengths and times are taken as they are; the apply step checks the
// wavelengths against the connected instrument.
#pragma once

#include "Platform/Storage/Storage.h"

#include <array>

namespace UVCom {

class CUVControl;

namespace SerialSettingsRecord {

inline constexpr int FieldCount = 32;
inline constexpr ULONG RecordBytes = FieldCount * 4;
// The field of the accessory code.
inline constexpr int AccessoryField = 18;

using Values = std::array<int, FieldCount>;

// The fields of a driver object (its settings, cell changer and sipper units), in stream order.
Values collect(CUVControl& control);
// Every field into the driver object.
void apply(CUVControl& control, const Values& values);
// The class id, then the record.
HRESULT write(IStream* stream, const CLSID& classId, const Values& values);
// The class id (INSTR_E_TYPE when it is not classId), then the record (STG_E_READFAULT when the
// stream ends first), each field within its bounds, the slit and sampling indexes within the
// family's lists (E_INVALIDARG otherwise). On failure values is left as it was.
HRESULT read(IStream* stream, const CLSID& classId, int familyCode, Values* values);

} // namespace SerialSettingsRecord

} // namespace UVCom
