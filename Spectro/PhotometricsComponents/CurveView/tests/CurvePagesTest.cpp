// The equation and statistics pages on a control, as the property sheet opens them: what they
// show, what they change, keyboard use, help and screenshots.
#include "Spectro/PhotometricsComponents/CurveView/CurvePages.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Common/TevUI/Help.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

using namespace CurveView;
using namespace CurveViewTest;

namespace CurvePagesTesting {

// Opens the equation and statistics pages on a live control and follows values both ways.
// Properties put by the host reach an open page at once and leave it clean, while a choice the
// user makes marks the statistics page dirty and reaches the control with Apply. The equation page
// only displays. IsPageDirty answers S_OK for changed and S_FALSE for unchanged, both success
// codes, so they have to be compared by value. As the user locale outlives a test, TearDown reads
// it again.
class CurvePagesTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // The order matters: the refresh has to find the registry without the test's German
        // settings.
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
};

using Equation = Testing::PageHost<CEquationPropPage>;
using Stats = Testing::PageHost<CStatsPropPage>;

// Coefficients entered by the host for a curve form.
void enterCoefficients(CurveHost& h, SHORT order)
{
    // Type 1 takes the coefficients as entered instead of fitting them. All four are given
    // whatever the order, so a row the page leaves out is missing because of the curve form and
    // not for lack of a value.
    EXPECT_EQ(h.put(DISPID_CALIBRATIONTYPE, i2(1)), S_OK);
    EXPECT_EQ(h.put(DISPID_ORDER, i2(order)), S_OK);
    EXPECT_EQ(h.put(DISPID_K0, num(0.5)), S_OK);
    EXPECT_EQ(h.put(DISPID_K1, num(-1.25)), S_OK);
    EXPECT_EQ(h.put(DISPID_K2, num(2.0)), S_OK);
    EXPECT_EQ(h.put(DISPID_K3, num(0.125)), S_OK);
}

QStringList shownRows(const CEquationPropPage& page)
{
    QStringList rows;
    for (int id : {CEquationPropPage::IDC_K0, CEquationPropPage::IDC_K1, CEquationPropPage::IDC_K2,
                   CEquationPropPage::IDC_K3})
        if (!page.label(id)->isHidden())
            rows << page.label(id)->text();
    return rows;
}

QStringList offeredBoxes(const CStatsPropPage& page)
{
    // findChildren follows the widget tree and not the layout, so the texts are sorted below, and
    // the caller sorts its expected list the same way. A hidden or disabled box doesn't count as
    // offered.
    QStringList texts;
    for (QCheckBox* b : page.findChildren<QCheckBox*>())
        if (!b->isHidden() && b->isEnabled())
            texts << b->text();
    texts.sort();
    return texts;
}

TEST_F(CurvePagesTest, EquationPageShowsTheRowsOfTheCurveForm)
{
    // Order counts from zero and a polynomial has one coefficient more than its degree, so order n
    // shows n + 2 rows: 0 shows K0 and K1, 2 shows all four.
    const struct {
        SHORT order;
        QStringList rows;
        const char* orderText;
    } cases[] = {
        {0, {"0.50000", "-1.25000"}, "1st"},
        {1, {"0.50000", "-1.25000", "2.00000"}, "2nd"},
        {2, {"0.50000", "-1.25000", "2.00000", "0.12500"}, "3rd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        CurveHost h;
        enterCoefficients(h, c.order);
        Equation page(h.ref.get());
        EXPECT_EQ(shownRows(*page.page), c.rows);
        EXPECT_EQ(page.page->label(CEquationPropPage::IDC_ORDER_TEXT)->text(), QLatin1String(c.orderText));
        EXPECT_EQ(page.page->label(CEquationPropPage::IDC_THROUGH_ZERO_TEXT)->text(),
                  QStringLiteral("False"));
        EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
        if (c.order == 1)
            Testing::saveShot(page.window.grab().toImage(), "curve-equation-page");
    }
}

TEST_F(CurvePagesTest, EquationPageFollowsTheControl)
{
    CurveHost h;
    enterCoefficients(h, 1);
    Equation page(h.ref.get());
    ASSERT_EQ(shownRows(*page.page).size(), 3);
    // The spline leaves the rows as they were and names itself.
    EXPECT_EQ(h.put(DISPID_CALIBRATIONTYPE, i2(0)), S_OK);
    EXPECT_EQ(h.put(DISPID_ORDER, i2(3)), S_OK);
    EXPECT_EQ(page.page->label(CEquationPropPage::IDC_ORDER_TEXT)->text(), QStringLiteral("Spline"));
    EXPECT_EQ(shownRows(*page.page).size(), 3);
    EXPECT_EQ(h.put(DISPID_THROUGHZERO, i4(TRUE)), S_OK);
    EXPECT_EQ(page.page->label(CEquationPropPage::IDC_THROUGH_ZERO_TEXT)->text(), QStringLiteral("True"));
    // Disabled or hidden widgets pass; whatever the user could reach has to be a label.
    for (QWidget* w : page.page->findChildren<QWidget*>()) {
        if (w->isEnabled() && !w->isHidden()) {
            EXPECT_TRUE(qobject_cast<QLabel*>(w)) << "nothing on the page is editable";
        }
    }
}

TEST_F(CurvePagesTest, CoefficientsInTheUsersNumberFormat)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        0);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
    // Host and page are made after the refresh, so the new separators hold from the start. The
    // minus sign stands directly before the digits here, unlike in the statistics text, where a
    // space follows it.
    Platform::Locale::refreshUserLocale();
    CurveHost h;
    enterCoefficients(h, 2);
    Equation page(h.ref.get());
    EXPECT_EQ(shownRows(*page.page), (QStringList{QStringLiteral("0,50000"), QStringLiteral("-1,25000"),
                                                  QStringLiteral("2,00000"), QStringLiteral("0,12500")}));
}

