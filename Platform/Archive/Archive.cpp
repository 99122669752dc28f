/*
 * Stores and loads numbers, strings and graphs of objects in a tagged binary form, in the manner
 * of MFC's CArchive. A channel moves raw bytes to or from a COM stream, a byte array or a Qt
 * device; Read and Write put one buffer in front of it, and strings, counts and objects are built
 * on these two. Classes are found by name in a registry shared by the process and guarded by a
 * mutex. Loading must repeat the order of storing exactly, because objects and classes are
 * referred to by running index. Failures are thrown as CArchiveException, and a writer should call
 * Close to learn of them.
 */
#include "Platform/Archive/Archive.h"
#include "Platform/CodePage/CodePage.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace {

// A 16-bit tag stands before each object. 0 is null, 1 to 0x7FFE refers to an object already in
// the archive, 0x8000 plus an index refers to a known class, and 0xFFFF introduces a new class.
// 0x7FFF announces a 32-bit tag, in which bit 31 marks a class.
constexpr quint16 kNullTag = 0;
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint32 kBigClassTag = 0x80000000u;
constexpr quint16 kBigObjectTag = 0x7FFF;
// Keeps indexes well below bit 31, so an object's index can never look like a class tag.
constexpr quint32 kMaxMapCount = 0x3FFFFFFEu;
// Counted without the terminating zero; ReadClass reserves one byte more.
constexpr int kMaxClassNameLength = 63;
// ReadObject calls itself through Serialize, so nesting in the data uses up the call stack. This
// bound turns endless nesting into an exception.
constexpr int kMaxObjectDepth = 1000;

// The mutex and the map are function-local statics, so they exist as soon as the first
// registration object asks for them, even when that object is a static of another source file.
std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}
std::map<std::string, const CRuntimeClass*>& creatableClasses()
{
    static std::map<std::string, const CRuntimeClass*> classes;
    return classes;
}

} // namespace

// ---- Exceptions ------------------------------------------------------------------------------

CArchiveException::CArchiveException(Cause cause, QString fileName, QString detail, HRESULT hr)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_strDetail(std::move(detail)), m_hr(hr)
{
    m_what = message().toUtf8();
}

// With no file name and the detail "reading a string", an early end reads: The file "(unnamed)"
// cannot be processed: it ends too early (reading a string).
QString CArchiveException::message() const
{
    QString why;
    switch (m_cause) {
    case endOfFile:
        why = QStringLiteral("it ends too early");
        break;
    case badIndex:
        why = QStringLiteral("it refers to an object or class that is not there");
        break;
    case badClass:
        why = QStringLiteral("it holds an object of an unknown or unexpected class");
        break;
    case badSchema:
        why = QStringLiteral("it holds an object of an unsupported version");
        break;
    case readOnly:
        why = QStringLiteral("it is open for reading only");
        break;
    case writeOnly:
        why = QStringLiteral("it is open for writing only");
        break;
    default:
        why = QStringLiteral("an error occurred");
        break;
    }
    const QString name = m_strFileName.isEmpty() ? QStringLiteral("(unnamed)") : m_strFileName;
    // Both values go into one arg call, so a "%2" inside a file name is not taken for the second
    // insert.
    QString text = QStringLiteral("The file \"%1\" cannot be processed: %2").arg(name, why);
    if (!m_strDetail.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_strDetail);
    return text + QLatin1Char('.');
}

// ---- Run-time classes ------------------------------------------------------------------------

