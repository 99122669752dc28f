// cmdlink3's link over serialproto and the simulated instrument, and over test protocol libraries.
#include "Spectro/Instruments/CmdLink3/Link.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/CmdLink3/tests/FakeProtocol.h"
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <string>

using namespace CmdLink3Test;
using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
using Testing::InstrumentSim::FramedFault;
namespace P = CmdLink3::Protocol;



// With no settings stored, the open can succeed only if the defaults lead to the simulator: port
// 1, 9600 baud and the serialproto library.
TEST_F(CmdLink3Link, WithoutCommandSettingsTheDefaultLibraryOpensCom1)
{
    Key::localMachine().deleteTree(InstrumentKey);
    BinaryOptions options;
    options.binaryBaud = 9600; // serialproto's default
    startSim(options, 1);
    openOk();
    EXPECT_EQ(handle->timeoutMs, 60000);
    VersionRecord v{};
    // The two sources of version records form one chain: the protocol library's records come first
    // and cmdlink3's own follows. The result is the last index of the whole chain, so it is 1 for
    // both calls here.
    EXPECT_EQ(AcquireVersion(handle, 0, &v), 1);
    EXPECT_STREQ(v.text, "RS-232C Protocol DLL (Win32)");
    EXPECT_EQ(v.major, 0x0031);
    EXPECT_EQ(v.minor, 0x0101);
    // Cleared so that the second check cannot pass on what the first call left in the record.
    v = {};
    EXPECT_EQ(AcquireVersion(handle, 1, &v), 1);
    EXPECT_STREQ(v.text, "cmdlink3 /Win32");
    EXPECT_EQ(v.major, 0x0100);
    EXPECT_EQ(v.minor, 0x0100);
}

// Tells apart a library that is refused or cannot be found (UV3ERR_LIBRARY) from one that loads
// but has no DeviceOpen (UV3ERR_ENTRY_POINT). A library with DeviceOpen alone does open, and fails
// later, at its first exchange.
TEST_F(CmdLink3Link, LibrariesThatCannotServe)
{
    // A name with a path is refused before anything is loaded.
    const QString fakePath = QDir(Testing::buildLibDir()).filePath(QStringLiteral("libfakeproto.so"));
    struct Case {
        QString name;
        int error;
    } cases[] = {
        {fakePath, UV3ERR_LIBRARY},
        {QStringLiteral("..\\lib\\fakeproto.dll"), UV3ERR_LIBRARY},
        {QStringLiteral("missing.dll"), UV3ERR_LIBRARY},
        {QStringLiteral("noopenproto.dll"), UV3ERR_ENTRY_POINT},
    };
    for (const auto& c : cases) {
        setLibrary(c.name);
        int error = -1;
        EXPECT_EQ(open(&error), nullptr) << qPrintable(c.name);
        EXPECT_EQ(error, c.error) << qPrintable(c.name);
    }
    // RTLD_NOLOAD loads nothing and answers a handle only for a library already in the process, so
    // null shows that the refused path was never loaded. This holds only while nothing else in the
    // process keeps fakeproto loaded.
    EXPECT_EQ(::dlopen(QFile::encodeName(fakePath).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);

    // Without DeviceWrite, DeviceRead or DeviceGetStatus the first exchange fails.
    setLibrary(QStringLiteral("OpenOnlyProto.DLL"));
    // Opening needs no entry point besides DeviceOpen, and the mixed case of the name does not
    // keep the library from being found.
    openOk();
    int error = -1;
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0), 0);
    EXPECT_EQ(error, UV3ERR_ENTRY_POINT);
    EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), UV3ERR_ENTRY_POINT);
    // The close answers 0 here, whereas with a DeviceClose that answers 1 it gives 1.
    EXPECT_EQ(Uv3CloseCommunication(handle), 0); // no DeviceClose
    handle = nullptr;
}

