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

// A one-letter row-type code ("A", "R", ...) and the string id of the word it stands for.
struct SampleTypeCode {
    char16_t letter;
    UINT id;
};

// The word a code stands for by its first letter, in any letter case; empty for a code the table
// does not use.
inline QString expandSampleTypeCode(std::span<const SampleTypeCode> table, TableTextFn text,
                                    const QString& code)
{
    const char16_t letter = code.isEmpty() ? u'\0' : char16_t(code.at(0).toUpper().unicode());
    for (const SampleTypeCode& c : table)
        if (c.letter == letter)
            return text(c.id);
    return {};
}

} // namespace PhotoTbl