const CRuntimeClass CObject::classCObject{"CObject", int(sizeof(CObject)), 0xFFFFu, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CObject::IsSerializable() const
{
    // Schema 0xFFFF marks a class that cannot be stored; WriteClass refuses it by the same value.
    return GetRuntimeClass()->m_wSchema != 0xFFFFu;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. A null base
    // gives false, which is why the callers test for "no expectation" first.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

// Gives null for a name nobody registered; ReadClass turns that into a badClass error.
const CRuntimeClass* CRuntimeClass::FromName(const char* name)
{
    std::lock_guard g(registryMutex());
    const auto it = creatableClasses().find(name);
    return it == creatableClasses().end() ? nullptr : it->second;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* cls) : m_class(cls)
{
    std::lock_guard g(registryMutex());
    // A later registration under the same name replaces the earlier one.
    creatableClasses()[cls->m_lpszClassName] = cls;
}

CRuntimeClassRegistration::~CRuntimeClassRegistration()
{
    std::lock_guard g(registryMutex());
    auto& classes = creatableClasses();
    // Removes the entry only while it still points to this class. Otherwise the end of an older
    // registration would take away the newer one that replaced it.
    if (auto it = classes.find(m_class->m_lpszClassName); it != classes.end() && it->second == m_class)
        classes.erase(it);
}

// ---- Channels --------------------------------------------------------------------------------

class CArchive::Channel {
public:
    virtual ~Channel() = default;
    // Bytes obtained, or -1 on an error (with hr set).
    virtual qint64 read(char* buffer, qint64 count) = 0;
    // True means that all the bytes were taken; a partial write counts as a failure.
    virtual bool write(const char* buffer, qint64 count) = 0;
    // Bytes from the position to the end (-1 when unknown).
    virtual qint64 remaining() const = 0;
    // Moves the position back by count bytes (to put back what was read ahead).
    virtual bool unread(qint64 count) = 0;
    virtual IStream* stream() const { return nullptr; }
    virtual QString name() const { return {}; }
    HRESULT hr = S_OK;
};

namespace {

class StreamChannel final : public CArchive::Channel {
public:
    // Accepts a null stream, because the archive's constructor reports that case itself after
    // init. Position and size are noted here only as a fallback for remaining(); when the stream
    // cannot tell them, the size stays -1.
    explicit StreamChannel(IStream* s) : m_stream(s)
    {
        ULARGE_INTEGER pos;
        STATSTG st;
        if (s && SUCCEEDED(s->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &pos)) &&
            SUCCEEDED(s->Stat(&st, STATFLAG_DEFAULT))) {
            m_pos = pos.QuadPart;
            m_size = st.cbSize.QuadPart;
            FreeStatName(st);
        }
        // Errors name the compound file and the stream inside it.
        if (s)
            m_name = DescribeStorageElement(s);
    }
    qint64 read(char* buffer, qint64 count) override
    {
        ULONG got = 0;
        // The count is capped at 1 GiB to fit the stream's 32-bit parameter. A short read is fine,
        // as the archive asks again until it gets 0 bytes.
        hr = m_stream->Read(buffer, ULONG(std::min<qint64>(count, 1 << 30)), &got);
        if (FAILED(hr))
            return -1;
        m_pos += got;
        return got;
    }
    bool write(const char* buffer, qint64 count) override
    {
        while (count > 0) {
            const ULONG chunk = ULONG(std::min<qint64>(count, 1 << 30));
            ULONG put = 0;
            hr = m_stream->Write(buffer, chunk, &put);
            if (FAILED(hr))
                return false;
            // A stream may report success and still take fewer bytes. That is treated as a full
            // medium, so a cut-off record is not mistaken for a good one.
            if (put != chunk) {
                hr = STG_E_MEDIUMFULL;
                return false;
            }
            buffer += chunk;
            count -= chunk;
        }
        return true;
    }
    qint64 remaining() const override
    {
        // Asked of the stream itself: whoever holds it (an IStream handed out over the archive)
        // may have moved it since the archive last read.
        ULARGE_INTEGER pos;
        STATSTG st;
        if (SUCCEEDED(m_stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &pos)) &&
            SUCCEEDED(m_stream->Stat(&st, STATFLAG_NONAME)))
            return pos.QuadPart < st.cbSize.QuadPart ? qint64(st.cbSize.QuadPart - pos.QuadPart) : 0;
        // The stream could not be asked, so the figures kept since the constructor must do;
        // without a known size the answer is "unknown".
        if (m_size < 0)
            return -1;
        return m_pos < quint64(m_size) ? qint64(quint64(m_size) - m_pos) : 0;
    }
    bool unread(qint64 count) override
    {
        hr = m_stream->Seek(makeLargeInteger(-count), STREAM_SEEK_CUR, nullptr);
        m_pos -= quint64(count);
        return SUCCEEDED(hr);
    }
    IStream* stream() const override { return m_stream.get(); }
    QString name() const override { return m_name; }

private:
    ComPtr<IStream> m_stream;
    quint64 m_pos = 0;
    qint64 m_size = -1;
    QString m_name;
};

class BufferChannel final : public CArchive::Channel {
public:
    explicit BufferChannel(QByteArray* b) : m_bytes(b) {}
    qint64 read(char* buffer, qint64 count) override
    {
        // Stops at the end of the array, where 0 bytes tell the archive that the data is used up.
        const qint64 n = std::min<qint64>(count, m_bytes->size() - m_pos);
        std::memcpy(buffer, m_bytes->constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    bool write(const char* buffer, qint64 count) override
    {
        // Writing appends to whatever the array already holds; the read position plays no part in
        // it.
        m_bytes->append(buffer, qsizetype(count));
        return true;
    }
    qint64 remaining() const override { return m_bytes->size() - m_pos; }
    bool unread(qint64 count) override
    {
        m_pos -= count;
        return true;
    }

private:
    QByteArray* m_bytes;
    qint64 m_pos = 0;
};

class DeviceChannel final : public CArchive::Channel {
public:
    explicit DeviceChannel(QIODevice* d) : m_device(d) {}
    qint64 read(char* buffer, qint64 count) override
    {
        const qint64 n = m_device->read(buffer, count);
        if (n < 0)
            hr = STG_E_READFAULT;
        return n;
    }
    bool write(const char* buffer, qint64 count) override
    {
        if (m_device->write(buffer, count) == count)
            return true;
        hr = STG_E_WRITEFAULT;
        return false;
    }
    qint64 remaining() const override
    {
        // A pipe or socket has no known end. The -1 makes CheckCount read ahead instead of
        // comparing with a size.
        if (m_device->isSequential())
            return -1;
        return std::max<qint64>(0, m_device->size() - m_device->pos());
    }
    bool unread(qint64 count) override
    {
        return m_device->isSequential() || m_device->seek(m_device->pos() - count);
    }

private:
    QIODevice* m_device;
};

} // namespace

// ---- Archive ---------------------------------------------------------------------------------

CArchive::CArchive(IStream* stream, unsigned mode, QString fileName, int bufferSize)
{
    m_channel = std::make_unique<StreamChannel>(stream);
    init(mode, fileName.isEmpty() ? m_channel->name() : fileName, bufferSize);
    // The check waits until init has stored the file name, so that the exception can carry it.
    if (!stream)
        ThrowError(CArchiveException::genericException, QStringLiteral("no stream"), E_POINTER);
}

CArchive::CArchive(QByteArray* buffer, unsigned mode, QString fileName)
{
    m_channel = std::make_unique<BufferChannel>(buffer);
    init(mode, std::move(fileName), 4096);
}

CArchive::CArchive(QIODevice* device, unsigned mode, QString fileName)
{
    m_channel = std::make_unique<DeviceChannel>(device);
    init(mode, std::move(fileName), 4096);
}

void CArchive::init(unsigned mode, QString fileName, int bufferSize)
{
    m_loading = (mode & load) != 0;
    m_noFlushOnDelete = (mode & bNoFlushOnDelete) != 0;
    m_fileName = std::move(fileName);
    // At least 512 bytes, whatever the caller asks for, so the buffer is never empty.
    m_buffer.resize(std::max(bufferSize, 512));
    // Occupying index 0 makes the first class read index 1 and its first object index 2, and
    // leaves 0 to mean null.
    m_loadArray.emplace_back(); // index 0: the null object
}

CArchive::~CArchive()
{
    if (m_closed)
        return;
    // A destructor must not let the exception out, so a write error at this point is swallowed.
    try {
        if (m_noFlushOnDelete)
            Abort();
        else
            Close();
    } catch (const CArchiveException&) {
        m_closed = true;
    }
}

IStream* CArchive::GetStream() const
{
    return m_channel->stream();
}

void CArchive::ThrowError(CArchiveException::Cause cause, const QString& detail, HRESULT hr) const
{
    throw CArchiveException(cause, m_fileName, detail, hr);
}

void CArchive::Flush()
{
    if (m_closed)
        return;
    if (m_loading) {
        // Hands back what was read ahead, so the source stands right behind the last byte consumed
        // and another reader can go on from there. With 4096 bytes buffered and 100 used, it moves
        // back by 3996.
        const qsizetype unread = m_lim - m_cur;
        if (unread > 0 && !m_channel->unread(unread))
            ThrowError(CArchiveException::genericException, QStringLiteral("the position cannot be restored"),
                       m_channel->hr);
        m_cur = m_lim = 0;
        return;
    }
    if (m_cur > 0) {
        const qsizetype n = m_cur;
        // Cleared before the write: if that fails, a later Flush or the destructor does not send
        // the same bytes again.
        m_cur = 0;
        if (!m_channel->write(m_buffer.constData(), n))
            ThrowError(CArchiveException::genericException, QStringLiteral("write error"), m_channel->hr);
    }
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // If this throws, the archive stays open, and the destructor will call Close once more.
    Flush();
    m_closed = true;
}

void CArchive::Abort()
{
    // Drops bytes not yet written and, when loading, leaves the source where the read-ahead put
    // it.
    m_closed = true;
}

void CArchive::fill()
{
    // Discards the buffer's content, so it may be called only when all of it has been used. At the
    // end of the source both marks stay 0.
    m_cur = m_lim = 0;
    const qint64 n = m_channel->read(m_buffer.data(), m_buffer.size());
    if (n < 0)
        ThrowError(CArchiveException::genericException, QStringLiteral("read error"), m_channel->hr);
    m_lim = qsizetype(n);
}

// Gives fewer bytes than asked for only when the source ends. Callers that need them all use
// ReadExactly.
unsigned CArchive::Read(void* buffer, unsigned count)
{
    if (!m_loading)
        ThrowError(CArchiveException::writeOnly, {});
    if (m_closed)
        ThrowError(CArchiveException::genericException, QStringLiteral("the archive is closed"));
    auto* out = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        if (m_cur == m_lim) {
            // Large reads go straight to the caller's memory.
            if (count - done >= unsigned(m_buffer.size())) {
                // Taken only while the buffer is empty, so the bytes still arrive in order.
                const qint64 n = m_channel->read(out + done, count - done);
                if (n < 0)
                    ThrowError(CArchiveException::genericException, QStringLiteral("read error"),
                               m_channel->hr);
                if (n == 0)
                    break;
                done += unsigned(n);
                continue;
            }
            fill();
            if (m_lim == 0)
                break;
        }
        const unsigned n = unsigned(std::min<qsizetype>(m_lim - m_cur, count - done));
        std::memcpy(out + done, m_buffer.constData() + m_cur, n);
        m_cur += n;
        done += n;
    }
    return done;
}

void CArchive::ReadExactly(void* buffer, quint64 count, const char* what)
{
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        // Read counts in unsigned, so longer requests are split into pieces of at most 1 GiB.
        const unsigned chunk = unsigned(std::min<quint64>(count, 1u << 30));
        const unsigned got = Read(out, chunk);
        if (got != chunk)
            ThrowError(CArchiveException::endOfFile, QStringLiteral("reading %1").arg(QLatin1String(what)));
        out += chunk;
        count -= chunk;
    }
}

