/*
 * Lays out the summary text and routes the keyboard for the properties dialogs. createButtons
 * makes the four buttons and puts the dialog's event filter on the tree; from then on eventFilter
 * turns the Delete key into OnDelete, which the derived dialog supplies.
 */
#include "Spectro/ModuleFramework/FilePropDlgBase.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <QTreeWidget>

namespace Spectrum {

namespace {

// The summary's measures, in twips.
constexpr int kTabStop1Twips = 90;
constexpr int kTabStop2Twips = 2880;
constexpr int kHangingIndentTwips = 1440;
constexpr int kLineWidthTwips = 5760;

double twipsToPixels(int twips, const QWidget* widget)
{
    // A twip is 1/1440 inch, so 2880 twips at 96 dpi are 192 pixels.
    return twips * widget->logicalDpiX() / 1440.0;
}

} // namespace

void CFilePropDlgBase::FormatSummary(QTextEdit* summary, QTextBlockFormat& paragraph)
{
    // Tab stops count from the paragraph's left edge; wrapped lines start at the offset.
    QList<QTextOption::Tab> tabs;
    for (int twips : {kTabStop1Twips, kTabStop2Twips})
        tabs.append(QTextOption::Tab(twipsToPixels(twips, summary), QTextOption::LeftTab));
    const qreal offset = twipsToPixels(kHangingIndentTwips, summary);
    paragraph.setTabPositions(tabs);
    paragraph.setLeftMargin(offset);
    // The negative indent cancels the margin on the first line only: at 96 dpi it starts at 0 and
    // wrapped lines at 96 pixels.
    paragraph.setTextIndent(-offset);
    summary->setLineWrapMode(QTextEdit::FixedPixelWidth);
    summary->setLineWrapColumnOrWidth(int(twipsToPixels(kLineWidthTwips, summary)));
}

void CFilePropDlgBase::createButtons(const QString& deleteText, const QString& renameText,
                                     const QString& showHideText, const QString& closeText)
{
    m_delete = new QPushButton(deleteText, this);
    m_rename = new QPushButton(renameText, this);
    m_showHide = new QPushButton(showHideText, this);
    m_close = new QPushButton(closeText, this);
    // Without a tree at this point no filter is installed, and the Delete key never reaches
    // OnDelete.
    if (m_tree)
        m_tree->installEventFilter(this);
}

void CFilePropDlgBase::OnOK()
{
    // Enter in the tree or on a button does what that control does; Close ends the dialog.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
        b->click();
}

bool CFilePropDlgBase::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tree && watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (m_delete && m_delete->isEnabled())
            OnDelete();
        // The key is consumed even while the button is disabled, so the tree itself does not
        // handle it.
        return true;
    }
    return CSizeableDlg::eventFilter(watched, event);
}

} // namespace Spectrum
