// The peak finder's property pages: the main page (threshold, points per peak, interpolation with
// its interval, averaging) and the label pages of peaks and of valleys (which parts a label shows,
// and the mark symbol). They reach the control through its dispatch properties only.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/LabelPage.h"

class CIntlEdit;
class QCheckBox;

namespace PeakFinder {

class ORVEXA_EXPORT CPeakFinderPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    // Control ids of the page's controls.
    enum : int {
        IDC_THRESHOLD = 201,
        IDC_POINTS = 202,
        IDC_INTERPOLATE = 205,
        IDC_AVERAGE = 206,
        IDC_INTERVAL = 237
    };

    CPeakFinderPPG();
    CLSID GetPageClassID() const override { return CLSID_PeakFinderPropPage; }

    CIntlEdit* thresholdEdit() const { return m_threshold; }
    CIntlEdit* pointsEdit() const { return m_points; }
    CIntlEdit* intervalEdit() const { return m_interval; }
    QCheckBox* interpolateBox() const { return m_interpolate; }
    QCheckBox* averageBox() const { return m_average; }

protected:
    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    // An interval the page cannot show becomes ".01"; the interval edits only with interpolation.
    void checkInterval();
    void exchangeNumber(TevUtil::CDataExchange* pDX, int id, DISPID property, double minimum, double maximum,
                        bool integer);

    CIntlEdit* m_threshold = nullptr;
    CIntlEdit* m_points = nullptr;
    CIntlEdit* m_interval = nullptr;
    QCheckBox* m_interpolate = nullptr;
    QCheckBox* m_average = nullptr;
    bool m_exchanging = false;
};

// The label page of one kind of marks.
class ORVEXA_EXPORT CLabelsPPG : public SpectroControl::CLabelPage {
    Q_OBJECT
protected:
    CLabelsPPG(UINT dialog, UINT caption, int partsId, int symbolsId, DISPID labelProperty,
               DISPID styleProperty);
};

class ORVEXA_EXPORT CPeaksPPG : public CLabelsPPG {
    Q_OBJECT
public:
    CPeaksPPG();
    CLSID GetPageClassID() const override { return CLSID_PeaksPage; }
};

class ORVEXA_EXPORT CValleysPPG : public CLabelsPPG {
    Q_OBJECT
public:
    CValleysPPG();
    CLSID GetPageClassID() const override { return CLSID_ValleysPage; }
};

} // namespace PeakFinder
