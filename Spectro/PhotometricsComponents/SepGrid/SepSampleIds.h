// The SEP table's sample IDs: the ID that follows a reference ID by the numbering step, the
// automatic IDs of the set's rows, a typed ID against the set's size and stem, and the sample to
// read next.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include <functional>
#include <optional>

namespace SepGrid {

// Tries before the search gives up (every 16-bit positive number once).
inline constexpr int kMaxIdTries = 32766;

// A reference without "_" gives "<ref>_1"; "<stem>_<n>" gives "<stem>_<n + step>", stepping on
// past IDs in use; a number gives the next number by the step that is free (fromReference: the
// reference itself first), restarting at the step outside 1 to 32767. Nothing after the tries run
// out or for a step below 1.
std::optional<QString> NextSampleId(const QString& reference, int step, bool fromReference,
                                    const std::function<bool(const QString&)>& inUse);

class CSepGridCtrl;

class CSepSampleIds {
public:
    explicit CSepSampleIds(CSepGridCtrl& table) : m_table(table) {}
    CSepSampleIds(const CSepSampleIds&) = delete;
    CSepSampleIds& operator=(const CSepSampleIds&) = delete;

    // With automatic fill: the next ID (from the stem for row 1, else from the row above; while
    // renaming from the stem itself) into an empty row within the set's size; 508 when no free ID
    // is found.
    void Fill(short row, bool withRepeats, bool renaming);
    // With automatic IDs: the row after a read sample (with repeats after its average) gets the
    // next ID while the set has room.
    void FillAfterRead(short row);
    // A sample ID typed into the row: refused (TRUE) with the limit message, the current cell one
    // row up, when the set has all its samples in the other rows. Under automatic fill a typed ID
    // of another name than the stem's makes its name the stem.
    BOOL Entered(short row, short col, const QString& typed = QString());
    // After a reading: the next entry row follows the rows read, and the sample to read next is
    // the open sample (repeats) or the one in the row after them.
    void UpdateNextSample();

    static QString GetSampleCountMessage();
    static QString GetSampleLimitMessage();

private:
    // Under automatic fill a typed ID of another name than the stem's starts its own numbering:
    // its name becomes the stem.
    void FollowTypedStem(short row, QString typed);

    CSepGridCtrl& m_table;
};

} // namespace SepGrid
