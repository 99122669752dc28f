// The document base: path handling and the recent-file list, files never held open, saves that
// check their folder and never damage the old file; and the shared file-name and number helpers.
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ExhaustedDisk.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Spectrum;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How many of this process's descriptors are open on path.
int openDescriptors(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target)
            ++n;
    return n;
}

// A document whose content is one stream "Contents".
class TextDoc : public CBaseDoc {
public:
    QByteArray contents;
    bool failSave = false;

protected:
    bool LoadFromStorage(IStorage* root) override
    {
        return SUCCEEDED(ReadWholeStream(root, QStringLiteral("Contents"), 1 << 20, &contents));
    }
    bool SaveToStorage(IStorage* root) override
    {
        WriteWholeStream(root, QStringLiteral("Contents"), contents);
        return !failSave; // a document that fails after writing part of its content
    }
};

class BaseDocTest : public Testing::TempEnvTest {
protected:
    QString file(const QString& name) const { return m_dir + QLatin1Char('/') + name; }
    void SetUp() override
    {
        TempEnvTest::SetUp();
        m_dir = env().root() + QStringLiteral("/data");
        QDir().mkpath(m_dir);
    }
    Testing::RecordingRecentFileList recent;
    TevUtil::ScopedRecordingMessages messages;
    QString m_dir;
};

TEST_F(BaseDocTest, SetPathNameNeverStoresThePathAndAddsItToTheRecentListOnlyWhenAsked)
{
    TextDoc doc;
    doc.SetPathName(file(QStringLiteral("a.spc")), FALSE);
    EXPECT_TRUE(recent.paths.isEmpty());
    doc.SetPathName(file(QStringLiteral("b.spc")), TRUE);
    doc.SetPathName(file(QStringLiteral("c.spc"))); // the framework's form adds it
    doc.SetPathName(QString(), TRUE);               // an empty path never
    EXPECT_EQ(recent.paths, (QStringList{file(QStringLiteral("b.spc")), file(QStringLiteral("c.spc"))}));
    EXPECT_TRUE(doc.GetPathName().isEmpty());
}

TEST_F(BaseDocTest, ASavedFileOpensAgainAndIsNotHeldOpenAfterwards)
{
    TextDoc doc;
    doc.contents = "first";
    ASSERT_TRUE(doc.OnSaveDocument(file(QStringLiteral("a.spc"))));
    EXPECT_EQ(recent.paths, QStringList{file(QStringLiteral("a.spc"))});
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(StgIsStorageFile(file(QStringLiteral("a.spc"))), S_OK);

    TextDoc reader;
    ASSERT_TRUE(reader.OnOpenDocument(file(QStringLiteral("a.spc"))));
    EXPECT_EQ(reader.contents, QByteArray("first"));
    EXPECT_EQ(openDescriptors(file(QStringLiteral("a.spc"))), 0);
    EXPECT_TRUE(reader.GetPathName().isEmpty());

    // The file can be replaced and saved again while the document lives.
    doc.contents = "second";
    ASSERT_TRUE(doc.OnSaveDocument(file(QStringLiteral("a.spc"))));
    ASSERT_TRUE(reader.OnOpenDocument(file(QStringLiteral("a.spc"))));
    EXPECT_EQ(reader.contents, QByteArray("second"));
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.spc")});

    EXPECT_FALSE(reader.OnOpenDocument(file(QStringLiteral("missing.spc"))));
    EXPECT_EQ(reader.lastError(), STG_E_FILENOTFOUND);
}

TEST_F(BaseDocTest, AFolderThatIsMissingOrCannotBeWrittenGetsMessage21553AndNothingIsWritten)
{
    // A read-only folder is still writable for root, so the second case is a folder nobody writes.
    const QString paths[] = {m_dir + QStringLiteral("/missing/a.spc"),
                             QStringLiteral("/proc/orvexa-test.spc")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        messages.clear();
        recent.paths.clear();
        TextDoc doc;
        doc.contents = "data";
        EXPECT_FALSE(doc.OnSaveDocument(path));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text,
                  frameworkString(IDS_SAVE_FOLDER_NOT_WRITABLE).replace(QStringLiteral("%s"), path));
        EXPECT_TRUE(messages.messages()[0].text.contains(path));
        EXPECT_TRUE(recent.paths.isEmpty()) << "a file that was not written is not offered again";
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(BaseDocTest, AFailingSaveLeavesTheOldFileByteForByte)
{
    TextDoc doc;
    doc.contents = "kept";
    ASSERT_TRUE(doc.OnSaveDocument(file(QStringLiteral("a.spc"))));
    const QByteArray before = readAll(file(QStringLiteral("a.spc")));

    // The document fails half way: it reported that itself, so no further message.
    doc.contents = "lost";
    doc.failSave = true;
    EXPECT_FALSE(doc.OnSaveDocument(file(QStringLiteral("a.spc"))));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(readAll(file(QStringLiteral("a.spc"))), before);
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.spc")});

    // The file cannot be written (a folder stands at the path): message 21144 naming it.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("b.spc"))));
    doc.failSave = false;
    EXPECT_FALSE(doc.OnSaveDocument(file(QStringLiteral("b.spc"))));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(frameworkString(IDS_SAVE_FILE_ERROR)));
    EXPECT_TRUE(messages.messages()[0].text.contains(file(QStringLiteral("b.spc"))));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("b.spc"))).isDir());
}

