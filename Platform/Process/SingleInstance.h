// One running instance per user and name, and the hand-over of a message (a file name) from a
// second start to the first.
//
// The first process to take the lock (a QLockFile) listens on a per-user local socket; a later
// process that fails to take it connects and hands over its message, which the first receives as
// messageReceived() on its event loop. Both files live in $XDG_RUNTIME_DIR, or in a folder of
// the user's own (mode 0700) under the temporary folder. The socket is open to its owner only and
// the listener drops peers of another user. A lock left by a process that died is taken over.
#pragma once

#include "Platform/Base/Export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Platform::Process {

class ORVEXA_EXPORT SingleInstance : public QObject {
    Q_OBJECT
public:
    // Longest message accepted (bytes of UTF-8).
    static constexpr int MaxMessageSize = 64 * 1024;

    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock without waiting; the holder starts listening. False when another process
    // holds it (or the lock cannot be made at all: see errorString()).
    bool tryLock();
    bool isPrimary() const;
    void release();

    // Hands the message to the process holding the lock, waiting up to timeoutMs for it to
    // listen and confirm receipt.
    bool sendMessage(const QString& message, int timeoutMs = 5000);

    QString lockFilePath() const;
    QString socketPath() const;
    QString errorString() const;

signals:
    void messageReceived(const QString& message);

private:
    void acceptConnections();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform::Process
