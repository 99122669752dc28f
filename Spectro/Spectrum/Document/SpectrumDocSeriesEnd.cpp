// Until the series and the baseline's end have their own handling, every series ends after the
// scan that was stored, and a baseline's end gives the instrument back.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

namespace Spectrum {

void CSpectrumDoc::AutoScanProcessing(int, const QString&)
{
    EndAcquisition();
    m_strSeriesTime.clear();
}

void CSpectrumDoc::RepeatScanProcessing(int, int, const QString&, const QString&)
{
    if (CScanFrameSite* frame = GetSpectrumFrame())
        frame->StopRepeatTimer();
    EndAcquisition();
    m_nRepeatScansDone = 0;
    m_nRepeatCellNumber = 1;
    m_strSeriesStorageBase.clear();
    m_strSeriesTime.clear();
    m_bWaitingForTimer = FALSE;
}

void CSpectrumDoc::OnBaselineNotify(int)
{
    EndAcquisition();
}

} // namespace Spectrum
