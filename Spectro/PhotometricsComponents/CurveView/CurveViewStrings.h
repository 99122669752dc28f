// The calibration-curve control's texts, by their string ids (a language library's when one
// serves them, else the built-in English ones).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace CurveView {

enum : UINT {
    IDS_BASE_TYPE_NAME = 1,
    IDS_CONTROL_TYPE_NAME = 2,
    IDS_EQUATION_PAGE_TYPE_NAME = 3,
    IDS_APP_NAME = 4,
    IDS_STATS_PAGE_TYPE_NAME = 6,
    IDS_TRUE = 7,
    IDS_FALSE = 8,
    IDS_EQUATION_PAGE = 101,
    IDS_STATS_PAGE = 104,
    IDS_ORDER_1ST = 112, // the order texts, 112 to 116 for orders 0 to 4
    IDS_STANDARD = 204,
    IDS_DATA_LINE = 205,  // "%s Data"
    IDS_CURVE_LINE = 206, // "%s Curve"
    IDS_EQUATION_1 = 207,
    IDS_EQUATION_2 = 208,
    IDS_EQUATION_3 = 209,
    IDS_VARIABLE_Y = 210,
    IDS_VARIABLE_X = 211,
    IDS_CORRELATION = 212,
    IDS_CHI_SQUARE = 213,
    IDS_EST_SD = 214,
    IDS_BASIC_SD = 215,
    IDS_SSE = 216,
    IDS_MV_CORRELATION = 217,
    IDS_UNAVAILABLE = 218,
    IDS_UPPER_95 = 220,
    IDS_LOWER_95 = 221,
    IDS_UPPER_SEP = 222,
    IDS_LOWER_SEP = 223,
    IDS_CLIPBOARD_OPERATIONS = 227,
    IDS_CAPTION = 236,
    IDS_UNDO_RADAR = 241,
    IDS_UNDO_SET_LIMITS = 242,
    IDS_UNDO_ZOOM = 243,
    IDS_GRAPH_TITLE = 244,
    IDS_X_LABEL = 245,
    IDS_Y_LABEL = 246,
    IDS_CUSTOMIZE = 247, // "Customize %s"
};

ORVEXA_EXPORT Platform::Resources::ResourceHandle curveViewBuiltInResources();
// The text for an id: the control's language library when one was found, else built in.
QString curveString(UINT id);
void setCurveViewResources(Platform::Resources::ResourceHandle handle);
// Replaces the first "%s" of a resource format with text.
QString formatCurveString(UINT id, const QString& text);

} // namespace CurveView
