// CDataNavDlg "数据集选择": the data sets of a spectrum document's memory as the data tree, to choose
// a file (mode 0), a storage (mode 1) or a data set (mode 2). The dialog keeps its place in the
// module key's "SaveAsDataNav".
#pragma once

#include "Spectro/ModuleFramework/DataNavDlg.h"

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CDataNavDlg : public CDataNavDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 21124, IDC_DATA_TREE = 1039 };

    CDataNavDlg(CSpectrumDoc* document, int mode, QWidget* parent = nullptr);
    ~CDataNavDlg() override;

protected:
    BOOL OnInitDialog() override;
};

} // namespace Spectrum