TEST_F(CurvePagesTest, StatisticsPageOffersTheGroupsOfTheCurveType)
{
    const QStringList statistics{"95% Confidence &Level",        "&Chi Square",
                                 "C&orrelation Coefficient r2",  "&Multiple Correlation Coefficient r2",
                                 "&Residual Standard Deviation", "&Standard Error of Prediction",
                                 "Standar&d Error of Estimate"};
    // Types 1 and 2 each leave something out: 1 the seven statistics, 2 the equation. Type 3
    // offers both besides the graph, which makes nine boxes.
    const struct {
        SHORT type;
        QStringList offered;
    } cases[] = {
        {1, {"&Equation", "&Graph"}},
        {2, QStringList{"&Graph"} + statistics},
        {3, QStringList{"&Equation", "&Graph"} + statistics},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CurveHost h;
        EXPECT_EQ(h.put(DISPID_CURVETYPE, i2(c.type)), S_OK);
        Stats page(h.ref.get(), QSize(480, 200));
        QStringList expected = c.offered;
        expected.sort();
        EXPECT_EQ(offeredBoxes(*page.page), expected);
        EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE) << "loading the values is no change";
        if (c.type == 3)
            Testing::saveShot(page.window.grab().toImage(), "curve-statistics-page");
    }
}

TEST_F(CurvePagesTest, StatisticsPageAppliesTheUsersChoiceAndFollowsTheHost)
{
    CurveHost h;
    Stats page(h.ref.get());
    QCheckBox* chi = page.page->box(CStatsPropPage::IDC_SHOW_CHI_SQUARE);
    ASSERT_FALSE(chi->isChecked());
    // On the box itself: the widget is wider than its box and text.
    QTest::mouseClick(chi, Qt::LeftButton, {}, QPoint(6, chi->height() / 2));
    EXPECT_EQ(page.ref->IsPageDirty(), S_OK);
    EXPECT_EQ(page.ref->Apply(), S_OK);
    EXPECT_TRUE(h.control->GetStatsBit(STATS_CHISQUARE));
    EXPECT_TRUE(h.control->GetStatsBit(STATS_GRAPH)) << "the other boxes were written as they stood";
    EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);

    // The host switches statistics on and off: the open page shows it and stays unchanged.
    EXPECT_EQ(h.put(DISPID_STATS, i4(STATS_GRAPH | STATS_SEP)), S_OK);
    EXPECT_FALSE(chi->isChecked());
    EXPECT_TRUE(page.page->box(CStatsPropPage::IDC_SHOW_SEP)->isChecked());
    EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
    // Type 1 offers no statistics, so the SEP box disappears although its bit was set just before.
    EXPECT_EQ(h.put(DISPID_CURVETYPE, i2(1)), S_OK);
    EXPECT_TRUE(page.page->box(CStatsPropPage::IDC_SHOW_SEP)->isHidden())
        << "the groups follow the curve type";
}

TEST_F(CurvePagesTest, StatisticsPageByKeyboardAlone)
{
    CurveHost h;
    Stats page(h.ref.get());
    QWidget* first = page.page->box(CStatsPropPage::IDC_SHOW_GRAPH);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    // Tab walks the first column, then the second.
    QStringList order;
    // Nine passes, one for each box. The text is noted before Tab moves on, so the list starts
    // with the box that was given the focus. The checks below compare the first five, Graph and
    // the four after it.
    for (int i = 0; i < 9; ++i) {
        order << qobject_cast<QCheckBox*>(QApplication::focusWidget())->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order.first(), QStringLiteral("&Graph"));
    EXPECT_EQ(order.mid(1, 4), (QStringList{"&Equation", "&Standard Error of Prediction",
                                            "95% Confidence &Level", "C&orrelation Coefficient r2"}));
    // The mnemonic clicks its box once the press is shown; Space checks the focused one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(
        Testing::waitFor([&] { return page.page->box(CStatsPropPage::IDC_SHOW_CHI_SQUARE)->isChecked(); }));
    QWidget* sep = page.page->box(CStatsPropPage::IDC_SHOW_SEP);
    sep->setFocus();
    QTest::keyClick(sep, Qt::Key_Space);
    EXPECT_EQ(page.ref->Apply(), S_OK);
    EXPECT_TRUE(h.control->GetStatsBit(STATS_CHISQUARE));
    EXPECT_TRUE(h.control->GetStatsBit(STATS_SEP));
}

TEST_F(CurvePagesTest, HelpGoesToTheHelpHandlerWithThePagesContext)
{
    CurveHost h;
    // The handler has to exist before Help is called. It keeps the calls in the order they come,
    // statistics first and then equation, each with its own context number.
    TevUI::RecordingHelpHandler help;
    Stats stats(h.ref.get());
    Equation equation(h.ref.get());
    EXPECT_EQ(stats.ref->Help(QString()), S_OK);
    EXPECT_EQ(equation.ref->Help(QString()), S_OK);
    ASSERT_EQ(help.calls().size(), 2);
    EXPECT_EQ(help.calls()[0].helpId, 22600u);
    EXPECT_EQ(help.calls()[1].helpId, 22601u);
    PROPPAGEINFO info;
    EXPECT_EQ(stats.ref->GetPageInfo(&info), S_OK);
    EXPECT_EQ(info.title, QStringLiteral("Statistics"));
    EXPECT_EQ(equation.ref->GetPageInfo(&info), S_OK);
    EXPECT_EQ(info.title, QStringLiteral("Equation"));
}

} // namespace CurvePagesTesting
