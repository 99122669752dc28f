// The history lines of a change of calibration settings: one line per changed item, with the
// earlier and the new value.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QStringList>

namespace UnknownGrid {

// The label of a calibration item code in history lines; text is the item's own value where
// the label shows it. Empty for codes without a label.
QString CalibrationItemLabel(int item, const QString& text);

// The "what" part of each line, in the order the changes are listed.
QStringList ParameterHistoryLines(const PhotoTbl::CHistoryItemList& earlier,
                                  const PhotoTbl::CHistoryItemList& changes);

} // namespace UnknownGrid
