// The transport of cmdlink32: settings, opening, byte reads and writes with time-outs, and the
// framed exchange of one command. It knows nothing of the exports or of background runs, so that
// another library that speaks the framed protocol can share it. Private to the library (and its
// tests).
//
// Every wait of one exchange ends by one deadline (a TickWait on the tick clock, from the
// command's time-out): stray bytes never extend it. Functions given no deadline make their own
// from the link's current time-out.
#pragma once

#include "Spectro/Instruments/CmdLink32/CmdLink32.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include "Platform/Timer/TickClock.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace CmdLink32 {

struct LinkSettings {
    int timeoutMs = 60000;
    int retryCount = 5;
    int queueSize = 1024;
    int inputQueueSize() const { return 4 * queueSize; }
    int outputQueueSize() const { return queueSize; }
};

inline constexpr int GreetingTimeoutMs = 500;
// Two successive clock readings further apart than this mean the clock jumped (a suspended
// machine): the wait starts over instead of timing out.
inline constexpr DWORD ClockJumpMs = 10000;
// Longest single poll() of a wait, so that the tick clock is read often enough to see a jump.
inline constexpr int WaitSliceMs = 100;
// The rest of a broken block is discarded until the line has been quiet this long: twenty
// character times at 9600 baud, and longer than the 16 ms a USB adapter may hold bytes back...
inline constexpr int QuietLineMs = 20;
// ...but never for longer than this, so that a chattering line cannot hold a read.
inline constexpr int BrokenBlockDrainMs = 100;
// Bringing the instrument back to idle after a failure: ESC, then at most this long for the
// line to fall quiet, then the input is purged.
inline constexpr int RecoveryDrainMs = 50;
// How long a closing link lets its last bytes go out before it discards them.
inline constexpr int CloseDrainMs = 500;

// Result of a wait that was given an abort flag and saw it raised.
inline constexpr int Aborted = -3;

// "cmdlink32.ini", section "Parameters".
LinkSettings readLinkSettings();

// A wait of timeoutMs on the tick clock that restarts when the clock jumps.
class TickWait {
public:
    explicit TickWait(DWORD timeoutMs);
    // Milliseconds left (at least 1 until the time-out has passed), 0 once it has passed.
    int remaining();
    // Milliseconds to sleep before looking again (at most maxSlice); 0 once the time-out passed.
    int nextSleep(int maxSlice = WaitSliceMs);

private:
    DWORD m_timeout;
    DWORD m_start;
    DWORD m_last;
};

// Link operations. Results as documented per function; failures leave their code in lastError.
// The port's line dropped and the port closed before the record goes.
struct LinkCloser {
    void operator()(LinkRecord* link) const;
};
using OwnedLink = std::unique_ptr<LinkRecord, LinkCloser>;
OwnedLink OpenLink(int port, int* error);
// count, -1 time-out, -2 system error
int WriteBytes(LinkRecord& link, const void* data, int count, TickWait* deadline = nullptr);
// 1..maximum, -1 time-out, -2 system error
int ReadBytes(LinkRecord& link, void* buffer, int maximum, TickWait* deadline = nullptr);
// 0, -1 time-out, -2 system error
int WaitForInput(LinkRecord& link, TickWait* deadline = nullptr);
// What the port holds, at most maximum bytes, once at least one byte is there: 1..maximum, -1
// time-out, -2 system error, Aborted when *abort was raised (looked at every maxSliceMs).
int ReadAvailable(LinkRecord& link, void* buffer, int maximum, TickWait* deadline = nullptr,
                  const std::atomic<bool>* abort = nullptr, int maxSliceMs = WaitSliceMs);
int SendBlock(LinkRecord& link, std::string_view data, TickWait* deadline = nullptr);   // length, or -1
int SendCommand(LinkRecord& link, std::string_view data, TickWait* deadline = nullptr); // length, or -1
// Payload length (> 0), 0 for a bare EOT, -1 on failure. more may be null. A block is
// acknowledged only when its check character holds, it holds no line-error byte and its payload
// (when not empty) matches format; any other block is discarded whole and asked for again.
int ReceiveReply(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                 const Protocol::ReplyFormat& format = Protocol::TextReply, TickWait* deadline = nullptr);
int ReceiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                 const Protocol::ReplyFormat& format = Protocol::TextReply, TickWait* deadline = nullptr);
int ReceiveNextBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                     const Protocol::ReplyFormat& format = Protocol::TextReply, TickWait* deadline = nullptr);
// One command and its reply under one deadline. 1 on success, 0 on failure (a null link too);
// after a failure of the line the instrument is brought back to idle (RecoverToIdle).
int ExchangeCommand(LinkRecord* link, std::string_view command, std::string_view parameters, char* reply,
                    int* replyLength, int* more, bool expectReply,
                    const Protocol::ReplyFormat& format = Protocol::TextReply);
int SetLinkTimeout(LinkRecord& link, int milliseconds); // previous read time-out
int ReadInitStatus(LinkRecord& link, char* buffer, int capacity);
int AbortExchange(LinkRecord& link);
int LinkError(const LinkRecord* link);
int SystemErrorCode(const LinkRecord& link);

// Failures after which the instrument may still be inside the exchange: a time-out, retries used
// up, a broken frame.
bool NeedsRecovery(int code);
// Ends whatever exchange the instrument is in (ESC, as at every connect), discards what it still
// sends until the line is quiet (at most RecoveryDrainMs) and purges the input, so that the next
// command starts clean. The link's last error is kept.
void RecoverToIdle(LinkRecord& link);
// Discards input until the line has been quiet for quietMs, at most limitMs in all; answers the
// bytes discarded.
int DrainUntilQuiet(LinkRecord& link, int quietMs, int limitMs);
// Before a bad block is NAKed: discards the rest of it when a false NUL (a line error delivered as
// NUL) may have cut it, that is when it is shorter than a full block of its format.
void DiscardRestOfBlock(LinkRecord& link, size_t blockLength, const Protocol::ReplyFormat& format,
                        TickWait& deadline);

} // namespace CmdLink32
