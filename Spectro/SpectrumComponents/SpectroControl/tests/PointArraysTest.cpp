// A data set's point arrays: who frees them, and their three streams written and read back, with
// damaged headers refused before anything is allocated.
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include "Testing/StorageHelpers.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

using namespace SpectroControl;

namespace {

TEST(PointArrays, BorrowedArraysStayTheHostsAndOwnedOnesAreFreedWithDeleteArray)
{
    double hostX[3] = {1, 2, 3}, hostY[3] = {4, 5, 6};
    {
        PointArrays borrowed;
        borrowed.Borrow(hostX, hostY, 3);
        EXPECT_FALSE(borrowed.owned());
        EXPECT_EQ(borrowed.x(), hostX);
    } // freeing stack arrays here would crash under the address sanitizer
    EXPECT_EQ(hostX[2], 3);

    // Handed over: freed by the holder (the sanitizer reports a leak otherwise, and a mismatch if
    // the arrays were freed with scalar delete).
    PointArrays handed;
    handed.Borrow(new double[4](), new double[4](), 4);
    handed.SetOwned(true);
    PointArrays moved = std::move(handed);
    EXPECT_EQ(handed.x(), nullptr);
    EXPECT_TRUE(moved.owned());
    EXPECT_EQ(moved.count(), 4);
}

std::vector<double> awkwardValues()
{
    return {0.0,
            -0.0,
            1.0 / 3.0,
            -1e-308,
            4.9e-324,
            std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::max(),
            1234.5678};
}

TEST(DataSetStreams, RoundTripByteForByte)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_TRUE(storage);
    std::vector<double> x = awkwardValues(), y(x.rbegin(), x.rend());
    ASSERT_EQ(WriteDataSetArrays(storage.get(), x.data(), y.data(), LONG(x.size()), 4), S_OK);

    const QByteArray header = Testing::streamBytes(storage.get(), QString::fromLatin1(kDataHeaderStream));
    ASSERT_EQ(header.size(), 8);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData()), 8);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 4), 4);
    const QByteArray xBytes = Testing::streamBytes(storage.get(), QString::fromLatin1(kXDataStream));
    ASSERT_EQ(xBytes.size(), 64);

    PointArrays read;
    LONG mode = 0;
    ASSERT_EQ(ReadDataSetArrays(storage.get(), read, mode), S_OK);
    EXPECT_EQ(mode, 4);
    ASSERT_EQ(read.count(), 8);
    EXPECT_TRUE(read.owned());
    EXPECT_EQ(std::memcmp(read.x(), x.data(), 64), 0); // -0.0 and the denormal survive bit for bit
    EXPECT_EQ(std::memcmp(read.y(), y.data(), 64), 0);

    // Written again from what was read: the same bytes.
    const ComPtr<IStorage> again = Testing::memoryStorage();
    ASSERT_EQ(WriteDataSetArrays(again.get(), read.x(), read.y(), read.count(), mode), S_OK);
    EXPECT_EQ(Testing::streamBytes(again.get(), QString::fromLatin1(kXDataStream)), xBytes);
    EXPECT_EQ(Testing::streamBytes(again.get(), QString::fromLatin1(kDataHeaderStream)), header);
}

TEST(DataSetStreams, AnEmptyDataSetRoundTrips)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(WriteDataSetArrays(storage.get(), nullptr, nullptr, 0, 2), S_OK);
    PointArrays read;
    LONG mode = 0;
    ASSERT_EQ(ReadDataSetArrays(storage.get(), read, mode), S_OK);
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(mode, 2);
}

QByteArray headerBytes(qint32 count, qint32 mode)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(count, bytes.data());
    qToLittleEndian<qint32>(mode, bytes.data() + 4);
    return bytes;
}

struct DamagedCase {
    const char* name;
    QByteArray header;
    int xValues, yValues; // -1: no stream
};

TEST(DataSetStreams, DamagedStreamsAreReadFaultsAndLeaveTheHolderAlone)
{
    const DamagedCase cases[] = {
        {"NegativeCount", headerBytes(-1, 2), 0, 0},
        {"CountBeyondXStream", headerBytes(5, 2), 4, 5},
        {"CountBeyondYStream", headerBytes(5, 2), 5, 4},
        {"HugeCount", headerBytes(std::numeric_limits<qint32>::max(), 2), 2, 2},
        {"ShortHeader", QByteArray(7, '\0'), 0, 0},
        {"NoXStream", headerBytes(1, 2), -1, 1},
        {"NoYStream", headerBytes(1, 2), 1, -1},
    };
    for (const DamagedCase& c : cases) {
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(WriteWholeStream(storage.get(), QString::fromLatin1(kDataHeaderStream), c.header), S_OK);
        if (c.xValues >= 0) {
            ASSERT_EQ(WriteWholeStream(storage.get(), QString::fromLatin1(kXDataStream),
                                       QByteArray(c.xValues * 8, 'x')),
                      S_OK);
        }
        if (c.yValues >= 0) {
            ASSERT_EQ(WriteWholeStream(storage.get(), QString::fromLatin1(kYDataStream),
                                       QByteArray(c.yValues * 8, 'y')),
                      S_OK);
        }
        double keepX[1] = {7}, keepY[1] = {8};
        PointArrays held;
        held.Borrow(keepX, keepY, 1);
        LONG mode = 99;
        EXPECT_EQ(ReadDataSetArrays(storage.get(), held, mode), STG_E_READFAULT) << c.name;
        EXPECT_EQ(held.x(), keepX) << c.name;
        EXPECT_EQ(mode, 99) << c.name;
    }
}

} // namespace
