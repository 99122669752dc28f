// The texts of storing a finished time course and of the Save Wizard, by their string ids, kept
// in the code and served through the resource chain (a language library registered for the
// kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.ids.h"

namespace Kinetics {

Platform::Resources::ResourceHandle SaveWizardStrings();
QString SaveWizardText(UINT id);

} // namespace Kinetics
