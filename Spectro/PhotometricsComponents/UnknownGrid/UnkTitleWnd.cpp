/*
 * Hands the shared title strip the marker text that this table's caption uses.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/UnkTitleWnd.h"

namespace UnknownGrid {

QString CUnkTitleWnd::CaptionText(const QString& caption, bool active)
{
    return CTitleStrip::CaptionText(caption, QStringLiteral("- ( Active )"), active);
}

} // namespace UnknownGrid
