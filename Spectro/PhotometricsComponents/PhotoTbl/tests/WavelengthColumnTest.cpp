// The wavelength column: blank correction by measuring mode, readings and their texts, spectrum
// evaluation, repeats, the Modified name and its streams.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Testing/TestEnvironment.h"

#include <functional>

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace WavelengthColumnTesting {

// Exercises a wavelength column without a table: cells are added straight to the node, and results
// are read back as texts, numbers or stream bytes. The fixture supplies a column and a helper that
// sets up a blank B and a sample S corrected by it. Cells are addressed in two ways, by index from
// 0 in the order they were added and by row position from 1, so S is index 1 and row 2. Stream
// tests build the expected bytes by hand, which pins the stored layout.
class WavelengthColumnTest : public Testing::TempEnvTest {
protected:
    CWavelengthColNode column{colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE};
    TevUtil::ScopedRecordingMessages messages;

    // A sample row S with a reading and a blank row B with its own, the sample corrected by B.
    void sampleWithBlank(int mode, double reading, double blank)
    {
        sampleWithBlank(column, mode, reading, blank);
    }
    static void sampleWithBlank(CWavelengthColNode& column, int mode, double reading, double blank)
    {
        // The mode is set before any value goes in, since it decides how a reading is combined
        // with its blank.
        column.SetMeasuringMode(mode);
        column.AddCell(QStringLiteral("B"), 1, QString(), kNoValue, 3, FALSE, 0, 0);
        // This call is what makes B a blank; a cell that merely has the right name does not count
        // as one.
        column.SetBlankCellValue(0, QString(), blank);
        column.AddCell(QStringLiteral("S"), 2, QString(), reading, 3, FALSE, 0, 0);
        const QString b = QStringLiteral("B");
        // Storing the reading again with a blank's name ties S to B.
        column.SetCellValueAt(1, QString(), reading, &b);
        column.SetCellMarker(1, nullptr);
    }
    static QString correctedText(const CWavelengthColNode& column)
    {
        const QString b = QStringLiteral("B");
        return column.GetCellTextAtPos(2, &b);
    }
};

TEST_F(WavelengthColumnTest, BlankCorrectionByMeasuringMode)
{
    struct Case {
        const char* what;
        int mode;
        double reading, blank;
        QString text;
    };
    // Absorbance subtracts: 0.8 - 0.05 = 0.750. Transmittance and reflectance take a percentage of
    // the blank: 45 / 90 * 100 = 50 and 20 / 80 * 100 = 25. A blank of 0 cannot be divided by and
    // a mode that is not set has no rule, so both show asterisks.
    const Case cases[] = {
        {"absorbance difference", modeAbsorbance, 0.8, 0.05, QStringLiteral("0.750")},
        {"transmittance ratio", modeTransmittance, 45.0, 90.0, QStringLiteral("50.000")},
        {"transmittance blank of 0", modeTransmittance, 45.0, 0.0, QStringLiteral("*****")},
        {"mode not set", modeNone, 0.8, 0.05, QStringLiteral("*****")},
        {"reflectance ratio", modeReflectance, 20.0, 80.0, QStringLiteral("25.000")},
    };
    for (const Case& c : cases) {
        // A column for each case, because the helper adds cells and relies on B and S being index
        // 0 and 1.
        CWavelengthColNode fresh(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
        sampleWithBlank(fresh, c.mode, c.reading, c.blank);
        EXPECT_EQ(correctedText(fresh), c.text) << c.what;
    }
}

TEST_F(WavelengthColumnTest, RatioModesLeaveOutCellsWithoutABlank)
{
    sampleWithBlank(modeTransmittance, 45.0, 90.0);
    column.AddCell(QStringLiteral("N"), 3, QString(), 30.0, 3, FALSE, 0, 0); // no blank
    Platform::Com::Variant v;
    // Three cells exist but two values come back: N has no blank to be divided by and is left out,
    // not passed on uncorrected.
    ASSERT_TRUE(column.GetColumnData(&v, TRUE));
    // The type is checked first because the array's data is then read as doubles.
    ASSERT_EQ(v.vt, VT_ARRAY | VT_R8);
    const double* data = static_cast<const double*>(v.parray->pvData);
    ASSERT_EQ(v.parray->rgsabound[0].cElements, 2u); // the blank itself and S corrected
    EXPECT_DOUBLE_EQ(data[0], 90.0);
    EXPECT_DOUBLE_EQ(data[1], 50.0);

    // Formatting takes 100 for a cell without a blank in a ratio mode, so it shows uncorrected.
    RecordingColumnGrid grid;
    column.m_nTablePos = 2;
    // One digit is asked for here, while the cells were added with three. N becomes 30 / 100 * 100
    // = 30.0 and S 45 / 90 * 100 = 50.0.
    column.ApplyDigitFormat(grid, 1, TRUE);
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("30.0"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("50.0"));

    // A pending blank's cells show their reading's own text, uncorrected.
    column.SetPendingBlanks({QStringLiteral("B")});
    // With B pending, S falls back to 45.000, the text with its own three digits; the one-digit
    // format does not apply to it.
    column.RefreshCellTexts(grid, TRUE);
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("45.000"));
    // Clearing the pending list brings the corrected text back, so the pending state must not
    // overwrite what the cell stores.
    column.SetPendingBlanks({});
    column.RefreshCellTexts(grid, TRUE);
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("50.0"));
}

