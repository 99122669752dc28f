/*
 * Saves an instrument's type name, slit width and driver settings as streams of one storage, and
 * applies the driver settings again to an instrument of the same family. The file variants wrap
 * the storage variants: saving builds the compound file in memory and then writes it out in one
 * go, and loading opens the file as a storage. Each save clears the omission text first and sets
 * it at the stream that stops it. The instrument is held as a plain pointer, so it must outlive
 * its use here or be replaced through SetInstrument.
 */
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/TevBasePropertySheet.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace Photometric {

namespace {

constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kReadMode = STGM_SHARE_EXCLUSIVE | STGM_READ;
constexpr int kNameBufferSize = 257; // the longest name a driver gives, with its terminator
const QString kTypeStream = QStringLiteral("Instrument Type");
const QString kSlitStream = QStringLiteral("Photometer Slit Width");
// The settings stream's own size bound: a driver keeps a few hundred bytes.
constexpr quint64 kMaxTypeStreamBytes = 64 * 1024;

bool readName(Spectrum::CInstrument* instrument, QString& name)
{
    char buffer[kNameBufferSize] = {};
    if (FAILED(instrument->GetName(buffer, kNameBufferSize)))
        return false;
    name = QString::fromLocal8Bit(buffer);
    return true;
}

// Writes the archive values into a new stream of the storage; false when it cannot be made or
// written.
template <class Values> bool writeStream(IStorage* storage, const QString& name, Values values)
{
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(name), kCreateMode, 0, 0, stream.put())) || !stream)
        return false;
    try {
        CArchive ar(stream.get(), CArchive::store);
        values(ar);
        // Close stays inside the try, so an archive exception while finishing the stream also
        // makes the result false.
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

// The driver's settings as they are, to be put back after a failed load.
QByteArray currentSettings(Spectrum::CInstrument* instrument)
{
    // An empty result means that no copy could be taken; restoreSettings then leaves the driver
    // alone.
    ComPtr<IStream> stream;
    QByteArray bytes;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        FAILED(instrument->SaveToStream(stream.get())) || FAILED(GetHGlobalFromStream(stream.get(), &bytes)))
        return {};
    return bytes;
}

void restoreSettings(Spectrum::CInstrument* instrument, const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    if (!bytes.isEmpty() && SUCCEEDED(CreateStreamOnHGlobal(&bytes, TRUE, stream.put())))
        instrument->LoadFromStream(stream.get());
}

} // namespace

// Cuts out the part in parentheses if there is one, then reads the decimal number at its start. "L
// (1.5 nm)" is cut to "1.5 nm" and gives 1.5 with the flag TRUE; "0.7 nm" gives 0.7 with the flag
// FALSE.
float CInstrumentSettingsFile::ParseSlitWidth(const QString& text, BOOL& parenthesised)
{
    QString number = text;
    parenthesised = FALSE;
    if (const qsizetype open = text.indexOf(u'('); open >= 0) {
        parenthesised = TRUE;
        const qsizetype close = text.indexOf(u')', open + 1);
        // Without a closing parenthesis the length is -1, which makes mid take everything after
        // the opening one.
        number = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    // The leading decimal number, read the same way under any locale.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = leading.match(number);
    if (!match.hasMatch())
        return 0.0f;
    bool ok = false;
    // The match may include leading blanks, hence the trim. The byte array conversion uses the C
    // locale, so the point is the decimal separator everywhere.
    const double value = match.captured(0).trimmed().toLatin1().toDouble(&ok);
    return ok ? float(value) : 0.0f;
}

QString CInstrumentSettingsFile::ConfigFilePath()
{
    return TEVGetContainerPath() + QStringLiteral("photometric.cfg");
}

int CInstrumentSettingsFile::SaveInstrumentSettings(IStorage* storage, const QString& typeName)
{
    m_strOmission.clear();
    if (!m_pInstrument)
        return NoInstrument;
    QString type = typeName;
    // The driver is asked for its name only when the caller gave none.
    if (type.isEmpty() && !readName(m_pInstrument, type))
        return NoInstrument;
    if (!storage)
        return Failed;
    // The type goes in first, so a later failure leaves a storage that names its instrument but
    // lacks one or both of the other streams.
    if (!writeStream(storage, kTypeStream, [&](CArchive& ar) { ar << type; })) {
        m_strOmission = kTypeStream;
        return Failed;
    }
    QString slit;
    m_pInstrument->GetSlitWidthText(slit);
    if (slit.isEmpty()) {
        m_strOmission = QStringLiteral("%1, %2: the instrument tells no slit width")
                            .arg(kSlitStream, Spectrum::CInstrument::SettingsStreamName);
        return Failed;
    }
    BOOL parenthesised = FALSE;
    const float width = ParseSlitWidth(slit, parenthesised);
    if (!writeStream(storage, kSlitStream, [&](CArchive& ar) { ar << qint32(parenthesised) << width; })) {
        m_strOmission = kSlitStream;
        return Failed;
    }
    if (FAILED(m_pInstrument->SaveSettingsToStorage(storage))) {
        m_strOmission = Spectrum::CInstrument::SettingsStreamName;
        return Failed;
    }
    return Success;
}

int CInstrumentSettingsFile::LoadInstrumentSettings(IStorage* storage)
{
    QString name;
    if (!m_pInstrument || !readName(m_pInstrument, name))
        return NoInstrument;
    if (!storage)
        return Failed;
    QString stored;
    QByteArray bytes;
    // The size limit of 65536 bytes applies before the type name is parsed.
    if (FAILED(ReadWholeStream(storage, kTypeStream, kMaxTypeStreamBytes, &bytes)))
        return Failed;
    try {
        CArchive ar(&bytes, CArchive::load);
        ar >> stored;
    } catch (const CArchiveException&) {
        return Failed;
    }
    // The family is compared before the driver is given anything, so a mismatch leaves the
    // instrument as it was. The slit width stream is not consulted when loading.
    if (!Spectrum::SameInstrumentFamily(stored, name))
        return OtherInstrument;
    // The copy has to be taken before the load, because a driver that fails midway may already
    // have changed some of its settings.
    const QByteArray previous = currentSettings(m_pInstrument);
    if (SUCCEEDED(m_pInstrument->LoadSettingsFromStorage(storage)))
        return Success;
    restoreSettings(m_pInstrument, previous);
    return Failed;
}

int CInstrumentSettingsFile::SaveInstrumentSettingsFile(const QString& path)
{
    m_strOmission.clear();
    if (!m_pInstrument)
        return NoInstrument;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kCreateMode, 0, root.put())))
        return Failed;
    // The empty type name makes the save use the instrument's own name. Its result is passed on,
    // so NoInstrument stays distinct from Failed.
    const int result = SaveInstrumentSettings(root.get(), QString());
    if (result != Success)
        return result;
    QByteArray data;
    // The storage is committed and then released before the bytes underneath it are taken, so the
    // copy holds the complete compound file.
    if (FAILED(root->Commit(STGC_DEFAULT)))
        return Failed;
    root.reset();
    if (FAILED(GetHGlobalFromILockBytes(bytes.get(), &data)))
        return Failed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failed;
    Platform::makeFilePrivate(file, path);
    // QSaveFile replaces the target only in commit. A short write returns before that, and the
    // temporary file is dropped with the object.
    if (file.write(data) != data.size() || !file.commit())
        return Failed;
    return Success;
}

int CInstrumentSettingsFile::LoadInstrumentSettingsFile(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())) || !root)
        return Failed;
    return LoadInstrumentSettings(root.get());
}

} // namespace Photometric
