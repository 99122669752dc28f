// What the test protocol libraries (FakeProtocol.cpp) let a test steer: FakeProtoControl() in the
// loaded library answers this record.
#pragma once

#include <string>

struct FakeProtoState {
    int openCalls = 0;
    bool failOpen = false; // DeviceOpen fails with openError
    int openError = 0;
    int status = 0; // what DeviceGetStatus answers
    int closeResult = 1;
    std::string lastWrite;
    std::string reply;   // what DeviceRead delivers
    int versionLast = 0; // AcquireVersion's result (-1: no records)
    bool failWrite = false, failRead = false; // DeviceWrite or DeviceRead answers -1
    int drainResult = 1;                      // what DeviceDrainLine answers
    std::string calls;                        // "write;", "read;", "reset;" and "drain <ms>;" in order
};
