#include "Container/App/OutputBar.h"

#include "Container/Settings/ContainerSettings.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>

namespace Container {

namespace {
constexpr UINT IDS_OUTPUT_TAB = 30134;  // "Output"
constexpr UINT IDS_TAB_FONT = 30184;    // "Arial Narrow"
constexpr UINT IDS_OUTPUT_WINDOW = 30078; // "Output Window"
} // namespace

TEVTabWnd::TEVTabWnd(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("OutputTabs"));
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    QFont font(containerString(IDS_TAB_FONT));
    // Where the face is missing, fontconfig offers the nearest sans serif.
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::SemiCondensed);
    tabBar()->setFont(font);
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

COutputTab::COutputTab(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("OutputTab"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only boxes would show the disabled grey; this one keeps the window colours.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Base, p.color(QPalette::Active, QPalette::Base));
    setPalette(p);
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, &COutputTab::Flush);
}

void COutputTab::AppendOutputText(const QString& text)
{
    // Texts that arrive in a burst are laid out once, when the burst is over (or read back).
    m_pending += text;
    if (!m_flush.isActive())
        m_flush.start();
}

void COutputTab::Flush()
{
    m_flush.stop();
    if (m_pending.isEmpty())
        return;
    QString plain = std::exchange(m_pending, {});
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // At the end, whatever the user has selected, and scrolled there.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(plain);
    setTextCursor(end);
    ensureCursorVisible();
}

QString COutputTab::GetOutputText()
{
    Flush();
    return document()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

OutputControlBar::OutputControlBar(QWidget* parent) : QDockWidget(containerString(IDS_OUTPUT_WINDOW), parent)
{
    setObjectName(QStringLiteral("OutputBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_tabs = new TEVTabWnd(this);
    m_output = new COutputTab(m_tabs);
    m_tabs->addTab(m_output, containerString(IDS_OUTPUT_TAB));
    m_tabs->setCurrentWidget(m_output);
    setWidget(m_tabs);
}

} // namespace Container
