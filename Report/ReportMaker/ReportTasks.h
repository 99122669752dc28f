// The report generator's undo steps as the container's undo manager keeps them: a change of the
// report's layout settings, and a page setup. Each holds the values before and after (no memory
// blocks) and finds the report through a guarded pointer, so a task that outlives its report
// does nothing.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Report/ReportMaker/PrinterCfg.h"

#include <QPointer>

namespace ReportMaker {

class CRGDoc;

enum : UINT {
    IDS_OPTIONS_TASK = 30905,    // "Settings"
    IDS_PAGE_SETUP_TASK = 30906, // "Page Setup"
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

} // namespace ReportMaker
