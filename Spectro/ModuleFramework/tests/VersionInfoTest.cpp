// The version record: its exact bytes as an independent reader sees them, replacement, partial
// reads, null roots, the compiled-in module version, and damaged records.
#include "Spectro/ModuleFramework/VersionInfo.h"

#include "Testing/OleListing.h"
#include "Testing/TestEnvironment.h"

#include <QRandomGenerator>

#include <cstring>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// The three ids after each other differ in every byte group, so a swap inside the GUID's first
// three fields shows up in the stream listing.
constexpr CLSID kSpectrum = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
// Exclusive sharing means that a storage must be released before the same file is opened again,
// which is why the tests write inside inner blocks. No transacted flag is given, so writes go to
// the file directly and need no Commit.
constexpr DWORD kFileMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// "Version/CLSID 16 <hex>" lines for every element, sorted.
QStringList oleListing(const QString& path)
{
    QStringList lines = Testing::oleListing(path);
    // Sorting makes the comparison independent of the order in which the directory of the file is
    // walked.
    lines.sort();
    return lines;
}

class VersionInfoTest : public Testing::TempEnvTest {
protected:
    QString path() { return env().homeDir() + QStringLiteral("/a.spc"); }
    ComPtr<IStorage> create()
    {
        ComPtr<IStorage> root;
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value. After a failure the caller goes on with whatever root holds.
        EXPECT_EQ(StgCreateDocfile(path(), kFileMode | STGM_CREATE, root.put()), S_OK);
        return root;
    }
    ComPtr<IStorage> open()
    {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgOpenStorage(path(), kFileMode, root.put()), S_OK);
        return root;
    }
};

TEST_F(VersionInfoTest, TheRecordHoldsExactlyItsThreeStreamsInLittleEndianOrder)
{
    // The four halves 1, 2, 3 and 4 are all different, so exchanged words or exchanged MS and LS
    // parts cannot pass unnoticed.
    const CVersionInfo record(kSpectrum, 0x00010002, 0x00030004, 288);
    {
        ComPtr<IStorage> root = create();
        // An older record is replaced, not merged.
        ComPtr<IStorage> old = CreateSubStorage(root.get(), QStringLiteral("Version"));
        ASSERT_TRUE(old);
        ASSERT_TRUE(CreateSubStream(old.get(), QStringLiteral("Stale")));
        // The handle on the old storage is dropped first, so that no open child stands in the way
        // when the record writes under the same name.
        old = nullptr;
        ASSERT_TRUE(record.WriteVersionInfo(root.get()));
    }
    // The GUID's first three fields are stored byte-reversed (24EC9629 becomes 2996ec24) and its
    // last eight bytes as written. 288 is 0x120, hence 20010000, and 0x00010002 becomes 02000100.
    // No "Version/Stale" line may remain.
    EXPECT_EQ(oleListing(path()), QStringList({
                                      QStringLiteral("Version storage"),
                                      QStringLiteral("Version/CLSID 16 2996ec24fe1cd011bfe1080009a418ef"),
                                      QStringLiteral("Version/File Format Version 4 20010000"),
                                      QStringLiteral("Version/Module Version 8 0200010004000300"),
                                  }));
    CVersionInfo read;
    ComPtr<IStorage> root = open();
    ASSERT_TRUE(read.ReadVersionInfo(root.get()));
    EXPECT_EQ(read.m_clsid, kSpectrum);
    EXPECT_EQ(read.m_dwModuleVersionMS, 0x00010002u);
    EXPECT_EQ(read.m_dwModuleVersionLS, 0x00030004u);
    EXPECT_EQ(read.m_dwFileFormatVersion, 288u);
}

TEST_F(VersionInfoTest, AMissingFormatStreamFailsAfterTheFirstTwoWereRead)
{
    {
        ComPtr<IStorage> root = create();
        ASSERT_TRUE(CVersionInfo(kSpectrum, 7, 9, 288).WriteVersionInfo(root.get()));
        ComPtr<IStorage> version;
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Version")), nullptr, kFileMode, nullptr, 0,
                                    version.put()),
                  S_OK);
        ASSERT_EQ(version->DestroyElement(olestr(QStringLiteral("File Format Version"))), S_OK);
    }
    // Start values unlike the stored ones show which fields were read: 7 and 9 come from the file,
    // while 5 stays because its stream is gone.
    CVersionInfo read({}, 1, 1, 5);
    ComPtr<IStorage> root = open();
    EXPECT_FALSE(read.ReadVersionInfo(root.get()));
    EXPECT_EQ(read.m_clsid, kSpectrum);
    EXPECT_EQ(read.m_dwModuleVersionMS, 7u);
    EXPECT_EQ(read.m_dwModuleVersionLS, 9u);
    EXPECT_EQ(read.m_dwFileFormatVersion, 5u);
}

