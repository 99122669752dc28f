// Numeric input of the driver pages: a drop-down list of numbers with a fixed count of decimals,
// and the rounding the pages apply to typed wavelengths.
#pragma once

#include <QComboBox>

namespace UVCom {

// value rounded to that many decimals, halves away from zero: RoundToDecimals(2.25, 1) is 2.3 and
// RoundToDecimals(-1.25, 1) is -1.3.
double RoundToDecimals(double value, int decimals);

class CNumComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CNumComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void SetDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }
    // Adds prefix, the value with the set count of decimals and suffix (null: none); the new
    // entry's index.
    int AddNumber(float value, const char* prefix = nullptr, const char* suffix = nullptr);

private:
    int m_decimals = 0;
};

} // namespace UVCom
