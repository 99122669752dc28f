#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"

#include "Platform/Storage/Storage.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace GraphWin;

namespace GraphWinCfgTesting {

void putLE32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
}

QString recordName(int i)
{
    return i == 3 ? QString(300, QLatin1Char('n')) : QStringLiteral("名 %1").arg(i);
}

// The 16 records written by hand: name (length prefix and bytes), colour, line type, point style, width.
QByteArray fixtureRecords()
{
    QByteArray b;
    for (int i = 0; i < 16; ++i) {
        const QByteArray name = recordName(i).toUtf8();
        if (name.size() < 255) {
            b.append(char(name.size()));
        } else {
            b.append(char(0xFF));
            b.append(char(name.size() & 0xFF));
            b.append(char(name.size() >> 8));
        }
        b.append(name);
        putLE32(b, 0x010000u * i + 0x33);
        putLE32(b, quint32(i % 6));
        putLE32(b, quint32(i % 10));
        putLE32(b, quint32(1 + i % 4));
    }
    return b;
}

void writeCompoundFile(const QString& path, const QByteArray& contents)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->CreateStream(olestr(QStringLiteral("Contents")),
                                 STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(contents.constData(), ULONG(contents.size()), &written), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

QByteArray readContents(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put())))
        return {};
    ComPtr<IStream> stream;
    if (FAILED(root->OpenStream(olestr(QStringLiteral("Contents")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                0, stream.put())))
        return {};
    QByteArray all;
    char buf[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buf, sizeof buf, &got)) && got)
        all.append(buf, got);
    return all;
}

QStringList g_messages;
void capture(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.append(text);
}

class GraphWinCfg : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        buildColorTables();
        builtIn = colorLibrary().defaultTable;
        path = QDir(env().homeDir()).filePath(QStringLiteral("fixture.cfg"));
        g_messages.clear();
    }
    void TearDown() override
    {
        buildColorTables();
        TempEnvTest::TearDown();
    }
    std::array<CLineColor, 16> builtIn;
    QString path;
};

TEST_F(GraphWinCfg, TheFileLivesInTheHomeFolderWhichASaveMakes)
{
    EXPECT_EQ(graphConfigPath(), QDir(env().homeDir()).filePath(QStringLiteral("GraphWin.cfg")));
    const QString deeper = QDir(env().homeDir()).filePath(QStringLiteral("new/folder/GraphWin.cfg"));
    EXPECT_TRUE(saveDefaultLineColors(deeper));
    EXPECT_TRUE(QFile::exists(deeper));
}

TEST_F(GraphWinCfg, AHandBuiltFileLoadsAndSavesByteIdentical)
{
    const QByteArray records = fixtureRecords();
    writeCompoundFile(path, records);
    ASSERT_EQ(loadDefaultLineColors(path), 16);
    const auto& table = colorLibrary().defaultTable;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[size_t(i)].m_strName, recordName(i));
        EXPECT_EQ(table[size_t(i)].m_crColor, 0x010000u * i + 0x33);
        EXPECT_EQ(table[size_t(i)].m_nLineType, i % 6);
        EXPECT_EQ(table[size_t(i)].m_nPointStyle, i % 10);
        EXPECT_EQ(table[size_t(i)].m_nLineWidth, 1 + i % 4);
    }
    const QString saved = QDir(env().homeDir()).filePath(QStringLiteral("GraphWin.cfg"));
    ASSERT_TRUE(saveDefaultLineColors(saved));
    EXPECT_EQ(readContents(saved), records);
}

TEST_F(GraphWinCfg, AMissingFileKeepsTheBuiltInTable)
{
    EXPECT_EQ(loadDefaultLineColors(path), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colorLibrary().defaultTable[size_t(i)], builtIn[size_t(i)]);
    EXPECT_EQ(builtIn[1].m_crColor, 0x0000FFu);
    EXPECT_EQ(builtIn[13].m_crColor, 0x4387C3u);
}

TEST_F(GraphWinCfg, ABadRecordStopsTheReadingKeepsTheRestAndIsLogged)
{
    QByteArray truncated = fixtureRecords();
    const int fourRecords = int(fixtureRecords().indexOf(recordName(4).toUtf8())) - 1;
    truncated.truncate(fourRecords + 7); // inside the fifth record
    QByteArray inflated = fixtureRecords().left(fourRecords);
    inflated.append(QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7)); // a name of 2 GB
    inflated.append(QByteArray(64, 'x'));
    // A fifth record whole in its bytes but with a line no graph draws.
    const auto strange = [&](quint32 lineType, quint32 pointStyle, quint32 width) {
        QByteArray b = fixtureRecords().left(fourRecords);
        b.append(char(1)).append('x');
        putLE32(b, 0x33);
        putLE32(b, lineType);
        putLE32(b, pointStyle);
        putLE32(b, width);
        return b + fixtureRecords().mid(fourRecords);
    };
    for (const auto& [name, contents] :
         {std::pair{"truncated", truncated}, std::pair{"inflated", inflated},
          std::pair{"line type 6", strange(6, 0, 1)}, std::pair{"line type -1", strange(0xFFFFFFFF, 0, 1)},
          std::pair{"point style 10", strange(0, 10, 1)},
          std::pair{"width INT_MAX", strange(0, 0, 0x7FFFFFFF)},
          std::pair{"width -1", strange(0, 0, 0xFFFFFFFF)}}) {
        SCOPED_TRACE(name);
        buildColorTables();
        writeCompoundFile(path, contents);
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        const int read = loadDefaultLineColors(path);
        qInstallMessageHandler(previous);
        EXPECT_EQ(read, 4);
        const auto& table = colorLibrary().defaultTable;
        EXPECT_EQ(table[3].m_strName, recordName(3));
        for (int i = 4; i < 16; ++i)
            EXPECT_EQ(table[size_t(i)], builtIn[size_t(i)]) << i;
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_TRUE(g_messages[0].contains(path)) << g_messages[0].toStdString();
        EXPECT_TRUE(g_messages[0].contains(QStringLiteral("Contents")));
    }
}

TEST_F(GraphWinCfg, ASaveThatCannotWriteIsLoggedAndLeavesNoFile)
{
    QFile plain(QDir(env().homeDir()).filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = QDir(env().homeDir()).filePath(QStringLiteral("a-file/GraphWin.cfg"));
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const bool saved = saveDefaultLineColors(blocked);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFile::exists(blocked));
    ASSERT_FALSE(g_messages.isEmpty());
    EXPECT_TRUE(g_messages[0].contains(blocked));
}

} // namespace GraphWinCfgTesting
