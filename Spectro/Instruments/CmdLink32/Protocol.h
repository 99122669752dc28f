// The framed ASCII protocol of the serial-generation instruments, as bytes: control characters,
// check characters, block and reply layouts, value encodings, and the firmware constants that
// both cmdlink32 and the instrument simulator must agree on. Nothing here does I/O, so every
// rule is tested with byte vectors.
//
// One exchange on the wire: host ENQ, instrument ACK, host block (command character, parameter
// text, check character, NUL), instrument ACK (NAK: send again), then the instrument's answer:
// ENQ, host ACK, reply block (lead byte, payload, check character, NUL), host ACK (NAK on a bad
// check character), EOT, host ACK. A command without data ends with the instrument's bare EOT,
// a refused one with its ESC. Multi-block replies (spectra, time courses, baselines) send their
// further blocks directly, without ENQ, each answered by ACK, NAK or ESC (stop), and end with EOT.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace CmdLink32::Protocol {

inline constexpr char NUL = 0x00;
inline constexpr char EOT = 0x04;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;
inline constexpr char ESC = 0x1B;

// Firmware constants ------------------------------------------------------------------------

// The identification text of the greeting ("A" + text); the instrument echoes it as its reply.
inline constexpr std::string_view IdentificationText = "ORVEXA-UV/SERIAL";
static_assert(IdentificationText.size() == 16);

// Lead byte of every reply block. The host neither checks nor returns it. A byte of 0x40 or more
// keeps its meaning under a flipped low bit: it can never turn into a control character.
inline constexpr char ReplyLead = 'R';

// Frames sent by the host carry at most this many characters before the check character.
inline constexpr int MaxFrameText = 32;

// Photometric values: 24-bit two's complement in hexadecimal, in units of 1/65536.
inline constexpr double PhotometricUnit = 1.0 / 65536.0;
// Lamp used time: the reply counts units of 7.5 minutes.
inline constexpr double LampTimeUnitMinutes = 7.5;

// Sampling intervals of a spectrum run by sampling code 1..6, in nanometres.
inline constexpr double SamplingIntervalNm[7] = {0.0, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0};

// The range a fine baseline ("@") covers, in tenths of a nanometre, from the top down.
inline constexpr int FineBaselineStartTenths = 11000;
inline constexpr int FineBaselineEndTenths = 1900;

// Sampling intervals in hundredths of a nanometre, so that point counts are exact integers.
inline constexpr int SamplingIntervalHundredths[7] = {0, 5, 10, 20, 50, 100, 200};

// Points a spectrum run "L" sends from wl1 to wl2 (tenths of a nanometre, either direction), both
// ends included when the range is a whole number of intervals; 0 for parameters it refuses.
inline long spectrumPointCount(int wl1, int wl2, int samplingCode)
{
    if (samplingCode < 1 || samplingCode > 6 || wl1 <= 0 || wl2 <= 0)
        return 0;
    const long span = long(wl1 > wl2 ? wl1 - wl2 : wl2 - wl1) * 10;
    return span / SamplingIntervalHundredths[samplingCode] + 1;
}

// Framing -----------------------------------------------------------------------------------

// (8-bit sum of the bytes AND 0x3F) OR 0x40: always 0x40..0x7F.
inline char checkCharacter(std::string_view bytes)
{
    std::uint8_t sum = 0;
    for (char c : bytes)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return char((sum & 0x3F) | 0x40);
}

// A block on the wire: the text, its check character and NUL.
inline std::string frameBlock(std::string_view text)
{
    std::string block(text);
    block += checkCharacter(text);
    block += NUL;
    return block;
}

// True when the last byte of a received block (NUL removed) is the check character of the rest.
inline bool blockCheckOk(std::string_view blockWithoutNul)
{
    if (blockWithoutNul.empty())
        return false;
    const auto body = blockWithoutNul.substr(0, blockWithoutNul.size() - 1);
    return checkCharacter(body) == blockWithoutNul.back();
}

// A reply block on the wire: lead byte, payload, check character, NUL.
inline std::string replyBlock(std::string_view payload)
{
    std::string text(1, ReplyLead);
    text += payload;
    return frameBlock(text);
}

// The protocol is 7-bit ASCII: a byte with bit 7 set never belongs to a block. It is what the
// port delivers in place of a byte received with a parity or framing error (ErrorChar below), or
// noise; either way the block that holds it is bad.
inline constexpr char LineErrorChar = char(0xFF);
inline bool isLineError(char c)
{
    return (std::uint8_t(c) & 0x80) != 0;
}

// Reply formats ---------------------------------------------------------------------------------
//
// Every reply payload is checked against its format before the block is acknowledged; a payload
// that does not match is a bad block (NAK, received again), never a value. The 6-bit check
// character cannot see a flipped bit 6 or 7, which turns a digit into something else: these
// formats catch that.

struct ReplyFormat {
    enum Kind : std::uint8_t {
        Text,      // printable characters (the greeting's echo)
        Hex,       // hexadecimal digits, either case
        Decimal,   // decimal digits
        Character, // one printable character, whose meaning the command checks (code 10)
    };
    Kind kind = Text;
    std::uint8_t minLength = 1;
    std::uint8_t maxLength = 255;

