// The kinetics method sheet's texts by their string ids, kept in the code and served through the
// resource chain (a language library registered for the kinetics module replaces them). The
// pages' control texts have the ids of their dialog templates (Spectrum::dialogTextId).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Kinetics/Method/KineMethodStrings.ids.h"

class QWidget;

namespace Kinetics {

Platform::Resources::ResourceHandle KineticsMethodStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's
// (or the document's).
QString KineticsMethodText(UINT id);
// Shows the text of id with the style (MB_...); the answer (IDOK, IDYES, ...).
int KineticsMethodMessage(UINT id, UINT style, QWidget* parent = nullptr);
// The text of a page control (0: the page's caption).
inline QString KineticsDialogText(UINT templateId, int control)
{
    return KineticsMethodText(Spectrum::dialogTextId(templateId, control));
}

} // namespace Kinetics
