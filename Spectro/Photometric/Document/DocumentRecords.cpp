/*
 * Stores and restores blanks and curve line attributes through CArchive. Each reader takes its
 * fields in the order its writer put them, so the two must change together. The array and map
 * readers first take a count bounded by the smallest size of one element, then build a local
 * collection. The caller's collection is touched once the whole record has been read, so an
 * archive exception leaves it unchanged.
 */
#include "Spectro/Photometric/Document/DocumentRecords.h"

namespace Photometric {

namespace {

// The fewest bytes one element takes in the archive: what a count read is bounded by.
constexpr quint64 kBlankMinBytes = 1 + 4 + 4 + 1 + 1;
constexpr quint64 kLineAttributesMinBytes = 1 + 5 * 4;
constexpr quint64 kLinePairMinBytes = 1 + kLineAttributesMinBytes;

void writeBlank(CArchive& ar, const Blank& blank)
{
    ar << blank.used << blank.kind << blank.index << blank.keep << blank.name;
}

void readBlank(CArchive& ar, Blank& blank)
{
    ar >> blank.used >> blank.kind >> blank.index >> blank.keep >> blank.name;
}

} // namespace

void WriteBlankArray(CArchive& ar, const CBlankArray& blanks)
{
    ar.WriteCount(quint32(blanks.size()));
    for (const Blank& blank : blanks)
        writeBlank(ar, blank);
}

void ReadBlankArray(CArchive& ar, CBlankArray& blanks)
{
    const quint32 count = ar.ReadCount(kBlankMinBytes);
    CBlankArray read;
    // Reserving for a count from the file relies on the bound given to ReadCount above.
    read.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        Blank blank;
        readBlank(ar, blank);
        read.append(std::move(blank));
    }
    blanks = std::move(read);
}

void WriteLineAttributes(CArchive& ar, const CurveViewLineAttributes& a)
{
    ar << a.name << a.colour << a.lineType << a.lineWidth << a.annotationType << a.annotationColour;
}

void ReadLineAttributes(CArchive& ar, CurveViewLineAttributes& a)
{
    CurveViewLineAttributes read;
    ar >> read.name >> read.colour >> read.lineType >> read.lineWidth >> read.annotationType >>
        read.annotationColour;
    a = std::move(read);
}

void WriteLineAttributeMap(CArchive& ar, const CLineAttributeMap& map)
{
    ar.WriteCount(quint32(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        ar << it.key();
        WriteLineAttributes(ar, it.value());
    }
}

void ReadLineAttributeMap(CArchive& ar, CLineAttributeMap& map)
{
    const quint32 count = ar.ReadCount(kLinePairMinBytes);
    CLineAttributeMap read;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        CurveViewLineAttributes attributes;
        ar >> key;
        ReadLineAttributes(ar, attributes);
        read.insert(key, attributes); // a later pair with the same key wins
    }
    // Merges instead of replacing: keys missing from the archive stay in map, and shared keys take
    // the value read.
    map.insert(read);
}

} // namespace Photometric