TEST_F(WavelengthColumnTest, ReadingsAndTheirTexts)
{
    column.AddCell(QStringLiteral("S"), 1, QString(), kNoValue, 3, FALSE, 0, 0);
    CWaveLengthData* cell = column.WaveCellAt(0);
    // A cell without a value shows an empty text, not a formatted kNoValue.
    EXPECT_EQ(cell->GetValueText(), QString());
    cell->SetValue(2.5);
    EXPECT_EQ(cell->GetValueText(), QStringLiteral("2.500"));
    EXPECT_EQ(cell->m_dFirstValue, 2.5);
    cell->SetValue(3.0);
    // The first value is set by the first reading and stays at 2.5 when a later one replaces the
    // current value.
    EXPECT_EQ(cell->m_dFirstValue, 2.5);
    EXPECT_EQ(cell->GetValueText(), QStringLiteral("3.000"));

    column.AddCell(QStringLiteral("T"), 2, QString(), kNoValue, 3, FALSE, 0, 0);
    // The text wins over the number passed with it: 1.25 is stored, not 0.0.
    ASSERT_TRUE(column.SetCellValueAtPos(2, QStringLiteral("1.25"), 0.0, nullptr));
    EXPECT_EQ(column.WaveCellAt(1)->m_dValue, 1.25);
    EXPECT_EQ(column.WaveCellAt(1)->m_dFirstValue, 1.25);
    // No cell lies at row 9, so the call reports failure.
    EXPECT_FALSE(column.SetCellValueAtPos(9, QString(), 1.0, nullptr));
}

TEST_F(WavelengthColumnTest, SpectrumEvaluation)
{
    struct Case {
        const char* what;
        short type;
        std::vector<double> x, y;
        double value;
    };
    // The falling area is 2 + 4 = 6 over steps of 1, where trapezoids would give 4.5; the same
    // points in rising order give no value. A peak needs more than 3 points. A peak or valley of
    // exactly 0 counts as not found, while 0.5 is returned as it is.
    const Case cases[] = {
        {"peak over 3 points", CWavelengthColNode::evalPeak, {3, 2, 1}, {0, 1, 0}, kInvalidValue},
        {"maximum: first of equals", CWavelengthColNode::evalMaximum, {10, 20, 30, 40}, {1, 3, 3, 2}, 3},
        {"area falling X", CWavelengthColNode::evalArea, {500, 499, 498}, {1, 2, 4}, 6},
        {"area rising X", CWavelengthColNode::evalArea, {498, 499, 500}, {1, 2, 4}, kInvalidValue},
        {"area one point", CWavelengthColNode::evalArea, {500}, {1}, kInvalidValue},
        {"area short Y", CWavelengthColNode::evalArea, {500, 499, 498}, {1, 2}, kInvalidValue},
        {"valley of exactly 0 is no value",
         CWavelengthColNode::evalValley,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {4, 3, 2, 1, 0, 1, 2, 3, 4},
         kInvalidValue},
        {"highest peak of exactly 0 is no value",
         CWavelengthColNode::evalPeak,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {-4, -3, -2, -1, 0, -1, -2, -3, -4},
         kInvalidValue},
        {"valley of 0.5",
         CWavelengthColNode::evalValley,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {4, 3, 2, 1, 0.5, 1, 2, 3, 4},
         0.5},
        {"unknown type", 7, {1, 2}, {1, 2}, kInvalidValue},
    };
    for (const Case& c : cases) {
        column.SetEvaluationType(c.type);
        // SetSpectrum takes Y before X, the reverse of the order in Case.
        column.SetSpectrum(c.y, c.x);
        EXPECT_EQ(column.Evaluate(), c.value) << c.what;
    }
    // The loop ended on an unknown type and its spectrum, so both are set again here.
    column.SetEvaluationType(CWavelengthColNode::evalMaximum);
    column.SetSpectrum({1, 3, 3, 2}, {10, 20, 30, 40});
    // Called for its side effect: it records the wavelength at which the value was found.
    column.Evaluate();
    // The value 3 occurs at 20 and at 30, and the first one is kept.
    EXPECT_EQ(column.m_dLastWavelength, 20);
    column.SetEvaluationType(9);
    EXPECT_EQ(column.m_strEvaluation, QStringLiteral("Unknown"));
}

