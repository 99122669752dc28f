// The storage steps of the kinetics files: elements opened and created in the modes the files
// use, each failure thrown as CFileException naming the element, streams read or written whole
// through an archive, and counts read from a file checked before anything is sized by them.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Archive/FileException.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <functional>

namespace Kinetics::Steps {

// "parent element: name", the form every message of these steps names an element in.
QString ElementPath(IStorage* parent, const QString& name);
[[noreturn]] void ThrowElementError(IStorage* parent, const QString& name, const QString& what, HRESULT hr);
// A file whose content contradicts itself (the invalid-file cause), naming the element.
[[noreturn]] void ThrowInvalidFile(const QString& element, const QString& what);

ComPtr<IStorage> CreateStorage(IStorage* parent, const QString& name);
// Opened for reading only, so that files opened for reading load as well.
ComPtr<IStorage> OpenStorage(IStorage* parent, const QString& name);
bool HasStorage(IStorage* parent, const QString& name);

// Creates the stream and writes it through an archive; throws on any failure.
void WriteStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& write);
// Reads the stream through an archive; a missing stream throws.
void ReadStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read);
// Reads the stream when it exists; false when it does not.
bool ReadStreamIfThere(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read);

// A 32-bit count of records of recordBytes each that must follow in the stream: a negative count
// or one beyond the bytes left throws the invalid-file exception naming the stream.
qint32 ReadCheckedCount(CArchive& ar, quint64 recordBytes, const char* what);
// The number of elements directly below a storage (a bound for counts of sub-storages).
quint64 CountElements(IStorage* storage);

} // namespace Kinetics::Steps
