// Loading one data set of a spectrum data file on disk into a report object: the file is only
// read, and nothing is registered in any document. The points go to the object through a hidden
// graph, then the object's own state (its storage of the data set, by its class) or the history.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

#include <QString>

class QWidget;

namespace Spectrum {

// S_OK, also when the file holds no data set of that name (exact letter case); 0x8003001E
// (STG_E_READFAULT) when the file cannot be opened or an element the search needs is missing;
// E_FAIL when the temporary graph cannot be made (shown to the user) or has no storage face.
// graphParent: the window that holds the hidden graph while the points are read.
ORVEXA_EXPORT HRESULT LoadDataSetFromFile(const QString& path, const QString& storage, const QString& dataSet,
                                          IUnknown** target, QWidget* graphParent);

// The object to load for a report object's class (*object, with a reference of the caller's; null
// when none), and the data set's storage to load it from (left as it is for a class without one).
ORVEXA_EXPORT void FindReportObjectStorage(IUnknown** target, const QString& fullName, QString* storageName,
                                           IUnknown** object);

} // namespace Spectrum
