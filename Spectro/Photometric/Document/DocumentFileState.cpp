// The save counter and its stream.
#include "Spectro/Photometric/Document/DocumentFileState.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"

#include <QByteArray>
#include <QString>

namespace Photometric {

namespace {

const QString kCounterStream = QStringLiteral("NumberofSaved");

} // namespace

HRESULT CSaveCounter::Write(IStorage* storage) const
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    // The counter is stored as 32 bits and is not changed by writing.
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << qint32(m_nSaveCounter);
    ar.Close();
    return SUCCEEDED(WriteWholeStream(storage, kCounterStream, bytes)) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT CSaveCounter::Read(IStorage* storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    QByteArray bytes;
    if (FAILED(ReadWholeStream(storage, kCounterStream, 64, &bytes)))
        return STG_E_READFAULT;
    try {
        CArchive ar(&bytes, CArchive::load);
        qint32 stored = 0;
        ar >> stored;
        // A stored 3 becomes 4. The counter is set only after the value was read, so a stream that
        // is too short leaves it as it was.
        m_nSaveCounter = long(stored) + 1;
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    return S_OK;
}

long CSaveCounter::Hold()
{
    if (m_nSaveCounter != 0) {
        // With a count of 5, the first Hold keeps 5 and counts from 1; a second Hold must not
        // replace the kept 5 with 1.
        if (m_nKeptSaveCounter == 0)
            m_nKeptSaveCounter = m_nSaveCounter;
        m_nSaveCounter = 1;
    }
    return m_nSaveCounter;
}

long CSaveCounter::Restore()
{
    // Zero means nothing was put aside, so the counter stays.
    if (m_nKeptSaveCounter != 0) {
        m_nSaveCounter = m_nKeptSaveCounter;
        m_nKeptSaveCounter = 0;
    }
    return m_nSaveCounter;
}

void CSaveCounter::Advance()
{
    // Dropping the kept count makes a later Restore do nothing.
    m_nKeptSaveCounter = 0;
    ++m_nSaveCounter;
}

} // namespace Photometric
