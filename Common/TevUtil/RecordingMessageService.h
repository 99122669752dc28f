// A message service for tests: records every message and answers from a queue (or with the
// style's default button when the queue is empty). A message with a check box gets its state from
// a second queue (left as it was when that queue is empty).
#pragma once

#include "Common/TevUtil/MessageService.h"

#include <QList>

namespace TevUtil {

class ORVEXA_EXPORT RecordingMessageService : public MessageService {
public:
    int show(const Message& message) override;

    void queueAnswer(int answer) { m_answers.append(answer); }
    void queueCheck(bool checked) { m_checks.append(checked); }
    const QList<Message>& messages() const { return m_messages; }
    QList<UINT> ids() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<int> m_answers;
    QList<bool> m_checks;
};

// Installs a RecordingMessageService for a scope.
class ORVEXA_EXPORT ScopedRecordingMessages : public RecordingMessageService {
public:
    ScopedRecordingMessages() : m_scope(*this) {}

private:
    ScopedMessageService m_scope;
};

} // namespace TevUtil
