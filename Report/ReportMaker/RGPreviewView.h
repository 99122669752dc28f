// CReportMakerPreviewView: the report's print preview in the report window, in the layout view's
// place: a bar (Print, Next Page, Prev Page, Two Page or One Page, Zoom In, Zoom Out, Close) over
// the pages of the print copy as the job's printer prints them, drawn by the layout view. One page,
// or two side by side from the current page; a slot past the last page stays empty. Every command
// has its key (Esc closes); the preview keeps the focus while it is shown.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace ReportMaker {

class CRGView;
struct CPrintJob;

// The preview bar's commands.
enum : UINT {
    ID_PREVIEW_CLOSE = 0xE300,
    ID_PREVIEW_NEXT = 0xE301,
    ID_PREVIEW_PREV = 0xE302,
    ID_PREVIEW_PRINT = 0xE303,
    ID_PREVIEW_NUMPAGE = 0xE304,
    ID_PREVIEW_ZOOMIN = 0xE305,
    ID_PREVIEW_ZOOMOUT = 0xE306,
};

class ORVEXA_EXPORT CReportMakerPreviewView : public QWidget {
    Q_OBJECT
public:
    // The preview takes the prepared job over; pageSlots is 1 or 2.
    CReportMakerPreviewView(CRGView* printView, std::unique_ptr<CPrintJob> job, int pageSlots,
                            QWidget* parent);
    ~CReportMakerPreviewView() override;

    int currentPage() const { return m_current; }
    int lastPage() const;
    int pageSlots() const { return m_slots; }
    // The pages the preview shows now, slot by slot.
    const std::vector<int>& shownPages() const { return m_shown; }
    QPrintPreviewWidget* pagesWidget() const { return m_pages; }
    QToolBar* bar() const { return m_bar; }
    QAction* action(UINT id) const;
    CPrintJob& job() { return *m_job; }
    // Runs a command of the bar; false for another id.
    bool OnCommand(UINT id);

    // The pages drawn again (after a change of page or slots).
    void Refresh();
    // Ends the preview's job and the preview (the layout view takes the window back).
    void Close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    void fitSlots();
    // Zooms the pages by factor; the pages fit the window again when they would be smaller.
    void zoomBy(double factor);
    void updateBar();
    static void setKeyTip(QAction* a);
    QAction* addCommand(UINT id, const QString& text, const QList<QKeySequence>& keys);

    CRGView* m_view;
    std::unique_ptr<CPrintJob> m_job;
    int m_current = 1;
    int m_slots = 1;
    bool m_zoomed = false; // the user zoomed: the pages no longer fit the window
    std::vector<int> m_shown;
    QToolBar* m_bar = nullptr;
    QPrintPreviewWidget* m_pages = nullptr;
};

} // namespace ReportMaker
