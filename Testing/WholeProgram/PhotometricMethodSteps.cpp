// The photometric method's steps of the whole-program tests, by keys alone: the method wizard, the
// method sheet's factors, pass/fail and equations pages, the manipulation sheet's transforms and
// what the sample table then shows.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace WholeProgram {

namespace {

const QString kPhotoMethodSheet = QStringLiteral("Photometric::CPhotoMethodSht");
// The classes of the method pages' column-name edit and entry list.
const QString kMethodNameEdit = QStringLiteral("Photometric::CColumnNameEdit");
const QString kMethodEntries = QStringLiteral("PhotoTbl::CEntriesListCtrl");

// The first widget of that class in the window keys go to (the dialog in front of a sheet).
QJsonObject inFront(RemoteProgram& program, const QString& className, bool cells = false)
{
    const QString title = program.state().activeTitle();
    for (const QJsonValue& v : program.find(className, cells))
        if (v.toObject().value(QStringLiteral("title")).toString() == title)
            return v.toObject();
    return {};
}

// What the window keys go to shows, widget by widget: for the messages of failed steps.
QString methodScreen(RemoteProgram& program)
{
    QString screen = program.state().describe();
    const QString title = program.last().activeTitle();
    for (const QJsonValue& v : program.find(QStringLiteral("QWidget"), true)) {
        QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("title")).toString() != title)
            continue;
        o.remove(QStringLiteral("title"));
        screen += u'\n' + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    return screen;
}

} // namespace

QString WholeProgramTest::methodScreenOf(RemoteProgram& program)
{
    return methodScreen(program);
}

// Presses the keys in turn; false at the first that does not go in.
bool WholeProgramTest::keys(RemoteProgram& program, const QStringList& sequences)
{
    for (const QString& sequence : sequences)
        if (!program.key(sequence))
            return false;
    return true;
}

// Ctrl+PageDown until the active sheet's tab bar shows that page.
void WholeProgramTest::sheetPage(RemoteProgram& program, const QString& caption)
{
    for (int i = 0; i < 12; ++i) {
        if (inFront(program, QStringLiteral("QTabBar")).value(QStringLiteral("current")).toString() ==
            caption)
            return;
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+PgDown")));
    }
    FAIL() << "no page " << caption.toStdString() << " in "
           << QJsonDocument(inFront(program, QStringLiteral("QTabBar"))).toJson().toStdString();
}

// The texts of the active page's entry list.
QStringList WholeProgramTest::entries(RemoteProgram& program)
{
    QStringList rows;
    for (const QJsonValue& row :
         inFront(program, kMethodEntries, true).value(QStringLiteral("cells")).toArray())
        rows << row.toString().section(QLatin1Char('\t'), 0, 0);
    return rows;
}

// The control of that mnemonic, then Home and Down until it shows the wanted item.
void WholeProgramTest::choose(RemoteProgram& program, const QString& mnemonic, const QString& wanted)
{
    ASSERT_TRUE(program.key(mnemonic));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focus.contains(QStringLiteral("current")) || s.focusClass() == QStringLiteral("QComboBox");
    })) << mnemonic.toStdString()
        << " reached no list:\n"
        << program.last().describe().toStdString();
    // What the focus widget shows: a drop-down its text, a list its current item.
    const auto shown = [&] {
        const QJsonObject w = program.state().focus;
        return w
            .value(w.contains(QStringLiteral("current")) ? QStringLiteral("current") : QStringLiteral("text"))
            .toString();
    };
    ASSERT_TRUE(program.key(QStringLiteral("Home")));
    for (int i = 0; i < 12 && shown() != wanted; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(shown(), wanted) << mnemonic.toStdString() << ": " << methodScreen(program).toStdString();
}

