// The cell changer as the spectrum document knows it: whether one is attached to the current
// instrument, how many of its cells are used and which cell is in the beam (-1 each while not
// known), its moves to the next or the first cell, and the status pane that shows the cell. A part
// the document CSpectrumDoc holds (SpectrumDoc.h), which reaches the instrument through the document.
#pragma once

#include "Platform/Base/WinTypes.h"

class CCmdUI;

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CCellChanger {
public:
    explicit CCellChanger(CSpectrumDoc& document) : m_doc(document) {}
    CCellChanger(const CCellChanger&) = delete;
    CCellChanger& operator=(const CCellChanger&) = delete;

    BOOL IsAttached() const;
    // The used cell count and position (0-based) read again; -1 each when not attached.
    void Refresh();
    long GetUsedCellCount() const { return m_nUsedCellCount; }
    long GetPosition() const { return m_nCellPosition; }
    void SetState(long used, long position)
    {
        m_nUsedCellCount = used;
        m_nCellPosition = position;
    }
    // The instrument reports that the changer moved.
    void SetPosition(long position) { m_nCellPosition = position; }
    // Next cell (-1), back to the first after the last used one; or the first cell (-3).
    BOOL Move(BOOL toStart, BOOL asCommand = TRUE);
    // Status pane 21101: the cell in the beam while the instrument answers.
    void OnUpdatePane(CCmdUI* ui) const;

private:
    CSpectrumDoc& m_doc;
    long m_nUsedCellCount = -1;
    long m_nCellPosition = -1;
};

} // namespace Spectrum