void CArchive::Write(const void* buffer, unsigned count)
{
    if (m_loading)
        ThrowError(CArchiveException::readOnly, {});
    if (m_closed)
        ThrowError(CArchiveException::genericException, QStringLiteral("the archive is closed"));
    const auto* in = static_cast<const char*>(buffer);
    if (count >= unsigned(m_buffer.size())) {
        // Earlier small writes must reach the channel before this large one, which bypasses the
        // buffer.
        Flush();
        if (!m_channel->write(in, count))
            ThrowError(CArchiveException::genericException, QStringLiteral("write error"), m_channel->hr);
        return;
    }
    while (count > 0) {
        if (m_cur == m_buffer.size())
            Flush();
        const unsigned n = unsigned(std::min<qsizetype>(m_buffer.size() - m_cur, count));
        std::memcpy(m_buffer.data() + m_cur, in, n);
        m_cur += n;
        in += n;
        count -= n;
    }
}

quint64 CArchive::BytesLeft() const
{
    // What the channel has left does not include bytes already read ahead, so the two are added.
    // An unknown rest gives the largest number.
    const qint64 rest = m_channel->remaining();
    if (rest < 0)
        return std::numeric_limits<quint64>::max();
    return quint64(m_lim - m_cur) + quint64(rest);
}

