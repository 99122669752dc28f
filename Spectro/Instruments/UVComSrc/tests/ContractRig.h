// One driver with its instrument, as the contract cases drive it (DriverContractTest.cpp).
#pragma once

#include "Platform/Com/Unknown.h"

#include <memory>
#include <vector>

namespace DriverContract {

// One driver with its instrument.
class Rig {
public:
    virtual ~Rig() = default;
    // The instrument and a fresh driver object, not yet initialised.
    virtual void start() = 0;
    virtual IUnknown* object() = 0;
    virtual HRESULT initialise() = 0;
    // Configures a six-cell changer (or none); after initialise().
    virtual void fitCellChanger(bool fitted) = 0;
    // The next run delivers a few points at once (short) or goes on until it is stopped.
    virtual void shortRuns(bool isShort) = 0;
    // The instrument falls silent for good.
    virtual void loseLink() = 0;
    virtual void stop() = 0;
};

// The drivers this test program runs the cases against, by name.
struct RigKind {
    const char* name;
    std::unique_ptr<Rig> (*make)();
};
const std::vector<RigKind>& rigsOfThisProgram();
std::unique_ptr<Rig> makeFakeRig();

} // namespace DriverContract
