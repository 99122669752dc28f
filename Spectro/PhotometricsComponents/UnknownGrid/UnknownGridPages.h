// The unknown-sample table's property pages: General (automatic sample IDs, how data are
// acquired, repeats and the statistics row) and its columns and rows pages. Each takes its texts
// from the language library registered for its class id and the site's locale, and loads its
// values again when the table reports a bound property changed.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePropPage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableViewPages.h"

namespace PhotoTbl {
class CPhotoTblCtrl;
}

namespace UnknownGrid {

inline constexpr CLSID CLSID_UnknownGridPropPage = makeGuid("{1175B9D2-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_UnkViewColsPropPage = makeGuid("{73E91481-BD51-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_UnkViewRowsPropPage = makeGuid("{73E91484-BD51-11D0-BF7E-0800096B09FF}");

// The captions of the three pages.
enum : UINT { IDS_UNK_PAGE_GENERAL = 100, IDS_UNK_PAGE_COLUMNS = 101, IDS_UNK_PAGE_ROWS = 102 };

// A page text of the language library, else the table's own.
QString unkPageString(Platform::Resources::ResourceHandle language, UINT id);

class ORVEXA_EXPORT CUnkViewColsPropPage : public PhotoTbl::CTableViewColsPropPage {
    Q_OBJECT
public:
    CUnkViewColsPropPage();
};

class ORVEXA_EXPORT CUnkViewRowsPropPage : public PhotoTbl::CTableViewRowsPropPage {
    Q_OBJECT
public:
    CUnkViewRowsPropPage();
};

class ORVEXA_EXPORT CUnknownGridPropPage : public PhotoTbl::CAcquisitionPropPage {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 100;
    static constexpr DWORD kHelpContext = 22400;
    enum ControlId : int {
        IDC_DATA_ACQUIRED_LABEL = 260,
        IDC_DATA_ACQUIRED = 259,
        IDC_SAMPLE_ID_LABEL = 255,
        IDC_SAMPLE_ID = 256,
        IDC_AUTO_FILL = 227,
        IDC_STEP_LABEL = 230,
        IDC_STEP = 229,
        IDC_REPEAT_LABEL = 264,
        IDC_REPEAT_COUNT = 265,
        IDC_SHOW_REPEATS = 261,
        IDC_STATISTICS_LABEL = 271,
        IDC_STATISTICS = 270,
        IDC_UPDATE = 272,
    };

    CUnknownGridPropPage();
    CLSID GetPageClassID() const override { return CLSID_UnknownGridPropPage; }
};

} // namespace UnknownGrid
