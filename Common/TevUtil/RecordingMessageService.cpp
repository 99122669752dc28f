/*
 * Logs each shown message and replies from first-in, first-out queues.
 */
#include "Common/TevUtil/RecordingMessageService.h"

namespace TevUtil {

int RecordingMessageService::show(const Message& message)
{
    m_messages.append(message);
    // A queued check state is used up only when the message has both a check text and a target
    // pointer.
    if (!message.checkText.isEmpty() && message.checked && !m_checks.isEmpty())
        *message.checked = m_checks.takeFirst();
    return m_answers.isEmpty() ? defaultAnswer(message.style) : m_answers.takeFirst();
}

QList<UINT> RecordingMessageService::ids() const
{
    QList<UINT> result;
    for (const Message& m : m_messages)
        result.append(m.id);
    return result;
}

} // namespace TevUtil
