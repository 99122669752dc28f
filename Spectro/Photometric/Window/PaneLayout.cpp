/*
 * Carries the pane state between a plain value object and two stores, the registry and the storage
 * of a document file. Registry values are found by name, but stream values only by their position,
 * so the order of the tables below is part of the file format. Loading overwrites just what it can
 * read, which is why callers begin with a fresh object when they want defaults for the rest.
 */
#include "Spectro/Photometric/Window/PaneLayout.h"

#include "Platform/Archive/Archive.h"

#include <cmath>

namespace Photometric {

namespace {

const QString kVisibility = QStringLiteral("Pane Visibility");
const QString kDimensions = QStringLiteral("Pane Dimensions");
const char* const kShownNames[] = {"ShowStandardGrid", "ShowCalCrv", "ShowUnknownGrid", "ShowUnkGrf"};

// The pane-state values in the order they are stored, with their registry names.
struct StateValue {
    const char* name;
    DWORD CPaneLayout::*value;
};
// Both stores walk this table. A new value may only go at the end: in the middle it would shift
// the values read from existing streams.
const StateValue kStateValues[] = {
    {"Active Table", &CPaneLayout::activeTable},
    {"Unknown Showing", &CPaneLayout::unknownShowing},
    {"Unknown Table Previous Show State", &CPaneLayout::sampleTablePrevious},
    {"Unknown Graph Previous Show State", &CPaneLayout::sampleGraphPrevious},
    {"SEP Table Previous Show State", &CPaneLayout::sepTablePrevious},
};

// The streams hold a few numbers; a larger one is not read.
constexpr quint64 kStreamLimit = 4096;

// Reads into a local first, so a failed query leaves the caller's value as it was.
void readDword(const Platform::Registry::Key& key, const char* name, DWORD& value)
{
    DWORD stored = 0;
    if (key.queryDWord(QString::fromLatin1(name), stored) == ERROR_SUCCESS)
        value = stored;
}

} // namespace

void CPaneLayout::LoadVisibility(const Platform::Registry::Key* layoutKey)
{
    Platform::Registry::Key key;
    if (!layoutKey || !layoutKey->isOpen() ||
        layoutKey->open(kVisibility, key, Platform::Registry::Access::Read) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < kPaneCount; ++i)
        readDword(key, kShownNames[i], shown[size_t(i)]);
    for (const StateValue& s : kStateValues)
        readDword(key, s.name, this->*s.value);
}

void CPaneLayout::SaveVisibility(const Platform::Registry::Key& layoutKey, bool withDocument) const
{
    Platform::Registry::Key key;
    if (!layoutKey.isOpen() || layoutKey.create(kVisibility, key) != ERROR_SUCCESS)
        return;
    // Flags are stored as 0 or 1 whatever nonzero number the field holds.
    for (int i = 0; i < kPaneCount; ++i)
        key.setDWord(QString::fromLatin1(kShownNames[i]), shown[size_t(i)] ? 1 : 0);
    if (withDocument)
        for (const StateValue& s : kStateValues)
            key.setDWord(QString::fromLatin1(s.name), this->*s.value);
}

void CPaneLayout::LoadFromStorage(IStorage* storage)
{
    if (!storage)
        return;
    QByteArray bytes;
    if (SUCCEEDED(ReadWholeStream(storage, kVisibility, kStreamLimit, &bytes))) {
        CArchive ar(&bytes, CArchive::load);
        // Values are assigned one by one, so those read before the stream ended are kept. A stream
        // of four flags alone sets shown and then stops at activeTable.
        try {
            for (DWORD& flag : shown)
                ar >> flag;
            for (const StateValue& s : kStateValues)
                ar >> this->*s.value;
        } catch (const CArchiveException&) {
            // A shorter stream: what it lacks keeps its default.
        }
    }
    // Unlike the flags, the shares are reset before reading, so an object used before does not
    // keep its old proportions.
    shares = {0.5, 0.5, 0.5};
    bytes.clear();
    if (SUCCEEDED(ReadWholeStream(storage, kDimensions, kStreamLimit, &bytes))) {
        CArchive ar(&bytes, CArchive::load);
        try {
            for (double& share : shares) {
                DWORD thousandths = 0;
                // The number is unsigned, so a negative one arrives as a huge value and fails the
                // test. A stored 333 gives 0.333.
                ar >> thousandths;
                // A value that makes no share between 0 and 1 is left at 0.5.
                if (thousandths <= 1000)
                    share = thousandths / 1000.0;
            }
        } catch (const CArchiveException&) {
        }
    }
}

HRESULT CPaneLayout::SaveToStorage(IStorage* storage, bool withDocument) const
{
    if (!storage)
        return S_OK;
    QByteArray visibility;
    {
        CArchive ar(&visibility, CArchive::store);
        for (DWORD flag : shown)
            ar << DWORD(flag ? 1 : 0);
        if (withDocument)
            for (const StateValue& s : kStateValues)
                ar << this->*s.value;
        // The archive is closed before its bytes go to the stream, so nothing is still held back
        // in it.
        ar.Close();
    }
    const HRESULT first = WriteWholeStream(storage, kVisibility, visibility);
    QByteArray dimensions;
    {
        CArchive ar(&dimensions, CArchive::store);
        // Truncation loses less than one thousandth: 0.6666 is stored as 666 and comes back as
        // 0.666.
        for (double share : shares)
            ar << DWORD(std::trunc(share * 1000.0));
        ar.Close();
    }
    const HRESULT second = WriteWholeStream(storage, kDimensions, dimensions);
    return FAILED(first) ? first : second;
}

} // namespace Photometric
