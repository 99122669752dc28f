// CPhotoMethodEditor: the photometric document's method editor. It shows the method sheet, as a
// wizard while the method has no wavelength (its data-file page then names the document's next
// save) and as the ordinary sheet after, and applies a changed method to the document: the save
// extension that follows the calibration type, the history of changed acquisition modes, the
// panes and graphs, and the cell blanks that no longer fit.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Photometric {

class CPhotoDoc;

class CPhotoMethodEditor {
public:
    explicit CPhotoMethodEditor(CPhotoDoc& document) : m_doc(document) {}

    void EditMethod();
    // Photometric (".pho") for a standard curve, samples (".unk") for K factor and raw data; when
    // the kind changes the alternate save path takes the new extension and the save counter is set
    // aside.
    void UpdateSaveExtension();
    // A history line for each side whose acquisition mode (0 user entry, else instrument) changed.
    void AddAcquisitionModeHistory(int oldStandards, int oldSamples, int newStandards, int newSamples);

private:
    // One showing of the sheet; FALSE when the editor stops.
    BOOL runOnce(BOOL& applied);

    CPhotoDoc& m_doc;
};

} // namespace Photometric
