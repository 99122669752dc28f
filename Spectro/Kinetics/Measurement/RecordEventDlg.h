// CRecordEvent "Record Event": while a multi-cell run is paused, the user notes what happened.
// The dialog lists the run's events so far and adds one: opened at the time the dialog opened,
// confirmed at OK, with the typed description. The caller copies the run's events in before and
// takes them back after OK. The dialog can be resized and keeps its place in the module
// settings' "RecordEventDialog".
#pragma once

#include "Common/TevUI/SizeableDlg.h"
#include "Spectro/Kinetics/Files/Data/EventList.h"

#include <functional>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace Kinetics {

class CRecordEvent : public CSizeableDlg {
    Q_OBJECT
public:
    enum : int { IDD = 23223, IDC_NUMBER = 1117, IDC_DESCRIPTION = 1118, IDC_LIST = 1119 };

    explicit CRecordEvent(QWidget* parent = nullptr);
    ~CRecordEvent() override;

    // Where the event's times come from (the local date and time by default).
    void SetClock(std::function<TevUtil::CIntlDateTime()> clock) { m_clock = std::move(clock); }

    CEventArray m_events;
    QString m_strDescription;

    QLabel* numberText() const { return m_number; }
    QLineEdit* descriptionEdit() const { return m_edit; }
    QTreeWidget* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    void Layout(int dx, int dy) override;
    bool LoadFromRegistry(QRect& placement) const override;
    bool SaveToRegistry(const QRect& placement) const override;

private:
    void FillList();
    void SizeColumns();

    TevUtil::CIntlDateTime m_start;
    std::function<TevUtil::CIntlDateTime()> m_clock;
    QLabel* m_number;
    QLineEdit* m_edit;
    QTreeWidget* m_list;
};

} // namespace Kinetics
