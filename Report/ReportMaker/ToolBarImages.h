// The pictures of the report window's buttons, drawn here (16 x 15).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QIcon>

namespace ReportMaker {

QIcon StyleBarIcon(UINT commandId);

} // namespace ReportMaker
