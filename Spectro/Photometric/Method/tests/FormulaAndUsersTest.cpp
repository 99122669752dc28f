// Formula references, converted expressions, and the users and times the records carry.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"

#include <QRegularExpression>

namespace MethodTests {
namespace {

// The tracker counts how often formulas name the items of a method and answers whether a formula
// leads to a given name through other equations and criteria. The fixture gives it a filled
// method, extended by factor F1 and the equations E2 and E3, and points it at the method's own
// sections, so its counts appear directly on the items. Tests then change formulas or items in
// place and ask the tracker again. Two further tests cover the tokens that the counting rests on
// and the equations made from older expressions.
class FormulaReferences : public MethodTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the method is built.
        MethodTest::SetUp();
        method = filledMethod();
        auto f1 = std::make_unique<CFAIndividualData>();
        f1->Name = QStringLiteral("F1");
        method->Factors().Entries.push_back(std::move(f1));
        // E2 and E3 start without a formula; the tests that need one write it through formula().
        for (const char* name : {"E2", "E3"}) {
            auto e = std::make_unique<CEquIndividualData>();
            e->Name = QString::fromLatin1(name);
            method->Equations().Entries.push_back(std::move(e));
        }
        // These are plain pointers into the method, not copies. They hold as long as the method
        // does, and replacing it would mean setting them again.
        tracker.Calibration = &method->Calibration();
        tracker.Equations = &method->Equations();
        tracker.Factors = &method->Factors();
        tracker.PassFail = &method->PassFail();
        tracker.Wavelengths = &method->Wavelengths();
    }
    // Looks through wavelengths, factors, criteria and at last equations, and returns the first
    // match. The name has to exist in one of them, because the last result is dereferenced without
    // a check.
    CMethodParams& item(const char* name) const
    {
        const QString n = QString::fromLatin1(name);
        if (auto* w = FindEntry(method->Wavelengths().Entries, n))
            return *w;
        if (auto* f = FindEntry(method->Factors().Entries, n))
            return *f;
        if (auto* p = FindEntry(method->PassFail().Entries, n))
            return *p;
        return *FindEntry(method->Equations().Entries, n);
    }
    // Returns a reference, so assigning to the result changes the equation that the tracker sees.
    QString& formula(const char* equation) const
    {
        return FindEntry(method->Equations().Entries, QString::fromLatin1(equation))->Formula;
    }

    // Declared before the tracker and therefore destroyed after it, so the tracker's pointers do
    // not outlive their targets.
    std::unique_ptr<CMethodsData> method;
    FormulaReferenceTracker tracker;
};

