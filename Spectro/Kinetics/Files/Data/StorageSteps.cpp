/*
 * Wraps the structured storage calls so that a caller gets either a usable element or an
 * exception. The steps that create or open treat a null parent as STG_E_INVALIDPOINTER and leave
 * through ThrowElementError, while HasStorage and CountElements report failure in their result.
 * WriteStream and ReadStreamIfThere lend their callback an archive that lives only for the call,
 * and ReadStream builds on the latter, turning absence into an exception. A callback that reads an
 * array passes its count through ReadCheckedCount before allocating.
 */
#include "Spectro/Kinetics/Files/Data/StorageSteps.h"

namespace Kinetics::Steps {

namespace {

// STGM_CREATE replaces an element of the same name, so a second write leaves only the later
// content. Compound files demand exclusive sharing for the elements below the root.
constexpr DWORD kStepCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStepReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

} // namespace

// With no parent, or one that yields no description, the bare name is used without a leading
// colon.
QString ElementPath(IStorage* parent, const QString& name)
{
    const QString where = parent ? DescribeStorageElement(parent) : QString();
    return where.isEmpty() ? name : QStringLiteral("%1: %2").arg(where, name);
}

void ThrowElementError(IStorage* parent, const QString& name, const QString& what, HRESULT hr)
{
    throw CFileException(CFileException::genericException, -1, name,
                         QStringLiteral("%1 (%2)").arg(what, ElementPath(parent, name)), hr);
}

void ThrowInvalidFile(const QString& element, const QString& what)
{
    throw CFileException(CFileException::invalidFile, -1, element,
                         QStringLiteral("%1 (%2)").arg(what, element), STG_E_DOCFILECORRUPT);
}

ComPtr<IStorage> CreateStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    const HRESULT hr =
        parent ? parent->CreateStorage(olestr(name), kStepCreateMode, 0, 0, out.put()) : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !out)
        ThrowElementError(parent, name, QStringLiteral("the storage cannot be created"), hr);
    return out;
}

ComPtr<IStorage> OpenStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    const HRESULT hr = parent
                           ? parent->OpenStorage(olestr(name), nullptr, kStepReadMode, nullptr, 0, out.put())
                           : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !out)
        ThrowElementError(parent, name, QStringLiteral("the storage cannot be opened"), hr);
    return out;
}

bool HasStorage(IStorage* parent, const QString& name)
{
    // Released on return, so this exclusive open does not block an OpenStorage of the same name
    // right after it.
    ComPtr<IStorage> out;
    return parent &&
           SUCCEEDED(parent->OpenStorage(olestr(name), nullptr, kStepReadMode, nullptr, 0, out.put()));
}

void WriteStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& write)
{
    ComPtr<IStream> stream;
    const HRESULT hr = parent ? parent->CreateStream(olestr(name), kStepCreateMode, 0, 0, stream.put())
                              : STG_E_INVALIDPOINTER;
    if (FAILED(hr) || !stream)
        ThrowElementError(parent, name, QStringLiteral("the stream cannot be created"), hr);
    CArchive ar(stream.get(), CArchive::store, ElementPath(parent, name));
    write(ar);
    // Closed while the stream is still held: the archive is declared after it and must finish with
    // it first.
    ar.Close();
}

namespace {

ComPtr<IStream> openStreamIfThere(IStorage* parent, const QString& name)
{
    ComPtr<IStream> out;
    const HRESULT hr = parent ? parent->OpenStream(olestr(name), nullptr, kStepReadMode, 0, out.put())
                              : STG_E_INVALIDPOINTER;
    // Only this code counts as absence; a null parent or any other failure still throws.
    if (hr == STG_E_FILENOTFOUND)
        return {};
    if (FAILED(hr) || !out)
        ThrowElementError(parent, name, QStringLiteral("the stream cannot be opened"), hr);
    return out;
}

} // namespace

void ReadStream(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read)
{
    if (!ReadStreamIfThere(parent, name, read))
        ThrowElementError(parent, name, QStringLiteral("the stream is missing"), STG_E_FILENOTFOUND);
}

bool ReadStreamIfThere(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& read)
{
    ComPtr<IStream> stream = openStreamIfThere(parent, name);
    if (!stream)
        return false;
    CArchive ar(stream.get(), CArchive::load, ElementPath(parent, name));
    read(ar);
    return true;
}

qint32 ReadCheckedCount(CArchive& ar, quint64 recordBytes, const char* what)
{
    qint32 count = 0;
    ar >> count;
    if (count < 0)
        ThrowInvalidFile(ar.GetFileName(),
                         QStringLiteral("a negative count of %1: %2").arg(QLatin1String(what)).arg(count));
    // Dividing avoids the overflow a product could have: with 100 bytes left and records of 16,
    // 100 / 16 = 6, so a count of 7 throws. A recordBytes of 0 skips the test.
    if (recordBytes && quint64(count) > ar.BytesLeft() / recordBytes)
        ThrowInvalidFile(ar.GetFileName(), QStringLiteral("%1 %2 announced, more than the stream holds")
                                               .arg(count)
                                               .arg(QLatin1String(what)));
    return count;
}

quint64 CountElements(IStorage* storage)
{
    ComPtr<IEnumSTATSTG> elements;
    // A storage that is null or cannot be enumerated counts as empty, so as a bound it admits
    // nothing.
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return 0;
    quint64 n = 0;
    STATSTG st;
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        // The enumerator allocates a name for each element, which the receiver has to free.
        FreeStatName(st);
        ++n;
    }
    return n;
}

} // namespace Kinetics::Steps