// A DeviceOpen that fails with code 0 is called a second time, and the caller then gets
// UV3ERR_NO_INSTRUMENT. A code other than 0 ends the open after one call and is handed on as it
// is.
TEST_F(CmdLink3Link, AnotherLibraryIsTriedTwiceWhileItReportsNoCode)
{
    setLibrary(QStringLiteral("fakeproto.dll"));
    FakeProtoState& f = fake();
    // The record is a static of the library and can outlive a test, so it is put back to its
    // defaults before use.
    f = {};
    f.failOpen = true;
    int error = -1;
    EXPECT_EQ(open(&error), nullptr);
    EXPECT_EQ(f.openCalls, 2);
    EXPECT_EQ(error, UV3ERR_NO_INSTRUMENT);

    // This also sets openCalls back to 0, so the count below belongs to the second open alone.
    f = {};
    f.failOpen = true;
    f.openError = 42;
    EXPECT_EQ(open(&error), nullptr);
    EXPECT_EQ(f.openCalls, 1);
    EXPECT_EQ(error, 42);
}

TEST_F(CmdLink3Link, LastErrorAfterACleanExchangeIsTheLibrarysStatus)
{
    setLibrary(QStringLiteral("fakeproto.dll"));
    FakeProtoState& f = fake();
    f = {};
    // Different from 0, so that the library's status can be told from the exchange's own error,
    // which stays 0.
    f.status = 77;
    // Two status bytes, 00 00, then the four payload bytes. The length is given because the
    // leading zero would otherwise end the string at once.
    f.reply = std::string("\x00\x00\x01\x02\x03\x04", 6);
    openOk();
    unsigned char value[4] = {};
    int error = -1;
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, std::string("\x00\x00\x00\x02", 4), value, 4), 1);
    EXPECT_EQ(error, 0);
    // Numbers travel high byte first: 01 02 03 04 reads as 0x01020304. The two status bytes are
    // not part of what the caller gets.
    EXPECT_EQ(P::get32(value), 0x01020304);
    // The request is two bytes of group, two of operation (00 04 for a Get) and then the payload
    // unchanged, eight bytes in all.
    EXPECT_EQ(f.lastWrite, std::string("\x16\x00\x00\x04\x00\x00\x00\x02", 8));
    // A marker: the 0 expected below must have been written by the call. That word is the
    // instrument's status, kept apart from the library's 77.
    WORD status = 0xAAAA;
    EXPECT_EQ(GetLastUv3SystemError(handle, &status), 77);
    EXPECT_EQ(status, 0);

    // Version chain of a library without records of its own.
    f.versionLast = -1;
    VersionRecord v{};
    // A library that answers -1 ends the chain: the result stays -1 and cmdlink3's own record is
    // not offered at index 0.
    EXPECT_EQ(AcquireVersion(handle, 0, &v), -1);
    f.versionLast = 2;
    // The library's last index is 2, so index 3 is the first one past it and gives cmdlink3's own
    // record.
    EXPECT_EQ(AcquireVersion(handle, 3, &v), 3);
    EXPECT_STREQ(v.text, "cmdlink3 /Win32");
    EXPECT_EQ(Uv3CloseCommunication(handle), 1);
    handle = nullptr;
}

