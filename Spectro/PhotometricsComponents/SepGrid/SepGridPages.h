// The SEP table's property pages: General (automatic sample IDs, the size of the SEP set and the
// repeats) and its columns and rows pages. Each takes its texts from the language library
// registered for its class id and the site's locale, else the table's own (Chinese), and loads its
// values again when the table reports its update property changed.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageUpdateFlag.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePropPage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableViewPages.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPageTexts.h"

class QCheckBox;
class QLineEdit;

namespace SepGrid {

class CSepGridCtrl;

// A page text of the language library, else the table's own.
QString sepPageString(Platform::Resources::ResourceHandle language, UINT id);

class ORVEXA_EXPORT CSepViewColsPropPage : public PhotoTbl::CTableViewColsPropPage {
    Q_OBJECT
public:
    CSepViewColsPropPage();
};

class ORVEXA_EXPORT CSepViewRowsPropPage : public PhotoTbl::CTableViewRowsPropPage {
    Q_OBJECT
public:
    CSepViewRowsPropPage();
};

class ORVEXA_EXPORT CSepGridPropPage : public PhotoTbl::CTablePropPage {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 200;
    static constexpr DWORD kHelpContext = 22500;
    static constexpr int kMaxSampleIdName = 50;
    static constexpr int kMinStep = 1, kMaxStep = 100;
    static constexpr int kMinRepeats = 1, kMaxRepeats = 100;
    static constexpr int kMinSamples = 2, kMaxSamples = 1000;
    enum ControlId : int {
        IDC_SAMPLE_ID_LABEL = 201,
        IDC_SAMPLE_ID = 202,
        IDC_AUTO_FILL = 227,
        IDC_STEP_LABEL = 230,
        IDC_STEP = 229,
        IDC_SAMPLES_LABEL = 208,
        IDC_SAMPLES = 209,
        IDC_REPEAT_LABEL = 206,
        IDC_REPEAT_COUNT = 231,
        IDC_SHOW_REPEATS = 205,
        IDC_UPDATE = 210,
    };

    CSepGridPropPage();
    CLSID GetPageClassID() const override;

    // Which controls the table's state allows: all locked without calibration data and once the
    // SEP set is complete.
    void UpdateControls() override;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool ReloadsOn(DISPID id) const override;
    // The size of the set stays open while no sample was read.
    void AfterAutoFill() override;
    // A right click inside the page brings up nothing.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool setComplete() const;
    bool canTakeSampleRows() const;
    int gridRows() const;

    int m_bAutoFill = 0;
    QString m_strSampleIdName;
    int m_nStepValue = 0;
    int m_bShowRepeats = 1;
    int m_nRepeatCount = 1;
    int m_nSamples = 2;
    PhotoTbl::CPageUpdateFlag m_updateFlag;
    // The table, when the first object is the SEP table.
    CSepGridCtrl* table() const;

    QLineEdit* m_samples = nullptr;
    QLineEdit* m_repeatCount = nullptr;
    QCheckBox* m_showRepeats = nullptr;
};

} // namespace SepGrid
