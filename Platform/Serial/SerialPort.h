// A serial port over termios, with the settings, time-outs and queue operations of a Win32
// COM port.
//
// Port names. "COMn" (also "com3", "\\.\COM12", "COM1:") is looked up in the registry under
// Software\Tessarin\Serial Ports, string value "COMn" holding the device path (for example
// "COM1" = "/dev/ttyUSB0"): the user's own mapping (HKEY_CURRENT_USER, where a simulated
// instrument of the user's maps its pseudo-terminal) first, then the machine's
// (HKEY_LOCAL_MACHINE). Without a value COMn is /dev/ttyS<n-1>. A name that
// starts with '/' is taken as the device path itself.
//
// Opening is exclusive: TIOCEXCL keeps other programs out, and an advisory lock (flock) on the
// device keeps out every other SerialPort, root's included (root ignores TIOCEXCL).
//
// Time-outs follow COMMTIMEOUTS. A read ends when the buffer is full, when the total time-out
// (readTotalTimeoutMultiplier x bytes asked + readTotalTimeoutConstant; both 0: none) has
// passed, or when readIntervalTimeout (0: not used) passes between two bytes after the first.
// readIntervalTimeout = MAXDWORD with both total values 0 returns at once with what is waiting;
// readIntervalTimeout = MAXDWORD and readTotalTimeoutMultiplier = MAXDWORD with a constant between
// 0 and MAXDWORD returns as soon as any byte is there, waiting at most the constant. A write ends
// when every byte is handed to the driver or the write total time-out has passed. A time-out is
// not a failure: the call answers the bytes it moved and error() says Timeout. Waits block in
// poll(); nothing spins.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <memory>
#include <string>

namespace Platform::Serial {

inline constexpr DWORD MAXDWORD = 0xFFFFFFFFu;

// The Win32 parity and stop-bit codes (NOPARITY ... SPACEPARITY, ONESTOPBIT ... TWOSTOPBITS).
enum class Parity : BYTE { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : BYTE { One = 0, OneAndHalf = 1, Two = 2 };
enum class FlowControl { None, RtsCts, XonXoff };

struct SerialSettings {
    DWORD baudRate = 9600;
    BYTE dataBits = 8; // 5..8
    Parity parity = Parity::None;
    // One and a half stop bits exist only with 5 data bits, two only with 6 to 8 (as on Windows).
    StopBits stopBits = StopBits::One;
    FlowControl flowControl = FlowControl::None;
    // ErrorChar of the DCB: 0..255 makes every byte received with a parity or framing error (or a
    // break) arrive as this byte, so that a reader sees where the line failed; -1 delivers such
    // bytes as the driver does (a parity error then reads as a NUL, which nothing tells apart).
    int errorChar = -1;

    bool operator==(const SerialSettings&) const = default;
};

// COMMTIMEOUTS, in milliseconds.
struct CommTimeouts {
    DWORD readIntervalTimeout = 0;
    DWORD readTotalTimeoutMultiplier = 0;
    DWORD readTotalTimeoutConstant = 0;
    DWORD writeTotalTimeoutMultiplier = 0;
    DWORD writeTotalTimeoutConstant = 0;

    bool operator==(const CommTimeouts&) const = default;
};

enum class SerialError {
    None,
    NotFound,     // no such device, or not a serial device
    InUse,        // another program or SerialPort has it open
    AccessDenied, // no permission to open the device
    BadSettings,  // the device refused the settings, or they are not valid
    Timeout,      // the last read or write ended by its time-out
    Io,           // a read, write or control call failed (errno in systemError())
    NotOpen,
};

// Line-error flags of ClearCommError.
constexpr DWORD CE_RXOVER = 0x0001;
constexpr DWORD CE_OVERRUN = 0x0002;
constexpr DWORD CE_RXPARITY = 0x0004;
constexpr DWORD CE_FRAME = 0x0008;
constexpr DWORD CE_BREAK = 0x0010;

// Purge flags (PURGE_TXCLEAR, PURGE_RXCLEAR).
constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;

// Counts of line errors since the port was opened, where the driver reports them (a UART does,
// a pseudo-terminal or most USB adapters do not: available is then false and the counts 0).
struct LineErrorCounts {
    bool available = false;
    DWORD overrun = 0;
    DWORD parity = 0;
    DWORD framing = 0;
    DWORD breaks = 0;
    DWORD bufferOverrun = 0;
};

// What ClearCommError answers: line errors since the previous call, and the queue fill levels.
struct CommStatus {
    DWORD errors = 0; // CE_ flags
    DWORD inQueue = 0;
    DWORD outQueue = 0;
};

// Undoes the termios marking of line errors (PARMRK): "\377\377" is a data byte 0xFF, "\377\0c"
// a byte c received with a parity or framing error and "\377\0\0" a break, each delivered as
// errorChar and counted in markedErrors. A sequence cut at the end of `in` waits in `pending` for
// the next call. Writes at most pending.size() + count bytes to out and answers how many.
ORVEXA_EXPORT size_t unmarkLineErrors(std::string& pending, const char* in, size_t count, char* out,
                                      char errorChar, DWORD& markedErrors);

class ORVEXA_EXPORT SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device path for a port name or number (see above); empty for a name that is neither.
    static QString devicePath(const QString& portName);
    static QString devicePath(int portNumber);
    // The registry key of the COMn mapping, below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
    static QString mappingKey();
    // The text of the process's last failed open (the port, its device and the reason), for a
    // caller that sees only a code; empty before any failure.
    static QString lastOpenFailure();
    // Forgets it, so that a caller can tell whether its own open failed on a port.
    static void clearLastOpenFailure();

    // Opens the port with the current settings and time-outs.
    bool open(const QString& portName);
    bool open(int portNumber);
    void close();
    // Ends a session: lets what was written last (a stop command) go out for up to drainMs, drops
    // DTR, discards the input and only output the line did not take (so close() never waits on a
    // stalled line), then closes.
    void finishAndClose(int drainMs);
    bool isOpen() const;
    QString portName() const;
    QString deviceName() const;

    SerialError error() const;
    int systemError() const; // errno of the last failure, 0 when none
    QString errorString() const;

    // Applied at once to an open port; kept for the next open otherwise.
    bool setSettings(const SerialSettings& settings);
    SerialSettings settings() const;
    void setTimeouts(const CommTimeouts& timeouts);
    CommTimeouts timeouts() const;

    // Bytes read or written (fewer than asked after a time-out), or -1 on failure.
    qint64 read(void* buffer, qint64 maxSize);
    qint64 write(const void* data, qint64 size);

    qint64 bytesWaiting() const; // received, not yet read
    qint64 bytesToWrite() const; // written, not yet sent
    // True once the output queue is empty; false after timeoutMs or on failure.
    bool waitForBytesWritten(int timeoutMs);
    // Discards the input queue (PURGE_RXCLEAR) and/or the output queue (PURGE_TXCLEAR).
    bool purge(DWORD flags);
    // True as soon as a received byte waits; false after timeoutMs (-1: no limit) or on failure.
    bool waitForReadyRead(int timeoutMs);

    // Modem lines; a device without them (a pseudo-terminal) accepts and ignores the call.
    bool setDtr(bool on);
    bool setRts(bool on);
    bool setBreak(bool on);

    LineErrorCounts lineErrorCounts() const;
    CommStatus clearErrors();

    int handle() const; // the file descriptor, -1 when closed

private:
    bool openPort(const QString& portName);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform::Serial
