// The dialog that picks the instrument to remove among the unlocked ones.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QStringList>

class QListWidget;

namespace InstrumentBar {

class CRemoveInstDlg final : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : UINT { IDD = 1138, IDC_PROMPT = 1015, IDC_NAMES = 1011 };

    explicit CRemoveInstDlg(QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

    QStringList m_names; // offered, shown sorted
    QString m_chosen;    // after OK: the selected name, empty when none was selected

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    QListWidget* m_list;
};

} // namespace InstrumentBar
