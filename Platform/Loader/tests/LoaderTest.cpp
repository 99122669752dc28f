/*
 * Tests name mapping, loading and folder confinement, using real files and a small probe library
 * that answers 42. The loading test relies on the build layout: libloaderprobe.so lies beside the
 * loader library, and the test program lies in another folder. The confinement test builds its own
 * temporary tree, removed when it ends.
 */
#include "Platform/Loader/Loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Platform::Loader;

// Something that lives in the test program itself.
int LoaderTest_dummy_anchor = 0;

TEST(Loader, RegistryNamesMapToSharedObjectsAndPathsAreRefused)
{
    struct Case {
        const char* name;
        // Empty when the name must be refused.
        const char* expected;
    } cases[] = {
        {"serialproto.dll", "libserialproto.so"},
        {"SERIALPROTO.DLL", "libserialproto.so"},
        {"SerialProto", "libserialproto.so"},
        {" other.Dll ", "libother.so"},
        {"", ""},
        {".dll", ""},
        {"..", ""},
        {"..\\evil.dll", ""},
        {"../evil.dll", ""},
        {"/tmp/evil.dll", ""},
        {"C:evil.dll", ""},
        {"sub\\x.dll", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sharedObjectName(QString::fromLatin1(c.name)), QString::fromLatin1(c.expected)) << c.name;
}

TEST(Loader, LoadsFromTheFolderOfTheLoadingLibrary)
{
    // An address inside libPlatformLoader.so: its folder holds the suite's libraries.
    const void* here = reinterpret_cast<const void*>(&sharedObjectName);
    const QString folder = folderOf(here);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("libloaderprobe.so"))));

    QString why;
    void* module = loadLibrary(QStringLiteral("LoaderProbe.DLL"), here, &why);
    ASSERT_NE(module, nullptr) << qPrintable(why);
    // The cast must match the probe's extern "C" int() signature; dlsym gives an untyped address.
    auto answer = reinterpret_cast<int (*)()>(resolveSymbol(module, "LoaderProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(resolveSymbol(module, "NoSuchSymbol"), nullptr);
    unloadLibrary(module);

    // The program's own folder does not hold it: the folder follows the address given.
    const QString programFolder = folderOf(reinterpret_cast<const void*>(&LoaderTest_dummy_anchor));
    // If both lay in one folder, the load below would succeed and the test would prove nothing.
    EXPECT_NE(programFolder, folder);
    EXPECT_EQ(loadLibrary(QStringLiteral("LoaderProbe.DLL"), reinterpret_cast<const void*>(&LoaderTest_dummy_anchor)),
              nullptr);

    why.clear();
    EXPECT_EQ(loadLibrary(QStringLiteral("missing.dll"), here, &why), nullptr);
    // The reason carries the mapped path, so it shows the name that was really tried.
    EXPECT_TRUE(why.contains(QLatin1String("libmissing.so"))) << qPrintable(why);
    why.clear();
    // This file exists, so the refusal comes from the path in the name, not from a missing file.
    EXPECT_EQ(loadLibrary(QDir(folder).filePath(QStringLiteral("libloaderprobe.so")), here, &why), nullptr);
    EXPECT_FALSE(why.isEmpty());
}

TEST(Loader, FilesInAFolderArePlainNamesThatStayInside)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("drivers"));
    QDir().mkpath(folder);
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(root.filePath(QStringLiteral("outside.so"))).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/inside.so")).open(QIODevice::WriteOnly);
    QFile::link(root.filePath(QStringLiteral("outside.so")), folder + QStringLiteral("/out-link.so"));
    QFile::link(folder + QStringLiteral("/inside.so"), folder + QStringLiteral("/in-link.so"));
    // The target is never created, so canonicalFilePath has nothing to resolve and the link is
    // refused.
    QFile::link(root.filePath(QStringLiteral("gone.so")), folder + QStringLiteral("/dangling.so"));
    // fileInFolder answers below the canonical folder, so the expectation must too, in case the
    // temporary directory is reached through a link.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const struct {
        const char* name;
        bool kept;
    } cases[] = {{"inside.so", true},   {"new.so", true},      {"in-link.so", true},   {"../outside.so", false},
                 {"a/b.so", false},     {"a\\b.so", false},    {".", false},           {"..", false},
                 {"", false},           {"out-link.so", false}, {"dangling.so", false}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fileInFolder(folder, name), c.kept ? base + QLatin1Char('/') + name : QString()) << c.name;
    }
    // A folder that does not exist has no canonical path, so even a plain name is refused.
    EXPECT_TRUE(fileInFolder(root.filePath(QStringLiteral("missing")), QStringLiteral("x.so")).isEmpty());
    QString why;
    EXPECT_EQ(loadLibraryFromFolder(folder, QStringLiteral("../outside.so"), &why), nullptr);
    EXPECT_FALSE(why.isEmpty());
}
