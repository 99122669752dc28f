// What the conversion of an older file decides from its record: the calibration settings, the
// history texts, the copy's message and name, the mode texts and slit widths.
#include "Spectro/Photometric/Document/OldFileConversion.h"

#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <QDir>
#include <QTime>
#include <gtest/gtest.h>

namespace {

using namespace Photometric;

// The base record for the calibration tests. The four coefficients are all different so that a
// mix-up in their order shows, and the order index and zero interception are set so that their
// transfer can be seen.
OldFileData record(long kind, long type, long formula)
{
    OldFileData data;
    data.kind = kind;
    data.calibrationType = type;
    data.formula = formula;
    data.unit = QStringLiteral("mg/l");
    data.coefficients = {0.5, 2.0, 0.25, 0.125};
    data.orderIndex = 1;
    data.zeroInterception = true;
    return data;
}

const QStringList kNames = {QStringLiteral("WL500.00"), QStringLiteral("WL510.00"),
                            QStringLiteral("WL520.00")};

TEST(OldFileConversionTest, CalibrationByTypeAndFormula)
{
    // For multi-point records the formula decides how many wavelengths are used: 5 takes three, 1
    // takes two. Formulas 3 and 4 and the unknown type 7 are refused and yield no names. The kind
    // 12 + 9 * 256 carries a second number above its low byte, which must not disturb the
    // recognition of kind 12.
    struct Case {
        long kind, type, formula;
        bool filled;
        const char* expression;
        int names;
    } cases[] = {
        {1, CCalibrationData::KFactor, 0, true, "WL500.00", 1},
        {3, CCalibrationData::MultiPoint, 5, true, "WL500.00, WL510.00, WL520.00", 3},
        {4, CCalibrationData::MultiPoint, 1, true, "WL500.00, WL510.00", 2},
        {12 + 9 * 256, CCalibrationData::SinglePoint, 0, true, "WL500.00", 1},
        {3, CCalibrationData::MultiPoint, 3, false, "", 0},
        {3, CCalibrationData::MultiPoint, 4, false, "", 0},
        {1, 7, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " type " + std::to_string(c.type) + " formula " +
                     std::to_string(c.formula));
        CCalibrationData calibration;
        EXPECT_EQ(FillCalibrationFromOldFile(record(c.kind, c.type, c.formula), kNames, calibration),
                  c.filled);
        EXPECT_EQ(calibration.WavelengthExpression, QLatin1String(c.expression));
        EXPECT_EQ(calibration.WavelengthNames.size(), c.names);
        // The column is named after the wavelength only if there is exactly one. Otherwise it is
        // "Result", also for a refused record, which still receives the unit, type and order
        // checked below.
        EXPECT_EQ(calibration.ColumnName, c.names == 1 ? kNames.first() : QStringLiteral("Result"));
        EXPECT_EQ(calibration.Unit, QStringLiteral("mg/l"));
        EXPECT_EQ(calibration.CalibrationType, int(c.type));
        EXPECT_EQ(calibration.Order, 1);
        EXPECT_EQ(calibration.ZeroInterception, 1);
        // Only the low byte tells the kind: 12 + 9 * 256 is 2316, and 2316 & 0xFF is 12 again.
        // These records get curve form 0 and carry A alone, the others form 1 with A, B and C.
        const bool instrument = (c.kind & 0xFF) == 12;
        EXPECT_EQ(calibration.CurveForm, instrument ? 0 : 1);
        EXPECT_EQ(calibration.CarriedA, 1);
        EXPECT_EQ(calibration.CarriedB, instrument ? 0 : 1);
        EXPECT_EQ(calibration.CarriedC, instrument ? 0 : 1);
    }
}

TEST(OldFileConversionTest, CoefficientsOfAKFactorAndTheSinglePointConcentration)
{
    CCalibrationData factor;
    ASSERT_TRUE(FillCalibrationFromOldFile(record(1, CCalibrationData::KFactor, 0), kNames, factor));
    EXPECT_EQ((QList<double>{factor.K0, factor.K1, factor.K2, factor.K3}),
              (QList<double>{0.5, 2.0, 0.25, 0.125}));
    CCalibrationData single;
    ASSERT_TRUE(FillCalibrationFromOldFile(record(12, CCalibrationData::SinglePoint, 0), kNames, single));
    // For a single point the first coefficient, 0.5 in the record, is the concentration and not a
    // factor.
    EXPECT_EQ(single.SinglePointConcentration, 0.5);
}

TEST(OldFileConversionTest, RawDataOfALumetaFileHasNoNamesAndAnInstrumentFileKeepsItsFormula)
{
    OldFileData lumeta = record(1, CCalibrationData::RawData, 0);
    lumeta.noCalibration = true;
    CCalibrationData calibration;
    // Names are put in beforehand so that the raw path has to clear them; a calibration that
    // started empty would not show it.
    calibration.WavelengthNames = kNames;
    ASSERT_TRUE(FillCalibrationFromOldFile(lumeta, kNames, calibration));
    EXPECT_EQ(calibration.ColumnName, QStringLiteral("Raw Data"));
    EXPECT_EQ(calibration.CalibrationType, CCalibrationData::RawData);
    EXPECT_TRUE(calibration.WavelengthNames.isEmpty());
    EXPECT_TRUE(calibration.WavelengthExpression.isEmpty());

    // A multi-point record without calibration takes the raw path as well.
    OldFileData uncalibrated = record(4, CCalibrationData::MultiPoint, 0);
    uncalibrated.noCalibration = true;
    CCalibrationData raw;
    ASSERT_TRUE(FillCalibrationFromOldFile(uncalibrated, kNames, raw));
    EXPECT_EQ(raw.ColumnName, QStringLiteral("Raw Data"));

    CCalibrationData ratio;
    // Kind 12 without the noCalibration flag: the raw type keeps its formula, and formula 2 uses
    // two wavelengths. The unit stays empty although the record has "mg/l".
    ASSERT_TRUE(FillCalibrationFromOldFile(record(12, CCalibrationData::RawData, 2), kNames, ratio));
    EXPECT_EQ(ratio.ColumnName, QStringLiteral("Result"));
    EXPECT_EQ(ratio.FormulaKind, 2);
    EXPECT_EQ(ratio.WavelengthExpression, QStringLiteral("WL500.00, WL510.00"));
    EXPECT_TRUE(ratio.Unit.isEmpty());
}

// The default kind lets a plain wavelength be written as name and value; a third value of 1 makes
// the entry a range.
struct Entry {
    const char* name;
    double nm;
    int kind = 0; // 1 range
};

CWLData wavelengthList(std::initializer_list<Entry> entries)
{
    CWLData list;
    for (const Entry& e : entries) {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QLatin1String(e.name);
        entry->Wavelength = e.nm;
        entry->Kind = e.kind;
        // The list owns its entries through unique pointers, so each one is moved in and the local
        // pointer is empty afterwards.
        list.Entries.push_back(std::move(entry));
    }
    return list;
}

TEST(OldFileConversionTest, WavelengthsMatchTheMethodsPointsWithinAThousandthOfANanometre)
{
    // A difference of 0.0005 matches and one of 0.002 does not. The names follow the file's order,
    // so 510 and 500 give B, A. Both sides need the same number of entries, and a range never
    // matches, whether it stands against the first or the second wavelength.
    struct Case {
        QList<double> file;
        CWLData method;
        bool matched;
        QStringList names;
    };
    Case cases[] = {
        {{500.0}, wavelengthList({{"A", 500.0005}}), true, {QStringLiteral("A")}},
        {{500.002}, wavelengthList({{"A", 500.0}}), false, {}},
        {{510.0, 500.0},
         wavelengthList({{"A", 500.0}, {"B", 510.0}}),
         true,
         {QStringLiteral("B"), QStringLiteral("A")}},
        {{500.0}, wavelengthList({{"R", 450.0, 1}}), false, {}},
        {{510.0, 500.0}, wavelengthList({{"A", 500.0}, {"R", 450.0, 1}}), false, {}},
        {{500.0, 510.0}, wavelengthList({{"A", 500.0}, {"R", 450.0, 1}}), false, {}},
        {{500.0}, wavelengthList({{"A", 500.0}, {"B", 510.0}}), false, {}},
        {{500.0, 510.0}, wavelengthList({{"A", 500.0}}), false, {}},
    };
    for (const Case& c : cases) {
        OldFileData data;
        data.wavelengths = c.file;
        QStringList names;
        const bool matched = MatchOldWavelengths(data, c.method, names);
        EXPECT_EQ(matched, c.matched) << c.file.value(0);
        // The names are compared only after a match; what a failed match leaves in the list is not
        // fixed here.
        if (c.matched) {
            EXPECT_EQ(names, c.names);
        }
    }
}

TEST(OldFileConversionTest, HistoryTextByRoadInstrumentAndOutcome)
{
    // A file name, when given, decides the text, and the outcome counts only without one.
    // Instrument 9 changes the wording of a load, but an import into the current document says
    // "Lumeta" even then. The blank at the end of the completed import text is part of it, since
    // the strings are compared exactly.
    struct Case {
        bool intoCurrent;
        long instrument;
        const char* name;
        bool completed;
        const char* text;
    } cases[] = {
        {false, 0, "iron.qnt", true, "Lumeta file Loading - iron.qnt"},
        {false, 0, "", true, "Lumeta file Load - Completed."},
        {false, 0, "", false, "Lumeta file Load - Canceled."},
        {true, 9, "iron.qnt", true, "Lumeta file Importing - iron.qnt"},
        {true, 0, "", true, "Lumeta file Import - Completed. "},
        {true, 0, "", false, "Lumeta file Import - Canceled."},
        {false, 9, "run.pho", true, "RX-230 file Loading - run.pho"},
        {false, 9, "", true, "RX-230 file Load - Completed."},
        {false, 9, "", false, "RX-230 file Load - Canceled."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldFileImportReport(c.intoCurrent, c.instrument, QString::fromLatin1(c.name), c.completed),
                  QLatin1String(c.text));
}

TEST(OldFileConversionTest, ConvertedCopyNameAndMessage)
{
    // Single digits throughout, so that 090507 in the expected names proves the padding with
    // zeros.
    const QTime time(9, 5, 7);
    // Samples turn .qnt and .pho into .unk with kind 2; without them the copy is a .pho with kind
    // 0. An .unk stays one even without samples, an .mwq becomes .pho even with them, and a .std
    // keeps its extension with kind -1. The case of the old extension does not matter.
    struct Case {
        const char* file;
        bool samples;
        const char* copy;
        int kind;
    } cases[] = {
        {"iron.qnt", true, "iron_090507.unk", 2}, {"iron.QNT", false, "iron_090507.pho", 0},
        {"run.pho", true, "run_090507.unk", 2},   {"run.pho", false, "run_090507.pho", 0},
        {"old.unk", false, "old_090507.unk", 2},  {"set.mwq", true, "set_090507.pho", 0},
        {"cal.std", false, "cal_090507.std", -1}, {"cal.std", true, "cal_090507.std", -1},
    };
    const QString folder = QDir::tempPath() + QStringLiteral("/lab");
    for (const Case& c : cases) {
        // Set anew in each round, so that no kind carries over from the case before. For .std the
        // expected -1 is also this starting value.
        int kind = -1;
        EXPECT_EQ(
            ConvertedCopyPath(folder + QLatin1Char('/') + QLatin1String(c.file), c.samples, time, &kind),
            folder + QLatin1Char('/') + QLatin1String(c.copy));
        EXPECT_EQ(kind, c.kind) << c.file;
    }
    EXPECT_EQ(FormatConvertedCopyMessage(0, QStringLiteral("/lab/iron_090507.pho")),
              QStringLiteral(
                  "This file was created by a previous Tessarin software program.\nA new copy of the file "
                  "will be created with name /lab/iron_090507.pho"));
    EXPECT_EQ(
        FormatConvertedCopyMessage(9, QStringLiteral("/lab/run_090507.unk")),
        QStringLiteral("This file was created by RX-230 Spectrophotometer.\nA new copy of the file will be "
                       "created with name /lab/run_090507.unk"));
}

TEST(OldFileConversionTest, MeasurementParametersTakeTheModeAndRepeats)
{
    // The file stores the repeats less one, so 2 gives three repetitions. The interval alone
    // switches repeating on: 15 with a single repetition enables it, while 0 with three
    // repetitions leaves it off and sets the time to 1.
    struct Case {
        long mode, repeatsMinusOne, interval;
        const char* text;
        int repetitions, repeatEnabled, repeatTime;
    } cases[] = {
        {2, 0, 0, "Abs", 1, 0, 1},
        {1, 2, 0, "%T", 3, 0, 1},
        {0, 1, 30, "", 2, 1, 30},
        {4, 0, 15, "%R", 1, 1, 15},
    };
    for (const Case& c : cases) {
        OldFileData data;
        data.photometricMode = c.mode;
        data.repeatsMinusOne = c.repeatsMinusOne;
        data.repeatInterval = c.interval;
        CMeasurementData params;
        // The flags start switched on because the import has to clear the delay and automatic scan
        // settings, and has to turn repeating off when the interval is 0; with zeros to begin
        // with, this could not be seen.
        params.DelayEnabled = params.DelayTime = params.DelayUnit = params.AutoScanEnabled =
            params.RepeatEnabled = 1;
        params.DelayTime = 5;
        EXPECT_EQ(ImportOldMeasurementParams(data, params), c.repetitions) << c.mode;
        EXPECT_EQ(params.StoredText, QLatin1String(c.text));
        EXPECT_EQ(params.Repetitions, c.repetitions);
        EXPECT_EQ(params.RepeatEnabled, c.repeatEnabled);
        EXPECT_EQ(params.RepeatTime, c.repeatTime);
        EXPECT_EQ(params.DelayEnabled + params.DelayTime + params.DelayUnit + params.AutoScanEnabled, 0);
    }
}

TEST(OldFileConversionTest, SummaryTakesTitleDateAndTime)
{
    OldFileData data;
    data.title = QStringLiteral("Iron batch");
    // The text is month, day, year; 31 can only be the day, so a swapped reading would fail. The
    // seconds are not compared below.
    data.dateText = QStringLiteral("05/31/2003");
    data.timeText = QStringLiteral("09:08:07");
    CSummaryData summary;
    ImportOldSummary(data, summary);
    EXPECT_EQ(summary.Title, QStringLiteral("Iron batch"));
    ASSERT_EQ(summary.Created.GetStatus(), TevUtil::CIntlDateTime::valid);
    EXPECT_EQ((QList<int>{summary.Created.GetYear(), summary.Created.GetMonth(), summary.Created.GetDay(),
                          summary.Created.GetHour(), summary.Created.GetMinute()}),
              (QList<int>{2003, 5, 31, 9, 8}));

    // The same summary is used again, so the valid date from the first import must not survive a
    // text that is no date.
    data.dateText = QStringLiteral("99/99/2003");
    ImportOldSummary(data, summary);
    EXPECT_NE(summary.Created.GetStatus(), TevUtil::CIntlDateTime::valid);
}

TEST(OldFileConversionTest, ModeTextsWavelengthNamesAndSlitWidths)
{
    // The index is the mode number. 0 and 5 lie on either side of the known modes 1 to 4 and give
    // an empty text.
    const char* modes[] = {"", "%T", "Abs", "Energy", "%R", ""};
    for (int mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(OldModeText(mode), QLatin1String(modes[mode])) << mode;
    EXPECT_EQ(OldWavelengthName(546.5), QStringLiteral("WL546.50"));
    // The argument is an index into the known widths: 3 stands for 0.5 and 7 for 5.0. An index
    // outside them, above or below, gives 0.0.
    EXPECT_EQ(OldSlitWidth(3), 0.5);
    EXPECT_EQ(OldSlitWidth(7), 5.0);
    EXPECT_EQ(OldSlitWidth(8), 0.0);
    EXPECT_EQ(OldSlitWidth(-1), 0.0);
}

} // namespace
