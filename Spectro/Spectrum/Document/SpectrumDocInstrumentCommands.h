// The spectrum document's instrument utility commands: auto zero, baseline, go to wavelength and
// the accessories the tool bar shows (cell changer, sipper), each run only when enabled. A part
// the document CSpectrumDoc (SpectrumDoc.h) holds, which it reaches through the document it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/Instrument.h"

class CCmdUI;

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CInstrumentCommands {
public:
    explicit CInstrumentCommands(CSpectrumDoc& document) : m_doc(document) {}
    ~CInstrumentCommands() = default;
    CInstrumentCommands(const CInstrumentCommands&) = delete;
    CInstrumentCommands& operator=(const CInstrumentCommands&) = delete;

    // What the tool bar shows of the instrument's accessories (F11, F12 and Ctrl+F12 act on it).
    enum Accessory { AccessoryNone = 0, AccessoryCellChanger = 1, AccessorySipper = 2 };
    enum : UINT {
        ID_AUTO_ZERO_COMMAND = 21043,         // F6
        ID_BASELINE_COMMAND = 21044,          // F7
        ID_GOTO_WAVELENGTH_COMMAND = 21045,   // F8
        ID_RUN_SIPPER_COMMAND = 21064,        // F11 with the sipper shown
        ID_NEXT_CELL_COMMAND = 21083,         // F11 with the cell changer shown
        ID_CELL_START_COMMAND = 21084,        // F12 with the cell changer shown
        ID_WASH_SIPPER_COMMAND = 21086,       // F12 with the sipper shown
        ID_ACCESSORY_F11_COMMAND = 21152,     // F11
        ID_ACCESSORY_F12_COMMAND = 21153,     // F12
        ID_INIT_CELL_CHANGER_COMMAND = 21529, // Ctrl+F12 with a cell changer
        ID_RESET_SIPPER_COMMAND = 21531,      // Esc, and Ctrl+F12 with a sipper
        ID_ACCESSORY_RESET_COMMAND = 21538,   // Ctrl+F12
    };
    // The instrument commands run only when enabled; FALSE for other ids.
    BOOL OnInstrumentCommand(UINT id);
    BOOL OnUpdateInstrumentCommand(UINT id, CCmdUI* ui);
    void OnAutoZero();
    void OnUpdateAutoZero(CCmdUI* ui);
    void OnBaseline();
    void OnUpdateBaseline(CCmdUI* ui);
    void OnGoToWavelength();
    void OnUpdateGoToWavelength(CCmdUI* ui);
    void OnNextCell();
    void OnCellStartPosition();
    void OnInitializeCellChanger();
    void OnUpdateCellCommand(CCmdUI* ui);
    void OnRunSipper();
    void OnUpdateRunSipper(CCmdUI* ui);
    void OnWashSipper();
    void OnUpdateWashSipper(CCmdUI* ui);
    void OnResetSipper();
    void OnUpdateResetSipper(CCmdUI* ui);
    void OnAccessoryKeyF11();
    void OnUpdateAccessoryKeyF11(CCmdUI* ui);
    void OnAccessoryKeyF12();
    void OnUpdateAccessoryKeyF12(CCmdUI* ui);
    void OnAccessoryReset();
    void OnUpdateAccessoryReset(CCmdUI* ui);
    // F11 and F12 act on the accessory the tool bar shows: one command each for a cell changer and
    // a sipper.
    void runAccessoryKey(void (CInstrumentCommands::*cellChanger)(), void (CInstrumentCommands::*sipper)());
    void updateAccessoryKey(CCmdUI* ui, void (CInstrumentCommands::*cellChanger)(CCmdUI*),
                            void (CInstrumentCommands::*sipper)(CCmdUI*));
    // The tool bar's state, then the used cell count and position; FALSE without a communicating
    // instrument.
    BOOL RefreshCellChangerState();
    int GetAccessoryShown() const { return m_nAccessoryShown; }
    void SetAccessoryShown(int accessory) { m_nAccessoryShown = accessory; }
    // Security off (or no answer from the module), or the logged-in user holds the right.
    BOOL commandRightEnabled(UINT token) const;

public:
    struct InstrumentCommandRow {
        UINT id;
        void (CInstrumentCommands::*run)();
        void (CInstrumentCommands::*update)(CCmdUI*);
    };
    static const InstrumentCommandRow* findInstrumentCommand(UINT id);
    // Connected and busy from a busy check (both cleared without an instrument or when it fails).
    void refreshBusyFlags();
    // The busy check answers idle; a failing check is reported when asked.
    BOOL instrumentIdleNow(BOOL report);
    BOOL cellCommandPossible();
    // An accessory's call once the user confirmed its prompt: with the instrument answering and
    // idle, under the command lock and the wait cursor; the instrument reports a failure. False
    // when it did not come to the call.
    bool runConfirmedAccessoryCall(int (CInstrument::*prompt)(), HRESULT (CInstrument::*call)());
    long sipperType() const;
    BOOL isSipperAttached() const;

private:
    CSpectrumDoc& m_doc;
    int m_nAccessoryShown = AccessoryNone;
};

} // namespace Spectrum
