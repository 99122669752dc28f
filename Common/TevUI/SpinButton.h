// CSpinButtonCtrl: the up-down arrows beside a number box. The arrows and the Up and Down keys in
// the box step its number within the range; the box itself takes up to three digits, so the
// page's data exchange still checks what was typed.
#pragma once

#include "Platform/Base/Export.h"

#include <QWidget>

class QLineEdit;

class ORVEXA_EXPORT CSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    CSpinButtonCtrl(QLineEdit* buddy, int controlId, QWidget* parent);

    void SetRange(int lower, int upper);
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    // The box's number moved by the step and kept in range; a box without a number takes the lower end.
    void stepBy(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    int m_lower = 0;
    int m_upper = 100;
};