void CArchive::throwTooLong(quint64 count, quint64 left, const char* what) const
{
    ThrowError(
        CArchiveException::endOfFile,
        QStringLiteral("%1 of %2 exceeds the %3 bytes left").arg(QLatin1String(what)).arg(count).arg(left));
}

// Called before memory is reserved for a count taken from the data, so that a damaged count fails
// here and not in a huge allocation.
void CArchive::CheckCount(quint64 count, quint64 elementSize, const char* what)
{
    if (elementSize == 0)
        elementSize = 1;
    quint64 held = quint64(m_lim - m_cur);
    const qint64 rest = m_channel->remaining();
    if (rest >= 0) {
        const quint64 left = held + quint64(rest);
        // Dividing avoids the overflow that count * elementSize could have. With 10 bytes left and
        // elements of 4, the limit is 2, so a count of 3 is refused.
        if (count > left / elementSize)
            throwTooLong(count, left, what);
        return;
    }
    // A sequential source: read ahead until the bytes are held or the source ends.
    constexpr quint64 kMaxHeld = quint64(std::numeric_limits<qsizetype>::max() / 2);
    if (count > kMaxHeld / elementSize)
        throwTooLong(count, held, what);
    const quint64 need = count * elementSize;
    if (held >= need)
        return;
    if (m_cur > 0) {
        // Moves the unread bytes to the front to make room behind them; source and target may
        // overlap, hence memmove.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_cur, size_t(held));
        m_cur = 0;
        m_lim = qsizetype(held);
    }
    while (held < need) {
        // Grows by doubling and only when the buffer is full of data that really arrived, so a
        // false count cannot claim much more memory than the source delivers.
        if (m_lim == m_buffer.size())
            m_buffer.resize(qsizetype(std::min<quint64>(need, quint64(m_buffer.size()) * 2)));
        const qint64 n = m_channel->read(m_buffer.data() + m_lim, m_buffer.size() - m_lim);
        if (n < 0)
            ThrowError(CArchiveException::genericException, QStringLiteral("read error"), m_channel->hr);
        if (n == 0)
            throwTooLong(count, held, what);
        m_lim += qsizetype(n);
        held += quint64(n);
    }
}