TEST_F(FormulaReferences, AddAndRemoveCountNamedItems)
{
    // Each mention counts: "wl500.0*wl500.0-Conc" adds 2 to the wavelength, whatever the case of
    // the letters, and 1 to the calibration, which stands behind "Conc". Function names and
    // numbers match no item. In "WL500.0 + F1" the tokens are "WL500.0 " and " F1", and with their
    // blanks they match nothing.
    const struct {
        const char* formula;
        int wl500, f1, conc;
    } cases[] = {
        {"sqrt(WL500.0)+2*F1", 1, 1, 0},
        {"WL500.0 + F1", 0, 0, 0}, // tokens keep their blanks
        {"wl500.0*wl500.0-Conc", 2, 0, 1},
        {"ABS(12.5)+FACTOR_1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Only differences are compared, so the test does not depend on counts that the filled
        // method may bring along. Removing the same formula must lead back to exactly these
        // numbers.
        const int before[] = {item("WL500.0").ReferenceCount, item("F1").ReferenceCount,
                              method->Calibration().ReferenceCount};
        tracker.AddReferences(QString::fromLatin1(c.formula));
        EXPECT_EQ(item("WL500.0").ReferenceCount - before[0], c.wl500) << c.formula;
        EXPECT_EQ(item("F1").ReferenceCount - before[1], c.f1) << c.formula;
        EXPECT_EQ(method->Calibration().ReferenceCount - before[2], c.conc) << c.formula;
        tracker.RemoveReferences(QString::fromLatin1(c.formula));
        EXPECT_EQ(item("WL500.0").ReferenceCount, before[0]) << c.formula;
        EXPECT_EQ(item("F1").ReferenceCount, before[1]) << c.formula;
        EXPECT_EQ(method->Calibration().ReferenceCount, before[2]) << c.formula;
    }
    EXPECT_EQ(item("FACTOR_1").ReferenceCount, 0); // named once above, and taken back
    // A deleted item keeps its count; raw data hides the concentration column.
    item("F1").Deleted = 1;
    // F1 is marked as deleted, so naming it no longer raises its count.
    tracker.AddReferences(QStringLiteral("F1*2"));
    EXPECT_EQ(item("F1").ReferenceCount, 0);
    // With raw data as the calibration type, "Conc" is no longer counted either.
    method->SetCalibrationType(CCalibrationData::RawData);
    tracker.AddReferences(QStringLiteral("Conc"));
    EXPECT_EQ(method->Calibration().ReferenceCount, 0);
}

TEST_F(FormulaReferences, RefersToFollowsEquationsAndEndsOnCircles)
{
    // In the first case E2*2 leads to E2, whose formula E1+1 names E1. A circle answers true even
    // for X, which appears nowhere in it, so the search ends and a caller can refuse the formula.
    // Naming an equation twice, as in E3+E3, is no circle and stays false. The last case needs no
    // step at all and shows that case is ignored.
    const struct {
        const char* e2;
        const char* e3;
        const char* name;
        const char* formula;
        bool refers;
    } cases[] = {
        {"E1+1", "", "E1", "E2*2", true},
        {"WL500.0", "", "E1", "E2*2", false},
        {"E3", "PF_1*2", "E1", "E2", true}, // through the criterion PF_1, whose formula names E1
        {"E3", "E2", "X", "E2", true},      // a stored circle E2 -> E3 -> E2
        {"E3+E3", "WL500.0", "X", "E2+E2", false},
        {"", "", "e1", "(E1>0)", true},
    };
    for (const auto& c : cases) {
        // Both formulas are set anew for each case, empty ones included, so nothing is carried
        // over from the case before.
        formula("E2") = QString::fromLatin1(c.e2);
        formula("E3") = QString::fromLatin1(c.e3);
        EXPECT_EQ(tracker.RefersTo(QString::fromLatin1(c.name), QString::fromLatin1(c.formula)), c.refers)
            << c.name << " in " << c.formula << " with E2 = " << c.e2 << ", E3 = " << c.e3;
    }
}

TEST_F(FormulaReferences, TokensAreTheTextsBetweenOperatorsThatAreNoNumbers)
{
    QStringList tokens;
    // Splits at + * ( ~ ) ! and |, drops 2.5 as a number and keeps the blank inside "a b". The
    // second "a" stays in the list, which is what lets repeated mentions count more than once.
    EXPECT_TRUE(FormulaReferenceTracker::Tokenize(QStringLiteral("a b+2.5*(c~d)!e|a"), tokens));
    EXPECT_EQ(tokens, QStringList({"a b", "c", "d", "e", "a"}));
}

TEST_F(FormulaReferences, OlderExpressionsBecomeReadOnlyEquations)
{
    CMethodsData m(1);
    // The kind picks the shape of the formula: 1 a ratio, 2 a difference, 3 and 5 a named function
    // over three wavelengths.
    const struct {
        int kind;
        QStringList names;
        const char* formula;
    } cases[] = {
        {2, {"W1", "W2"}, "(W1-W2)"},
        {1, {"W1", "W2"}, "(W1/W2)"},
        {3, {"W1", "W2", "W3"}, "Area of(W1,W2,W3)"},
        {5, {"W1", "W2", "W3"}, "3W of(W1,W2,W3)"},
    };
    for (const auto& c : cases) {
        OlderExpression source;
        source.Name = QStringLiteral("X%1").arg(c.kind);
        source.Unit = QStringLiteral("g/l");
        source.Kind = c.kind;
        source.WavelengthNames = c.names;
        // A value no case uses, so the check below shows that the call really set it.
        int kind = -7;
        m.AddEquationForExpression(source, kind);
        EXPECT_EQ(kind, c.kind);
        const CEquIndividualData& e = *m.Equations().Entries.back();
        EXPECT_EQ(e.Formula, QString::fromLatin1(c.formula));
        EXPECT_EQ(e.EquationText, e.Formula);
        EXPECT_EQ(e.Kind, c.kind);
        EXPECT_EQ(e.ReadOnly, 1);
        EXPECT_EQ(e.AddedOnPage, 0);
        EXPECT_EQ(e.Unit, QStringLiteral("g/l"));
        EXPECT_EQ(e.LastChange.GetDescription(), source.Name + QStringLiteral(" created"));
        // With only two wavelengths the third name stays empty.
        EXPECT_EQ(e.Wavelength3Name, c.names.size() == 3 ? c.names.at(2) : QString());
    }
    EXPECT_EQ(m.Equations().Entries.size(), 4u);
    EXPECT_EQ(m.Equations().Modified, 1);
    // The creation is noted in the equation's own LastChange and not in the history of the method.
    EXPECT_TRUE(m.History.empty());

    // An expression with its kind left at the default adds no equation. The kind comes back as 0,
    // and the count stays at the four made above.
    OlderExpression none;
    none.Name = QStringLiteral("N");
    int kind = -7;
    m.AddEquationForExpression(none, kind);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(m.Equations().Entries.size(), 4u);
}

// Uses the user store and the security switch of the base fixture to check which name new records
// take, and how a summary gets its creation time from the current and the older layout.
class Users : public MethodTest {};

TEST_F(Users, HistoryAndSummaryTakeTheUserBySecurity)
{
    const struct {
        bool security;
        const char* historyUser;
        const char* analyst;
    } cases[] = {
        {false, "", "Registered User"},
        {true, "Ada Lovelace", "Ada Lovelace"},
    };
    for (const auto& c : cases) {
        // Security has to be set before the records are made, because they pick up the user at
        // that moment. With it off the history user is empty, while the analyst becomes
        // "Registered User".
        setSecurity(c.security);
        CMethodsData m(1);
        m.AddHistoryEntry(QStringLiteral("WL500.0 created"));
        ASSERT_EQ(m.History.size(), 1u);
        EXPECT_EQ(m.History.back().GetUser(), QString::fromLatin1(c.historyUser));
        // The form is fixed at two-digit month, day and year, two blanks, then the time.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d  \\d\\d:\\d\\d:\\d\\d$"))
                        .match(m.History.back().GetDateTime())
                        .hasMatch())
            << qPrintable(m.History.back().GetDateTime());
        EXPECT_EQ(m.Summary().Analyst, QString::fromLatin1(c.analyst));
        EXPECT_EQ(m.Summary().Company, QStringLiteral("Tessarin Labs"));
    }
    // Security on with nobody logged in: no user.
    store->fullName.reset();
    // Security is still on from the last case, so the missing login alone empties both names. The
    // analyst does not fall back to "Registered User" here.
    EXPECT_TRUE(CHistoryData().GetUser().isEmpty());
    EXPECT_TRUE(CSummaryData().Analyst.isEmpty());
}

