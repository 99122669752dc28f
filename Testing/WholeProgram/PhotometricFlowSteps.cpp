// The photometric flow's steps of the whole-program tests, by keys alone: the method wizard and the
// connection to the instrument.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

// The wizard and the ordinary method sheet that follows it share this class, so the class alone
// cannot tell which of the two is in front.
const QString kMethodSheet = QStringLiteral("Photometric::CPhotoMethodSht");

// The full title is compared for equality, so page must match exactly: "Calibration" gives
// "Photometric Method Wizard -[Calibration]".
QString wizardPage(const QString& page)
{
    return QStringLiteral("Photometric Method Wizard -[%1]").arg(page);
}

} // namespace

// Picks an item of a combo box by its mnemonic and the Down key. It never moves up, so the item
// must be the current one or lie below it, at most ten entries away.
void WholeProgramTest::chooseByKeys(RemoteProgram& program, const QString& altKey, const QString& item)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+") + altKey));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("QComboBox");
    })) << program.last().describe().toStdString();
    // The focus text is read afresh before each step, so an item already chosen costs no key
    // press. The limit ends the search when the item is not in the list, and the check after the
    // loop then fails.
    for (int i = 0; i < 10 && program.state().focusText() != item; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(program.state().focusText(), item) << program.last().describe().toStdString();
}

// Walks the wizard from its first page to Finish, closes the sheet and leaves the main window in
// front. The wavelength is a whole number as text, since ".0" is appended to it to find its
// column.
void WholeProgramTest::photometricMethodWizardByKeys(RemoteProgram& program, const QString& wavelength,
                                                     const QString& unit, const QString& dataFile)
{
    const auto onPage = [&](const QString& page) {
        return Testing::waitFor(
            [&] { return text(program, QStringLiteral("pageTitle")) == wizardPage(page); }, 60s);
    };
    // A failed assertion in here leaves only this lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the wizard steps as well.
    const auto next = [&](const QString& page) {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        ASSERT_TRUE(onPage(page)) << page.toStdString() << "\n" << program.state().describe().toStdString();
    };
    // A method without a wavelength: Ctrl+M runs the wizard.
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(program, kMethodSheet));
    ASSERT_TRUE(onPage(QStringLiteral("Wavelengths")))
        << text(program, QStringLiteral("pageTitle")).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
    // Selecting all first makes the typed wavelength replace what the field holds instead of
    // adding to it.
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(wavelength));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
    // "565" becomes "WL565.0", the name the entry list shows and the Calibration page offers.
    const QString column = QStringLiteral("WL%1.0").arg(wavelength);
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            const QJsonArray cells = program.find(QStringLiteral("PhotoTbl::CEntriesListCtrl"), true)
                                         .first()
                                         .toObject()
                                         .value(QStringLiteral("cells"))
                                         .toArray();
            // The whole list is compared, so it must hold exactly one row, such as "WL565.0", a
            // tab and "Point"; a leftover or doubled entry fails too.
            return cells == QJsonArray{column + QStringLiteral("\tPoint")};
        },
        60s))
        << QJsonDocument(program.find(QStringLiteral("PhotoTbl::CEntriesListCtrl"), true))
               .toJson()
               .toStdString();
    shot(program, QStringLiteral("photometric-wizard-wavelength"));

    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("Calibration")));
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(program, QStringLiteral("T"), QStringLiteral("Multi Point")));
    // This choice exists only because the wavelength was added on the first page.
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(program, QStringLiteral("1"), column));
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(program, QStringLiteral("O"), QStringLiteral("1st")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+U")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(unit));
    // Typed keys take effect with a delay; the unit has to be in the field before Alt+N leaves the
    // page.
    ASSERT_TRUE(program.waitUntil([&](const WindowState& s) { return s.focusText() == unit; }))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("photometric-wizard-calibration"));

    // The standards are read by the instrument, as the samples are.
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("Measurement Parameters(Standard)")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+I")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        // The text is matched with the ampersand that marks its mnemonic.
        return s.focusText() == QStringLiteral("&Instrument");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("photometric-wizard-standards"));
    // The sample parameters are passed through with the values the page proposes.
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("Measurement Parameters(Sample)")));
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("File Properties")));
    // The page proposes a name with the focus in it; the analyst is the logged-in user.
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("Spectrum::CTEVBrowseFileEdit") &&
               s.focusText().endsWith(QStringLiteral(".pho"));
    })) << program.last().describe().toStdString();
    // The proposed name is already in the field here, so this selects it and the typed path
    // replaces it whole.
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(dataFile));
    shot(program, QStringLiteral("photometric-wizard-file"));
    // Return is Finish; the ordinary sheet follows, and its Return is Close.
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            // The sheet's class is the same before and after Finish; the missing page title is
            // what shows that the wizard has gone.
            return program.state().activeClass() == kMethodSheet &&
                   widget(program, QStringLiteral("pageTitle")).isEmpty();
        },
        60s))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("photometric-method-sheet"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    // The status text shows the name without its folder: a path ending in "/exit.pho" gives
    // "exit.pho", and a name without a slash stays whole.
    const QString fileName = dataFile.section(QLatin1Char('/'), -1);
    EXPECT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("22954")) == QStringLiteral("Filename: ") + fileName; },
        60s))
        << text(program, QStringLiteral("22954")).toStdString();
}

// Call this while disconnected: once connected, the same key reads the next standard. The
// connection counts as made when the disconnect button becomes enabled.
void WholeProgramTest::connectPhotometerByF9(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return toolButtonEnabled(program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program.state().describe().toStdString() << "\n"
        << QJsonDocument(program.find(QStringLiteral("QToolButton"))).toJson().toStdString();
    EXPECT_TRUE(toolButton(program, QStringLiteral("Read Next Standard (F9)")))
        << QJsonDocument(program.find(QStringLiteral("QToolButton"))).toJson().toStdString();
    shot(program, QStringLiteral("photometric-connected"), true);
}

// The wait ends at once if the button is already disabled, so it proves a disconnection only after
// connectPhotometerByF9 has succeeded.
void WholeProgramTest::disconnectPhotometerByF10(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("F10")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !toolButtonEnabled(program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program.state().describe().toStdString();
}

} // namespace WholeProgram