TEST_F(VersionInfoTest, NoRecordAndNullRootsFailAndLeaveTheFields)
{
    CVersionInfo read(kSpectrum, 1, 2, 3);
    {
        ComPtr<IStorage> root = create();
        // The new file has no "Version" storage at all, so the read has nothing to open.
        EXPECT_FALSE(read.ReadVersionInfo(root.get()));
    }
    EXPECT_EQ(read.m_dwFileFormatVersion, 3u);
    EXPECT_FALSE(read.ReadVersionInfo(nullptr));
    EXPECT_FALSE(read.WriteVersionInfo(nullptr));
    EXPECT_FALSE(CreateSubStorage(nullptr, QStringLiteral("a")));
    EXPECT_FALSE(OpenSubStorage(nullptr, QStringLiteral("a")));
    EXPECT_FALSE(CreateSubStream(nullptr, QStringLiteral("a")));
    EXPECT_FALSE(OpenSubStream(nullptr, QStringLiteral("a")));
}

TEST_F(VersionInfoTest, AShortStreamChangesOnlyTheBytesItHolds)
{
    {
        ComPtr<IStorage> root = create();
        ASSERT_TRUE(CVersionInfo(kSpectrum, 7, 9, 288).WriteVersionInfo(root.get()));
        ComPtr<IStorage> version;
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Version")), nullptr, kFileMode, nullptr, 0,
                                    version.put()),
                  S_OK);
        // Creating the stream again empties it. Had the old bytes 20 01 00 00 stayed, writing 0x21
        // over the first would read back as 0x121.
        ComPtr<IStream> format = CreateSubStream(version.get(), QStringLiteral("File Format Version"));
        ASSERT_TRUE(format);
        const unsigned char one = 0x21;
        ASSERT_EQ(format->Write(&one, 1, nullptr), S_OK);
    }
    // The start value has a zero low byte: the single stored byte lands there, giving 0x12345621,
    // and the upper three bytes keep 0x123456. The read still answers true.
    CVersionInfo read({}, 0, 0, 0x12345600);
    ComPtr<IStorage> root = open();
    EXPECT_TRUE(read.ReadVersionInfo(root.get()));
    EXPECT_EQ(read.m_dwFileFormatVersion, 0x12345621u);
}

TEST_F(VersionInfoTest, TheModuleVersionIsTheOneCompiledIn)
{
    DWORD ms = 0xAAAA, ls = 0xBBBB;
    // Asked with an address inside the framework library.
    bool (*inLibrary)(const QString&, DWORD*, DWORD*) = &GetModuleFileVersion;
    // GetModuleFileVersion is overloaded. The typed pointer selects the overload taking a name,
    // and its address is then handed to the overload that looks a module up by address.
    ASSERT_TRUE(GetModuleFileVersion(reinterpret_cast<const void*>(inLibrary), &ms, &ls));
    const QStringList parts = QStringLiteral(ORVEXA_PROJECT_VERSION).split(u'.');
    EXPECT_EQ(ms, parts.value(0).toUInt() << 16 | parts.value(1).toUInt());
    EXPECT_EQ(ls, parts.value(2).toUInt() << 16 | parts.value(3).toUInt());

    // A library without a compiled-in version answers false and leaves the outputs.
    ms = ls = 0xAAAA;
    EXPECT_FALSE(GetModuleFileVersion(QStringLiteral("libc.so.6"), &ms, &ls));
    EXPECT_FALSE(GetModuleFileVersion(env().homeDir() + QStringLiteral("/missing.so"), &ms, &ls));
    EXPECT_EQ(ms, 0xAAAAu);
    EXPECT_EQ(ls, 0xAAAAu);

    // Code whose library carries none takes the version of the build.
    ASSERT_TRUE(GetModuleOrBuildVersion(reinterpret_cast<const void*>(&::strlen), &ms, &ls));
    EXPECT_EQ(ms, parts.value(0).toUInt() << 16 | parts.value(1).toUInt());
    EXPECT_EQ(ls, parts.value(2).toUInt() << 16 | parts.value(3).toUInt());
}

// Damaged records (bounded): the read never crashes and answers one way or the other.
TEST_F(VersionInfoTest, DamagedRecordsAreReadWithoutHarm)
{
    {
        ComPtr<IStorage> root = create();
        ASSERT_TRUE(CVersionInfo(kSpectrum, 7, 9, 288).WriteVersionInfo(root.get()));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    QRandomGenerator random(67);
    int opened = 0;
    for (int round = 0; round < 200; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up. At most eight bytes
        // differ, since a position may be hit twice or receive its old value.
        QByteArray bytes = good;
        for (int n = 0; n < 8; ++n)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // Declared inside the loop so that the storage is released before the next round rewrites
        // the file.
        ComPtr<IStorage> root;
        // Damage to the container's own structures may make the open fail; such a round says
        // nothing about the record and is skipped.
        if (FAILED(StgOpenStorage(path(), STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
            continue;
        ++opened;
        CVersionInfo read;
        read.ReadVersionInfo(root.get());
    }
    // Without this check the test would pass even if every damaged file had been refused before
    // the record was read.
    EXPECT_GT(opened, 0);
}

} // namespace
