// CInstrumentToolBar: the photometric window's instrument tool bar "Photometer Buttons". Its
// eleven buttons are cell blank, auto zero, baseline, go to wavelength, read and stop; the read
// button stands for connect or for reading the next standard, sample or SEP sample, the stop button
// for disconnect or stop acquisition. A cell changer or a sipper adds its three buttons at the end.
// The instrument menu is filled from the same state.
#pragma once

#include "Spectro/ModuleFramework/InstrumentToolBarBase.h"

#include <QImage>

#include <vector>

class QMenu;

namespace Photometric {

class CInstrumentToolBar : public Spectrum::CInstrumentToolBarBase {
    Q_OBJECT
public:
    enum AccessoryMode { NoAccessory = 0, CellChanger = 1, Sipper = 2 };
    enum ReadMode { ReadConnect = 0, ReadStandard = 1, ReadSample = 2, ReadSep = 3 };
    enum StopMode { StopDisconnect = 0, StopAcquisition = 1 };
    static constexpr int kBaseButtons = 11; // six commands with separators between
    // What a button carries that stands for no command.
    static constexpr UINT kNoCommand = UINT(-1);

    explicit CInstrumentToolBar(QWidget* parent = nullptr);

    // Loads the strip, records every command's picture and keeps the eleven base buttons: FALSE
    // when the strip is not registered.
    BOOL Init();

    // What the read button stands for (ReadMode); another mode leaves it without command or
    // picture. An unchanged mode changes nothing. TRUE.
    BOOL SetReadMode(int mode);
    // What the stop button stands for (StopMode), as SetReadMode.
    BOOL SetStopMode(int mode);
    // The accessory's buttons after the base ones: FALSE when the mode is unchanged.
    BOOL SetAccessoryButtons(int mode);
    int GetReadMode() const { return m_nReadMode; }
    int GetStopMode() const { return m_nStopMode; }
    int GetAccessoryMode() const { return m_nAccessoryMode; }
    // The command the read (ID_READ) or stop (ID_STOP) button stands for now; -1 for none and for
    // any other command.
    int GetSpecificCommand(UINT command) const;
    // Empties the menu and lists the instrument commands of the present state. FALSE without menu.
    BOOL FillInstrumentMenu(QMenu* menu) const;

protected:
    void RefreshTexts(QAction* button) const override;

private:
    // The read button's or the stop button's new command and mode.
    void setVariableButton(UINT& current, UINT command);

    int m_nAccessoryMode = NoAccessory;
    int m_nReadMode = -1;
    int m_nStopMode = -1;
    UINT m_nStopCmd;
    UINT m_nReadCmd;
};

// Registers the instrument tool bar's strip (once; later calls do nothing).
void registerInstrumentToolBarStrip();
// Registers a strip of 16 x 16 button pictures from an image file of the module's resources that
// holds them side by side in the order of the commands (0: separator, no picture).
void addToolBarPictures(UINT id, const std::vector<UINT>& commands, const char* file);

} // namespace Photometric
