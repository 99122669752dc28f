// The instrument history extension for tests: the lines it was given, in order. Measurements add
// lines from their worker threads, so the list is guarded.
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
        return S_OK;
    }
    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace Testing
