// Keeps a test program off the machine it runs on and off its user.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace Testing {

// Before the application object exists, the test mains point the registries (user and machine),
// the home folders ($HOME, the XDG folders, $ORVEXA_HOME), the machine data folder ($ORVEXA_DATA)
// and the runtime folder at a temporary folder of the program's own, removed when it ends, and fix
// the language (C.UTF-8: English texts, C conventions). Programs that a test starts inherit it; a
// test program started by another keeps what its parent set. A test whose suite or name contains
// "RealMachine" runs on the environment the program was started with.
class IsolatedTestProcess {
public:
    static void install();
    // The temporary folder (empty before install()).
    static QString root();
    // The variables install() sets, with the values they have inside the isolation.
    static std::vector<std::pair<QByteArray, std::optional<QByteArray>>> isolatedValues();
};

} // namespace Testing
