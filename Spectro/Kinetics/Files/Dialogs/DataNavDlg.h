// CDataNavDlg "Data Set Selection": the data held by one kinetics file manager as the data tree, to
// choose a file (mode 0), a storage (mode 1) or a data set (mode 2). The save-as dialog uses it.
// It keeps its place in the module settings' "DataNavDlg".
#pragma once

#include "Spectro/ModuleFramework/DataNavDlg.h"

class CKuiCB;

namespace Kinetics {

// Where a kinetics dialog keeps its rectangle: the module settings' section, values "Left", "Top",
// "Right" and "Bottom".
Spectrum::DialogPlacementKey placementKey(const QString& section);

class CDataNavDlg : public Spectrum::CDataNavDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 23228, IDC_DATA_TREE = 1126 };

    // source: the manager's answers for the tree (not owned; null leaves the tree empty).
    CDataNavDlg(CKuiCB* source, int mode, QWidget* parent = nullptr);
    ~CDataNavDlg() override;

protected:
    BOOL OnInitDialog() override;
};

} // namespace Kinetics
