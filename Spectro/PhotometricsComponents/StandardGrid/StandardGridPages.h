// The standards table's own property pages: the weight-factor page (the initial factor of new
// standards) and its columns and rows pages. Each loads its values again when the table reports
// its bound property changed.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageUpdateFlag.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePropPage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableViewPages.h"

#include <QMetaObject>
#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace StandardGrid {

class CStandardGridCtrl;

// The captions of the pages.
enum : UINT {
    IDS_STD_PAGE_GENERAL = 100,
    IDS_STD_PAGE_COLUMNS = 101,
    IDS_STD_PAGE_ROWS = 102,
    IDS_STD_PAGE_FACTOR = 103
};

QString stdPageString(Platform::Resources::ResourceHandle language, UINT id);

class ORVEXA_EXPORT CStdViewColsPropPage : public PhotoTbl::CTableViewColsPropPage {
    Q_OBJECT
public:
    CStdViewColsPropPage();
};

class ORVEXA_EXPORT CStdViewRowsPropPage : public PhotoTbl::CTableViewRowsPropPage {
    Q_OBJECT
public:
    CStdViewRowsPropPage();
};

// General: automatic sample IDs, how data are acquired, repeats and the statistics row.
class ORVEXA_EXPORT CStandardGridPropPage : public PhotoTbl::CAcquisitionPropPage {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 100;
    static constexpr DWORD kHelpContext = 22300;
    enum ControlId : int {
        IDC_DATA_ACQUIRED_LABEL = 263,
        IDC_DATA_ACQUIRED = 262,
        IDC_SAMPLE_ID_LABEL = 254,
        IDC_SAMPLE_ID = 255,
        IDC_AUTO_FILL = 227,
        IDC_STEP_LABEL = 230,
        IDC_STEP = 229,
        IDC_REPEAT_LABEL = 264,
        IDC_REPEAT_COUNT = 265,
        IDC_SHOW_REPEATS = 266,
        IDC_STATISTICS_LABEL = 273,
        IDC_STATISTICS = 272,
        IDC_UPDATE = 274,
    };

    CStandardGridPropPage();
    CLSID GetPageClassID() const override;
};

class ORVEXA_EXPORT CFactorPropPage : public PhotoTbl::CTablePropPage {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 112;
    static constexpr DWORD kHelpContext = 22303;
    enum ControlId : int { IDC_FACTOR_LABEL = 267, IDC_FACTOR = 268, IDC_UPDATE = 274 };
    // The help topics of the label and the edit.
    static constexpr DWORD kFactorLabelHelp = 0x8070010B;
    static constexpr DWORD kFactorHelp = 0x8070010C;

    CFactorPropPage();
    CLSID GetPageClassID() const override;

    // The edit is closed while the table reads from the instrument.
    void UpdateControls() override;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool ReloadsOn(DISPID id) const override;
    // F1 and right clicks on the label or the edit ask for their help topics.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_dFactor = 0.0;
    PhotoTbl::CPageUpdateFlag m_updateFlag;
    QLineEdit* m_factor = nullptr;
};

} // namespace StandardGrid
