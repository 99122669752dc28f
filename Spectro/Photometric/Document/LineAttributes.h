// The drawing attributes of curve lines as they travel between a curve control, the registry and
// the document's maps.
#pragma once

#include "Spectro/Photometric/Document/DocumentRecords.h"

namespace Platform::Registry {
class Key;
}

namespace Photometric {

class CCurveView;

// Reads the named line's five attributes from the curve into record (its name stays): 0 on
// success, 1 for an empty name or no curve, else the control's failure (record unchanged).
SCODE ReadLineAttributesFromCurve(CurveViewLineAttributes& record, CCurveView* curve, const QString& name);
// Gives the curve's line of the record's name the record's attributes: 1 for an empty name or no
// curve, else the control's answer.
SCODE ApplyLineAttributesToCurve(const CurveViewLineAttributes& record, CCurveView* curve);
// Creates the reference line name with the record's attributes: 1 for an empty name or no curve,
// the control's failure when the line cannot be made, else the answer of applying the attributes.
SCODE AddLineToCurve(const CurveViewLineAttributes& record, CCurveView* curve, const QString& name,
                     LONG style);

// The registry form: "Line Name" (a string) and "Line Color", "Line Type", "Line Width",
// "Annotation Type", "Annotation Color" (32-bit numbers). Loading takes each value only when it
// is there with its type; a mistyped value leaves the record's own.
BOOL LoadLineAttributes(CurveViewLineAttributes& record, const Platform::Registry::Key& key);
BOOL SaveLineAttributes(const CurveViewLineAttributes& record, const Platform::Registry::Key& key);

// Replaces the map by the attributes of every reference line of the curve, keyed by line name
// (a line whose attributes cannot be read keeps the defaults); FALSE without a curve or when it
// names no lines (the map is then empty).
BOOL CollectLineAttributes(CCurveView* curve, CLineAttributeMap& map);

} // namespace Photometric
