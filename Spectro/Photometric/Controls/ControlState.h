// Copying the whole persisted state of one of the suite's controls into another of the same kind
// (a report item or a details view gets the content of a document's table, curve or graph).
#pragma once

#include "Platform/Com/Unknown.h"

namespace Photometric {

// Both controls must be the suite's (ITevOleControl) and persist through IPersistStorage. While
// the state travels, both keep their extents (LockExtent) and leave their fonts out of it
// (DontSerializeOnFont); both are released from it afterwards, also when the copy failed. TRUE
// when the state was copied; FALSE, without touching either control, for a null pointer or a
// control that is not the suite's.
BOOL CopyControlData(IUnknown* source, IUnknown* target);

} // namespace Photometric
