// The spectrum document's texts, by their string ids (a language library of the module replaces
// them like the module's other texts).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Spectrum/Document/DocumentStrings.ids.h"

class QWidget;

namespace Spectrum {

QString documentString(UINT id);
// A document text with its one "%s" filled in.
QString documentString(UINT id, const QString& fill);
// Shows a text (its id recorded with the message); the answer.
int documentMessage(UINT id, UINT style, const QString& text = {});

} // namespace Spectrum
