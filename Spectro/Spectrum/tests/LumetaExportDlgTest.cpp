// The export dialog for the earlier package's files, driven by keys: the lists each family offers
// for data of a given interval, what is preselected, and the table positions and interval that OK
// answers; the family of the current instrument's model.
#include "Spectro/Spectrum/Files/LumetaFileExportDlg.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Unknown.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace LumetaExportDlgTesting {

// Compares the family tables entry by entry and then opens the dialog itself against a fake
// instrument bar. A dialog is built with the data's interval, takes its starting family from the
// bar's current instrument, is worked with key presses, and leaves its answers in public members
// that are read once it has ended. What it shows and what it answers differ: table positions
// without a value are missing from its lists, yet the answered positions count them.
QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

class LumetaExportDlgTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void TearDown() override
    {
        // Withdrawn while the environment still stands; the base class then takes that down.
        services.reset();
        TempEnvTest::TearDown();
    }
    void addCurrentInstrument(const QString& model)
    {
        // The object behind the instrument is a bare IUnknown with no further interface, so the
        // family can come from the model text alone.
        bar->addInstrument(QStringLiteral("Instrument 1"),
                           ComPtr<IUnknown>(new Platform::Com::ComObject<IUnknown>), model);
    }
    // Returns void because ASSERT_TRUE needs that; a failed wait leaves this function, not the
    // test that called it. The window has to be active before focus checks and Alt keys mean
    // anything.
    static void open(CLumetaFileExportDlg& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    // Declared after the container it is built from, so it is destroyed before it even when
    // TearDown has not reset it.
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

TEST(LumetaFamilies, TheModelsCodeChoosesTheFamily)
{
    const QVector<LumetaFamily> families = BuildLumetaFamilies(1.0);
    ASSERT_EQ(families.size(), 6);
    // The match ignores case (rx-230 gives 2) and accepts a suffix (RX-420PC gives 3). The hyphen
    // counts: RX230 is not recognised and falls to family 0, as do an unknown code and an empty
    // model.
    const struct {
        const char* model;
        int family;
    } cases[] = {
        {"RX-210", 0}, {"RX-220", 1}, {"rx-230", 2}, {"RX-420PC", 3}, {"RX-430", 4}, {"RX-610", 5},
        {"RX-620", 5}, {"RX-630", 5}, {"RX-999", 0}, {"RX230", 0},    {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumetaFamilyOfModel(QString::fromLatin1(c.model), families), c.family) << c.model;
}

// The first character of an interval tells whether it equals the data's: a space for a match, a
// star for another value. Data at 0.05 give " 0.05" in family 2, while family 0 lacks that step
// and holds "none" in its place. The placeholder keeps the later entries aligned: *0.5 is entry 3
// in both.
TEST(LumetaFamilies, EntriesAreMarkedAgainstTheDataInterval)
{
    const QVector<LumetaFamily> families = BuildLumetaFamilies(0.05);
    EXPECT_EQ(families[0].intervals, (QStringList{"none", "*0.1", "*0.2", "*0.5", "*1", "*2"}));
    EXPECT_EQ(families[2].intervals, (QStringList{" 0.05", "*0.1", "*0.2", "*0.5", "*1", "*2"}));
    EXPECT_EQ(families[5].slits,
              (QStringList{"0.1", "0.2", "0.5", "0.8", "1", "2", "3", "5", "8", "(12)", "(20)", "(30)"}));
    // Slits have gaps between values too. The index of a value counts them: 0.5 is at 3 and 1 at
    // 5.
    EXPECT_EQ(families[3].slits, (QStringList{"0.1", "0.2", "none", "0.5", "none", "1", "2", "5", "none",
                                              "none", "none", "none"}));
}

// One run of the dialog: the data's interval, the current instrument's model (empty: none), the
// keys pressed on the instrument list and on the interval list, and what shows and answers.
struct Case {
    const char* name;
    double interval;
    const char* model;
    int familyDowns;
    // Steps up from the preselected entry: two from *2 in row 5 reach *0.5 in row 3.
    int intervalUps;
    const char* family;
    QStringList intervals;
    // Compared before the Up keys are sent, so it stays *2 in the case that goes on to choose
    // *0.5.
    const char* preselected;
    QStringList slits;
    // Position in the family's table, gaps included, not the row on screen. An RX-210 has no 0.05
    // entry, so its " 0.5" is row 2 but answers 3.
    int samplingIndex;
    double answeredInterval;
    // Counted the same way: the single slit "1" offered for an RX-230 answers 5.
    int slitIndex;
};

TEST_F(LumetaExportDlgTest, ListsPreselectionAndAnswersByFamilyAndInterval)
{
    const QStringList rx230 = {"*0.05", "*0.1", "*0.2", " 0.5", "*1", "*2"};
    // No entry equals 0.25, so all six carry a star and the last one, *2, is preselected.
    const QStringList quarter = {"*0.05", "*0.1", "*0.2", "*0.5", "*1", "*2"};
    const Case cases[] = {
        {"0.5 nm data on an RX-230", 0.5, "RX-230", 0, 0, "RX-230 系列", rx230, " 0.5", {"1"}, 3, 0.5, 5},
        {"0.25 nm data keep *2", 0.25, "RX-230", 0, 0, "RX-230 系列", quarter, "*2", {"1"}, 5, 2.0, 5},
        {"0.25 nm data, *0.5 chosen", 0.25, "RX-230", 0, 2, "RX-230 系列", quarter, "*2", {"1"}, 3, 0.5, 5},
        {"no instrument: the first family",
         0.5,
         "",
         0,
         0,
         "RX-210 系列",
         {"*0.1", "*0.2", " 0.5", "*1", "*2"},
         " 0.5",
         {"2"},
         3,
         0.5,
         6},
        {"the RX-230 chosen by keys", 0.5, "", 2, 0, "RX-230 系列", rx230, " 0.5", {"1"}, 3, 0.5, 5},
        {"an RX-620",
         1.0,
         "RX-620",
         0,
         0,
         "RX-610PC/Corvane-630/RX-620 系列",
         {"*0.05", "*0.1", "*0.2", "*0.5", " 1", "*2"},
         " 1",
         {"0.1", "0.2", "0.5", "0.8", "1", "2", "3", "5", "8", "(12)", "(20)", "(30)"},
         4,
         1.0,
         0},
        {"an RX-630",
         1.0,
         "RX-630",
         0,
         0,
         "RX-610PC/Corvane-630/RX-620 系列",
         {"*0.05", "*0.1", "*0.2", "*0.5", " 1", "*2"},
         " 1",
         {"0.1", "0.2", "0.5", "0.8", "1", "2", "3", "5", "8", "(12)", "(20)", "(30)"},
         4,
         1.0,
         0},
        {"an RX-210",
         2.0,
         "RX-210",
         0,
         0,
         "RX-210 系列",
         {"*0.1", "*0.2", "*0.5", "*1", " 2"},
         " 2",
         {"2"},
         5,
         2.0,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case, or the instrument of the pass before would still be there.
        // Container and fixture must hold the same bar, because addCurrentInstrument fills the
        // fixture's.
        bar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        if (*c.model)
            addCurrentInstrument(QString::fromLatin1(c.model));
        CLumetaFileExportDlg dialog(c.interval);
        dialog.m_strComment = QStringLiteral("from the data set");
        open(dialog);
        // The list has the focus on opening, so Down works at once: two presses go from family 0
        // to family 2, the RX-230.
        ASSERT_TRUE(dialog.instrumentCombo()->hasFocus());
        for (int i = 0; i < c.familyDowns; ++i)
            QTest::keyClick(dialog.instrumentCombo(), Qt::Key_Down);
        EXPECT_EQ(dialog.instrumentCombo()->currentText(), QString::fromUtf8(c.family));
        EXPECT_EQ(entries(dialog.samplingCombo()), c.intervals);
        EXPECT_EQ(dialog.samplingCombo()->currentText(), QString::fromLatin1(c.preselected));
        EXPECT_EQ(entries(dialog.slitCombo()), c.slits);
        EXPECT_EQ(dialog.speedCombo()->currentIndex(), 0);
        EXPECT_EQ(dialog.commentEdit()->text(), QStringLiteral("from the data set"));
        if (c.intervalUps) {
            // Alt+P reaches the interval list by its label.
            QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
            ASSERT_TRUE(dialog.samplingCombo()->hasFocus());
            for (int i = 0; i < c.intervalUps; ++i)
                QTest::keyClick(dialog.samplingCombo(), Qt::Key_Up);
        }
        // Return goes to the list used last, the instruments or the intervals, so OK has to work
        // from either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded());
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.m_nSamplingIndex, c.samplingIndex);
        EXPECT_EQ(dialog.m_dSamplingInterval, c.answeredInterval);
        EXPECT_EQ(dialog.m_nSlitIndex, c.slitIndex);
        EXPECT_EQ(dialog.m_nScanSpeed, 0);
    }
}

TEST_F(LumetaExportDlgTest, SpeedAndCommentByKeysAndCancelAnswersNothing)
{
    {
        CLumetaFileExportDlg dialog(0.5);
        open(dialog);
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(dialog.speedCombo(), Qt::Key_Down);
        QTest::keyClick(dialog.speedCombo(), Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(dialog.commentEdit()->hasFocus());
        // Ten characters more than fit: 70 are typed, 60 stay in the box, and those 60 come back
        // in m_strComment.
        QTest::keyClicks(dialog.commentEdit(), QString(70, u'x'));
        EXPECT_EQ(dialog.commentEdit()->text().size(), CLumetaFileExportDlg::kMaxComment);
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            dialog.grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") +
                               QStringLiteral("/lumeta-export.png"));
        QTest::keyClick(dialog.commentEdit(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded());
        EXPECT_EQ(dialog.m_nScanSpeed, 2);
        EXPECT_EQ(dialog.m_strComment, QString(60, u'x'));
    }
    // A second dialog, so that nothing chosen above can reach the cancelled one. After Escape the
    // three positions are -1, which is no list position, and the interval is still the 0.5 passed
    // in.
    CLumetaFileExportDlg dialog(0.5);
    open(dialog);
    QTest::keyClick(dialog.instrumentCombo(), Qt::Key_Escape);
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(dialog.m_nSamplingIndex, -1);
    EXPECT_EQ(dialog.m_nSlitIndex, -1);
    EXPECT_EQ(dialog.m_nScanSpeed, -1);
    EXPECT_EQ(dialog.m_dSamplingInterval, 0.5);
}

} // namespace LumetaExportDlgTesting