// Ctrl+M on a new document: the wizard's wavelength page with the points given (the name
// proposed kept, or typed), a multi-point first-order calibration on the first, the measurement
// pages as they are, the file page with the name in the data folder, the title "Assay" and the
// analyst; Finish, and the ordinary sheet closes.
void WholeProgramTest::methodWizardByKeys(RemoteProgram& program, const QList<WizardPoint>& points,
                                          const QString& fileName)
{
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(program, kPhotoMethodSheet));
    shot(program, QStringLiteral("method-wizard"));
    QStringList names;
    for (const WizardPoint& point : points) {
        ASSERT_TRUE(keys(program, {QStringLiteral("Alt+W"), QStringLiteral("Ctrl+A")}));
        ASSERT_TRUE(program.type(point.wavelength));
        const QString proposed = QStringLiteral("WL%1.0").arg(point.wavelength);
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                return inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString() == proposed;
            },
            30s))
            << inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString().toStdString()
            << "\n"
            << methodScreen(program).toStdString();
        const QString name = point.name.isEmpty() ? proposed : point.name;
        if (name != proposed) {
            ASSERT_TRUE(keys(program, {QStringLiteral("Alt+C"), QStringLiteral("Ctrl+A")}));
            ASSERT_TRUE(program.type(name));
        }
        names << name;
        ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
        ASSERT_TRUE(Testing::waitFor([&] { return entries(program).contains(name); }, 30s))
            << entries(program).join(u'|').toStdString() << "\n"
            << methodScreen(program).toStdString();
    }
    EXPECT_EQ(entries(program), names);
    shot(program, QStringLiteral("method-wizard-wavelengths"));

    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return anyLabelSays(program, QStringLiteral("Calibration &Type:")); }, 30s))
        << methodScreen(program).toStdString();
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+T"), QStringLiteral("Multi Point")));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+F"), QStringLiteral("Fixed Wavelength")));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+1"), names.first()));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+O"), QStringLiteral("1st")));
    shot(program, QStringLiteral("method-wizard-calibration"));

    // The two measurement pages as they are, then the file page.
    for (const char* page :
         {"[Measurement Parameters(Standard)]", "[Measurement Parameters(Sample)]", "[File Properties]"}) {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        ASSERT_TRUE(Testing::waitFor(
            [&] { return text(program, QStringLiteral("pageTitle")).endsWith(QLatin1String(page)); }, 30s))
            << page << "\n"
            << methodScreen(program).toStdString();
    }
    // The name proposed in the data folder; the file takes the given one there.
    const QString proposed = text(program, QStringLiteral("Spectrum::CTEVBrowseFileEdit"));
    ASSERT_TRUE(proposed.contains(QStringLiteral("/File_"))) << proposed.toStdString() << "\n"
                                                             << methodScreen(program).toStdString();
    machine->photometricFolder = proposed.left(proposed.lastIndexOf(u'/') + 1);
    ASSERT_TRUE(program.key(QStringLiteral("Alt+T")));
    ASSERT_TRUE(program.type(QStringLiteral("Assay")));
    // The analyst is the user logged in, and cannot be changed.
    bool analyst = false;
    for (const QJsonValue& v : program.find(QStringLiteral("QLineEdit")))
        analyst =
            analyst || (v.toObject().value(QStringLiteral("text")).toString() == QStringLiteral("Admin") &&
                        !v.toObject().value(QStringLiteral("enabled")).toBool());
    EXPECT_TRUE(analyst) << methodScreen(program).toStdString();
    for (int i = 0; i < 6 && !program.state().focusClass().contains(QStringLiteral("BrowseFileEdit")); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
    ASSERT_TRUE(program.state().focusClass().contains(QStringLiteral("BrowseFileEdit")))
        << methodScreen(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(machine->photometricFolder + fileName));
    shot(program, QStringLiteral("method-wizard-file"));
    // Finish, the default button; a data folder not made yet is made on Yes. The ordinary sheet
    // follows, its pages on tabs; Close.
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMessageBox") ||
               s.activeTitle() == QStringLiteral("Photometric Method");
    })) << methodScreen(program).toStdString();
    if (program.last().activeClass() == QStringLiteral("QMessageBox")) {
        EXPECT_EQ(program.last().activeText(),
                  QStringLiteral("Directory does not exist! Do you want to create it?"));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+Y")));
    }
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return program.state().activeClass() == kPhotoMethodSheet &&
                   !inFront(program, QStringLiteral("QTabBar")).isEmpty();
        },
        60s))
        << methodScreen(program).toStdString();
    shot(program, QStringLiteral("method-sheet-after-wizard"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) { return s.activeClass() != kPhotoMethodSheet; }))
        << methodScreen(program).toStdString();
}

