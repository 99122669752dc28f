// What the photometric method sheet needs of its document: the side being read, the move of the
// instrument to a wavelength and the right to replace an existing file. The photometric document
// implements it; the importer's sheet has none, and tests bring their own.
#pragma once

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
};

} // namespace Photometric
