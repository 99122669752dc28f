// CKineticsRuns: the kinetics document's time-course runs and how their results are kept. Start
// makes the single-cell or the multi-cell run, Pause and Resume steer it, its end stores the
// cells' series (through the Save Wizard or numbered names) and gives the instrument back. One per
// document; it works on the document's managers, instrument side and views.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Kinetics {

class CBaseTimeCrsScan;
class CBlankCell;
class CDataSaveWiz;
class CKineticsDoc;
class CTmcElementData;
struct CTimeCourseRun;
struct TmcDisplayAttributes;

class CKineticsRuns {
public:
    explicit CKineticsRuns(CKineticsDoc& document) : m_doc(document) {}
    CKineticsRuns(const CKineticsRuns&) = delete;
    CKineticsRuns& operator=(const CKineticsRuns&) = delete;

    // --- The runs (with the measurements) ---
    // Makes the single-cell or the multi-cell run for the method and starts it into the overlay
    // graph; FALSE, after a message, when it does not run.
    BOOL StartAcquisition();
    // Start (F9), Pause and Resume of a time course.
    BOOL OnAcquisitionCommand(UINT id);
    // The worker paused a multi-cell run to record an event.
    void OnAcquisitionPaused();
    // The legend names the run's live series in their colours while the run lasts.
    void ShowLiveSeriesInLegend(const CBaseTimeCrsScan& scan);
    // The end of a time course: the live series closed, the run kept, failures shown, the lock
    // given back.
    void OnTimeCourseDone(int outcome);
    // What keeps a finished run instead of the storing below (tests).
    void SetTimeCourseStore(std::function<void(CBaseTimeCrsScan&, int outcome)> store);

    // --- Storing a finished time course ---
    // The run's points are read back from the overlay graph's series. Both paths answer TRUE when
    // every cell was stored and name the cells that were not in one message.
    // The Save Wizard names the files and storages. Cancel stores nothing, once the user has
    // agreed to throw the readings away (No returns to the wizard). Without a security store the
    // user's texts stay empty.
    BOOL SaveWithWizard(const CTimeCourseRun& run);
    // Numbered file names from the file-name counter (one file per cell, or one file with the
    // storages "Cell_1", "Cell_2", ...). When the counter has no free name left the Save Wizard
    // takes over, so the run is kept. In GLP mode the files are saved at once.
    BOOL SaveAutomatically(const CTimeCourseRun& run);
    // The next counter name held neither in memory nor on disk; FALSE without a base or after a
    // whole round of names (999) found none.
    BOOL NextAutoFileName(const CTimeCourseRun& run, QString& name);
    // A new storage of the file with the cell's data sets and the run's event table.
    BOOL StoreCellResults(const CTimeCourseRun& run, int cell, const QString& file, const QString& storage,
                          const QString& analyst, const QString& comments);
    // One data set, held, shown in every view and made active; its history starts with 23753.
    BOOL StoreSeries(const CTimeCourseRun& run, int series, const QString& packedName,
                     const QString& seriesName, const QString& analyst, const QString& comments,
                     const CBlankCell* blank);
    // Header, points (times in seconds, minutes and hours), parameters, activity region and
    // method snapshot of a new data set; attributes (null: not wanted) take the series' look.
    BOOL FillTimeCourseData(const CTimeCourseRun& run, int series, CTmcElementData& dataSet,
                            const QString& dataSetName, const QString& seriesName, const QString& analyst,
                            const QString& comments, TmcDisplayAttributes* attributes,
                            const CBlankCell* blank);
    // How SaveWithWizard runs the wizard (DoModal by default); for tests.
    void SetSaveWizardRunner(std::function<int(CDataSaveWiz&)> runner)
    {
        m_saveWizardRunner = std::move(runner);
    }

private:
    // The readings the run left in the overlay graph (the first series of each cell).
    int CountReadings(const CTimeCourseRun& run) const;
    // Asks whether the run's readings may be thrown away; TRUE after a Yes, which is recorded in
    // the audit log and the output window.
    BOOL ConfirmDiscard(const CTimeCourseRun& run);
    // The instrument lost mid-run, named with the driver's port and reason, in a message and the
    // output window; the message says that the readings made are kept.
    void ReportLostInstrument(HRESULT hr, int readings);
    // Names the cells (1-based) with their files that were not stored.
    void ReportCellsNotStored(const QStringList& cells);

    CKineticsDoc& m_doc;
    std::function<int(CDataSaveWiz&)> m_saveWizardRunner;
};

} // namespace Kinetics
