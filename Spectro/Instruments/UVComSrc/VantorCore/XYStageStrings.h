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

// The message a failed or shortened parse shows (5300..5303, 5317 for an over-long line, 5318 for
// a file too large); empty when there is nothing to say.
QString xySequenceMessage(const XYSequenceParse& parse);

// The string id of that message (0 when there is none).
UINT xySequenceMessageId(const XYSequenceParse& parse);

// A message box of the driver (caption string 1) through the message service; its answer. The
// text is string `id`, or `text` formatted from it.
int xyStageMessage(UINT id, UINT style, QWidget* owner);
int xyStageMessage(UINT id, const QString& text, UINT style, QWidget* owner);

} // namespace UVCom
