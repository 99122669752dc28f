// The photometric document's blank dialogs: "Add Blanks" (CAddBlankDialog), where the user plans
// the blanks of the active table (a row of the table or a cell of the cell positioner), and "Cell
// Blank Data List" (CBlankDataListDlg), which shows the readings of a cell-blank run.
#pragma once

#include "Common/TevUI/ResizableDialog.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CSpinButtonCtrl;

namespace Photometric {

class CAddBlankDialog : public CResizableDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 22540,
        IDC_PICTURE = 5014,
        IDC_LOCATION_LABEL = 5047,
        IDC_LOCATION = 5009,
        IDC_POSITION_LABEL = 5048,
        IDC_POSITION = 1044,
        IDC_POSITION_SPIN = 5010,
        IDC_REPEAT = 5017,
        IDC_BLANKS_LABEL = 5015,
        IDC_BLANKS = 5013,
        IDC_ADD = 5011,
        IDC_REMOVE = 5084,
        IDC_CLOSE = 5012,
    };
    // Item data of the location box.
    enum Location : int { LocationTable = 0, LocationCell = 1 };
    // Item data at or above this marks a blank row that was already read.
    static constexpr int kCompletedItem = 4096;

    // link: the active table; hideList: no list of blanks; readBlanks: the table's blank rows
    // already read; pending: the document's pending blanks of the table, edited in place;
    // lowestPosition: the first table position allowed; cells: the cell positioner's cell count.
    CAddBlankDialog(const CTableLink& link, BOOL hideList, const CBlankArray& readBlanks,
                    CBlankArray& pending, int lowestPosition, int cells, QWidget* parent = nullptr);

    BOOL IsChanged() const { return m_bChanged; }
    // The range the position is held in for the location shown.
    int lowestAllowed() const { return m_nLow; }
    int highestAllowed() const { return m_nHigh; }

    QComboBox* locationBox() const { return m_location; }
    QLineEdit* positionEdit() const { return m_position; }
    CSpinButtonCtrl* positionSpin() const { return m_spin; }
    QCheckBox* repeatBox() const { return m_repeat; }
    QTreeWidget* blankList() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLocationChanged();
    void onAdd();
    void onRemove();
    void onSelectionChanged();
    void refreshAdd();
    void fillList();
    // The blank Add would make; none when the position is not a number or no location is chosen.
    std::optional<Blank> blankToAdd() const;

    CTableLink m_link;
    BOOL m_bHideList;
    CBlankArray m_readBlanks;
    CBlankArray& m_pending;
    int m_nLowestPosition;
    int m_nCells;
    int m_nLow = 1, m_nHigh = 1000;
    int m_nPosition = 0;
    BOOL m_bChanged = FALSE;
    bool m_bInitialized = false;
    QLabel* m_picture;
    QComboBox* m_location;
    QLineEdit* m_position;
    CSpinButtonCtrl* m_spin;
    QCheckBox* m_repeat;
    QLabel* m_listLabel;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_close;
};

class CBlankDataListDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDD = 24006, IDC_MODE = 5093, IDC_LIST = 5092 };

    explicit CBlankDataListDlg(QWidget* parent = nullptr);

    // The dialog's own copy of a run's blanks (an empty array shows nothing).
    void SetBlanks(const CBlankCellArray& blanks) { m_blanks = blanks; }
    const CBlankCellArray& GetBlanks() const { return m_blanks; }
    QLabel* modeText() const { return m_mode; }
    QTreeWidget* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();

    CBlankCellArray m_blanks;
    QLabel* m_mode;
    QTreeWidget* m_list;
};

} // namespace Photometric
