// The instrument history extension for tests: the lines it was given, in order, and the answer it
// gives. Measurements add lines from their worker threads, so the list is guarded.
#pragma once

#include "Container/Interfaces/IInstrumentHistory.h"
#include "Platform/Com/Unknown.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace Testing {

class RecordingInstrumentHistory : public Platform::Com::ComObject<IInstrumentHistory> {
public:
    HRESULT Initialize() override { return S_OK; }
    HRESULT AddEntry(const char* text) override
    {
        std::lock_guard lock(m_mutex);
        m_lines << QString::fromUtf8(text);
        return m_answer;
    }
    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    void answerWith(HRESULT answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = answer;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
    HRESULT m_answer = S_OK;
};

} // namespace Testing