quint32 CArchive::ReadCount(quint64 minElementSize)
{
    quint16 w;
    *this >> w;
    quint32 count = w;
    // 0xFFFF is the mark for a 32-bit count behind it. 70000 is stored as 0xFFFF and then
    // 0x00011170.
    if (w == 0xFFFF) {
        *this >> count;
    }
    CheckCount(count, minElementSize);
    return count;
}

void CArchive::WriteCount(quint32 count)
{
    // 65535 itself has to take the long form, as its 16-bit value is the mark.
    if (count < 0xFFFF) {
        *this << quint16(count);
    } else {
        *this << quint16(0xFFFF) << count;
    }
}

// ---- Strings -----------------------------------------------------------------------------------

void CArchive::WriteStringLength(quint64 length)
{
    // Each size is tried in turn, and its highest value says "a wider one follows": 300 becomes
    // 0xFF and a 16-bit 300. The 16-bit step stops below 0xFFFE because that value marks a wide
    // string, so 65534 already uses 32 bits.
    if (length < 255) {
        *this << quint8(length);
    } else if (length < 0xFFFE) {
        *this << quint8(0xFF) << quint16(length);
    } else if (length < 0xFFFFFFFFull) {
        *this << quint8(0xFF) << quint16(0xFFFF) << quint32(length);
    } else {
        *this << quint8(0xFF) << quint16(0xFFFF) << quint32(0xFFFFFFFF) << quint64(length);
    }
}

