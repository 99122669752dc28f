// An earlier package's file of standards opened in the photometric window of the running program, by
// keys: it is converted into the empty document, the copy's name is announced (the box ticked away for
// the rest of the run) and Save writes "<name>_HHMMSS.pho" beside it; a second such file replaces the
// document and comes in without the box, and Ctrl+S in a table's grid saves it too.
#include "Spectro/Photometric/Document/tests/OlderFileBytes.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

const QString kCopyMessage = QStringLiteral("A new copy of the file will be created with name");

TEST_F(WholeProgramTest, AnOlderFileOfStandardsIsConvertedAndSavedAsANewCopyByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    // Standards of the earlier package (two standards read at 400 and 410 nm, calibrated on their
    // ratio) written from the layout and copied in by the account, whose folder takes the copies.
    const QString folder = machine->env.homeDir() + QStringLiteral("/older");
    ASSERT_EQ(machine->accounts.first.execute({QStringLiteral("mkdir"), QStringLiteral("-p"), folder}), 0);
    const QByteArray bytes = OlderFileBytes::kind34(3, 5, {{0.25f, 0.5f}, {0.5f, 1.0f}}).data;
    for (const char* name : {"iron", "zinc"}) {
        const QString source =
            machine->env.homeDir() + QStringLiteral("/%1-source.qnt").arg(QString::fromLatin1(name));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_TRUE(
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        ASSERT_EQ(machine->accounts.first.execute(
                      {QStringLiteral("cp"), source,
                       folder + QStringLiteral("/%1.qnt").arg(QString::fromLatin1(name))}),
                  0);
    }

    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("StandardTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();

    const auto open = [&](const QString& path) {
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
        ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
            return s.focusName() == QStringLiteral("fileNameEdit");
        })) << program->last().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A"))); // the field offers the document's own name
        ASSERT_TRUE(program->type(path));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
    };
    // File > Save through the menu, its item enabled: the copy appears in the folder.
    const auto copyOf = [](const QString& name) {
        return QRegularExpression(QStringLiteral("^%1_\\d{6}\\.pho$").arg(name));
    };
    const auto save = [&](const QString& name) {
        ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
        ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMenu");
        })) << program->last().describe().toStdString();
        const QJsonArray disabled = program->last().active.value(QStringLiteral("disabled")).toArray();
        EXPECT_FALSE(disabled.contains(QStringLiteral("&Save")))
            << QJsonDocument(disabled).toJson().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("S")));
        EXPECT_TRUE(Testing::waitFor(
            [&] { return QDir(folder).entryList(QDir::Files).filter(copyOf(name)).size() == 1; }, 60s))
            << QDir(folder).entryList(QDir::Files).join(u' ').toStdString() << "\n"
            << program->state().describe().toStdString();
    };

    // The file is converted and its copy announced; the box is ticked away for the rest of the run.
    ASSERT_NO_FATAL_FAILURE(open(folder + QStringLiteral("/iron.qnt")));
    ASSERT_TRUE(Testing::waitFor([&] { return anyLabelSays(*program, kCopyMessage); }, 60s))
        << program->state().describe().toStdString();
    shot(*program, QStringLiteral("older-file-copy-message"));
    for (int i = 0; i < 6 && program->state().focusClass() != QStringLiteral("QCheckBox"); ++i)
        ASSERT_TRUE(program->key(QStringLiteral("Tab")));
    ASSERT_EQ(program->state().focusClass(), QStringLiteral("QCheckBox"))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Space")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(save(QStringLiteral("iron")));
    shot(*program, QStringLiteral("older-file-saved"), true);

    // The next file, asked about since the document now has a name, replaces it (No); it comes in
    // without the box and is saved as its own copy.
    ASSERT_NO_FATAL_FAILURE(open(folder + QStringLiteral("/zinc.qnt")));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeText() == QStringLiteral("Do you wish to import the data into the current file?");
    })) << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("N")));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_FALSE(anyLabelSays(*program, kCopyMessage));
    // Ctrl+S with the focus in a table's grid saves it as well.
    for (int i = 0; i < 4 && program->state().focusClass() != QStringLiteral("PhotoTbl::CTblGrid"); ++i)
        ASSERT_TRUE(program->key(QStringLiteral("Tab")));
    ASSERT_EQ(program->state().focusClass(), QStringLiteral("PhotoTbl::CTblGrid"))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(Testing::waitFor(
        [&] {
            return QDir(folder).entryList(QDir::Files).filter(copyOf(QStringLiteral("zinc"))).size() == 1;
        },
        60s))
        << QDir(folder).entryList(QDir::Files).join(u' ').toStdString();
    shot(*program, QStringLiteral("older-file-second"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