// The return value and the error answer different questions. A refusal returns 1, because the
// transfer itself worked, with UV3ERR_REFUSED as the error; a reply too short for its payload
// returns 0.
TEST_F(CmdLink3Link, RepliesThatAreShortOrRefused)
{
    setLibrary(QStringLiteral("fakeproto.dll"));
    FakeProtoState& f = fake();
    f = {};
    openOk();
    // For the four bytes asked for, a full reply has six: two of status and four of payload. A
    // refusal is complete with its status alone, FF FE read as 0xFFFE.
    struct Case {
        std::string reply;
        int result, error;
        WORD status;
    } cases[] = {
        {std::string("\x00\x00\x00\x00\x00\x07", 6), 1, 0, 0},
        {std::string("\x00\x00\x00\x07", 4), 0, UV3ERR_SHORT_REPLY, 0}, // accepted, two bytes short
        {std::string("\x00", 1), 0, UV3ERR_SHORT_REPLY, 0},             // not even a status
        {std::string("\xFF\xFE", 2), 1, UV3ERR_REFUSED, 0xFFFE},        // a refusal needs no payload
    };
    for (const auto& c : cases) {
        f.reply = c.reply;
        // The pattern 09090909 shows below whether a short reply touched the buffer.
        unsigned char value[4] = {9, 9, 9, 9};
        int error = -1;
        EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, value, 4), c.result) << c.reply.size();
        EXPECT_EQ(error, c.error) << c.reply.size();
        WORD status = 0xAAAA;
        EXPECT_EQ(GetLastUv3SystemError(handle, &status), c.error);
        // The status word is compared only where the exchange returned 1.
        if (c.result) {
            EXPECT_EQ(status, c.status);
        }
        if (c.error == UV3ERR_SHORT_REPLY) {
            EXPECT_EQ(P::get32(value), 0x09090909) << "a short reply leaves the caller's buffer alone";
        }
    }
    // A variable record asks for its head only.
    f.reply = std::string("\x00\x00\x00\x00\x00\x05", 6);
    unsigned char table[44] = {};
    int received = -1, error = -1;
    // The 4 after the buffer size is the least payload accepted. The six-byte reply carries 6 - 2
    // = 4 bytes, so it is not short although the table could take 44, and received tells how many
    // came.
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, table, 44, 4, &received), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(received, 4);
}

// The wire has no sequence number: after a transfer whose reply may still come (a failed write or
// read, a reply that cannot be the request's), the next exchange first lets the line fall quiet for
// the model's longest reply time. A clean exchange or a refusal leaves nothing behind.
TEST_F(CmdLink3Link, AfterAFailedTransferTheNextExchangeFirstLetsALateReplyGoBy)
{
    setLibrary(QStringLiteral("fakeproto.dll"));
    FakeProtoState& f = fake();
    f = {};
    openOk();
    // Status 0 and the value 7, the exact length of a good reply to these requests.
    const std::string good("\x00\x00\x00\x00\x00\x07", 6);
    const std::string drain = "drain " + std::to_string(CmdLink3::LongestReplyMs) + ";";
    // firstCalls is what the library sees during the faulted exchange, nextCalls what it sees
    // during the good one after it. A reply of the wrong length, 3 or 7 bytes instead of 6, also
    // resets the line within the same exchange; a failed write or read does not.
    struct Case {
        const char* name;
        std::function<void(FakeProtoState&)> fault;
        std::string firstCalls, nextCalls;
    } cases[] = {
        {"clean", [&](FakeProtoState& s) { s.reply = good; }, "write;read;", "write;read;"},
        {"refused", [](FakeProtoState& s) { s.reply = std::string("\xFF\xFE", 2); }, "write;read;",
         "write;read;"},
        {"write failed", [](FakeProtoState& s) { s.failWrite = true; }, "write;", drain + "write;read;"},
        {"read failed", [](FakeProtoState& s) { s.failRead = true; }, "write;read;", drain + "write;read;"},
        {"short reply", [](FakeProtoState& s) { s.reply = std::string("\x00\x00\x07", 3); },
         "write;read;reset;", drain + "write;read;"},
        {"long reply", [&](FakeProtoState& s) { s.reply = good + '\0'; }, "write;read;reset;",
         drain + "write;read;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char value[4] = {};
        int error = -1;
        f.calls.clear();
        c.fault(f);
        // The result is left unchecked, because it differs from case to case; the order of library
        // calls is what counts here.
        CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, value, 4);
        EXPECT_EQ(f.calls, c.firstCalls);
        // With the faults gone and a good reply in place, a drain can come only from what the link
        // remembers of the exchange before. The good exchange also clears that memory, so the next
        // case starts without a pending drain.
        f.failWrite = f.failRead = false;
        f.reply = good;
        f.calls.clear();
        EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, value, 4), 1);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(P::get32(value), 7);
        EXPECT_EQ(f.calls, c.nextCalls);
    }

    // A line that never falls quiet within the call's time: nothing is sent, and the next call
    // drains again first.
    f.failRead = true;
    int error = -1;
    CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0);
    f.failRead = false;
    // DeviceDrainLine answering 0 stands for a line that did not fall quiet. The trace must then
    // hold the drain and no write.
    f.drainResult = 0;
    f.calls.clear();
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0), 0);
    EXPECT_EQ(error, UV3ERR_TIMEOUT);
    EXPECT_EQ(f.calls, drain);
    f.drainResult = 1;
    // Two status bytes are a full reply here, as these calls ask for no payload.
    f.reply = std::string("\x00\x00", 2);
    f.calls.clear();
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0), 1);
    EXPECT_EQ(f.calls, drain + "write;read;");
}