// A save in a child process whose disk is full or whose file size is limited: what it reported,
// as "<saved|refused>\n<kept|changed>\n<messages>", or "skip" when the child could not set that up.
QByteArray saveInChild(const QString& dir, bool fullDisk, TevUtil::ScopedRecordingMessages& messages)
{
    return Testing::runWithExhaustedDisk(dir, fullDisk,
                                         [&](const std::function<void()>& exhaust) -> QByteArray {
                                             const QString path = dir + QStringLiteral("/a.spc");
                                             TextDoc doc;
                                             doc.contents = "kept";
                                             if (!doc.OnSaveDocument(path))
                                                 return "first save failed";
                                             const QByteArray before = readAll(path);
                                             exhaust();
                                             messages.clear();
                                             doc.contents = QByteArray(200000, 'x');
                                             const bool saved = doc.OnSaveDocument(path);
                                             QStringList texts;
                                             for (const auto& m : messages.messages())
                                                 texts << m.text;
                                             return QByteArray(saved ? "saved" : "refused") + '\n' +
                                                    (readAll(path) == before ? "kept" : "changed") + '\n' +
                                                    texts.join(QLatin1Char('|')).toUtf8();
                                         });
}

// A disk that fills up during the save: the message says so in the system's words (not "Unknown
// error"), and the old file stays as it was. A file size limit fails the same way with its text.
TEST_F(BaseDocTest, AFullDiskIsNamedAndTheOldFileKept)
{
    const struct {
        const char* what;
        bool fullDisk;
        int error;
    } cases[] = {{"full disk", true, ENOSPC}, {"file size limit", false, EFBIG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = file(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray out = saveInChild(dir, c.fullDisk, messages);
        if (out == "skip") {
            std::printf("no user namespace or tmpfs here: the %s case is not run\n", c.what);
            continue;
        }
        const QList<QByteArray> lines = out.split('\n');
        ASSERT_GE(lines.size(), 3) << out.toStdString();
        EXPECT_EQ(lines[0], "refused");
        EXPECT_EQ(lines[1], "kept");
        const QString text = QString::fromUtf8(lines.mid(2).join('\n'));
        EXPECT_TRUE(text.startsWith(frameworkString(IDS_SAVE_FILE_ERROR))) << text.toStdString();
        EXPECT_TRUE(text.contains(dir + QStringLiteral("/a.spc"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromLocal8Bit(std::strerror(c.error)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Unknown error")));
    }
}

TEST(FrameworkHelpers, ReplaceExtension)
{
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"d/a.spc", "SPC", "d/a.spc"}, // the same extension in other letter case: unchanged
        {"d/a.txt", "SPC", "d/a.SPC"},     {"d/a", "SPC", "d/a.SPC"},
        {"d.x/a", "SPC", "d.x/a.SPC"}, // a dot in the folder is no extension
        {"d/a.b.txt", "SPC", "d/a.b.SPC"},
    };
    for (const auto& c : cases) {
        QString result = QStringLiteral("untouched");
        ReplaceExtension(QString::fromUtf8(c.path), &result, QString::fromUtf8(c.extension));
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.path;
    }
}

TEST(FrameworkHelpers, RoundToDecimalsRoundsHalvesAwayFromZero)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.345, 1, 2.3}, {2.35, 1, 2.4},          {-2.35, 1, -2.4}, {0.5, 0, 1.0},
        {-0.5, 0, -1.0}, {1234.5678, 2, 1234.57}, {0.0, 3, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST_F(BaseDocTest, IsFolderWritableProbesWithoutTouchingTheUsersFiles)
{
    // A user's file with the name the old probe used survives, and the probe leaves nothing behind.
    QFile own(file(QStringLiteral("yyyytest.999")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's data");
    own.close();

    EXPECT_TRUE(IsFolderWritable(m_dir));
    EXPECT_TRUE(IsFolderWritable(m_dir + QLatin1Char('/')));
    EXPECT_FALSE(IsFolderWritable(m_dir + QStringLiteral("/missing")));
    EXPECT_FALSE(IsFolderWritable(QStringLiteral("/proc")));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir));
    EXPECT_TRUE(IsFolderWritable(QString())); // the current folder
    QDir::setCurrent(cwd);

    EXPECT_EQ(readAll(file(QStringLiteral("yyyytest.999"))), QByteArray("the user's data"));
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("yyyytest.999")});
}

} // namespace
