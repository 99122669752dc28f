// CDelayWizard "Delay Time Wizard": before a multi-cell run with a start delay per cell, the user
// starts the reaction in one cell after the other and presses Next (Finish for the last cell).
// Each press records the time; a cell's delay is the time in whole seconds from its own press to
// the last one, so that all cells' readings count from their own start.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/IntlDateTime.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace Kinetics {

class CDelayWizard : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 23227,
        IDC_INSTRUCTION = 1135,
        IDC_LIST = 1136,
        IDC_WARNING = 1137,
        IDC_NEXT = 1138,
        IDC_PICTURE = 1139
    };

    CDelayWizard(int cellCount, QWidget* parent = nullptr);
    ~CDelayWizard() override;

    // FALSE, seconds untouched, for a cell that was not recorded.
    BOOL GetDelay(int cell, double* seconds) const;
    int GetRecordedCount() const { return m_nRecorded; }
    // Where the presses' times come from (the local date and time by default).
    void SetClock(std::function<TevUtil::CIntlDateTime()> clock) { m_clock = std::move(clock); }

    QTreeWidget* list() const { return m_list; }
    QLabel* instruction() const { return m_instruction; }
    QLabel* warning() const { return m_warning; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNext();
    void Record();
    void FillList();
    void SetButtons();
    void SizeColumns();

    int m_nCellCount;
    int m_nRecorded = 0;
    std::vector<TevUtil::CIntlDateTime> m_times;
    std::function<TevUtil::CIntlDateTime()> m_clock;
    QLabel* m_instruction;
    QTreeWidget* m_list;
    QLabel* m_warning;
    QPushButton* m_next;
    QPushButton* m_finish;
};

} // namespace Kinetics