// ExecuteAndWait sends the operation and then checks the same group until the answer is no longer
// a running word. A wait that ends in another word still returns 1, with UV3ERR_REFUSED as the
// error and the word as the status.
TEST_F(CmdLink3Link, SetAndCancelWaitForTheirEnd)
{
    startSim();
    openOk();
    auto* script = sim->script();
    const std::uint16_t F3 = P::ProgressRunning, F5 = P::ProgressCancelled;
    // The listed words answer the first checks one by one, and then answers the check after them.
    // The expected count is therefore the number of words plus one: five running words give 6
    // checks, an empty list gives 1.
    struct Case {
        const char* name;
        std::uint16_t operation;
        std::vector<std::uint16_t> words;
        std::uint16_t then;
        int error, checks;
        WORD status;
    } cases[] = {
        {"running five times, then done", P::OpExecute, {F3, F3, F3, F3, F3}, 0, 0, 6, 0},
        {"baseline end word", P::OpExecute, {F3}, P::ProgressBaselineEnd, UV3ERR_REFUSED, 2, 0xFFE8},
        {"cancelled after a set", P::OpExecute, {}, F5, UV3ERR_REFUSED, 1, 0xFFF5},
        {"other running word", P::OpExecute, {P::ProgressRunningToo, F3}, 0, 0, 3, 0},
    };
    for (const auto& c : cases) {
        script->setChecks(Group, c.words, c.then);
        // The script's count runs on over the cases, so each case is judged by the difference.
        const int before = script->checksAnswered(Group);
        int error = -1;
        EXPECT_EQ(CmdLink3::ExecuteAndWait(handle, &error, Group, c.operation, std::string(4, '\1')), 1) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(script->checksAnswered(Group) - before, c.checks) << c.name;
        WORD status = 0;
        EXPECT_EQ(GetLastUv3SystemError(handle, &status), c.error) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
    // A cancel whose check reports 0xFFF5 has done its work.
    script->setChecks(Group, {F3}, 0);
    int error = -1;
    EXPECT_EQ(CmdLink3::ExecuteAndWait(handle, &error, Group, P::OpCancel), 1);
    EXPECT_EQ(error, 0);
    // The instrument saw: the set with its payload, then checks of the same group.
    const auto requests = sim->requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], P::requestRecord(Group, P::OpCancel));
    EXPECT_EQ(requests.back(), P::requestRecord(Group, P::OpCheck));

    // A refused set does not wait.
    script->setReply(G::AutoZero, P::OpExecute, P::replyRecord(0xFFFE));
    // The refusal comes in the reply to the set itself, so no check may follow. The count can be
    // compared with 0 directly, since no earlier step of this test used this group.
    EXPECT_EQ(CmdLink3::ExecuteAndWait(handle, &error, G::AutoZero, P::OpExecute), 1);
    EXPECT_EQ(error, UV3ERR_REFUSED);
    EXPECT_EQ(script->checksAnswered(G::AutoZero), 0);
}

