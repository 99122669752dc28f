// The byte form of the method's records and entries, and reading them back.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

namespace MethodTests {
namespace {

// Fixes the exact byte layout of the method's streamed records. The tests build the expected bytes
// field by field with the Bytes helper and compare them with what stored() gives for a filled
// record; load() takes bytes back into a new record, which is then checked or stored again. A
// header of nine 32-bit values comes first, then the record's own fields in a fixed order, a list
// being a count followed by its items. Two further tests stay in memory: one resets a calibration
// record and copies it to the table's record, the other turns column name errors into text ids.
class RecordStreams : public MethodTest {};

// Storing changes the record itself: the flags it writes as 0 are also 0 in the object afterwards.
// Loading does no such clearing and takes the nine values as they stand in the stream.
TEST_F(RecordStreams, HeaderClearsTheChangeFlagsAndLoadsAllNine)
{
    CStatisIndividualData item;
    // The pointers stand in stream order, so that index i is both the member and its place among
    // the header's nine values. The second list below must keep the same order.
    int* members[] = {&item.Shown,  &item.ReadOnly,       &item.Modified,      &item.Changed, &item.Deleted,
                      &item.Marked, &item.ReferenceCount, &item.CommonSetting, &item.Pending};
    // Nine different non-zero values, 1 to 9, make a swapped pair or a flag that was not cleared
    // show up.
    for (int i = 0; i < 9; ++i)
        *members[i] = i + 1;
    EXPECT_EQ(stored(item), Bytes().header(1, 2, 7, 8).bytes());
    // Values 3, 4, 5, 6 and 9 (Modified, Changed, Deleted, Marked, Pending) have become 0. Shown
    // 1, ReadOnly 2, ReferenceCount 7 and CommonSetting 8 are kept, the four numbers that the
    // header helper takes.
    const int afterStore[] = {1, 2, 0, 0, 0, 0, 7, 8, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(*members[i], afterStore[i]) << "value " << i + 1;

    // The nine values are written singly here, because the header helper takes just four of them
    // and could not give the flags a value. Modified, for example, must come back as 12.
    Bytes all;
    for (int i = 0; i < 9; ++i)
        all.i32(10 + i);
    CStatisIndividualData loaded;
    ASSERT_TRUE(load(loaded, all.bytes()));
    int* loadedMembers[] = {&loaded.Shown,          &loaded.ReadOnly,      &loaded.Modified,
                            &loaded.Changed,        &loaded.Deleted,       &loaded.Marked,
                            &loaded.ReferenceCount, &loaded.CommonSetting, &loaded.Pending};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(*loadedMembers[i], 10 + i) << "value " << i + 1;
}

// Covers the four kinds of entry in a method's lists. Each expected stream ends with the entry's
// last change, and fields that the test does not set appear with their initial values, so changing
// an initial value breaks these bytes too.
TEST_F(RecordStreams, EntriesHaveTheirGoldenBytesAndReadBackEqual)
{
    // One fixed change with a literal time serves all four entries, which keeps the expected bytes
    // independent of the clock and the user.
    const CHistoryData change(QStringLiteral("X created"), QStringLiteral("Ada"),
                              QStringLiteral("03/04/26  10:11:12"));

    CWLIndividualData point;
    point.Name = QStringLiteral("WL500.0");
    point.TypeText = QStringLiteral("Point");
    point.Wavelength = 500.0; // the end stays at its initial 400.0: a point stores its start twice
    point.ReferenceCount = 2;
    point.LastChange = change;
    // ReferenceCount 2 is the third header argument. The zeros, the empty text and the 1 before
    // the change are initial values. The two doubles are both 500.0, although the end in memory is
    // 400.0.
    const QByteArray pointBytes = Bytes()
                                      .header(1, 0, 2, 0)
                                      .str("WL500.0")
                                      .str("Point")
                                      .i32(0)
                                      .str("")
                                      .i32(0)
                                      .f64(500.0)
                                      .f64(500.0)
                                      .i32(1)
                                      .change(change)
                                      .bytes();

    CFAIndividualData factor;
    factor.Name = QStringLiteral("FACTOR_1");
    factor.Value = 2.5;
    factor.ReadOnly = 1;
    factor.LastChange = change;
    // ReadOnly 1 is the second header argument; after the name the factor has just its value and
    // the change.
    const QByteArray factorBytes = Bytes().header(1, 1, 0, 0).str("FACTOR_1").f64(2.5).change(change).bytes();

    CPFIndividualData pf;
    pf.Name = QStringLiteral("PF_1");
    pf.Formula = QStringLiteral("(A>B)");
    pf.Equation = QStringLiteral("A>B");
    pf.PassText = QStringLiteral("Pass");
    pf.FailText = QStringLiteral("Fail");
    pf.ReferencedColumns = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    pf.LastChange = change;
    // The two empty texts after the name are fields not set above. The referenced columns are
    // written as the count 2 and then the names in list order, so a reader must take the count
    // before it can find the change.
    const QByteArray pfBytes = Bytes()
                                   .header(1, 0, 0, 0)
                                   .str("PF_1")
                                   .str("")
                                   .str("")
                                   .str("(A>B)")
                                   .str("A>B")
                                   .str("Pass")
                                   .str("Fail")
                                   .i32(2)
                                   .str("A")
                                   .str("B")
                                   .change(change)
                                   .bytes();

    CEquIndividualData eq;
    eq.Name = QStringLiteral("E1");
    eq.Formula = eq.EquationText = QStringLiteral("(W1/W2)");
    eq.OperatorText = QStringLiteral("/");
    eq.Kind = CEquIndividualData::Ratio;
    eq.Wavelength1Name = QStringLiteral("W1");
    eq.Wavelength2Name = QStringLiteral("W2");
    eq.LastChange = change;
    // Kind takes 16 bits here, unlike the 32-bit numbers elsewhere in these streams: Ratio is the
    // value 1 in two bytes. Writing it wider would shift everything after it. The unit mg/l is an
    // initial value, as is the empty text after W2.
    const QByteArray eqBytes = Bytes()
                                   .header(1, 0, 0, 0)
                                   .str("E1")
                                   .str("(W1/W2)")
                                   .str("(W1/W2)")
                                   .str("/")
                                   .i16(1)
                                   .str("mg/l")
                                   .str("W1")
                                   .str("W2")
                                   .str("")
                                   .change(change)
                                   .bytes();

    // Comparing hex text makes a failure readable: two digits stand for one byte, so the place of
    // the first difference divided by two is its offset in the stream.
    EXPECT_EQ(stored(point).toHex(), pointBytes.toHex());
    EXPECT_EQ(stored(factor).toHex(), factorBytes.toHex());
    EXPECT_EQ(stored(pf).toHex(), pfBytes.toHex());
    EXPECT_EQ(stored(eq).toHex(), eqBytes.toHex());

    // Read back and stored again: the same bytes; the last change comes from the stream.
    CWLIndividualData point2;
    CFAIndividualData factor2;
    CPFIndividualData pf2;
    CEquIndividualData eq2;
    // The checks below need all four entries filled, so one failed load ends the test here.
    // Loading starts from the expected bytes and not from stored(), which keeps reading and
    // writing tested apart.
    ASSERT_TRUE(load(point2, pointBytes) && load(factor2, factorBytes) && load(pf2, pfBytes) &&
                load(eq2, eqBytes));
    EXPECT_EQ(point2.LastChange, change);
    EXPECT_EQ(pf2.ReferencedColumns, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(eq2.Kind, CEquIndividualData::Ratio);
    // Storing again also covers the fields not compared one by one, such as ReadOnly 1 of the
    // factor and ReferenceCount 2 of the point.
    EXPECT_EQ(stored(point2), pointBytes);
    EXPECT_EQ(stored(factor2), factorBytes);
    EXPECT_EQ(stored(pf2), pfBytes);
    EXPECT_EQ(stored(eq2), eqBytes);
}

// Three neighbouring integers of the same size are easy to swap without any load failing, so they
// get the different values 4, 2 and 45 and are checked in the bytes as well as after loading.
TEST_F(RecordStreams, MeasurementStoresScanSpeedThenRepeatUnitThenRepeatTime)
{
    CMeasurementData m;
    m.Repetitions = 3;
    m.ScanSpeed = 4;
    m.RepeatTimeUnit = 2;
    m.RepeatTime = 45;
    // Written as the count 3 and then the three texts, between the two wavelengths' doubles and
    // the scan speed.
    m.StoredTexts = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // A history entry is three texts with no header of its own. Storing writes the count 1 and
    // then d, u and t at the very end of the record.
    m.History.emplace_back(QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("t"));
    const QByteArray expected = Bytes()
                                    .header(1, 0, 0, 0)
                                    .str("")
                                    .i32(3)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .f64(800.0)
                                    .f64(400.0)
                                    .i32(3)
                                    .str("x")
                                    .str("y")
                                    .str("z")
                                    .i32(4)
                                    .i32(2)
                                    .i32(45)
                                    .i32(1)
                                    .str("d")
                                    .str("u")
                                    .str("t")
                                    .bytes();
    EXPECT_EQ(stored(m).toHex(), expected.toHex());

    // The history is read and dropped; written again it is empty.
    CMeasurementData back;
    // Loading has to read past the history entry even though it does not keep it; otherwise a
    // record that follows in the same stream would start at the wrong place.
    ASSERT_TRUE(load(back, expected));
    EXPECT_EQ(back.StoredTexts.size(), 3);
    EXPECT_EQ(back.ScanSpeed, 4);
    EXPECT_EQ(back.RepeatTimeUnit, 2);
    EXPECT_EQ(back.RepeatTime, 45);
    EXPECT_TRUE(back.History.empty());
    // The history count is the last field and takes four bytes. With an empty history those four
    // bytes are 0 and nothing follows them.
    EXPECT_EQ(stored(back).right(4), Bytes().i32(0).bytes());
}

// The creation time goes out twice: as a time text and a date text, in that order, between the
// title and the analyst, and once more as a double at the end.
TEST_F(RecordStreams, SummaryStoresItsTextsAndCreation)
{
    CSummaryData s;
    s.Note = QStringLiteral("n");
    s.Title = QStringLiteral("Nitrate");
    s.Analyst = QStringLiteral("Ada");
    s.Company = QStringLiteral("Labs");
    s.Comments = QStringLiteral("c");
    s.Created = TevUtil::CIntlDateTime(2026, 3, 4, 10, 11, 12);
    // The two time texts come from the same TimeFormat and DateFormat calls that the record
    // offers, so the test fixes their place in the stream and not how they are worded.
    const QByteArray expected = Bytes()
                                    .header(1, 0, 0, 0)
                                    .str("n")
                                    .str("Nitrate")
                                    .str(s.Created.TimeFormat())
                                    .str(s.Created.DateFormat())
                                    .str("Ada")
                                    .str("Labs")
                                    .str("c")
                                    .i32(0)
                                    .f64(double(s.Created))
                                    .bytes();
    EXPECT_EQ(stored(s).toHex(), expected.toHex());
}

// The bytes of a fresh record serve as a base: the later parts cut off its tail and append another
// one, which works because the two list counts are its last fields.
TEST_F(RecordStreams, CalibrationRecordBytesAndTheSingleWavelengthColumnRule)
{
    CCalibrationData fresh;
    // The last two integers are the number of wavelength names and the number of history entries,
    // four bytes each. The six doubles before them are the initial factors and concentrations.
    const QByteArray freshBytes = Bytes()
                                      .header(1, 0, 0, 0)
                                      .str("")
                                      .str("")
                                      .str("mg/l")
                                      .i32(0)
                                      .i32(0)
                                      .str("")
                                      .i32(0)
                                      .i32(0)
                                      .i32(0)
                                      .i32(0)
                                      .i32(0)
                                      .i32(0)
                                      .f64(0.0)
                                      .f64(1.0)
                                      .f64(0.0)
                                      .f64(0.0)
                                      .f64(1.0)
                                      .f64(-1.0)
                                      .i32(0)
                                      .i32(0)
                                      .bytes();
    EXPECT_EQ(stored(fresh).toHex(), freshBytes.toHex());

    // An empty column name of a fixed-wavelength formula over one wavelength is that wavelength.
    CCalibrationData one;
    one.WavelengthNames = {QStringLiteral("WL500.0")};
    const QByteArray oneBytes = stored(one);
    // The header is nine values of four bytes, so the column name, the first field after it,
    // starts at byte 36. WL500.0 has seven characters and takes eight bytes, one of them for the
    // length. The name was never set on the record, so storing has filled it in.
    EXPECT_EQ(oneBytes.mid(36, 8), Bytes().str("WL500.0").bytes());
    QByteArray unnamed = freshBytes;
    // Cuts off both counts, 2 x 4 bytes, to put in one wavelength name and an empty history. The
    // column name near the start stays empty, so the loaded name can come just from the
    // wavelength.
    unnamed.chop(8);
    unnamed += Bytes().i32(1).str("WL500.0").i32(0).bytes();
    CCalibrationData read;
    ASSERT_TRUE(load(read, unnamed));
    EXPECT_EQ(read.ColumnName, QStringLiteral("WL500.0"));

    // History entries in the stream are read and dropped.
    QByteArray withHistory = freshBytes;
    // Cuts off the history count 0 alone. The new tail announces two entries, which are six texts
    // at three for each entry.
    withHistory.chop(4);
    withHistory += Bytes().i32(2).str("a").str("b").str("c").str("d").str("e").str("f").bytes();
    CCalibrationData dropped;
    ASSERT_TRUE(load(dropped, withHistory));
    EXPECT_TRUE(dropped.History.empty());
}

// ResetToRawData changes what describes the column and its formula but keeps the factors, the unit
// and the single point concentration. The conversion is then checked with a fresh record and with
// one whose fields are filled.
TEST_F(RecordStreams, ResetToRawDataAndTheTablesRecord)
{
    CCalibrationData cal;
    cal.ColumnName = QStringLiteral("Conc");
    cal.FormulaKind = 5;
    cal.WavelengthExpression = QStringLiteral("(A,B,C)");
    cal.WavelengthNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // 3.0, g/l and 7.0 differ from what a fresh record holds, so a reset that also put these
    // fields back to their initial values would be noticed.
    cal.K1 = 3.0;
    cal.Unit = QStringLiteral("g/l");
    cal.SinglePointConcentration = 7.0;
    cal.ResetToRawData();
    // The type becomes 3, while a fresh record converts to type 0 below: raw data is a state of
    // its own and not the same as a new record.
    EXPECT_EQ(cal.CalibrationType, 3);
    EXPECT_EQ(cal.ColumnName, QStringLiteral("Raw Data"));
    EXPECT_EQ(cal.FormulaKind, 0);
    EXPECT_TRUE(cal.WavelengthExpression.isEmpty());
    EXPECT_TRUE(cal.WavelengthNames.isEmpty());
    EXPECT_EQ(cal.K1, 3.0);
    EXPECT_EQ(cal.Unit, QStringLiteral("g/l"));
    EXPECT_EQ(cal.SinglePointConcentration, 7.0);

    PhotoTbl::CTableCalibrationData table;
    ConvertToTableCalibrationData(CCalibrationData(), table);
    EXPECT_EQ(table.m_nCalibrationType, 0);
    EXPECT_EQ(table.m_nCurveAxis, 0);
    EXPECT_EQ(table.m_strUnits, QStringLiteral("mg/l"));

    // Every field goes to the table's field of the same meaning.
    CCalibrationData all;
    all.ColumnName = QStringLiteral("C");
    all.AppliedColumnName = QStringLiteral("P");
    all.FormulaKind = 2;
    all.Unit = QStringLiteral("u");
    all.CalibrationType = 1;
    all.WavelengthExpression = QStringLiteral("(A-B)");
    // 11, 12 and 13 are passed on unchanged to three table fields named like switches. Different
    // numbers show a swap, and a conversion that reduced them to 0 or 1 would fail.
    all.CarriedA = 11;
    all.CarriedB = 12;
    all.CarriedC = 13;
    all.CurveForm = 1;
    all.ZeroInterception = 1;
    all.Order = 2;
    all.K0 = 0.5;
    all.K1 = 1.5;
    all.K2 = 2.5;
    all.K3 = 3.5;
    all.EstimatedSolution = 4.5;
    all.SinglePointConcentration = 5.5;
    all.ChangedFlag = 1;
    all.WavelengthNames = {QStringLiteral("A"), QStringLiteral("B")};
    // A name left from earlier use of the table must be gone after the conversion: the list is
    // replaced by A and B, not extended to old, A, B.
    table.m_standardNames = QStringList{QStringLiteral("old")};
    ConvertToTableCalibrationData(all, table);
    EXPECT_EQ(table.m_strName, QStringLiteral("C"));
    EXPECT_EQ(table.m_strPrevName, QStringLiteral("P"));
    EXPECT_EQ(table.m_nWavelengthEval, 2);
    EXPECT_EQ(table.m_strUnits, QStringLiteral("u"));
    EXPECT_EQ(table.m_nCalibrationType, 1);
    EXPECT_EQ(table.m_strExpression, QStringLiteral("(A-B)"));
    EXPECT_EQ(table.m_bShowChiSquared, 11);
    EXPECT_EQ(table.m_bShowRSquared, 12);
    EXPECT_EQ(table.m_bShowStdDev, 13);
    EXPECT_EQ(table.m_nCurveAxis, 1);
    EXPECT_EQ(table.m_bZeroIntercept, 1);
    EXPECT_EQ(table.m_nCurveOrder, 2);
    EXPECT_EQ(table.m_dKFactor0, 0.5);
    EXPECT_EQ(table.m_dKFactor1, 1.5);
    EXPECT_EQ(table.m_dKFactor2, 2.5);
    EXPECT_EQ(table.m_dKFactor3, 3.5);
    EXPECT_EQ(table.m_dEstimatedSolution, 4.5);
    EXPECT_EQ(table.m_dSinglePointConc, 5.5);
    EXPECT_EQ(table.m_nFlag, 1);
    EXPECT_EQ(table.m_standardNames, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

// The method answers whether it knows the code and writes the text id through its second argument.
// For a code it does not know, that argument must stay as the caller set it.
TEST_F(RecordStreams, ColumnNameErrorsGiveTheirMessages)
{
    // The three known codes are consecutive; the next one, 0x80040203, and S_OK stand for codes
    // without a message. Their expected id 4711 is simply the start value given in the loop.
    const struct {
        HRESULT code;
        bool known;
        int id;
    } cases[] = {
        {HRESULT(0x80040200), true, 22683},
        {HRESULT(0x80040201), true, 22950},
        {HRESULT(0x80040202), true, 22952},
        {HRESULT(0x80040203), false, 4711},
        {S_OK, false, 4711},
    };
    for (const auto& c : cases) {
        // Set anew for each code, since an id left from the code before would hide a call that
        // writes nothing.
        int id = 4711;
        EXPECT_EQ(GetColumnNameErrorMessage(c.code, id), c.known) << std::hex << c.code;
        EXPECT_EQ(id, c.id) << std::hex << c.code;
        if (c.known) {
            // A known id must also have a text among the method's strings, or the user would get
            // an empty message.
            EXPECT_FALSE(methodString(UINT(id)).isEmpty());
        }
    }
}

} // namespace
} // namespace MethodTests