TEST_F(Users, TheCreationTimeFollowsTheFileFormat)
{
    CSummaryData s;
    s.Created = TevUtil::CIntlDateTime(2025, 12, 31, 23, 58, 7);
    // 86400 seconds make a day, so this adds 0.3 seconds to a date counted in days.
    s.Created.m_dt += 0.3 / 86400.0; // a fraction of a second that only the stored DATE keeps
    QByteArray current = stored(s);

    CSummaryData same;
    ASSERT_TRUE(load(same, current));
    // Compared without tolerance: a creation time rebuilt from the texts would have lost the
    // fraction and failed here.
    EXPECT_EQ(double(same.Created), double(s.Created));
    EXPECT_EQ(same.Created.GetStatus(), TevUtil::CIntlDateTime::valid);
    QByteArray nullDate = current;
    // The date closes the stream with a 4-byte status and an 8-byte double, so the status starts
    // 12 bytes before the end. Putting 2 there must read back as null.
    nullDate.replace(nullDate.size() - 12, 4, Bytes().i32(2).bytes());
    ASSERT_TRUE(load(same, nullDate));
    EXPECT_EQ(same.Created.GetStatus(), TevUtil::CIntlDateTime::null);

    // Older files: the stored texts, the date in US English, the time in the user's locale.
    QByteArray older = Bytes()
                           .header(1, 0, 0, 0)
                           .str("")
                           .str("T")
                           .str(s.Created.TimeFormat())
                           .str("12/31/2025")
                           .str("A")
                           .str("C")
                           .str("x")
                           .bytes();
    CSummaryData rebuilt;
    // Must be set before loading, as it selects the older layout.
    rebuilt.FileFormatVersion = 0x100;
    ASSERT_TRUE(load(rebuilt, older));
    EXPECT_EQ(rebuilt.DateText, QStringLiteral("12/31/2025"));
    EXPECT_EQ(rebuilt.Created.GetStatus(), TevUtil::CIntlDateTime::valid);
    // The texts hold whole seconds, so the 0.3 seconds added above are gone.
    EXPECT_EQ(rebuilt.Created.toQDateTime(), QDateTime(QDate(2025, 12, 31), QTime(23, 58, 7), Qt::UTC));
}

} // namespace
} // namespace MethodTests