TEST_F(CmdLink3Link, WaitForAStuckInstrumentEndsAfterTheTimeout)
{
    setDWord(CommandKey, "Timeout", 300);
    startSim();
    openOk();
    EXPECT_EQ(handle->timeoutMs, 300);
    // With no words listed, every check is answered with the running word, so nothing but the time
    // limit can end the wait.
    sim->script()->setChecks(Group, {}, P::ProgressRunning);
    int error = -1;
    const auto t0 = std::chrono::steady_clock::now();
    // Unlike a refusal, running out of time returns 0.
    EXPECT_EQ(CmdLink3::ExecuteAndWait(handle, &error, Group, P::OpExecute), 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(error, UV3ERR_TIMEOUT);
    // The deadline counts whole milliseconds of the tick counter, so it may end up to 1 ms early here.
    EXPECT_GE(ms, 299);
    // Paced: at most one check per poll interval.
    const int checks = sim->script()->checksAnswered(Group);
    EXPECT_GE(checks, 1);
    // The one added is for the first check, which need not wait for an interval: n whole intervals
    // leave room for n + 1 checks.
    EXPECT_LE(checks, int(ms / CmdLink3::PollIntervalMs) + 1);
}

TEST_F(CmdLink3Link, FailedTransferGivesTheLibrarysCode)
{
    startSim();
    openOk();
    BinaryFault f;
    f.silent = true;
    // The fault is used up by one transfer, so the exchange further down meets a working
    // instrument.
    sim->queueFault(f);
    int error = -1;
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0), 0);
    EXPECT_EQ(error, 1); // serialproto's time-out
    // The library's code is kept as the last error until another exchange replaces it; the good
    // one below brings it back to 0.
    EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), 1);
    // The link still works.
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, Group, P::OpGet, {}, nullptr, 0), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), 0);
}

// Without a handle each entry point answers its own failure value, and those that take an error
// pointer also report UV3ERR_NULL_HANDLE.
TEST_F(CmdLink3Link, NullHandle)
{
    int error = -1;
    EXPECT_EQ(CmdLink3::ExchangeRecord(nullptr, &error, Group, P::OpGet, {}, nullptr, 0), 0);
    EXPECT_EQ(error, UV3ERR_NULL_HANDLE);
    // Set back so that the code below must come from the second call.
    error = -1;
    EXPECT_EQ(CmdLink3::ExecuteAndWait(nullptr, &error, Group, P::OpExecute), 0);
    EXPECT_EQ(error, UV3ERR_NULL_HANDLE);
    // There is no handle to hold a last error, so the code for the null handle is itself the
    // answer.
    EXPECT_EQ(GetLastUv3SystemError(nullptr, nullptr), UV3ERR_NULL_HANDLE);
    EXPECT_EQ(Uv3CloseCommunication(nullptr), 0);
    EXPECT_EQ(AcquireVersion(nullptr, 0, nullptr), -1);
}

TEST_F(CmdLink3Link, FramedInstrumentIsIdentifiedAndSwitched)
{
    BinaryOptions options;
    options.startFramed = true;
    startSim(options);
    setLibrary(QStringLiteral("SERIALPROTO.DLL")); // the default, however spelled
    openOk();
    EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Binary);

    // The binary link works, and the protocol change sends the instrument back.
    int error = -1;
    // This group makes the instrument leave the binary protocol after a normal, successful reply,
    // so the exchange reports no error.
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, P::GroupProtocolChange, P::OpExecute, {}, nullptr, 0), 1);
    EXPECT_EQ(error, 0);
    // The call may return before the simulator has finished its side, so the mode is read only
    // once it is idle.
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Framed);
    Uv3CloseCommunication(handle);
    handle = nullptr;

    // Opened again: identified and switched once more.
    openOk();
    EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Binary);
}

TEST_F(CmdLink3Link, ProbeRecordsWhatItAsked)
{
    BinaryOptions options;
    options.startFramed = true;
    startSim(options);
    int error = -1;
    handle = open(&error);
    ASSERT_NE(handle, nullptr) << error;
    // The dialogue in its order: the greeting, the question for the identity and the single
    // character that switches protocols. Comparing whole lists also shows that nothing else was
    // asked.
    const std::vector<std::string> asked = {"A" + std::string(CmdLink32::Protocol::IdentificationText),
                                            "A" + std::string(P::IdentityQuery), std::string(1, P::SwitchCharacter)};
    EXPECT_EQ(sim->framedCommands(), asked);
    // serialproto's first opening went unheard: it came at the binary protocol's speed.
    EXPECT_GT(sim->bytesIgnored(), 0);
}