quint64 CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    quint8 b;
    *this >> b;
    if (b < 0xFF)
        return b;
    quint16 w;
    *this >> w;
    // After the wide mark the length starts again at its 8-bit step, and it counts UTF-16 units,
    // not bytes.
    if (w == 0xFFFE) {
        wide = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFF)
        return w;
    quint32 d;
    *this >> d;
    if (d < 0xFFFFFFFFu)
        return d;
    quint64 q;
    *this >> q;
    return q;
}

void CArchive::WriteStringBytes(const QByteArray& bytes)
{
    WriteStringLength(quint64(bytes.size()));
    Write(bytes.constData(), unsigned(bytes.size()));
}

QByteArray CArchive::ReadStringBytes()
{
    bool wide = false;
    const quint64 length = ReadStringLength(wide);
    // The length is checked before the string is allocated; for the wide form each unit takes two
    // bytes.
    CheckCount(length, wide ? 2 : 1, "a string length");
    if (wide) {
        QString text(qsizetype(length), Qt::Uninitialized);
        ReadExactly(text.data(), length * 2, "a string");
        // The units are stored little-endian and are converted in place to the machine's order.
        for (QChar& c : text)
            c = QChar(qFromLittleEndian<quint16>(&c));
        return text.toUtf8();
    }
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    ReadExactly(bytes.data(), length, "a string");
    return bytes;
}

CArchive& CArchive::operator<<(const QString& text)
{
    // UTF-8 cannot hold a lone surrogate: such a text keeps its UTF-16 units in the wide form,
    // which every reader of the string form accepts.
    if (text.isValidUtf16())
        WriteStringBytes(text.toUtf8());
    else
        WriteWideString(text);
    return *this;
}

void CArchive::WriteWideString(const QString& text)
{
    *this << quint8(0xFF) << quint16(0xFFFE);
    // A text of a single lone surrogate is stored as 0xFF, 0xFFFE, the length 1 and two bytes.
    WriteStringLength(quint64(text.size()));
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), units.data());
    Write(units.constData(), unsigned(units.size()));
}

CArchive& CArchive::operator>>(QString& text)
{
    bool wide = false;
    const quint64 length = ReadStringLength(wide);
    CheckCount(length, wide ? 2 : 1, "a string length");
    if (wide) {
        QString s(qsizetype(length), Qt::Uninitialized);
        ReadExactly(s.data(), length * 2, "a string");
        for (QChar& c : s)
            c = QChar(qFromLittleEndian<quint16>(&c));
        // The caller's text is replaced only after everything was read, so it keeps its old value
        // when an exception is thrown.
        text = std::move(s);
        return *this;
    }
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    ReadExactly(bytes.data(), length, "a string");
    text = decode8(bytes);
    return *this;
}

void CArchive::SetDefaultLegacyCodePage(int codePage)
{
    Platform::setLegacyCodePage(codePage);
}

int CArchive::DefaultLegacyCodePage()
{
    return Platform::legacyCodePage();
}

