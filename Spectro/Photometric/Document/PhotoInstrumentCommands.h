// CPhotoInstrumentCommands: the photometric document's direct instrument commands besides reading:
// the cell blank (F5) with its worker and its end, auto zero (F6), baseline (F7), go to wavelength
// (F8), the cell changer's and the sipper's commands and the accessory keys F11, F12 and Ctrl+F12,
// the status panes, the start key and cell moves reported by the photometer status bar, the
// instrument bar's question before an instrument change, and taking and letting go of the current
// instrument as the window is activated. It works on its document's members.
//
// Runs on the user-interface thread; the cell-blank worker reaches it only through posted calls.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include <memory>

class CCmdUI;

namespace Photometric {

class CPhotoDoc;
class CCellBlankPho;

class CPhotoInstrumentCommands {
public:
    // The accelerators that stand for the command of the accessory the tool bar shows.
    enum : UINT { ID_ACCESSORY_F11 = 22505, ID_ACCESSORY_F12 = 22506, ID_ACCESSORY_CTRL_F12 = 24124 };

    explicit CPhotoInstrumentCommands(CPhotoDoc& document);
    ~CPhotoInstrumentCommands();
    CPhotoInstrumentCommands(const CPhotoInstrumentCommands&) = delete;
    CPhotoInstrumentCommands& operator=(const CPhotoInstrumentCommands&) = delete;

    // A command runs only while its update enables it; FALSE for ids that are not these.
    BOOL OnCommand(UINT id);
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui);

    // ---- Cell blank -----------------------------------------------------------------------------
    BOOL CanCellBlank();
    void OnCellBlank();
    // The worker's end (the done message's lParam: 1 done, 2 stopped, 3 error).
    void OnCellBlankDone(int result);
    // F10 during a cell blank.
    void StopCellBlank();
    CCellBlankPho* GetCellBlankWorker() const { return m_pCellBlank.get(); }

    // ---- Commands -------------------------------------------------------------------------------
    void OnAutoZero();
    void OnBaseline();
    void OnGoToWavelength();
    // The method sheet's move: no right and no dialog.
    void GoToWavelength(double nm);
    void OnSip();
    void OnPurge();
    void OnCellUp();
    void OnCellHome();
    void OnInitializeCellChanger();
    void OnResetSipper();
    // Connected, busy and the common conditions, refreshed on every command update.
    void RefreshState();

    // ---- Status panes ---------------------------------------------------------------------------
    // "Filename: %s" of the name the next save takes.
    QString FileNamePane() const;
    // Empty while idle; "Auto scan" while the run's auto scan runs; "Repeat: %d of %d".
    QString RepeatPane() const;
    // "Cell Position: %d" when connected and the cell count and position are known, else empty.
    QString CellPane(BOOL* enabled) const;

    // ---- The instrument side --------------------------------------------------------------------
    void OnStartKey();
    void OnCellPositionChanged(long cell);
    // After a sample read through the start key: the sipper's purge step.
    void AfterSipperRead();
    // S_FALSE while this document measures and a photometric window is the active one, unless that
    // window re-selects this document's instrument itself.
    HRESULT CanChangeInstrument() const;
    void SetSelectingInstrument(BOOL selecting) { m_bSelectingInstrument = selecting; }
    BOOL IsSelectingInstrument() const { return m_bSelectingInstrument; }
    // The name of the instrument the document holds (or held last).
    QString InstrumentName() const;
    BOOL AttachCurrentInstrument();
    void ReleaseInstrument();
    void RefreshAfterInstrumentChange();

private:
    struct Row;
    static const Row* findRow(UINT id);
    BOOL rightHeld(const QString& right) const;
    BOOL commonConditions() const;
    BOOL repeatTimerRunning() const;
    BOOL idleNow(HRESULT* result);
    long sipperType() const;
    int accessoryMode() const;
    BOOL updateCellBlank();
    BOOL updateAutoZero();
    BOOL updateBaseline();
    BOOL updateGoToWavelength();
    BOOL updateSip();
    BOOL updatePurge();
    BOOL updateCell();
    BOOL updateInitializeCellChanger();
    BOOL updateResetSipper();
    BOOL updateAccessoryF11();
    BOOL updateAccessoryF12();
    BOOL updateAccessoryCtrlF12();
    void onAccessoryF11();
    void onAccessoryF12();
    void onAccessoryCtrlF12();
    void endCellBlank();
    void restartStatus();

    CPhotoDoc& m_doc;
    std::unique_ptr<CCellBlankPho> m_pCellBlank;
    BOOL m_bSelectingInstrument = FALSE;
};

} // namespace Photometric
