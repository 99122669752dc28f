// What a typed or pasted sample ID must look like. The table's grid asks before it takes a text;
// the caller chooses the message for each answer.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {

// Answers of CheckSampleIdText.
enum SampleIdCheck : int {
    sampleIdValid = -1,
    sampleIdHasSeparator = 0, // "-" is kept for repeat and derived rows
    sampleIdEmpty = 1,
    sampleIdNumberTooLarge = 2,
    sampleIdTooLong = 3,
};

inline constexpr int kMaxSampleIdLength = 50;
inline constexpr int kMaxSampleNumber = 32767;
// The range of the automatic numbering step the tables' general pages offer.
inline constexpr int kMinStepValue = 1;
inline constexpr int kMaxStepValue = 100;

// TRUE for no text or an empty one, or a whole number from 1 to 32767 in the user's locale.
ORVEXA_EXPORT BOOL IsValidSampleNumber(const QString* text);
ORVEXA_EXPORT int CheckSampleIdText(const QString& text, bool autoFill);

// The string ids of a table's messages for the answers of CheckSampleIdText.
struct SampleIdMessages {
    UINT separator;
    UINT empty;
    UINT autoFillNumberTooLarge;
    UINT numberTooLarge;
    UINT tooLong;
};
// The message for an answer, 0 for a valid text; a number too large after the "_" of an
// automatic ID takes the automatic-fill message.
ORVEXA_EXPORT UINT SampleIdMessage(const SampleIdMessages& messages, int check, bool autoFill,
                                   const QString& text);
// The form an ID takes under automatic fill: "S" -> "S_1", "S_007" -> "S_7"; numbers stay.
ORVEXA_EXPORT QString AutoFillForm(const QString& text);

} // namespace PhotoTbl
