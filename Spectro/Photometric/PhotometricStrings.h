// The photometric module's texts shared by its parts, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include "Spectro/Photometric/PhotometricStrings.ids.h"
