// What the photometric method sheet and the settings sheet need of their document: the side being
// read, the move of the instrument to a wavelength, the right to replace an existing file, and the
// tables' decimals and the layout flag. The photometric document implements it; the importer's
// sheet has none, and tests bring their own.
#pragma once

#include "Platform/Base/WinTypes.h"

class QObject;

namespace Photometric {

class CPhotoMethodHost {
public:
    enum Side : int { StandardsSide = 0, SamplesSide = 1 };

    virtual ~CPhotoMethodHost() = default;
    virtual int GetActiveSide() = 0;
    // Moves the instrument to the wavelength (nm) when it is idle.
    virtual void GoToWavelength(double nm) = 0;
    // Whether an existing file may be replaced: security mode is off or the user holds the
    // overwrite right.
    virtual bool CanOverwriteFiles() = 0;
    // The table a measurement page is about becomes the active one (a Side); the others stay as
    // they are.
    virtual void SetActiveTable(int table) = 0;
    // The window that takes the minimum-repeat-time search's requests (TimingEvents.h).
    virtual QObject* TimingFrame() = 0;
    // The decimals a side's table shows.
    virtual int GetDecimalPoints(int side) = 0;
    // Sets a side's decimals; when the value differs from `initial` the change becomes the undo step
    // "Decimal Points", and `initial` takes the value.
    virtual void SetDecimalPoints(int side, int value, int& initial) = 0;
    // Whether opening a data file restores the window layout stored in it; setting it also writes
    // "Restore Layout From Data File" under "Settings".
    virtual BOOL GetRestoreLayoutFromFile() = 0;
    virtual void SetRestoreLayoutFromFile(BOOL restore) = 0;
};

} // namespace Photometric
