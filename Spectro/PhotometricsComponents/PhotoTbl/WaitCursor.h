// The wait cursor while a table works through all its rows (restoring, recalculating, clearing).
#pragma once

#include "Common/TevUtil/WaitCursor.h"

namespace PhotoTbl {

using CWaitCursor = TevUtil::CWaitCursor;

} // namespace PhotoTbl
