// The storage steps of the enzyme data sets: elements opened and created in the modes the
// enzyme files use, each failure thrown as CFileException naming the element, and streams read
// or written whole through an archive.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Archive/FileException.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <array>
#include <functional>

namespace EnzymeData {

// Least sizes of the records that a count announces: a count is bounded by the bytes left
// divided by these before anything is allocated.
inline constexpr quint64 kActivityRecordMinBytes = 29; // empty name, three doubles, int32
inline constexpr quint64 kHistoryEventMinBytes = 22;   // int32, date-time, int32, two empty texts
inline constexpr quint64 kTextPairMinBytes = 2;        // two empty texts

[[noreturn]] void throwElementError(IStorage* parent, const QString& name, const QString& what, HRESULT hr);

ComPtr<IStorage> createStorage(IStorage* parent, const QString& name);
// Opened for reading only: a data set is read from files opened for reading as well.
ComPtr<IStorage> openStorage(IStorage* parent, const QString& name);
// Null when the stream does not exist; any other failure throws.
ComPtr<IStream> openStreamIfThere(IStorage* parent, const QString& name);
ComPtr<IStream> openStream(IStorage* parent, const QString& name);

// Creates the stream and writes it through an archive; throws on any failure.
void writeStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& write);
// Reads the stream through an archive (a missing stream throws).
void readStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read);
// Reads the stream when it exists; false when it does not.
bool readStreamIfThere(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read);

// A name that no element of parent has: stem followed by a number.
QString unusedElementName(IStorage* parent, const QString& stem);
// Gives element from the name to, replacing an element of that name; the earlier element stays
// until from has taken its name. Throws (and destroys from) on failure.
void replaceElement(IStorage* parent, const QString& from, const QString& to);

// Results read from an archive in their stored order.
template <class Output, size_t N> std::array<Output, N> readResults(CArchive& ar)
{
    std::array<Output, N> out;
    for (Output& o : out)
        o.Serialize(ar);
    return out;
}
template <class Output, size_t N> void writeResults(CArchive& ar, std::array<Output, N>& results)
{
    for (Output& o : results)
        o.Serialize(ar);
}

// A count read from a stream, checked against the bytes left for records of at least minBytes.
quint32 readBoundedCount(CArchive& ar, quint64 minBytes, const char* what);

} // namespace EnzymeData
