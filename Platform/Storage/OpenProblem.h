// Why the last opening of a compound file on this thread refused the file: the file check's own
// words ("a sector number lies beyond the end of the file"), for a message that tells the user
// more than a result code. Empty when that opening succeeded or failed before the file was read.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

ORVEXA_EXPORT QString LastCompoundFileProblem();
