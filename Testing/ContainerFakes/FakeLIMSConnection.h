// A LIMS connection for tests: configurable availability, every transfer recorded, and a start of
// the program that can be made to fail.
#pragma once

#include "Container/Interfaces/ILIMSConnection.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <vector>

namespace Testing {

class FakeLIMSConnection : public Platform::Com::ComObject<ILIMSConnection> {
public:
    static ComPtr<FakeLIMSConnection> create() { return ComPtr<FakeLIMSConnection>(new FakeLIMSConnection); }

    struct Transfer {
        QString filePath;
        LONG number;
        QString text;
        bool started;
    };
    bool available = true;
    bool failStart = false;          // the program does not start
    std::vector<Transfer> transfers; // every call, started or not

    BOOL IsAvailable() override { return available ? TRUE : FALSE; }
    BOOL Transfer(const QString& filePath, LONG number, const QString& text) override
    {
        const bool started = available && !failStart;
        transfers.push_back({filePath, number, text, started});
        return started ? TRUE : FALSE;
    }

private:
    FakeLIMSConnection() = default;
};

} // namespace Testing
