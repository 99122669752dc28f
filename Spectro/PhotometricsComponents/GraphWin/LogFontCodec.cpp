/*
 * Packs a LogFont into one fixed-size binary block, unpacks it again, and keeps the label colour,
 * point size and font as separate values under one registry key. Reading starts from built-in
 * defaults and passes each of them as the fallback of its own value, so a missing key still gives
 * a complete result. The writers create the key when needed and store the font in the same layout
 * the reader expects, so encoder and decoder must change together.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LogFontCodec.h"

#include "Platform/CodePage/CodePage.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphWinShared.h"
#include "Spectro/PhotometricsComponents/GraphWin/RegValueFunctions.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include <QStringDecoder>

#include <cstring>

namespace GraphWin {

namespace {

const char kColorValue[] = "DefaultLabelColor";
const char kPointSizeValue[] = "DefaultLabelPointSize";
const char kFontValue[] = "DefaultLabelFont";

// The detour through an unsigned value gives negative heights a defined shift: -13 becomes
// 0xFFFFFFF3 and is stored as F3 FF FF FF.
void putLong(QByteArray& out, LONG v)
{
    const auto u = quint32(v);
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

// Does no bounds check, so the caller must have made sure that four bytes exist from at onwards.
// The uchar cast stops a byte such as 0xF3 from being sign-extended over the higher bytes.
LONG getLong(const QByteArray& in, int at)
{
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(uchar(in[at + i])) << (8 * i);
    return LONG(qint32(u));
}

} // namespace

QByteArray EncodeLogFont(const LogFont& lf)
{
    QByteArray out;
    out.reserve(kLogFontBytes);
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
        putLong(out, v);
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        out.append(char(b));
    // The name goes through a second LogFont, so the stored bytes are those SetFaceName writes and
    // not whatever follows the name in lf. The field has to be 32 bytes long: 5 * 4 + 8 + 32 = 60.
    LogFont named;
    SetFaceName(named, FaceNameOf(lf));
    out.append(named.lfFaceName, sizeof named.lfFaceName);
    return out;
}

bool DecodeLogFont(const QByteArray& in, LogFont* lf)
{
    if (!lf || in.size() != kLogFontBytes)
        return false;
    LogFont r;
    r.lfHeight = getLong(in, 0);
    r.lfWidth = getLong(in, 4);
    r.lfEscapement = getLong(in, 8);
    r.lfOrientation = getLong(in, 12);
    r.lfWeight = getLong(in, 16);
    BYTE* bytes[] = {&r.lfItalic,       &r.lfUnderline,     &r.lfStrikeOut, &r.lfCharSet,
                     &r.lfOutPrecision, &r.lfClipPrecision, &r.lfQuality,   &r.lfPitchAndFamily};
    for (int i = 0; i < 8; ++i)
        *bytes[i] = BYTE(in[20 + i]);
    const QByteArray face = in.mid(28, 32);
    // A name that fills all 32 bytes has no terminator; strnlen then stops at the field's end.
    const QByteArray name = face.left(qsizetype(strnlen(face.constData(), size_t(face.size()))));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily, so the QString must be built here, before hasError() is asked
    // below.
    const QString decoded = utf8.decode(name);
    SetFaceName(r, utf8.hasError() ? Platform::decodeCodePage(name, Platform::legacyCodePage()) : decoded);
    *lf = r;
    return true;
}

LabelDefaults ReadLabelDefaults()
{
    LabelDefaults d;
    SetFaceName(d.logFont, graphString(IDS_GRAPH_LABEL_FACE));
    d.logFont.lfHeight = d.pointSize;
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(kGraphKey), key) != ERROR_SUCCESS)
        return d;
    DWORD color = d.color, size = DWORD(d.pointSize);
    RegReadDwordValue(key, nullptr, kColorValue, &color, color);
    RegReadDwordValue(key, nullptr, kPointSizeValue, &size, size);
    d.color = color;
    // Zero, and values from 0x80000000 up that turn negative as int, keep the default size.
    if (int(size) > 0)
        d.pointSize = int(size);
    const QByteArray fallback = EncodeLogFont(d.logFont);
    QByteArray stored(kLogFontBytes, '\0');
    RegReadBinaryValue(key, nullptr, kFontValue, reinterpret_cast<BYTE*>(stored.data()),
                       reinterpret_cast<const BYTE*>(fallback.constData()), kLogFontBytes);
    DecodeLogFont(stored, &d.logFont);
    return d;
}

bool WriteDefaultLabelColor(COLORREF color)
{
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().create(QString::fromLatin1(kGraphKey), key) != ERROR_SUCCESS)
        return false;
    return RegWriteDwordValue(key, nullptr, kColorValue, color);
}

bool WriteDefaultLabelFont(const LogFont& logFont, int pointSize)
{
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().create(QString::fromLatin1(kGraphKey), key) != ERROR_SUCCESS)
        return false;
    const QByteArray bytes = EncodeLogFont(logFont);
    // The size goes first and the font only if that succeeded, so false does not mean that nothing
    // was changed.
    return RegWriteDwordValue(key, nullptr, kPointSizeValue, DWORD(pointSize)) &&
           RegWriteBinaryValue(key, nullptr, kFontValue, reinterpret_cast<const BYTE*>(bytes.constData()),
                               kLogFontBytes);
}

} // namespace GraphWin
