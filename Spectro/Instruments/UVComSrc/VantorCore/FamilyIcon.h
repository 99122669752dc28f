// The driver's icon (resource 14000): a cuvette in the light beam with the family's digits, drawn at
// 16 by 16 for the small icon and at 32 by 32, the standard size, for the large one.
#pragma once

#include "Platform/Base/WinError.h"

#include <QString>

class QIcon;

namespace UVCom {

// E_HANDLE when an icon cannot be made (no GUI application); the small one is made first.
HRESULT familyIcons(const QString& digits, QIcon* small, QIcon* large);

} // namespace UVCom
