// The history control's events in a host's storage, and the order its rows show them in.
//
// Storage: the sub-storage "HistoryData.1" holds the stream "HistoryEventHeader.1" (the 32-bit
// event count) and, when there are events, the sub-storage "Event1.1" with the stream
// "HistoryEvent.1": every event in order as date status (32-bit), OLE date (double), event number
// (32-bit), source (32-bit), description and user (archive strings).
#pragma once

#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

namespace History {

ORVEXA_EXPORT void WriteHistoryEvent(CArchive& ar, const Spectrum::CHistoryEvent& event);
ORVEXA_EXPORT Spectrum::CHistoryEvent ReadHistoryEvent(CArchive& ar);

// S_OK, or the failure of a storage or stream that cannot be made (STG_E_WRITEFAULT when writing
// fails).
ORVEXA_EXPORT HRESULT SaveHistory(IStorage* storage, const Spectrum::CHistoryEventArray& events);
// S_OK with the stored events; STG_E_FILENOTFOUND when a part is missing, STG_E_READFAULT when a
// count or record is damaged (each count is checked against the bytes left). events is replaced
// only on success.
ORVEXA_EXPORT HRESULT LoadHistory(IStorage* storage, Spectrum::CHistoryEventArray& events);

// The grid's columns of events.
enum Column : int { ColumnDescription = 1, ColumnDateTime = 2, ColumnUser = 3 };

// The events' indexes in row order: stable, by the column (date and time by its date value, the
// texts as numbers when both are numbers, else as text), reversed when descending.
ORVEXA_EXPORT QList<int> RowOrder(const Spectrum::CHistoryEventArray& events, int column, bool descending);

} // namespace History
