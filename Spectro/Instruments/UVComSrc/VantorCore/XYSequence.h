// X-Y stage sequence files (".xys") and the stage's binary sequence block, without I/O or widgets.
//
// A file is text, one command a line: the first letter of the first token (either case) selects
// A (axis type 0 X-Y, 1 R-theta), B (base position), D (sample placement position), M (move to two
// coordinates within the current axis type's limits) or S (sample type 0 transmittance,
// 1 reflectance). A first token beginning with ";" makes a comment line; behind the arguments of
// A, M and S only a comment may follow, behind B and D anything is ignored. Tokens are separated by
// blanks, tabs and the ideographic space (U+3000, or the bytes 0x81 0x40 in the legacy code page).
//
// The block: two zero bytes, the record count N (16 bits), N records of 20 bytes (command code,
// 0, first argument, second argument as 32-bit words, 8 zero bytes), then the check word, the
// exclusive OR of every 16-bit word before it. Every number is big-endian.
#pragma once

#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace UVCom {

inline constexpr int XYSequenceMaxRecords = 1024;
inline constexpr int XYSequenceRecordBytes = 20;
// Longer lines are refused (a reader with a fixed line buffer would split them).
inline constexpr int XYSequenceMaxLineChars = 512;
// Larger files are refused before they are read: 1024 commands of whole lines with their
// comments fit, a file of endless comments does not.
inline constexpr qint64 XYSequenceMaxFileBytes = 1024 * 1024;

// Stage coordinate limits by axis type: 0 X-Y (both 15..295 mm), 1 R-theta (0..140 mm, 0..359 deg).
struct XYAxisLimits {
    int firstMin, firstMax, secondMin, secondMax;
};
XYAxisLimits xyAxisLimits(int axisType);

// The stage's command codes: a stored sequence names its steps by the stage's command groups.
enum XYSequenceCommand : unsigned short {
    XYCommandBase = CmdLink3::Protocol::Group::XYStageBasePosition,
    XYCommandMove = CmdLink3::Protocol::Group::XYStagePosition,
    XYCommandSampleType = CmdLink3::Protocol::Group::XYStageMeasurementMode,
    XYCommandAxisType = CmdLink3::Protocol::Group::XYStageAxisType,
    XYCommandPlacement = CmdLink3::Protocol::Group::XYStageDetachPosition,
};

struct XYSequenceParse {
    enum Error {
        NoError = -1,
        WrongArguments = 0,   // message 5300: missing, non-numeric or extra arguments
        UndefinedCommand = 1, // message 5301: names the whole first token
        InvalidValue = 2,     // message 5302: an argument outside its range
        LineTooLong = 3,      // message 5317
        FileTooLarge = 4,     // message 5318: names the file
    };
    int error = NoError;
    int line = 0;     // 1-based, comments and empty lines counted
    QString text;     // the command letter (upper case), the undefined token or the file
    QByteArray block; // empty after an error
    int records = 0;
    bool truncated = false; // more commands followed the 1024th (message 5303)

    bool ok() const { return error == NoError; }
};

// Reads the file's bytes line by line: UTF-8 when they are valid UTF-8, else the legacy code page.
XYSequenceParse parseXYSequence(QByteArrayView content);
// Reads an open file of at most XYSequenceMaxFileBytes and parses it; a larger one is refused
// unread (FileTooLarge, with name as the text).
XYSequenceParse readXYSequence(QIODevice& file, const QString& name);

// The block of the given records (each: code, first, second) with its header and check word.
QByteArray buildXYSequenceBlock(const QByteArray& records);
unsigned short xySequenceCheckWord(const QByteArray& blockWithoutCheck);

} // namespace UVCom