QString CArchive::decode8(const QByteArray& bytes)
{
    // A leading U+FEFF is part of the text, not a mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // UTF-8 is tried first, and only bytes that are not valid UTF-8 are taken as legacy text. A
    // lone byte 0xE9, for example, fails here and goes to the code page.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Fixed for this archive at the first legacy string, so a later change of the default does not
    // split one file between two code pages.
    if (m_legacyCodePage == 0)
        m_legacyCodePage = DefaultLegacyCodePage();
    return Platform::decodeCodePage(bytes, m_legacyCodePage);
}

// ---- Objects -----------------------------------------------------------------------------------

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    if (!cls || cls->m_wSchema == 0xFFFFu)
        ThrowError(CArchiveException::badClass,
                   QStringLiteral("class %1 is not serialisable")
                       .arg(QLatin1String(cls ? cls->m_lpszClassName : "(null)")));
    if (const auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
        // Index 1 gives the tag 0x8001. From 0x7FFF on the long form is needed, since that index
        // would give 0xFFFF, the mark of a new class.
        if (it->second < kBigObjectTag)
            *this << quint16(kClassTag | it->second);
        else
            *this << kBigObjectTag << quint32(kBigClassTag | it->second);
        return;
    }
    const qsizetype length = qsizetype(std::strlen(cls->m_lpszClassName));
    if (length > kMaxClassNameLength)
        ThrowError(CArchiveException::badClass, QStringLiteral("class name longer than 63 characters"));
    *this << kNewClassTag << quint16(cls->m_wSchema & 0xFFFFu) << quint16(length);
    Write(cls->m_lpszClassName, unsigned(length));
    if (m_mapCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, QStringLiteral("too many objects"));
    // Classes and objects share this map and one numbering. The index is given right after the
    // name is written, at the point where ReadClass adds its own entry.
    m_storeMap[cls] = m_mapCount++;
}

