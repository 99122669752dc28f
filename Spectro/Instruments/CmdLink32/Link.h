// The transport of cmdlink32: settings, opening, byte reads and writes with time-outs, and the
// framed exchange of one command. Private to the library (and its tests).
#pragma once

#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

#include "Platform/Timer/TickClock.h"

#include <string_view>

struct UVSystem {
    LinkRecord* link = nullptr;
    LONG error = 0; // handle-level code: parameter and reply-range errors
};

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

// "cmdlink32.ini", section "Parameters".
LinkSettings readLinkSettings();

// A wait of timeoutMs on the tick clock that restarts when the clock jumps.
class TickWait {
public:
    explicit TickWait(DWORD timeoutMs);
    // Milliseconds to sleep before looking again (at most WaitSliceMs); 0 once more than the
    // time-out has passed.
    int nextSleep();

private:
    DWORD m_timeout;
    DWORD m_start;
    DWORD m_last;
};

// Link operations. Results as documented per function; failures leave their code in lastError.
LinkRecord* OpenLink(int port, int* error);
int CloseLink(LinkRecord* link);
int WriteBytes(LinkRecord& link, const void* data, int count);  // count, -1 time-out, -2 system error
int ReadBytes(LinkRecord& link, void* buffer, int maximum);     // 1..maximum, -1 time-out, -2 system error
int WaitForInput(LinkRecord& link);                             // 0, -1 time-out, -2 system error
int ReadAvailable(LinkRecord& link, void* buffer, int maximum); // 1..maximum, -1 time-out or line error, -2
int SendBlock(LinkRecord& link, std::string_view data);         // length, or -1
int SendCommand(LinkRecord& link, std::string_view data);       // length, or -1
// Payload length (> 0), 0 for a bare EOT, -1 on failure. more may be null.
int ReceiveReply(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel);
int ReceiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel);
int ReceiveNextBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel);
// 1 on success, 0 on failure.
int ExchangeCommand(UVSystem* handle, std::string_view command, std::string_view parameters, char* reply,
                    int* replyLength, int* more, bool expectReply);
int SetLinkTimeout(LinkRecord& link, int milliseconds); // previous read time-out
int ReadInitStatus(LinkRecord& link, char* buffer, int capacity);
int AbortExchange(LinkRecord& link);
int LinkError(const LinkRecord* link);
int SystemErrorCode(const LinkRecord& link);

} // namespace CmdLink32
