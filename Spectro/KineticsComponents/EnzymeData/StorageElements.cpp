/*
 * Wraps the structured-storage calls behind the enzyme data sets, so that a failing HRESULT or a
 * null parent in an open or create step ends as a thrown CFileException. Stream access goes
 * through a callback: the stream is opened or created, an archive is set on it, and the caller's
 * function moves the data. Replacing an element takes two steps: content is first written under a
 * spare name from unusedElementName, then replaceElement gives it the real name.
 */
#include "Spectro/KineticsComponents/EnzymeData/StorageElements.h"

namespace EnzymeData {

namespace {

// STGM_CREATE replaces an element that already has the name, so creating under a name in use
// discards the earlier content.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Child elements of a storage must be opened share-exclusive, even for reading, so an element that
// is still open cannot be opened a second time.
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Falls back to the bare name when there is no parent or its description is empty; a parent
// described as "data" and the name "Set" give "data: Set".
QString elementPath(IStorage* parent, const QString& name)
{
    const QString where = parent ? DescribeStorageElement(parent) : QString();
    return where.isEmpty() ? name : QStringLiteral("%1: %2").arg(where, name);
}

} // namespace

// Accepts a null parent, which the open and create functions pass on when they refuse it. Callers
// rely on it not returning: unusedElementName has no return statement after its call.
void throwElementError(IStorage* parent, const QString& name, const QString& what, HRESULT hr)
{
    throw CFileException(CFileException::genericException, -1, name,
                         QStringLiteral("%1 (%2)").arg(what, elementPath(parent, name)), hr);
}

ComPtr<IStorage> createStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    // A null parent becomes an error code here, so it takes the same throwing path as a failed
    // call.
    const HRESULT hr =
        parent ? parent->CreateStorage(olestr(name), kCreateMode, 0, 0, out.put()) : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !out)
        throwElementError(parent, name, QStringLiteral("the storage cannot be created"), hr);
    return out;
}

// A missing storage is an error here; there is no counterpart of openStreamIfThere for storages.
ComPtr<IStorage> openStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    const HRESULT hr = parent ? parent->OpenStorage(olestr(name), nullptr, kReadMode, nullptr, 0, out.put())
                              : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !out)
        throwElementError(parent, name, QStringLiteral("the storage cannot be opened"), hr);
    return out;
}

ComPtr<IStream> openStreamIfThere(IStorage* parent, const QString& name)
{
    ComPtr<IStream> out;
    const HRESULT hr =
        parent ? parent->OpenStream(olestr(name), nullptr, kReadMode, 0, out.put()) : STG_E_INVALIDPOINTER;
    // Has to come before the general test, because "not found" is itself a failure code and would
    // throw there.
    if (hr == STG_E_FILENOTFOUND)
        return {};
    if (FAILED(hr) || !out)
        throwElementError(parent, name, QStringLiteral("the stream cannot be opened"), hr);
    return out;
}

ComPtr<IStream> openStream(IStorage* parent, const QString& name)
{
    ComPtr<IStream> out = openStreamIfThere(parent, name);
    if (!out)
        throwElementError(parent, name, QStringLiteral("the stream is missing"), STG_E_FILENOTFOUND);
    return out;
}

void writeStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& write)
{
    // Declared before the archive, so that the archive is destroyed first, while its stream still
    // exists.
    ComPtr<IStream> stream;
    const HRESULT hr =
        parent ? parent->CreateStream(olestr(name), kCreateMode, 0, 0, stream.put()) : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !stream)
        throwElementError(parent, name, QStringLiteral("the stream cannot be created"), hr);
    CArchive ar(stream.get(), CArchive::store, elementPath(parent, name));
    write(ar);
    // Closing in the normal flow lets an error in writing the last buffered bytes reach the
    // caller. If write throws, this is skipped and the created stream stays under its name.
    ar.Close();
}

void readStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read)
{
    ComPtr<IStream> stream = openStream(parent, name);
    CArchive ar(stream.get(), CArchive::load, elementPath(parent, name));
    read(ar);
}

bool readStreamIfThere(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read)
{
    ComPtr<IStream> stream = openStreamIfThere(parent, name);
    if (!stream)
        return false;
    CArchive ar(stream.get(), CArchive::load, elementPath(parent, name));
    read(ar);
    return true;
}

namespace {

// Probes for a storage and then for a stream, since one open call finds one kind. Any answer but
// "not found" counts as taken, also a refusal because the element is open. The parent must not be
// null.
bool exists(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> storage;
    HRESULT hr = parent->OpenStorage(olestr(name), nullptr, kReadMode, nullptr, 0, storage.put());
    if (hr != STG_E_FILENOTFOUND)
        return true;
    ComPtr<IStream> stream;
    hr = parent->OpenStream(olestr(name), nullptr, kReadMode, 0, stream.put());
    return hr != STG_E_FILENOTFOUND;
}

} // namespace

QString unusedElementName(IStorage* parent, const QString& stem)
{
    // Tries the numbers 0 to 999 in turn: "~EnzymeOld" gives "~EnzymeOld0", or "~EnzymeOld1" when
    // that is taken.
    for (int i = 0; i < 1000; ++i) {
        const QString name = stem + QString::number(i);
        if (!exists(parent, name))
            return name;
    }
    throwElementError(parent, stem, QStringLiteral("no free name for a temporary element"),
                      STG_E_FILEALREADYEXISTS);
}

void replaceElement(IStorage* parent, const QString& from, const QString& to)
{
    // Stays empty when no element had the target name; the later steps use that to tell whether
    // there is something to restore or destroy.
    QString backup;
    if (exists(parent, to)) {
        backup = unusedElementName(parent, QStringLiteral("~EnzymeOld"));
        // The earlier element is moved aside because a rename does not overwrite. If the move
        // fails it still has its own name, and the new element is dropped.
        if (const HRESULT hr = parent->RenameElement(olestr(to), olestr(backup)); FAILED(hr)) {
            parent->DestroyElement(olestr(from));
            throwElementError(parent, to, QStringLiteral("the earlier element cannot be replaced"), hr);
        }
    }
    if (const HRESULT hr = parent->RenameElement(olestr(from), olestr(to)); FAILED(hr)) {
        // The name is free again at this point, so the earlier element is moved back to it before
        // the error is thrown.
        if (!backup.isEmpty())
            parent->RenameElement(olestr(backup), olestr(to));
        parent->DestroyElement(olestr(from));
        throwElementError(parent, to, QStringLiteral("the element cannot be named"), hr);
    }
    if (!backup.isEmpty())
        parent->DestroyElement(olestr(backup));
}

quint32 readBoundedCount(CArchive& ar, quint64 minBytes, const char* what)
{
    qint32 count = 0;
    ar >> count;
    // Tested before the cast to unsigned, where -1 would turn into a huge count.
    if (count < 0)
        ar.ThrowError(CArchiveException::genericException,
                      QStringLiteral("a negative count of %1").arg(what));
    // With 100 bytes left and records of at least 29 bytes, a count of 3 passes and 4 is refused,
    // before a caller reserves memory for it.
    ar.CheckCount(quint64(count), minBytes, what);
    return quint32(count);
}

} // namespace EnzymeData