// Whatever goes wrong in the identification, the open must fail with the code for that step and
// leave the instrument in its framed protocol. An identity of another model is thus found before
// the switch character takes effect.
TEST_F(CmdLink3Link, ProbeFailures)
{
    BinaryOptions options;
    options.startFramed = true;
    options.identity = "RX5UV2";
    startSim(options);
    // The framed link's time-outs run out only while the instrument is silent, never because it
    // got no processor.
    useInstrumentLineClock();
    int error = -1;
    EXPECT_EQ(open(&error), nullptr);
    EXPECT_EQ(error, UV3ERR_WRONG_MODEL);
    EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Framed);

    // The line clock is paced by the running instrument, so it is stopped before that simulator is
    // replaced and started again for the new one.
    stopInstrumentLineClock();
    startSim([] {
        BinaryOptions o;
        o.startFramed = true;
        return o;
    }());
    useInstrumentLineClock();
    struct Case {
        const char* name;
        FramedFault fault;
        int error;
    } cases[] = {
        {"no ACK to the greeting", {true, {}, {}}, FramedNoAnswer},
        {"wrong echo", {false, "SOMETHING-ELSE!!", {}}, FramedCheckFailed},
        {"another model", {false, {}, "RX9XYZ"}, UV3ERR_WRONG_MODEL},
    };
    for (const auto& c : cases) {
        sim->queueFramedFault(c.fault);
        // One fault is taken by each exchange. The wrong identity matters in the second exchange,
        // so the fault is queued twice; the other two cases already fail at the greeting.
        if (c.error == UV3ERR_WRONG_MODEL)
            sim->queueFramedFault(c.fault); // the greeting's exchange takes the first
        error = -1;
        EXPECT_EQ(open(&error), nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Framed) << c.name;
        // Lets the simulator finish with the failed dialogue, so that nothing of it runs into the
        // next case.
        ASSERT_TRUE(sim->waitIdle(3000));
    }
    // Nothing answers at all: no instrument on the line in either protocol.
    setDWord(RsKey, "Port", 9);
    error = -1;
    EXPECT_EQ(open(&error), nullptr);
    EXPECT_EQ(error, FramedPortOpen);
}

// When the speeds differ, serialproto's first opening goes unheard by a framed instrument. With
// both protocols at 9600 baud its bytes can be read, and the open must still bring the instrument
// to the binary protocol.
TEST_F(CmdLink3Link, FramedInstrumentWaitsForTheFramedOpeningAtEqualSpeeds)
{
    BinaryOptions options;
    options.startFramed = true;
    options.framedNeedsEsc = true;
    options.binaryBaud = 9600;
    startSim(options);
    // Has to match binaryBaud above, or the speeds would not be equal.
    setDWord(RsKey, "Baud Rate", 9600);
    openOk();
    EXPECT_EQ(sim->mode(), BinaryInstrument::Mode::Binary);
}

// Runs the simulator as a process of its own, mapped to the test's port, and opens it through the
// same path as the simulator inside the test.
TEST_F(CmdLink3Link, TheSimulatorProgramStandsInForAFramedStartingInstrument)
{
    QProcess program;
    program.start(Testing::buildBinDir() + QStringLiteral("/orvexa-instrument-sim"),
                  {QStringLiteral("--binary"), QStringLiteral("--start-framed"), QStringLiteral("--map"),
                   QString::number(Port)});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The program's first line names its device. Waiting for it keeps the open from starting
    // before the program has announced its line.
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString path = QString::fromLocal8Bit(program.readLine()).trimmed();
    EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();

    openOk();
    int error = -1;
    EXPECT_EQ(CmdLink3::ExecuteAndWait(handle, &error, Group, P::OpExecute, std::string(4, '\0')), 1);
    EXPECT_EQ(error, 0);
    Uv3CloseCommunication(handle);
    handle = nullptr;

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    // On Unix terminate sends SIGTERM. QProcess reports a program killed by it as crashed, so a
    // normal exit with code 0 shows that the simulator handles the signal and ends by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
