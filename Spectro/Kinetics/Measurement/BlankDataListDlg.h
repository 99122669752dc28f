// CBlankDataListDlg "Cell Blank Data List": the blanks just measured, one row per cell, in the
// photometric mode's units (percent again in the percent modes). With one wavelength only the
// measured cells are listed; with two every cell is, its texts filled where measured.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"

class QLabel;
class QTreeWidget;

namespace Kinetics {

class CBlankDataListDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDD = 23234, IDC_MODE_TEXT = 1171, IDC_LIST = 1172 };
    explicit CBlankDataListDlg(QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // Filled by the caller before the dialog opens.
    CBlankCellArray m_blankArray;
    QString m_strMode;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    // The columns' shares of the list's width.
    void SizeColumns();

    QTreeWidget* m_list;
    QLabel* m_modeText;
};

} // namespace Kinetics
