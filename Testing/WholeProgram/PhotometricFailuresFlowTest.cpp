// Failures the photometric window meets, by keys as an ordinary account: a damaged standards file
// whose import was agreed to is one message that names the file and what is wrong, and the
// document stays as it was, under its own name; F9 with the instrument gone names the port, its
// device and the reason.
#include "Platform/Storage/Storage.h"
#include "Testing/StorageHelpers.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/PhotometricExitSteps.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cstring>

#include <unistd.h>

namespace WholeProgram {

// Named: the whole-program tests build as one unit.
namespace photometric_failures {

bool isBox(const WindowState& s)
{
    return s.activeClass() == QStringLiteral("QMessageBox");
}

// A copy of the standards file whose standards table lists more columns than a table can have.
::testing::AssertionResult damagedCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return ::testing::AssertionFailure() << "no copy of " << from.toStdString();
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ComPtr<IStorage> root, table, columns;
    ComPtr<IStream> list;
    constexpr DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    if (FAILED(StgOpenStorage(to, mode, root.put())) ||
        FAILED(root->OpenStorage(olestr(QStringLiteral("Standard Table")), nullptr, mode, nullptr, 0,
                                 table.put())) ||
        FAILED(table->OpenStorage(olestr(QStringLiteral("Column Configuration")), nullptr, mode, nullptr, 0,
                                  columns.put())) ||
        FAILED(columns->OpenStream(olestr(QStringLiteral("#ColNodes#")), nullptr, mode, 0, list.put())) ||
        FAILED(list->Write("\xff\x7f", 2, nullptr)))
        return ::testing::AssertionFailure()
               << "the standards table of " << to.toStdString() << " was not reached";
    list.reset();
    if (FAILED(columns->Commit(STGC_DEFAULT)) || FAILED(table->Commit(STGC_DEFAULT)) ||
        FAILED(root->Commit(STGC_DEFAULT)))
        return ::testing::AssertionFailure() << to.toStdString() << " was not written";
    root.reset();
    // The account's own file, as the one it was copied from.
    const Account& user = machine->accounts.first;
    if (::chown(QFile::encodeName(to).constData(), user.uid, user.gid) != 0)
        return ::testing::AssertionFailure() << to.toStdString() << " cannot be given to the account";
    return ::testing::AssertionSuccess();
}

TEST_F(WholeProgramTest, ADamagedStandardsFileIsOneMessageAndTheDocumentStaysAsItWas)
{
    // The standards case saves "assay.std" in the home folder.
    const QString standards = machine->accounts.first.home + QStringLiteral("/assay.std");
    ASSERT_TRUE(QFileInfo::exists(standards)) << standards.toStdString();
    const QString damaged = machine->accounts.first.home + QStringLiteral("/damaged.std");
    ASSERT_TRUE(damagedCopy(standards, damaged));

    // The document the standards case saved, its samples taking their concentrations from a curve.
    const QString own = machine->photometricFolder + QStringLiteral("samples-imported.pho");
    ASSERT_TRUE(QFileInfo::exists(own)) << own.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, own));
    ASSERT_TRUE(waitForMainFrame(*program));
    const QString title = program->last().activeTitle();
    const QString status = text(*program, QStringLiteral("22954"));
    ASSERT_EQ(status, QStringLiteral("Filename: samples-imported.pho"));
    bool modified = true;
    ASSERT_TRUE(photometricSaveEnabled(*program, modified));
    ASSERT_FALSE(modified);

    // File > Open of the damaged file, the import agreed to: one message, naming the file, its
    // damaged part and what is wrong.
    ASSERT_NO_FATAL_FAILURE(photometricOpen(*program, damaged));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return isBox(s) && s.activeText().startsWith(QStringLiteral("Do you want to import"));
        },
        60s))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return isBox(s) && !s.activeText().startsWith(QStringLiteral("Do you want to import"));
        },
        60s))
        << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-damaged-standards"));
    const QString said = program->last().activeText();
    for (const QString& words : {QStringLiteral("\"%1\"").arg(damaged), QStringLiteral("Standard Table"),
                                 QStringLiteral("a column count of 32767")})
        EXPECT_TRUE(said.contains(words)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("0x8003001e"))) << said.toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    // No second box: the main window comes back and its File menu opens.
    ASSERT_TRUE(waitForMainFrame(*program)) << program->last().activeText().toStdString();
    ASSERT_TRUE(photometricSaveEnabled(*program, modified));
    EXPECT_FALSE(modified) << "the failed import marked the document changed";
    EXPECT_EQ(program->state().activeTitle(), title);
    EXPECT_EQ(text(*program, QStringLiteral("22954")), status);
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    const QJsonObject menu = program->last().active;
    EXPECT_FALSE(hasRecentFile(menu, QStringLiteral("Untitled")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

TEST_F(WholeProgramTest, F9WithTheInstrumentGoneNamesThePortItsDeviceAndTheReason)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(
        methodWizardByKeys(*program, {{QStringLiteral("260"), {}}}, QStringLiteral("instrument-gone.pho")));
    // The instrument goes away (its pseudo-terminal with it) before F9; it comes back after.
    const PlainSimulatorAgain again;
    const QString device = machine->simulatorPath;
    machine->simulator.terminate();
    ASSERT_TRUE(machine->simulator.waitForFinished(30000));
    ASSERT_FALSE(QFileInfo::exists(device)) << device.toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(program->waitUntil(isBox, 60s)) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-f9-instrument-gone"));
    const QString said = program->last().activeText();
    EXPECT_TRUE(said.contains(QStringLiteral("COM3"))) << said.toStdString();
    EXPECT_TRUE(said.contains(device)) << said.toStdString();
    // The reason follows the device.
    EXPECT_GT(said.section(device, 1).trimmed().size(), 3) << said.toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    // The method made for it is no file yet: the program's end asks, No.
    ASSERT_TRUE(quitAnsweringPhotometricQuestion(*program, QStringLiteral("instrument-gone.pho"),
                                                 QStringLiteral("Alt+N")));
}

// A file whose graphs' stored sizes lie beyond any screen (as damage or another program leaves them)
// opens with every control inside the window: the graphs drawn whole in their panes, not a corner of
// a picture metres wide.
TEST_F(WholeProgramTest, GraphSizesBeyondAnyScreenInAFileLeaveEveryControlInsideTheWindow)
{
    // The photometric case saves "assay-again.pho" in the home folder.
    const QString intact = machine->accounts.first.home + QStringLiteral("/assay-again.pho");
    ASSERT_TRUE(QFileInfo::exists(intact)) << intact.toStdString();
    const QString huge = machine->accounts.first.home + QStringLiteral("/huge-graphs.pho");
    QFile::remove(huge);
    ASSERT_TRUE(QFile::copy(intact, huge));
    {
        ComPtr<IStorage> root;
        constexpr DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        ASSERT_EQ(StgOpenStorage(huge, mode, root.put()), S_OK);
        for (const QString& graph : {QStringLiteral("Calibration Curve"), QStringLiteral("Unknown Graph")}) {
            ComPtr<IStorage> control;
            ASSERT_EQ(root->OpenStorage(olestr(graph), nullptr, mode, nullptr, 0, control.put()), S_OK)
                << graph.toStdString();
            QByteArray contents = Testing::streamBytes(control.get(), QStringLiteral("Contents"));
            // Each name, then the value's type word and three reserved words, then its four bytes.
            for (const char* property : {"_ExtentX", "_ExtentY"}) {
                const qsizetype name = contents.indexOf(property);
                ASSERT_GE(name, 0) << graph.toStdString() << " " << property;
                contents.replace(name + qsizetype(std::strlen(property)) + 8, 4,
                                 QByteArray("\xff\xff\xff\x7f", 4));
            }
            ASSERT_EQ(WriteWholeStream(control.get(), QStringLiteral("Contents"), contents), S_OK);
            ASSERT_EQ(control->Commit(STGC_DEFAULT), S_OK);
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const Account& user = machine->accounts.first;
    ASSERT_EQ(::chown(QFile::encodeName(huge).constData(), user.uid, user.gid), 0);

    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, huge));
    shot(*program, QStringLiteral("photometric-huge-graph-sizes"), true);
    const QJsonArray frames = program->find(QStringLiteral("Container::CMainFrame"));
    ASSERT_FALSE(frames.isEmpty());
    const int width = frames.first().toObject().value(QStringLiteral("width")).toInt();
    const int height = frames.first().toObject().value(QStringLiteral("height")).toInt();
    ASSERT_GT(width, 0);
    const QJsonArray controls = program->find(QStringLiteral("TevOcx::CTevOleControl"));
    ASSERT_FALSE(controls.isEmpty());
    for (const QJsonValue& control : controls) {
        const QJsonObject c = control.toObject();
        EXPECT_LE(c.value(QStringLiteral("width")).toInt(), width)
            << c.value(QStringLiteral("class")).toString().toStdString();
        EXPECT_LE(c.value(QStringLiteral("height")).toInt(), height)
            << c.value(QStringLiteral("class")).toString().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace photometric_failures
} // namespace WholeProgram
