// The archive form of a history event, byte for byte.
#include "Spectro/ModuleFramework/HistoryEvent.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Spectrum;

namespace {

// Stores history events in an archive, compares the bytes with a record put together by hand, and
// loads them back. The two helpers copy a number's memory as it lies, so the expected numbers have
// the machine's own byte order. A last test cuts a stored record short and expects the load to
// throw.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

QByteArray le64(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

TEST(HistoryEvent, ArchiveBytes)
{
    const QString longUser(300, QLatin1Char('u'));
    struct Case {
        const char* what;
        CHistoryEvent event;
        TevUtil::CIntlDateTime::DateTimeStatus status;
        QByteArray user; // the expected string form of the user
    };
    // A length below 255 takes one byte, so "Ann" is 3 and its letters. 300 does not fit: 0xFF
    // announces a two-byte length, and 0x012C follows with its low byte first.
    const Case cases[] = {
        {"nobody logged in", CHistoryEvent(-1, 45353.5, HistorySourceDocument, QString(), QStringLiteral("Created")),
         TevUtil::CIntlDateTime::valid, QByteArray(1, '\0')},
        {"a 300-character user", CHistoryEvent(7, 45353.25, HistorySourceSplicer, longUser, QStringLiteral("Created")),
         TevUtil::CIntlDateTime::valid, QByteArray("\xFF\x2C\x01", 3) + longUser.toLatin1()},
        {"a null date", CHistoryEvent(0, 0.0, HistorySourceManipulator, QStringLiteral("Ann"), QStringLiteral("Created")),
         TevUtil::CIntlDateTime::null, QByteArray("\x03" "Ann", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHistoryEvent event = c.event;
        // The status is set on a copy, since the table is const and the constructor takes only the
        // date's number.
        event.m_time.SetStatus(c.status);
        QByteArray bytes;
        {
            CArchive ar(&bytes, CArchive::store);
            event.Serialize(ar);
            // Closing writes out what the archive still buffers; the bytes are complete only after
            // this.
            ar.Close();
        }
        // number, the 12-byte date form (status, then the OLE date), source, user, description
        const QByteArray expected = le32(event.m_nNumber) + le32(c.status) + le64(event.m_time.m_dt) +
                                    le32(event.m_nSource) + c.user + QByteArray("\x07" "Created", 8);
        EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

        CHistoryEvent loaded;
        CArchive ar(&bytes, CArchive::load);
        loaded.Serialize(ar);
        EXPECT_EQ(loaded, event);
        EXPECT_EQ(loaded.m_time.GetStatus(), c.status);
    }
}

TEST(HistoryEvent, ATruncatedRecordIsRefused)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        CHistoryEvent(1, 1.0, 1, QStringLiteral("Ann"), QStringLiteral("Renamed")).Serialize(ar);
        ar.Close();
    }
    // The description's length says 7, but only "Rena" is left, so the load fails in its last
    // field.
    bytes.chop(3);
    CHistoryEvent loaded;
    CArchive ar(&bytes, CArchive::load);
    EXPECT_THROW(loaded.Serialize(ar), CArchiveException);
}

} // namespace
