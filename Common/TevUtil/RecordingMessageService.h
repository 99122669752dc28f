// A message service for tests: records every message and answers from a queue (or with the
// style's default button when the queue is empty).
#pragma once

#include "Common/TevUtil/MessageService.h"

#include <QList>

namespace TevUtil {

class ORVEXA_EXPORT RecordingMessageService : public MessageService {
public:
    int show(const Message& message) override;

    void queueAnswer(int answer) { m_answers.append(answer); }
    const QList<Message>& messages() const { return m_messages; }
    QList<UINT> ids() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<int> m_answers;
};

// Installs a RecordingMessageService for a scope.
class ORVEXA_EXPORT ScopedRecordingMessages : public RecordingMessageService {
public:
    ScopedRecordingMessages() : m_scope(*this) {}

private:
    ScopedMessageService m_scope;
};

} // namespace TevUtil
