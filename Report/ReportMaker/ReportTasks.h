// The report generator's undo steps as the container's undo manager keeps them: a change of the
// report's layout settings, and a page setup. Each holds the values before and after (no memory
// blocks) and finds the report through a guarded pointer, so a task that outlives its report
// does nothing.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Report/ReportMaker/PrinterCfg.h"
#include "Report/ReportMaker/RGRectTracker.h"

#include <QPointer>

#include <memory>

namespace ReportMaker {

class CRGDoc;
class CRGCntrItem;

enum : UINT {
    IDS_OPTIONS_TASK = 30905,    // "Settings"
    IDS_PAGE_SETUP_TASK = 30906, // "Page Setup"
    IDS_ADD_TASK = 30934,        // "Add Object"
    IDS_DELETE_TASK = 30935,     // "Delete Object"
    IDS_MOVE_TASK = 30936,       // "Move Object"
    IDS_SIZE_TASK = 30937,       // "Size Object"
};

// What the settings sheet edits.
struct CReportOptions {
    DWORD gridColor = 0x00C0C0C0;
    DWORD marginColor = 0x00FF00FF;
    int snapToGrid = 0;
    int showFields = 1;
    int units = 0;
    int gridSpacing = 720; // twips
    friend bool operator==(const CReportOptions&, const CReportOptions&) = default;
};

// Undo puts the old settings into the report and redraws it, Redo the new ones; the registry is
// not touched.
class ORVEXA_EXPORT COptionsTask final : public TevUtil::CTevUndoRedoTask {
public:
    COptionsTask(CRGDoc* document, const CReportOptions& before, const CReportOptions& after);
    HRESULT Undo() override;
    HRESULT Redo() override;
    const CReportOptions& before() const { return m_before; }
    const CReportOptions& after() const { return m_after; }

private:
    QPointer<CRGDoc> m_pDoc;
    CReportOptions m_before;
    CReportOptions m_after;
};

// Undo gives the printer configuration the margins, paper, printer and settings of before, Redo
// those of after.
class ORVEXA_EXPORT CPageSetupTask final : public TevUtil::CTevUndoRedoTask {
public:
    CPageSetupTask(CRGDoc* document, const CPageSetupState& before, const CPageSetupState& after);
    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    void apply(const CPageSetupState& state);

    QPointer<CRGDoc> m_pDoc;
    CPageSetupState m_before;
    CPageSetupState m_after;
};

// An object added to a page or deleted from it. The step finds the object by its number in the
// report; while the object is out of the report (an undone addition, a deletion) the step owns it,
// so that putting it back brings the same object with its text, link and own undo steps.
class ORVEXA_EXPORT CItemPresenceTask final : public TevUtil::CTevUndoRedoTask {
public:
    // An addition of the object now on its page.
    CItemPresenceTask(CRGDoc* document, const CRGCntrItem& added);
    // A deletion: the object taken off page (at slot), now the step's.
    CItemPresenceTask(CRGDoc* document, std::unique_ptr<CRGCntrItem> deleted, int page, int slot);
    HRESULT Undo() override;
    HRESULT Redo() override;
    bool holdsObject() const { return m_taken != nullptr; }

private:
    ~CItemPresenceTask() override;
    HRESULT takeOff();
    HRESULT putBack();

    QPointer<CRGDoc> m_pDoc;
    bool m_bAdded;
    DWORD m_number;
    int m_page;
    int m_slot;
    std::unique_ptr<CRGCntrItem> m_taken;
};

// An object moved or sized: its rectangles (twips) before and after.
class ORVEXA_EXPORT CItemMoveTask final : public TevUtil::CTevUndoRedoTask {
public:
    CItemMoveTask(CRGDoc* document, DWORD number, const CTrackRect& before, const CTrackRect& after);
    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    HRESULT apply(const CTrackRect& rect);

    QPointer<CRGDoc> m_pDoc;
    DWORD m_number;
    CTrackRect m_before;
    CTrackRect m_after;
};

} // namespace ReportMaker