// Ctrl+M on a document with a method: the method sheet. On the pass/fail page "&Factors..." adds
// DIL = 2 and the criterion PF_1 "WL260.0>0.1" is added; the equations page adds EQU_1, the ratio of
// WL260.0 and WL280.0; Close.
void WholeProgramTest::methodSheetByKeys(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(program, kPhotoMethodSheet));
    ASSERT_NO_FATAL_FAILURE(sheetPage(program, QStringLiteral("Pass/Fail")));
    shot(program, QStringLiteral("method-sheet-pass-fail"));

    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Photometric::CFactorsDlg")));
    EXPECT_EQ(inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString(),
              QStringLiteral("FACTOR_1"));
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+N"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program.type(QStringLiteral("DIL")));
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+V"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program.type(QStringLiteral("2")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(Testing::waitFor([&] { return entries(program) == QStringList{QStringLiteral("DIL")}; }, 30s))
        << entries(program).join(u'|').toStdString() << "\n"
        << methodScreen(program).toStdString();
    shot(program, QStringLiteral("method-sheet-factors"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(waitForActive(program, kPhotoMethodSheet));

    EXPECT_EQ(inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString(),
              QStringLiteral("PF_1"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+E")));
    ASSERT_TRUE(program.type(QStringLiteral("WL260.0>0.1")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return entries(program) == QStringList{QStringLiteral("PF_1")}; }, 30s))
        << entries(program).join(u'|').toStdString() << "\n"
        << methodScreen(program).toStdString();
    shot(program, QStringLiteral("method-sheet-pass-fail-added"));

    ASSERT_NO_FATAL_FAILURE(sheetPage(program, QStringLiteral("Equations")));
    EXPECT_EQ(inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString(),
              QStringLiteral("EQU_1"));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+T"), QStringLiteral("Ratio")));
    for (const QString& column : {QStringLiteral("WL260.0"), QStringLiteral("WL280.0")}) {
        ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+C"), column));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
    }
    ASSERT_TRUE(program.key(QStringLiteral("Alt+E")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusText() == QStringLiteral("WL260.0/WL280.0");
    })) << methodScreen(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return entries(program) == QStringList{QStringLiteral("EQU_1")}; }, 30s))
        << entries(program).join(u'|').toStdString() << "\n"
        << methodScreen(program).toStdString();
    shot(program, QStringLiteral("method-sheet-equations"));
    // Close: the default button, from the name edit.
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+N"), QStringLiteral("Return")}));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) { return s.activeClass() != kPhotoMethodSheet; }))
        << methodScreen(program).toStdString();
}

// Operations > Manipulation: on the transforms page TRANSFORM_1 "Abs->T%" on WL260.0; Close.
void WholeProgramTest::transformByKeys(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+O"), QStringLiteral("M")}));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Photometric::CPhotoManipSheet")));
    ASSERT_NO_FATAL_FAILURE(sheetPage(program, QStringLiteral("Transforms")));
    EXPECT_EQ(inFront(program, kMethodNameEdit).value(QStringLiteral("text")).toString(),
              QStringLiteral("TRANSFORM_1"));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+S"), QStringLiteral("WL260.0")));
    ASSERT_NO_FATAL_FAILURE(choose(program, QStringLiteral("Alt+O"), QStringLiteral("Abs->T%")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return entries(program) == QStringList{QStringLiteral("TRANSFORM_1")}; }, 30s))
        << entries(program).join(u'|').toStdString() << "\n"
        << methodScreen(program).toStdString();
    shot(program, QStringLiteral("manipulation-transform"));
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+N"), QStringLiteral("Return")}));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Photometric::CPhotoManipSheet");
    })) << methodScreen(program).toStdString();
}

} // namespace WholeProgram
