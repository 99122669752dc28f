// The bracket calculator: operations happen at their closing parenthesis; invalid operands and
// non-finite results give the invalid value.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationCalculator.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;

namespace EquationCalculatorTesting {

class EquationCalculatorTest : public Testing::TempEnvTest {};

TEST_F(EquationCalculatorTest, FormulasAsTheTableStoresThem)
{
    // Column A holds 2 in the row; column E has no value there.
    const auto fetch = [](const QString& name) { return name == QStringLiteral("A") ? 2.0 : kInvalidValue; };
    struct Case {
        const char* formula;
        int result;
        double value;
    };
    const Case cases[] = {
        {"(2+(3*4))", 1, 14},
        {"2+(3*4)", 1, 12},          // only the bracketed operation is done
        {"2+3*4", 0, kInvalidValue}, // nothing closed
        {"(A)", 0, kInvalidValue},
        {"(-A)", 1, -2},
        {"(abs(0))", 1, 10},
        {"(km(100))", 1, 0},
        {"(inv(0))", 1, kInvalidValue},
        {"(A/0)", 1, kInvalidValue},
        {"((0-1)^0.5)", 1, kInvalidValue}, // no number: invalid, never NaN
        {"(E+1)", 1, kInvalidValue},
        {"((A>=2)&(A<3))", 1, 1},
        {"(sqrt(A*8))", 1, 4},
        {"", 0, kInvalidValue},
    };
    for (const Case& c : cases) {
        CCalculator calculator(QString::fromLatin1(c.formula), fetch);
        double value = 0;
        EXPECT_EQ(calculator.ComputeEquation(value), c.result) << c.formula;
        EXPECT_EQ(value, c.value) << c.formula;
    }
}

} // namespace EquationCalculatorTesting
