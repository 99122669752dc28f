// A table control's row-type words: each row type with the string id of its word in the control's
// own texts, looked up in either direction.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"

#include <QString>

#include <span>

namespace PhotoTbl {

struct SampleTypeText {
    UINT id;
    short code;
};

// The control's string lookup (its own table of texts).
using TableTextFn = QString (*)(UINT);

// The word of a row type; empty when the table has none for it.
inline QString sampleTypeText(std::span<const SampleTypeText> table, TableTextFn text, short type)
{
    for (const SampleTypeText& t : table)
        if (t.code == type)
            return text(t.id);
    return {};
}

// The row type a word names, in any letter case; sampleNone for a word the table does not use.
inline short sampleTypeFromText(std::span<const SampleTypeText> table, TableTextFn text, const QString& word)
{
    for (const SampleTypeText& t : table)
        if (word.compare(text(t.id), Qt::CaseInsensitive) == 0)
            return t.code;
    return sampleNone;
}

} // namespace PhotoTbl
