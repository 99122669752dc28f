/*
 * Keeps a data set's X and Y arrays together with a flag for who frees them, and moves such arrays
 * to and from three little-endian streams. Reset is where the holder frees memory; the destructor,
 * move assignment, Borrow and Adopt all go through it before they drop or replace the pointers.
 * WriteDataSetArrays writes the header, then X, then Y. ReadDataSetArrays checks the header's
 * count against both value streams, fills temporary arrays and hands them to the holder by Adopt.
 */
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace SpectroControl {

PointArrays::~PointArrays()
{
    Reset();
}

// The source is left empty and not owning, so its destructor does not free the arrays that moved
// here.
PointArrays::PointArrays(PointArrays&& other) noexcept
    : m_x(std::exchange(other.m_x, nullptr)), m_y(std::exchange(other.m_y, nullptr)),
      m_count(std::exchange(other.m_count, 0)), m_owned(std::exchange(other.m_owned, false))
{
}

PointArrays& PointArrays::operator=(PointArrays&& other) noexcept
{
    // On self-assignment Reset would free the very arrays that are to be kept.
    if (this != &other) {
        Reset();
        m_x = std::exchange(other.m_x, nullptr);
        m_y = std::exchange(other.m_y, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

// Reset runs first and clears the owned flag. The arrays passed in must therefore not be ones this
// holder already owns, as they would be freed before being stored.
void PointArrays::Borrow(double* x, double* y, LONG count)
{
    Reset();
    m_x = x;
    m_y = y;
    m_count = count;
}

// The holder takes count as given, so both arrays must have at least that many elements.
void PointArrays::Adopt(std::unique_ptr<double[]> x, std::unique_ptr<double[]> y, LONG count)
{
    Reset();
    m_x = x.release();
    m_y = y.release();
    m_count = count;
    m_owned = true;
}

void PointArrays::Reset()
{
    if (m_owned) {
        delete[] m_x; // the arrays came from new[]
        delete[] m_y;
    }
    m_x = m_y = nullptr;
    m_count = 0;
    m_owned = false;
}

namespace {

// Copies the bit pattern of each double, 8 bytes a value, so that three values give 24 bytes and
// nothing is rounded.
QByteArray valueBytes(const double* values, LONG count)
{
    QByteArray bytes(qsizetype(count) * 8, Qt::Uninitialized);
    for (LONG i = 0; i < count; ++i)
        qToLittleEndian<quint64>(std::bit_cast<quint64>(values[i]), bytes.data() + qsizetype(i) * 8);
    return bytes;
}

// A named value stream opened for reading, with its size; false when it does not open.
bool openValues(IStorage* storage, const char* name, ComPtr<IStream>& stream, quint64& size)
{
    const QString element = QString::fromLatin1(name);
    // Structured storage requires exclusive sharing for a stream opened inside a storage.
    if (FAILED(
            storage->OpenStream(olestr(element), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
        return false;
    STATSTG stat{};
    // Without the name Stat allocates no string that would have to be freed here.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    size = stat.cbSize.QuadPart;
    return true;
}

bool readValues(IStream* stream, LONG count, std::unique_ptr<double[]>& out)
{
    out.reset(new (std::nothrow) double[size_t(count > 0 ? count : 1)]);
    if (!out)
        return false;
    // The cast loses nothing because ReadDataSetArrays has refused counts whose byte size exceeds
    // 32 bits.
    const ULONG wanted = ULONG(quint64(count) * 8);
    ULONG got = 0;
    if (count > 0 && (FAILED(stream->Read(out.get(), wanted, &got)) || got != wanted))
        return false;
    // The stream's bytes were read straight into the doubles' memory; this converts them in place
    // to the machine's byte order.
    for (LONG i = 0; i < count; ++i)
        out[i] = std::bit_cast<double>(qFromLittleEndian<quint64>(&out[i]));
    return true;
}

} // namespace

HRESULT WriteDataSetArrays(IStorage* storage, const double* x, const double* y, LONG count,
                           LONG photometricMode)
{
    // Null arrays are accepted for an empty data set, which still gets all three streams.
    if (!storage || count < 0 || (count > 0 && (!x || !y)))
        return E_POINTER;
    QByteArray header(8, Qt::Uninitialized);
    qToLittleEndian<qint32>(count, header.data());
    qToLittleEndian<qint32>(photometricMode, header.data() + 4);
    HRESULT hr = WriteWholeStream(storage, QString::fromLatin1(kDataHeaderStream), header);
    if (SUCCEEDED(hr))
        hr = WriteWholeStream(storage, QString::fromLatin1(kXDataStream), valueBytes(x, count));
    if (SUCCEEDED(hr))
        hr = WriteWholeStream(storage, QString::fromLatin1(kYDataStream), valueBytes(y, count));
    return hr;
}

HRESULT ReadDataSetArrays(IStorage* storage, PointArrays& points, LONG& photometricMode)
{
    if (!storage)
        return E_POINTER;
    QByteArray header;
    if (FAILED(ReadWholeStream(storage, QString::fromLatin1(kDataHeaderStream), 1024, &header)) ||
        header.size() < 8)
        return STG_E_READFAULT;
    const LONG count = qFromLittleEndian<qint32>(header.constData());
    const LONG mode = qFromLittleEndian<qint32>(header.constData() + 4);
    // The count is checked against both streams before anything is allocated.
    ComPtr<IStream> xStream, yStream;
    quint64 xSize = 0, ySize = 0;
    // A count of 1000 needs 8000 bytes in each stream; a longer stream passes and its rest is
    // ignored. The negative test comes first because the cast to quint64 would make such a count
    // huge. The 32-bit limit is that of a single stream read and allows up to 536870911 values.
    if (count < 0 || !openValues(storage, kXDataStream, xStream, xSize) ||
        !openValues(storage, kYDataStream, yStream, ySize) || quint64(count) * 8 > 0xFFFFFFFFu ||
        xSize < quint64(count) * 8 || ySize < quint64(count) * 8)
        return STG_E_READFAULT;
    std::unique_ptr<double[]> x, y;
    if (!readValues(xStream.get(), count, x) || !readValues(yStream.get(), count, y))
        return STG_E_READFAULT;
    // The caller's points and mode change only from here on, so a failed read leaves the old data
    // set in place.
    points.Adopt(std::move(x), std::move(y), count);
    photometricMode = mode;
    return S_OK;
}

} // namespace SpectroControl
