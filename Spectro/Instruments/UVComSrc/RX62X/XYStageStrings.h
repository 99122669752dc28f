// The X-Y stage's texts in the driver's string table, and the messages of the sequence files.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class QWidget;

namespace UVCom {

struct XYSequenceParse;

// A text of the driver's string table: the language library's when it has one, else the built-in
// English text (the stage's own ids first, then the driver's).
QString xyStageString(UINT id);

// The message a failed or shortened parse shows (5300..5303, or 5317 for an over-long line); empty
// when there is nothing to say.
QString xySequenceMessage(const XYSequenceParse& parse);

// A message box of the driver (caption string 1) through the message service; its answer.
int xyStageMessage(const QString& text, UINT style, QWidget* owner);

} // namespace UVCom
