// How the tables word a change of calibration settings in their history: the labels of the item
// codes and the "[earlier]->[new]" detail of each changed item. One place for every table kind, so
// that the tables cannot drift apart in how they read an item.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>
#include <QStringList>

namespace PhotoTbl {

// History item numbers of the record's fields; number-valued items carry item numbers of labels.
enum CalibrationItem : WORD {
    itemName = 0,
    itemUnits = 2,
    itemCalibrationType = 3,
    itemEvaluation = 8,
    itemCurveOrder = 15,
    itemCurveAxis = 19,
    itemShowChi = 22,
    itemShowR = 23,
    itemZeroIntercept = 24,
    itemShowStdDev = 25,
    itemKFactor0 = 26, // 26 to 31: the six doubles
    itemKFactor3 = 29,
    itemSinglePointConc = 31,
    itemExpression = 32,
    itemKFactorOrder = 33,
};

// The label of a calibration item code; text is the item's own value where the label shows it
// (name, units, the zero-intercept flag read as an integer, K factors, the single-point
// concentration). Empty for codes without a label, such as the expression text (32).
ORVEXA_EXPORT QString CalibrationItemLabel(int item, const QString& text);

// The label a standards table shows for one value of an item: names, units and the expression
// text stand as they are, the items whose label carries their value are labelled with it, and
// the values of every other item are item codes, shown by their labels.
ORVEXA_EXPORT QString CalibrationValueLabel(int item, const QString& value);

// The "what" every such history entry names: "Calib. Param.".
ORVEXA_EXPORT QString CalibrationParameterWhat();

// The detail of each history entry for the changed items, in the order they are listed, as the
// table of the given kind (TableKind) words them:
// - standards: every item but the K factors (26 to 29) whose value changed, with both values
//   labelled (CalibrationValueLabel), when either label is not empty;
// - other tables: the K factors with their label before both values, the K-factor curve order
//   (33) with both codes labelled, any other item with its raw values when either is not empty.
ORVEXA_EXPORT QStringList CalibrationChangeDetails(short tableKind, const CHistoryItemList& earlier,
                                                   const CHistoryItemList& changes);

} // namespace PhotoTbl
