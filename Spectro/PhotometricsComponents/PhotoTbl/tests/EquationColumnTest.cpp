// The equation column: computed cells, the derived columns' evaluations, what each row shows, and
// its stream.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Testing/TestEnvironment.h"

#include <QMap>

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace EquationColumnTesting {

// A table as the column sees it: named operand values per row, sample IDs, wavelength columns.
class FakeHost : public IEquationHost {
public:
    // The key is the column name with the row number appended, so "A1" is column A in row 1. A key
    // the test did not set answers kInvalidValue, which is how a test leaves an operand without a
    // value.
    double GetOperandValue(const QString& column, int row) override
    {
        return values.value(column + QString::number(row), kInvalidValue);
    }
    QString GetSampleIdRowName(int row) override { return ids.value(row); }
    bool GetColumnSpectrum(const QString&, std::vector<double>&, std::vector<double>&) override
    {
        return false;
    }
    // Operands pass unconditionally here, so a refused result in these tests has its ground
    // elsewhere, in the values or wavelengths the test set.
    bool OperandsValid(const QStringList&, int) override { return true; }
    // The requested column names are ignored: the test must fill the list in the order of the
    // operands it has set.
    bool GetWavelengthValues(const QStringList&, std::vector<double>& w) override
    {
        w = wavelengths;
        return true;
    }
    // The map only lends its pointers. The wavelength columns belong to the test and must outlive
    // the calls that look them up; an unknown name gives null.
    CWavelengthColNode* GetWavelengthColumn(const QString& column) override { return columns.value(column); }
    bool IsBlankActive() override { return false; }
    bool IsBlankRow(int) override { return false; }
    bool IsSampleDeleted(const QString& id) override { return deleted.contains(id); }

    QMap<QString, double> values;
    QMap<int, QString> ids;
    std::vector<double> wavelengths;
    QMap<QString, CWavelengthColNode*> columns;
    QStringList deleted;
};

class EquationColumnTest : public Testing::TempEnvTest {
protected:
    // The first text carries the outer brackets because the calculator does an operation only at
    // its closing parenthesis; the second is the same formula without them. Both are written to
    // the stream.
    CEquationColNode column{
        colEquation,          VT_R8, 0, kAlignVCenter, kAlignRight, FALSE, QStringLiteral("(A*3)"),
        QStringLiteral("A*3")};
    FakeHost host;
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(EquationColumnTest, ComputesTheFormulaForARow)
{
    host.values[QStringLiteral("A1")] = 2.0;
    QString text;
    double value = 0;
    EXPECT_EQ(column.ComputeValue(text, value, 1, &host), 1);
    EXPECT_EQ(value, 6.0);
    EXPECT_EQ(text, QStringLiteral("6.000"));
    // The result is still 1 although the operand is missing: the formula was worked through, and
    // the lack of a number shows only in the invalid value and the asterisks.
    EXPECT_EQ(column.ComputeValue(text, value, 2, &host), 1); // no A in row 2
    EXPECT_EQ(value, kInvalidValue);
    EXPECT_EQ(text, QStringLiteral("*****"));
}

TEST_F(EquationColumnTest, DataSetCalculationOnlyForItsUsedSamples)
{
    column.m_nColumnKind = CEquationColNode::kindDataSet;
    host.values[QStringLiteral("A1")] = 2.0;
    host.ids[1] = QStringLiteral("S1");
    QString text;
    double value = 0;
    // A2 aside, this row has a usable operand, yet the empty sample list keeps it out with result
    // 0. The missing operand in the test above gave the same asterisks with result 1, so the text
    // alone does not tell the two cases apart.
    EXPECT_EQ(column.ComputeValue(text, value, 1, &host), 0); // no used samples yet
    EXPECT_EQ(value, kNoValue);
    EXPECT_EQ(text, QStringLiteral("*****"));
    column.SetUsedSamples({QStringLiteral("S2")});
    EXPECT_EQ(column.ComputeValue(text, value, 1, &host), 0);
    // The lower-case "s1" has to match the host's "S1": sample IDs are compared without regard to
    // case.
    column.SetUsedSamples({QStringLiteral("s1")});
    EXPECT_EQ(column.ComputeValue(text, value, 1, &host), 1);
    EXPECT_EQ(value, 6.0);
    // The initial list keeps the first samples ever set, S2, and is not replaced by the later call
    // with s1.
    EXPECT_EQ(column.m_initialUsedSamples, QStringList{QStringLiteral("S2")});
}

TEST_F(EquationColumnTest, MeanAndStandardDeviationOfTheStoredValues)
{
    QString text;
    double value = 0;
    column.m_storedValues = {1, 2, 3};
    // The divisor is n - 1: around the mean 2 the squared deviations are 1 + 0 + 1 = 2, and 2 / 2
    // gives 1.
    EXPECT_EQ(column.ComputeStdDev(text, value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(column.ComputeMean(text, value), 1);
    EXPECT_EQ(value, 2.0);
    column.m_storedValues = {4};
    // With one value n - 1 is zero, so there is no deviation to report and the call answers 0
    // instead of dividing.
    EXPECT_EQ(column.ComputeStdDev(text, value), 0);
    EXPECT_EQ(text, QStringLiteral("*****"));
    column.m_storedValues.clear();
    EXPECT_EQ(column.ComputeMean(text, value), 0);
    // Beyond 32,767 values the count stays right.
    column.m_storedValues.assign(40000, 5.0);
    // One value lies 40000 above the others, which lifts the mean by 1, from 5 to 6. The squared
    // deviations add up to 39994² + 39999 = 1,599,960,000 only if taken from that mean; divided by
    // 39999 this is 40000, whose root is 200. A count held in 16 bits would wrap and miss it.
    column.m_storedValues[0] = 5.0 + 40000.0;
    EXPECT_EQ(column.ComputeStdDev(text, value), 1);
    EXPECT_NEAR(value, 200.0, 1e-6); // sqrt(40000^2 * (1 - 1/n) / (n - 1))
}

TEST_F(EquationColumnTest, ThreeWavelengthBaseline)
{
    CWavelengthColNode w1(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    CWavelengthColNode w2(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    CWavelengthColNode w3(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    w1.AddCell(QStringLiteral("S"), 1, QString(), 0.2, 3, FALSE, 0, 0);
    w2.AddCell(QStringLiteral("S"), 1, QString(), 1.0, 3, FALSE, 0, 0);
    w3.AddCell(QStringLiteral("S"), 1, QString(), 0.4, 3, FALSE, 0, 0);
    host.columns = {{QStringLiteral("W1"), &w1}, {QStringLiteral("W2"), &w2}, {QStringLiteral("W3"), &w3}};
    for (int i = 0; i < 3; ++i)
        column.SetOperand(i, QStringLiteral("W%1").arg(i + 1));
    struct Case {
        std::vector<double> w;
        int result;
        double value;
    };
    // The baseline is the line through the readings of W1 and W3, taken at the wavelength of W2.
    // For 400, 500, 600 it is 0.2 + (0.4 - 0.2) * 100 / 200 = 0.3, which leaves 0.7 of the reading
    // 1.0. In the third case W2 lies on W1, so the baseline is 0.2 and 0.8 is left. In the last
    // case the outer two coincide, the slope has no divisor, and the result is refused.
    const Case cases[] = {
        {{400, 500, 600}, 1, 1.0 - 0.3}, // baseline 0.3 under the middle
        {{600, 500, 400}, 1, 1.0 - 0.3},
        {{500, 500, 600}, 1, 1.0 - 0.2}, // two equal: the outer two still differ (baseline at W1)
        {{500, 500, 500}, 0, kInvalidValue},
    };
    for (const Case& c : cases) {
        host.wavelengths = c.w;
        QString text;
        // Starting from the invalid value lets the refused case hold whether the call writes that
        // value or leaves the variable alone.
        double value = kInvalidValue;
        EXPECT_EQ(column.ComputeThreeWavelength(text, value, &host, 1), c.result);
        EXPECT_NEAR(value, c.value, 1e-12);
    }
}

TEST_F(EquationColumnTest, PassFailTextsInTheGridAndForAutomation)
{
    column.m_nColumnKind = CEquationColNode::kindPassFail;
    // In a pass/fail column the operand slots hold the two texts to show, not column names: slot 0
    // for a stored 1.0 and slot 1 for a stored 0.0.
    column.SetOperand(0, QStringLiteral("Pass"));
    column.SetOperand(1, QStringLiteral("Fail"));
    column.m_nTablePos = 2;
    column.AddCell(QStringLiteral("S1"), 1, QString(), 1.0, 3);
    column.AddCell(QStringLiteral("S2"), 2, QString(), 0.0, 3);
    column.AddCell(QStringLiteral("S3"), 3, QString(), 0.5, 3);
    RecordingColumnGrid grid;
    grid.rowTypes = {{1, 0}, {2, 0}, {3, 0}};
    column.FillGrid(grid, 0);
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("Pass"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("Fail"));
    Platform::Com::Variant v;
    v.vt = VT_BSTR;
    ASSERT_TRUE(column.GetData(QStringLiteral("S1"), &v, TRUE));
    EXPECT_EQ(QStringFromBSTR(v.bstrVal), QStringLiteral("Pass"));
    VariantClear(&v);
    // VariantClear frees the string and leaves the type at VT_EMPTY, so the type has to be set
    // again before the next call.
    v.vt = VT_BSTR;
    ASSERT_TRUE(column.GetData(QStringLiteral("S2"), &v, TRUE));
    EXPECT_EQ(QStringFromBSTR(v.bstrVal), QStringLiteral("Fail"));
    VariantClear(&v);
    v.vt = VT_BSTR;
    // The stored 0.5 is neither of the two outcomes: the call still succeeds, but with an empty
    // text.
    ASSERT_TRUE(column.GetData(QStringLiteral("S3"), &v, TRUE));
    EXPECT_EQ(QStringFromBSTR(v.bstrVal), QString());
}

TEST_F(EquationColumnTest, RowsShowTheTextBySampleType)
{
    RecordingColumnGrid grid;
    // Fills row 1 as a row of the given type. The cell is set to "before" first, so an empty
    // result proves that the column blanked it and did not just skip it.
    auto fill = [&](CEquationColNode& c, short type) {
        c.m_nTablePos = 1;
        grid.rowTypes[1] = type;
        grid.SetCellText(1, 1, QStringLiteral("before"));
        c.FillGrid(grid, 0);
        return grid.text(1, 1);
    };
    CEquationColNode stats(colEquation, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE, QString(), QString());
    stats.m_nColumnKind = CEquationColNode::kindStatistics;
    stats.m_strMeanRowName = QStringLiteral("Mean");
    // The cell's ID differs from the mean row's name in case only, and its value must still be
    // shown.
    stats.AddCell(QStringLiteral("mean"), 1, QString(), 2.0, 3);
    EXPECT_EQ(fill(stats, 8), QStringLiteral("2.000"));
    EXPECT_EQ(fill(stats, 10), QString()); // not its SD row
    EXPECT_EQ(fill(stats, 0), QString());

    CEquationColNode diff(colEquation, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE, QString(), QString());
    diff.m_strName = QStringLiteral("Diff");
    diff.AddCell(QStringLiteral("S"), 1, QString(), 0.5, 3);
    EXPECT_EQ(fill(diff, 7), QStringLiteral("0.500"));
    EXPECT_EQ(fill(diff, 5), QString());
    EXPECT_EQ(fill(diff, 0), QStringLiteral("0.500"));
    // The cell stays the same and only the name changes, so the column's name is what decides
    // whether a row of type 7 shows the value.
    diff.m_strName = QStringLiteral("Other");
    EXPECT_EQ(fill(diff, 7), QString());
}

TEST_F(EquationColumnTest, StreamAsBuiltByHand)
{
    column.m_strName = QStringLiteral("E");
    column.m_strDescription = QStringLiteral("d");
    column.m_nColumnKind = CEquationColNode::kindDataSet;
    column.SetUsedSamples({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    column.m_storedValues = {1.0, 2.0, 3.0};
    column.SetOperand(1, QStringLiteral("f.dat"));
    column.AddCell(QStringLiteral("S1"), 1, QString(), 4.0, 3);
    // Samples and stored values are paired by position, so leaving out the deleted S2 must also
    // drop its 2.0. The stream then holds 1.0 and 3.0 with S1 and S3, each list behind its own
    // count of 2.
    host.deleted = {QStringLiteral("S2")};
    // The column learns which samples are deleted from its host, so the host must be set before
    // the write.
    column.SetHost(&host);
    auto storage = memoryStorage();
    ASSERT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("E"));
    Bytes extras;
    extras.str("(A*3)")
        .str("A*3")
        .f64(0)
        .i32(0)
        .i32(0)
        .i16(0)
        .str("")
        .str("f.dat")
        .str("")
        .str("")
        .str("")
        .str("")
        .i16(colEquation)
        .i32(2)
        .f64(1.0)
        .f64(3.0)
        .i32(2)
        .str("S1")
        .str("S3");
    Bytes cells;
    cells.i16(1).i16(-1).i16(1).i16(1).i16(0).i32(0).i32(0).i32(1).i32(3).str("S1").str("").f64(4.0).f64(4.0);
    // The column record ahead of these bytes takes 66: 62, plus a length byte and one letter each
    // for the name "E" and the description "d". Longer texts would shift what follows.
    const qsizetype record = 62 + 2 + 2;
    EXPECT_EQ(bytes.mid(record, extras.get().size() + cells.get().size()).toHex().toStdString(),
              (extras.get() + cells.get()).toHex().toStdString());
    QByteArray calibration;
    {
        // The inner block ends the archive before the array is measured, so anything it still
        // buffers has been written out.
        CArchive ar(&calibration, CArchive::store);
        CTableCalibrationData().Serialize(ar);
    }
    EXPECT_EQ(bytes.size(), record + extras.get().size() + cells.get().size() + calibration.size());

    CEquationColNode back;
    ASSERT_EQ(back.ReadColFromStg(storage.get(), QStringLiteral("E")), S_OK);
    EXPECT_EQ(back.m_usedSamples, (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
    // Loading makes the stored samples the initial list as well, so both start out equal after a
    // read.
    EXPECT_EQ(back.m_initialUsedSamples, back.m_usedSamples);
    EXPECT_EQ(back.m_storedValues, (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(back.CellArraySize(), 1);

    auto tmpl = memoryStorage();
    // TRUE writes the column's settings without its cells, and the column read back must be an
    // ordinary one, not one still marked as configuration only.
    ASSERT_EQ(column.WriteColToStg(tmpl.get(), TRUE), S_OK);
    CEquationColNode empty;
    ASSERT_EQ(empty.ReadColFromStg(tmpl.get(), QStringLiteral("E")), S_OK);
    EXPECT_EQ(empty.CellArraySize(), 0);
    EXPECT_FALSE(empty.m_bConfigOnly);
}

TEST_F(EquationColumnTest, InflatedCountsFailNamingTheStream)
{
    column.m_strName = QStringLiteral("E");
    column.m_strDescription = QStringLiteral("d");
    column.m_storedValues = {1.0};
    column.SetUsedSamples({QStringLiteral("S1")});
    auto storage = memoryStorage();
    ASSERT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("E"));
    // Offset of the stored-value count, 102: the 66-byte record, the two formulas with their
    // length bytes (6 and 4), the numbers (8 + 4 + 4 + 2), six strings of which each is empty and
    // takes one byte, and the 2-byte column type.
    const qsizetype counts = 66 + 6 + 4 + 8 + 4 + 4 + 2 + 6 + 2;
    // Guards the offset: if the layout changes, the test stops here and does not damage some other
    // field.
    ASSERT_EQ(bytes.mid(counts, 4), Bytes().i32(1).get());
    // The second position skips the count and its single double, 4 + 8 bytes, and lands on the
    // count of used samples.
    for (qsizetype at : {counts, counts + 4 + 8}) {
        for (qint32 bad : {0x7FFFFFFF, -1}) {
            QByteArray damaged = bytes;
            damaged.replace(at, 4, Bytes().i32(bad).get());
            auto s = memoryStorage();
            putStream(s.get(), QStringLiteral("E"), damaged);
            messages.clear();
            CEquationColNode back;
            // The value 1 is S_FALSE, which SUCCEEDED accepts, so the exact code is compared; a
            // caller has to do the same to notice the failure.
            EXPECT_EQ(back.ReadColFromStg(s.get(), QStringLiteral("E")), HRESULT(1)) << at << " " << bad;
            ASSERT_FALSE(messages.messages().isEmpty());
            EXPECT_TRUE(messages.messages().back().text.contains(QStringLiteral("E")));
        }
    }
}

} // namespace EquationColumnTesting