void CArchive::WriteObject(const CObject* object)
{
    if (!object) {
        *this << kNullTag;
        return;
    }
    // Objects are recognised by address, so they must stay alive until storing is done; another
    // object at a reused address would be written as a reference to the first.
    if (const auto it = m_storeMap.find(object); it != m_storeMap.end()) {
        if (it->second < kBigObjectTag)
            *this << quint16(it->second);
        else
            *this << kBigObjectTag << it->second;
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (m_mapCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, QStringLiteral("too many objects"));
    // Entered before Serialize, so that an object reaching itself again through its members is
    // written as an index and the recursion ends.
    m_storeMap[object] = m_mapCount++;
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, unsigned* schema, quint32* objectTag)
{
    if (!m_loading)
        ThrowError(CArchiveException::writeOnly, {});
    quint16 tag;
    *this >> tag;
    quint32 obTag;
    if (tag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (quint32(tag & kClassTag) << 16) | (tag & ~kClassTag);
    // No class follows: the tag is null or refers to an object. The null result with the index in
    // objectTag lets ReadObject tell which.
    if (!(obTag & kBigClassTag)) {
        if (objectTag)
            *objectTag = obTag;
        return nullptr;
    }
    const CRuntimeClass* cls = nullptr;
    unsigned fileSchema = 0;
    if (tag == kNewClassTag) {
        quint16 wSchema, length;
        *this >> wSchema >> length;
        if (length > kMaxClassNameLength)
            ThrowError(CArchiveException::badClass,
                       QStringLiteral("class name of %1 characters (at most 63)").arg(length));
        CheckCount(length, 1, "a class name");
        // Zeroed and one byte longer than the limit, so the name is terminated at any accepted
        // length.
        char name[kMaxClassNameLength + 1] = {};
        ReadExactly(name, length, "a class name");
        cls = CRuntimeClass::FromName(name);
        if (!cls)
            ThrowError(CArchiveException::badClass,
                       QStringLiteral("unknown class \"%1\"").arg(QString::fromLatin1(name, length)));
        // A class with VERSIONABLE_SCHEMA accepts any stored version and can ask for it with
        // GetObjectSchema; others must match exactly.
        if (!(cls->m_wSchema & VERSIONABLE_SCHEMA) && (cls->m_wSchema & 0xFFFFu) != wSchema)
            ThrowError(
                CArchiveException::badSchema,
                QStringLiteral("class %1 schema %2").arg(QLatin1String(cls->m_lpszClassName)).arg(wSchema));
        fileSchema = wSchema;
        if (m_loadArray.size() >= kMaxMapCount)
            ThrowError(CArchiveException::badIndex, QStringLiteral("too many objects"));
        m_loadArray.push_back({cls, fileSchema, nullptr});
    } else {
        const quint32 index = obTag & ~kBigClassTag;
        // Object entries have no class pointer, so a class tag that names an object's index is
        // refused here, as are 0 and indexes not yet given.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].cls)
            ThrowError(CArchiveException::badIndex, QStringLiteral("class index %1").arg(index));
        cls = m_loadArray[index].cls;
        fileSchema = m_loadArray[index].schema;
    }
    if (expected && !cls->IsDerivedFrom(expected))
        ThrowError(CArchiveException::badClass,
                   QStringLiteral("class %1 where %2 was expected")
                       .arg(QLatin1String(cls->m_lpszClassName), QLatin1String(expected->m_lpszClassName)));
    if (schema)
        *schema = fileSchema;
    if (objectTag)
        *objectTag = obTag;
    return cls;
}

void CArchive::SerializeClass(const CRuntimeClass* cls)
{
    if (IsStoring())
        WriteClass(cls);
    else
        ReadClass(cls);
}

// A new object passes to the caller, but a repeated reference returns the same pointer again, so
// the caller must not delete it once per reference.
CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    unsigned schema = 0;
    quint32 obTag = 0;
    const CRuntimeClass* cls = ReadClass(expected, &schema, &obTag);
    if (!cls) {
        if (obTag == 0)
            return nullptr;
        if (obTag >= m_loadArray.size() || !m_loadArray[obTag].object)
            ThrowError(CArchiveException::badIndex, QStringLiteral("object index %1").arg(obTag));
        CObject* object = m_loadArray[obTag].object;
        if (expected && !object->IsKindOf(expected))
            ThrowError(CArchiveException::badClass,
                       QStringLiteral("object of class %1 where %2 was expected")
                           .arg(QLatin1String(object->GetRuntimeClass()->m_lpszClassName),
                                QLatin1String(expected->m_lpszClassName)));
        return object;
    }
    if (m_readDepth >= kMaxObjectDepth)
        ThrowError(CArchiveException::badIndex, QStringLiteral("objects nested too deeply"));
    CObject* object = cls->CreateObject();
    if (!object)
        ThrowError(CArchiveException::badClass,
                   QStringLiteral("class %1 cannot be created").arg(QLatin1String(cls->m_lpszClassName)));
    if (m_loadArray.size() >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, QStringLiteral("too many objects"));
    const size_t loadIndex = m_loadArray.size();
    // Entered before Serialize, as when storing, so the indexes agree and members can refer back
    // to their owner. The index is kept rather than a reference, since nested objects make the
    // vector grow and move.
    m_loadArray.push_back({nullptr, 0, object});
    const unsigned savedSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_readDepth;
    // Restores depth and schema on both ways out, so an outer object still finds its own schema
    // after a nested one was read.
    struct Restore {
        CArchive* ar;
        unsigned schema;
        ~Restore()
        {
            --ar->m_readDepth;
            ar->m_objectSchema = schema;
        }
    } restore{this, savedSchema};
    try {
        object->Serialize(*this);
    } catch (...) {
        // A record that cannot be read leaves nothing behind: the caller never received it.
        m_loadArray[loadIndex].object = nullptr;
        delete object;
        throw;
    }
    return object;
}

unsigned CArchive::GetObjectSchema()
{
    const unsigned s = m_objectSchema;
    // The schema can be fetched once per object; a second call gives unsigned(-1).
    m_objectSchema = unsigned(-1);
    return s;
}
