// "Statistical Analysis": defines statistics columns of the sample table. Each takes a source
// column (the concentration or an equation column) and a set of samples by their IDs, and gives an
// average row, a standard-deviation row or both under the names the user types. The dialog lists
// the table's statistics columns, proposes free names for a new one (STATS_n, AVG_GRP_n,
// SD_GRP_n), checks what was typed, and hands each new definition to the table, which makes the
// column and computes its rows.
#pragma once

#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace Photometric {

class CColumnNameEdit;

class CAverageDlg : public CPhotoBaseDialog, private PhotoTbl::CListViewTasks {
    Q_OBJECT
public:
    enum : int {
        IDD = 22528,
        IDC_COLUMN_NAME = 1025,
        IDC_SD_ROW_NAME = 1026,
        IDC_AVERAGE_ROW_NAME = 1027,
        IDC_SOURCE = 1215,
        IDC_SELECT_SAMPLES = 5018,
        IDC_AVERAGE = 5019,
        IDC_STD_DEVIATION = 5020,
        IDC_ENTRIES = 5074,
        IDC_ADD = 1019,
        IDC_REMOVE = 1020,
    };
    // The table's column kind of a statistics column.
    static constexpr SHORT kStatisticsKind = 7;
    // The statistics a column gives.
    enum Mode : int { ModeNone = 0, ModeSd = 1, ModeAverage = 2, ModeBoth = 3 };

    // table: the sample table; recordReference counts the use of a new column's source among the
    // method's formula references (none: not counted).
    explicit CAverageDlg(const CTableLink& table, std::function<void(const QString&)> recordReference = {},
                         QWidget* parent = nullptr);
    ~CAverageDlg() override;

    // The statistics columns read from the table and those added here.
    const CStatisticalAnalysisData& Entries() const { return m_entries; }
    bool IsChanged() const { return m_bChanged; }

    // The controls, for keys and the tests.
    CColumnNameEdit* columnNameEdit() const { return m_editColumn; }
    CColumnNameEdit* sdRowNameEdit() const { return m_editSd; }
    CColumnNameEdit* averageRowNameEdit() const { return m_editAverage; }
    QListWidget* sourceList() const { return m_listSource; }
    QCheckBox* sdCheck() const { return m_checkSd; }
    QCheckBox* averageCheck() const { return m_checkAverage; }
    CCheckListBoxEx* samplesList() const { return m_listSamples; }
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_listEntries; }
    QPushButton* addButton() const { return m_btnAdd; }
    QPushButton* removeButton() const { return m_btnRemove; }

    void OnAdd();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readEntries();
    void fillSources();
    void fillSamples();
    void reset();
    void proposeNames();
    void onChecks();
    void onEntrySelected();
    void showEntry(const CStatisIndividualData& entry);
    void setEditing(bool enabled);
    // Shows the message by its id; FALSE, so that a check can return it.
    BOOL refuse(UINT id, QWidget* focus = nullptr);
    BOOL checkColumnName(const QString& name);
    bool isColumn(const QString& name);
    bool isSampleId(const QString& name);
    QStringList checkedSamples() const;
    int mode() const;
    void markChanged();

    CTableLink m_table;
    std::function<void(const QString&)> m_recordReference;
    CStatisticalAnalysisData m_entries;
    QString m_strEditing; // the entry shown; empty while a new one is typed
    bool m_bChanged = false;
    bool m_bFilling = false; // the dialog itself sets the controls

    CColumnNameEdit* m_editColumn;
    CColumnNameEdit* m_editSd;
    CColumnNameEdit* m_editAverage;
    QListWidget* m_listSource;
    QCheckBox* m_checkSd;
    QCheckBox* m_checkAverage;
    CCheckListBoxEx* m_listSamples;
    PhotoTbl::CEntriesListCtrl* m_listEntries;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnClose;
};

} // namespace Photometric
