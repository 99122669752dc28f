// Qt's own warnings recorded while a test runs (a view complaining about its editors, say), so a
// test can require that an action gave none. One recorder at a time; the previous handler is back
// when it goes.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Testing {

class ScopedQtWarnings {
public:
    ScopedQtWarnings() : m_previous(qInstallMessageHandler(&record)) { current() = this; }
    ~ScopedQtWarnings()
    {
        current() = nullptr;
        qInstallMessageHandler(m_previous);
    }
    ScopedQtWarnings(const ScopedQtWarnings&) = delete;
    ScopedQtWarnings& operator=(const ScopedQtWarnings&) = delete;

    const QStringList& warnings() const { return m_warnings; }

private:
    static ScopedQtWarnings*& current()
    {
        static ScopedQtWarnings* recorder = nullptr;
        return recorder;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        ScopedQtWarnings* recorder = current();
        if (recorder && (type == QtWarningMsg || type == QtCriticalMsg))
            recorder->m_warnings.append(text);
        if (recorder && recorder->m_previous)
            recorder->m_previous(type, context, text);
    }

    QtMessageHandler m_previous;
    QStringList m_warnings;
};

} // namespace Testing
