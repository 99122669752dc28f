// CKineInstrumentSide: the kinetics document's hold on the instrument and its commands. It takes
// and gives back the current instrument with the frame's activation, holds the container's lock
// per command, keeps the tool bar's state from the instrument and its accessories, runs the
// sixteen instrument commands with their update rules, the cell blank and the baseline with their
// end messages, the cell pane, and the method sheet with its Edit Method command and time-unit
// conversion. Its state is the measurement, the lock, the saved settings, the blanks and the
// method. One per document, made with the measurements' library on first use; the time-course
// runs (CKineticsRuns) share its measurement and lock.
#pragma once

#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Kinetics {

class CBaseTimeCrsScan;

class CKineInstrumentSide {
public:
    explicit CKineInstrumentSide(CKineticsDoc& document) : m_doc(document) {}
    ~CKineInstrumentSide();
    CKineInstrumentSide(const CKineInstrumentSide&) = delete;
    CKineInstrumentSide& operator=(const CKineInstrumentSide&) = delete;

    // On the frame's activation and deactivation; see there.
    BOOL RefreshInstrument();
    BOOL ReleaseInstrument();
    // The container's lock on the current instrument, one at a time: a second lock is refused.
    BOOL LockInstrument();
    BOOL UnlockInstrument();
    DWORD GetLockCookie() const { return m_dwCookie; }
    BOOL IsLockedElsewhere() const { return m_bLockedElsewhere; }
    // The tool bar's state from the instrument and its accessories; FALSE without a frame.
    BOOL UpdateInstrumentToolBar();
    BOOL CheckAccessories();
    // Empties the blank table (with a history line when it held values).
    void ClearCellBlanks();
    const CBlankCellArray& GetBlankTable() const { return m_blanks; }
    CBaseMeasurement* GetMeasurement() const { return m_pMeasurement.get(); }
    // The instrument commands 23180..23195; FALSE for an id the document does not run.
    BOOL OnInstrumentCommand(UINT id);
    BOOL OnUpdateInstrumentCommand(UINT id, CCmdUI* ui);
    // The worker's end message (kind, outcome).
    void OnMeasurementDone(int kind, int outcome);
    // The status bar's cell pane.
    void OnUpdateCellPosition(CCmdUI* ui);
    // The method sheet, made once by the time-course pane's first update.
    BOOL CreateMethodSheet();
    CMethodPropSheet* GetMethodSheet() const { return m_pMethod.data(); }
    void OnEditMethod();
    void OnUpdateEditMethod(CCmdUI* ui);
    // The instrument takes the method's settings; a changed time unit clears and reloads the views
    // and converts the tables' time ranges.
    BOOL ApplyMethodChanges();
    void ConvertRegionTimes(int newUnit, int oldUnit);
    // TRUE when the stored blanks no longer fit the method.
    BOOL IsBlankTableStale();
    // The activity table and the data list whose time ranges follow the unit (null: none).
    void SetRegionControls(IUnknown* activity, IUnknown* dataList);
    // How the commands show their modal dialogs (DoModal by default); for tests.
    void SetDialogRunner(std::function<int(QDialog&)> runner) { m_dialogRunner = std::move(runner); }

private:
    friend class CKineticsRuns;

    COrvexaInstrument* heldInstrument() const { return m_doc.GetInstrument(); }
    int run(QDialog& dialog);

    CKineticsDoc& m_doc;
    std::unique_ptr<CBaseMeasurement> m_pMeasurement;
    QString m_strInstrumentName;
    DWORD m_dwCookie = 0;
    ComPtr<ILockBytes> m_pSavedSettings;
    BOOL m_bLockedElsewhere = FALSE;
    BOOL m_bUseSipper = FALSE;
    CBlankCellArray m_blanks;
    QPointer<CMethodPropSheet> m_pMethod;
    // The sheet as the file commands reach it; the document lets go of it when the sheet goes.
    std::unique_ptr<CMethodSheetFiles> m_pMethodFiles;
    bool m_bTimeUnitSet = false;
    ComPtr<IDispatch> m_pActivity;
    ComPtr<IDispatch> m_pDataList;
    std::function<int(QDialog&)> m_dialogRunner;
    // What keeps a finished time course (the run's data still in the overlay graph).
    std::function<void(CBaseTimeCrsScan&, int outcome)> m_timeCourseStore;
};

} // namespace Kinetics
