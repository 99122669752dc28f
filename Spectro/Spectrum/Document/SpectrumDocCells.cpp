/*
 * Reads a cell changer's state through the document's current instrument, moves it and shows the
 * cell in a status pane. Refresh stores the used cell count and the 0-based position together, and
 * OnUpdatePane draws from those stored values without asking the changer. Move reads both afresh
 * to choose its target and leaves the stored ones alone unless it calls Refresh, so the pane
 * follows a move through SetPosition, SetState or a later Refresh.
 */
#include "Spectro/Spectrum/Document/SpectrumDocCells.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

BOOL CCellChanger::IsAttached() const
{
    CInstrument* instrument = m_doc.GetInstrument();
    BOOL attached = FALSE;
    return instrument && SUCCEEDED(instrument->IsCellChangerAttached(&attached)) && attached ? TRUE : FALSE;
}

void CCellChanger::Refresh()
{
    m_nUsedCellCount = -1;
    m_nCellPosition = -1;
    if (!IsAttached())
        return;
    CInstrument* instrument = m_doc.GetInstrument();
    long used = -1, position = -1;
    // Both reads must succeed before either value is stored, so a count never stands beside an
    // unknown position.
    if (SUCCEEDED(instrument->GetUsedCellCount(&used)) && SUCCEEDED(instrument->GetCellPosition(&position))) {
        m_nUsedCellCount = used;
        m_nCellPosition = position;
    }
}

BOOL CCellChanger::Move(BOOL toStart, BOOL asCommand)
{
    CInstrument* instrument = m_doc.GetInstrument();
    if (!instrument)
        return FALSE;
    long target = toStart ? -3 : -1;
    if (!toStart) {
        long used = 0, position = 0;
        const bool countRead = SUCCEEDED(instrument->GetUsedCellCount(&used));
        if (!asCommand && (!countRead || used <= 0)) {
            // After a series scan a changer that cannot say how many cells are in use stays put.
            Refresh();
            return TRUE;
        }
        const bool positionRead = countRead && SUCCEEDED(instrument->GetCellPosition(&position));
        if (!asCommand && !positionRead) {
            documentMessage(IDS_SCAN_CELL_MOVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // With one used cell nothing moves; after the last used cell the changer goes back to the first.
        if (positionRead && used == 1)
            return TRUE;
        // With used = 4, position 2 gives 2 >= 3, false, and the changer steps on to the next
        // cell; at position 3 the test holds and it goes back to the first.
        if (positionRead && used > 1 && position >= used - 1)
            target = -3;
    }
    m_doc.ShowStatusText(IDS_MOVING_CELL);
    const HRESULT hr = instrument->MoveToCell(target);
    if (FAILED(hr)) {
        if (asCommand)
            instrument->ReportError(hr);
        else
            documentMessage(IDS_SCAN_CELL_MOVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CCellChanger::OnUpdatePane(CCmdUI* ui) const
{
    if (!ui)
        return;
    if (!m_doc.IsInstrumentConnected()) {
        ui->Enable(FALSE);
        ui->SetText(QString());
        return;
    }
    ui->Enable(TRUE);
    // The position is 0-based, so 0 shows as 1; a count of -1 means no reading and leaves the pane
    // blank.
    ui->SetText(m_nUsedCellCount != -1
                    ? documentString(IDS_SCAN_CELL_PANE, QString::number(m_nCellPosition + 1))
                    : QString());
}

} // namespace Spectrum
