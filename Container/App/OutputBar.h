// The output bar: a docking window "Output Window" at the bottom of the main frame holding a tab
// window; the container's own tab "Output" is a read-only text box that modules write to through
// ITEVOutputWindow, and modules may add tabs of their own (ITEVContainer::GetOutputTab).
#pragma once

#include "Platform/Base/Export.h"

#include <QDockWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace Container {

// The tab window; its tab strip uses "Arial Narrow" (or what fontconfig offers in its place),
// bold for the active tab.
class ORVEXA_EXPORT TEVTabWnd : public QTabWidget {
    Q_OBJECT
public:
    explicit TEVTabWnd(QWidget* parent = nullptr);
};

// The read-only text box of the "Output" tab. It keeps the colours of an editable box.
class ORVEXA_EXPORT COutputTab : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit COutputTab(QWidget* parent = nullptr);

    // Appends at the end, whatever the user has selected, and scrolls there, once the events of
    // the moment are handled. No line break of its own; "\r\n" in the text ends a line.
    void AppendOutputText(const QString& text);
    // Puts what was appended so far into the box now.
    void Flush();
    // The whole text, lines ending in "\r\n".
    QString GetOutputText();

private:
    QString m_pending;
    QTimer m_flush;
};

class ORVEXA_EXPORT OutputControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit OutputControlBar(QWidget* parent = nullptr);

    TEVTabWnd* tabWindow() const { return m_tabs; }
    COutputTab* outputTab() const { return m_output; }

private:
    TEVTabWnd* m_tabs;
    COutputTab* m_output;
};

} // namespace Container