TEST_F(WavelengthColumnTest, MeanOverRepeats)
{
    column.m_nRepeatCount = 3;
    for (short i = 1; i <= 3; ++i)
        column.AddCell(QStringLiteral("S-%1").arg(i), i, QString(), double(i), 3, TRUE, i, 3);
    // The three repeats hold 1, 2 and 3, so the mean is 6 / 3 = 2.
    EXPECT_EQ(column.MeanOverRepeats(3, nullptr), 2.0);
    column.WaveCellAt(1)->SetValue(kInvalidValue);
    // One invalid repeat makes the whole mean invalid; it is not skipped to average the other two.
    EXPECT_EQ(column.MeanOverRepeats(3, nullptr), kInvalidValue);
}

TEST_F(WavelengthColumnTest, ModifiedNameAlternates)
{
    column.m_strName = QStringLiteral("W1");
    column.m_bModified = 1;
    QString a, b, c;
    // For a modified column every call flips which name the next call returns. The getter
    // therefore changes the column, and an extra call shifts the names for whoever asks next.
    column.GetColumnName(a);
    column.GetColumnName(b);
    column.GetColumnName(c);
    EXPECT_EQ(a, QStringLiteral("W1"));
    EXPECT_EQ(b, QStringLiteral("W1 Modified"));
    EXPECT_EQ(c, QStringLiteral("W1"));
}

TEST_F(WavelengthColumnTest, StreamsAsBuiltByHand)
{
    column.m_strName = QStringLiteral("W");
    column.m_strDescription = QStringLiteral("d");
    column.m_nTablePos = 3;
    column.SetMeasuringMode(modeAbsorbance);
    column.SetSpectrum({}, {1.0, 2.0}); // X without Y: both counts 0
    column.AddCell(QStringLiteral("S"), 1, QString(), 0.5, 3, FALSE, 0, 0);
    auto storage = memoryStorage();
    ASSERT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("W"));
    Bytes extras;
    extras.i32(1)
        .i16(1)
        .f64(500)
        .f64(400)
        .str("Point")
        .str("Peak")
        .f64(0.001)
        .f64(0)
        .f64(0)
        .i32(4)
        .i16(0)
        .i16(0)
        .i32(0)
        .i32(0)
        .i32(0)
        .i32(2)
        .i32(0)
        .i32(0);
    // W and d take 2 bytes each, a length byte and one character; the column's own fields start
    // after them.
    const qsizetype record = 62 + 2 + 2;
    EXPECT_EQ(bytes.mid(record, extras.get().size()).toHex().toStdString(),
              extras.get().toHex().toStdString());
    Bytes cells;
    cells.i16(1).i16(-1).i16(1).i16(1).i16(0).i32(0).i32(0).i32(1).i32(3).str("S");
    cells.str("").f64(0.5).f64(0.5).i32(0).str("").i32(0).i16(0).i16(0).i32(0).i32(0);
    EXPECT_EQ(bytes.mid(record + extras.get().size(), cells.get().size()).toHex().toStdString(),
              cells.get().toHex().toStdString());
    // The calibration record closes the stream.
    QByteArray calibration;
    {
        // The inner scope ends the archive before its bytes are compared.
        CArchive ar(&calibration, CArchive::store);
        CTableCalibrationData().Serialize(ar);
    }
    // The sizes must add up exactly, so nothing unexpected can sit between the parts compared
    // above.
    EXPECT_EQ(bytes.size(), record + extras.get().size() + cells.get().size() + calibration.size());
    EXPECT_TRUE(bytes.endsWith(calibration));

    // A template has no cells; read back, the column has none and its flag clear.
    auto tmpl = memoryStorage();
    // The column still holds S at this point, so an empty column on reading back shows that the
    // template left the cell out.
    ASSERT_EQ(column.WriteColToStg(tmpl.get(), TRUE), S_OK);
    CWavelengthColNode back;
    ASSERT_EQ(back.ReadColFromStg(tmpl.get(), QStringLiteral("W")), S_OK);
    EXPECT_EQ(back.CellArraySize(), 0);
    EXPECT_FALSE(back.m_bConfigOnly);
    EXPECT_EQ(back.m_nMeasuringMode, modeAbsorbance);
}

