// What a fuzz entry point of an instrument line stands on: a pseudo-terminal mapped as a COM port
// in a registry and home of the run's own, whose master side plays the instrument: it sends the
// input's bytes, and what the host sends is read and dropped.
#pragma once

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Testing/Pty/PtyPair.h"
#include "Testing/RegistryAndHome.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace Testing {

class FuzzLine {
public:
    FuzzLine(const char* entry, int port)
    {
        useRegistryAndHomeBelow(m_dir.path());
        Platform::Registry::Key key;
        if (!m_pty.isValid() ||
            Platform::Registry::Key::currentUser().create(Platform::Serial::SerialPort::mappingKey(), key) !=
                ERROR_SUCCESS ||
            key.setString(QStringLiteral("COM%1").arg(port), m_pty.slavePath()) != ERROR_SUCCESS) {
            std::fprintf(stderr, "%s: the line cannot be made: %s\n", entry, qPrintable(m_pty.slavePath()));
            std::abort();
        }
    }

    // The instrument's bytes, after what the host sent so far is dropped (so that its output
    // never fills the line).
    bool play(const QByteArray& bytes)
    {
        dropHostOutput();
        return bytes.isEmpty() || m_pty.write(bytes);
    }
    // Waits at most timeoutMs for the host to send byte (what it sends before is dropped).
    bool waitForHostByte(char byte, int timeoutMs)
    {
        for (;;) {
            const QByteArray got = m_pty.read(1, timeoutMs);
            if (got.isEmpty())
                return false;
            if (got.at(0) == byte)
                return true;
        }
    }
    void dropHostOutput()
    {
        char sink[4096];
        for (;;) {
            pollfd p{m_pty.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) ||
                ::read(m_pty.masterFd(), sink, sizeof sink) <= 0)
                return;
        }
    }

private:
    QTemporaryDir m_dir;
    PtyPair m_pty;
};

} // namespace Testing
