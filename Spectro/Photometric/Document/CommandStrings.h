// The texts of the photometric document's commands, context menu and method editor, by their ids.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Photometric/Document/CommandStrings.ids.h"

namespace Photometric {

// The text of the id (the command prompts by their command ids too); empty when there is none.
QString commandString(UINT id);
// The text with its "%s" filled.
QString commandString(UINT id, const QString& value);

} // namespace Photometric
