// A pseudo-terminal pair: the slave side plays the serial port under test, the master side the
// device at the other end of the line.
#pragma once

#include <QByteArray>
#include <QString>

namespace Testing {

class PtyPair {
public:
    // Opens a pair with the slave in raw mode. The pair keeps a slave descriptor of its own open
    // so that the master never sees a hang-up while the port under test is closed and reopened.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    // Writes everything (the master side is blocking for writes).
    bool write(const QByteArray& bytes);
    // Reads what arrives within timeoutMs, up to max bytes; returns early once max are read.
    QByteArray read(int max, int timeoutMs);
    // Bytes the slave has not read yet.
    int slaveBytesWaiting() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace Testing