TEST_F(WavelengthColumnTest, DataStreamsTakeMeanRowsAndCorrectedValues)
{
    column.m_strName = QStringLiteral("W");
    column.m_nTablePos = 4;
    column.m_nRepeatCount = 2;
    column.SetMeasuringMode(modeAbsorbance);
    column.AddCell(QStringLiteral("B"), 1, QString(), 0.1, 3, FALSE, 0, 0);
    // B is index 0, so in the loop below the sample added for i has index i and row i + 1.
    column.SetBlankCellValue(0, QString(), 0.1);
    const QString b = QStringLiteral("B");
    for (short i = 1; i <= 3; ++i) {
        column.AddCell(QStringLiteral("S-%1").arg(i), short(i + 1), QString(), 0.5 * i, 3, TRUE, i, 2);
        column.SetCellValueAt(i, QString(), 0.5 * i, &b);
    }
    // Set before the data write, because the corrected values go into a second stream that is
    // expected for a modified column.
    column.m_bModified = 1;
    auto storage = memoryStorage();
    // Both streams start with the column's type, its grid position and the number of values. The
    // corrected ones are 0.5 - 0.1 = 0.400, 1.0 - 0.1 = 0.900 and 1.5 - 0.1 = 1.400.
    ASSERT_EQ(column.WriteColDataToStg(storage.get()), S_OK);
    // Only the mean row (repeat position 3 of a count of 2) goes into the measured values.
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("W")),
              Bytes().i16(7).i16(4).i16(1).str("1.500").get());
    // The Modified stream has every cell corrected by its blank (the blank itself against 0).
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("W Modified")),
              Bytes().i16(7).i16(4).i16(4).str("0.100").str("0.400").str("0.900").str("1.400").get());

    // A fresh storage, since the data write has already used the name W Modified in the first one.
    auto columns = memoryStorage();
    ASSERT_EQ(column.WriteModColToStg(columns.get(), FALSE), S_OK);
    CWavelengthColNode back;
    ASSERT_EQ(back.ReadColFromStg(columns.get(), QStringLiteral("W Modified")), S_OK);
    EXPECT_EQ(back.CellArraySize(), 4);
    // The flag comes back with the stream, so the column read is again a modified one.
    EXPECT_EQ(back.m_bModified, 1);
}

// The blank's value is the first live blank cell of that name in any case: a deleted blank and a
// cell of the same name that is no blank do not count.
TEST_F(WavelengthColumnTest, TheBlankValueComesFromTheLiveBlankOfThatName)
{
    column.SetMeasuringMode(modeAbsorbance);
    column.AddCell(QStringLiteral("B"), 1, QString(), kNoValue, 3, FALSE, 0, 0);
    column.SetBlankCellValue(0, QString(), 0.5);
    // Deleting only marks the cell: it keeps index 0, which is why the next blank is addressed as
    // index 2 and the sample as index 3.
    column.DeleteCell(QStringLiteral("B"));
    column.AddCell(QStringLiteral("b"), 2, QString(), 0.3, 3, FALSE, 0, 0); // no blank
    column.AddCell(QStringLiteral("B"), 3, QString(), kNoValue, 3, FALSE, 0, 0);
    column.SetBlankCellValue(2, QString(), 0.1);
    column.AddCell(QStringLiteral("S"), 4, QString(), 0.8, 3, FALSE, 0, 0);
    const QString b = QStringLiteral("b");
    column.SetCellValueAt(3, QString(), 0.8, &b);
    column.SetCellMarker(1, nullptr);
    // Three cells match the name b: 0.5 is deleted, 0.3 is no blank, and 0.1 is the one that
    // counts.
    EXPECT_DOUBLE_EQ(column.GetBlankValue(QStringLiteral("b")), 0.1);
    // 0.8 - 0.1 = 0.700, so the correction finds its blank by the same rule.
    EXPECT_EQ(column.GetCellTextAtPos(4, &b), QStringLiteral("0.700"));
    EXPECT_EQ(column.GetBlankValue(QStringLiteral("C")), kInvalidValue);
}

} // namespace WavelengthColumnTesting