    bool accepts(std::string_view payload) const
    {
        if (payload.size() < minLength || payload.size() > maxLength)
            return false;
        for (char c : payload) {
            const auto u = std::uint8_t(c);
            bool ok = false;
            switch (kind) {
            case Text:
                ok = u >= 0x20 && u <= 0x7E;
                break;
            case Character:
                ok = u > 0x20 && u <= 0x7E;
                break;
            case Decimal:
                ok = c >= '0' && c <= '9';
                break;
            case Hex:
                ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }
};

// Photometric values: exactly six hexadecimal digits.
inline constexpr ReplyFormat PhotometricReply{ReplyFormat::Hex, 6, 6};
// Wavelength and status words: exactly four hexadecimal digits.
inline constexpr ReplyFormat WordReply{ReplyFormat::Hex, 4, 4};
// Settings, counts and lamp times: digits only ("%x" or "%d" of the value).
inline constexpr ReplyFormat HexReply{ReplyFormat::Hex, 1, 8};
inline constexpr ReplyFormat DecimalReply{ReplyFormat::Decimal, 1, 8};
// Cell position, changer type, initialisation state.
inline constexpr ReplyFormat CharacterReply{ReplyFormat::Character, 1, 1};
inline constexpr ReplyFormat TextReply{ReplyFormat::Text, 1, 255};

// Values --------------------------------------------------------------------------------------

// Hexadecimal reply text as C strtol base 16 reads it (leading blanks, sign, digits; else 0).
inline long parseHex(std::string_view text)
{
    const std::string s(text);
    return std::strtol(s.c_str(), nullptr, 16);
}

// Decimal reply text as atoi reads it.
inline int parseDecimal(std::string_view text)
{
    const std::string s(text);
    return std::atoi(s.c_str());
}

// Photometric reply text: sign-extend bit 23, times 1/65536.
inline double decodePhotometric(std::string_view hex)
{
    long raw = parseHex(hex) & 0xFFFFFF;
    if (raw & 0x800000)
        raw -= 0x1000000;
    return double(raw) * PhotometricUnit;
}

// Strict forms: the value only when the text matches its format exactly.
inline std::optional<long> strictHex(std::string_view text, ReplyFormat format = HexReply)
{
    if (format.kind != ReplyFormat::Hex || !format.accepts(text))
        return std::nullopt;
    return parseHex(text);
}
inline std::optional<int> strictDecimal(std::string_view text)
{
    if (!DecimalReply.accepts(text))
        return std::nullopt;
    return parseDecimal(text);
}
inline std::optional<double> strictPhotometric(std::string_view text)
{
    if (!PhotometricReply.accepts(text))
        return std::nullopt;
    return decodePhotometric(text);
}
// A wavelength or status word as the 16-bit value the instrument sent.
inline std::optional<short> strictWord(std::string_view text)
{
    if (!WordReply.accepts(text))
        return std::nullopt;
    return short(parseHex(text));
}

// The nearest value that the photometric encoding can carry (clamped to its range).
inline std::int32_t photometricCounts(double value)
{
    double counts = std::nearbyint(value * 65536.0);
    if (counts > 0x7FFFFF)
        counts = 0x7FFFFF;
    if (counts < -0x800000)
        counts = -0x800000;
    return std::int32_t(counts);
}

inline double quantizePhotometric(double value)
{
    return double(photometricCounts(value)) * PhotometricUnit;
}

// Six upper-case hexadecimal digits of the 24-bit two's complement.
inline std::string encodePhotometric(double value)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto raw = std::uint32_t(photometricCounts(value)) & 0xFFFFFFu;
    std::string s(6, '0');
    for (int i = 5, shift = 0; i >= 0; --i, shift += 4)
        s[size_t(i)] = digits[(raw >> shift) & 0xF];
    return s;
}

// Initialisation state character of the "B" reply: initialised or not, command level 0..2.
//   initialised: level 0 "2", level 1 "f", level 2 "4"; not initialised: "1", "0", "3".
inline char initStateCharacter(bool initialized, int level)
{
    static const char chars[2][3] = {{'1', '0', '3'}, {'2', 'f', '4'}};
    return chars[initialized ? 1 : 0][level < 0 ? 0 : level > 2 ? 2 : level];
}
inline bool initStateInitialized(char c)
{
    return c == '2' || c == '4' || c == 'f';
}
inline int initStateLevel(char c)
{
    if (c == '0' || c == 'f')
        return 1;
    if (c == '1' || c == '2')
        return 0;
    return 2;
}

// Cell position character: "0".."9" are cells 0..9, "A".."G" cells 10..16; -1 for others.
inline char cellCharacter(int cell)
{
    return cell < 10 ? char('0' + cell) : char('A' + cell - 10);
}
inline int cellFromCharacter(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'G')
        return c - 'A' + 10;
    return -1;
}

// Multi-cell type character: type 0 is "0", types 1..5 are "B".."F"; -1 for others.
inline char multiCellCharacter(int type)
{
    return type == 0 ? '0' : char('A' + type);
}
inline int multiCellFromCharacter(char c)
{
    if (c == '0')
        return 0;
    if (c >= 'B' && c <= 'F')
        return c - 'A';
    return -1;
}

// One report of the start-up status stream after "I", a NUL-terminated text: "S", the step
// code, "0" when the step passed (else "1"), then free text (the "@" step carries the firmware
// version there).
inline std::string initReport(char stepCode, bool passed, std::string_view text = {})
{
    std::string s = "S";
    s += stepCode;
    s += passed ? '0' : '1';
    s += text;
    s += NUL;
    return s;
}

} // namespace CmdLink32::Protocol
