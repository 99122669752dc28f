// Text through every string form of the archive comes back exactly as it went in.
#include "Platform/Archive/Archive.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

using ArchiveTextTest = Testing::TempEnvTest;

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (const char16_t u : list)
        s.append(QChar(u));
    return s;
}

struct TextCase {
    const char* name;
    QString text;
};

// Lone surrogates, mixed scripts, NULs, a leading byte-order mark and texts at and around the
// lengths where the length prefix changes its form.
std::vector<TextCase> textCases()
{
    const QString high = units({0xD834});
    const QString low = units({0xDD1E});
    std::vector<TextCase> cases = {
        {"empty", QString()},
        {"lone high surrogate", high},
        {"lone low surrogate", low},
        {"reversed pair", low + high},
        {"high surrogate at the end", QStringLiteral("abc") + high},
        {"low surrogate in the middle", QStringLiteral("ab") + low + QStringLiteral("cd")},
        {"a whole pair", high + low},
        {"mixed scripts", QStringLiteral("Abs é€ 你好 Ωμέγα مرحبا кюв 𝄞 ☃")},
        {"embedded NULs", QString::fromUtf16(u"a\0b\0\0c", 6)},
        {"only NULs", QString(3, QChar(0))},
        {"leading byte-order mark", units({0xFEFF}) + QStringLiteral("text")},
        {"surrogate and NUL", units({0, 0xDFFF, 0})},
        {"noncharacters", units({0xFFFE, 0xFFFF, 0xFDD0})},
    };
    for (const qsizetype length : {254, 255, 65533, 65534, 65535, 70000}) {
        QString plain(length, QChar(u'é'));
        cases.push_back({"long text", plain});
        plain[length / 2] = QChar(0xDC00);
        cases.push_back({"long text with a lone surrogate", plain});
    }
    // 254 UTF-16 units whose UTF-8 takes 762 bytes: the 8-bit prefix counts bytes.
    cases.push_back({"long in bytes, short in units", QString(254, QChar(u'€'))});
    return cases;
}

// The bytes of what write stores.
QByteArray stored(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

// What read finds in bytes, from a memory buffer or from a device that cannot tell its size; every
// byte must be used.
template <class T> T readFrom(QByteArray bytes, bool sequential, const std::function<T(CArchive&)>& read)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QByteArray copy = bytes;
    const auto ar = sequential ? std::make_unique<CArchive>(&device, CArchive::load)
                               : std::make_unique<CArchive>(&copy, CArchive::load);
    T value = read(*ar);
    char extra;
    EXPECT_EQ(ar->Read(&extra, 1), 0u) << "bytes left over";
    return value;
}

} // namespace

TEST_F(ArchiveTextTest, EveryTextComesBackExactlyThroughEveryTextForm)
{
    struct Form {
        const char* name;
        std::function<void(CArchive&, const QString&)> write;
    };
    const Form forms[] = {
        {"the string form", [](CArchive& ar, const QString& t) { ar << t; }},
        {"the wide form", [](CArchive& ar, const QString& t) { ar.WriteWideString(t); }},
    };
    const auto readText = [](CArchive& ar) {
        QString t;
        ar >> t;
        return t;
    };
    for (const TextCase& c : textCases()) {
        for (const Form& form : forms) {
            const QByteArray bytes = stored([&](CArchive& ar) { form.write(ar, c.text); });
            for (const bool sequential : {false, true}) {
                const QString back = readFrom<QString>(bytes, sequential, readText);
                EXPECT_TRUE(back == c.text) << c.name << " (" << c.text.size() << " units) through "
                                            << form.name << (sequential ? " from a device" : "");
                // Written again, it gives the same bytes.
                EXPECT_EQ(stored([&](CArchive& ar) { form.write(ar, back); }), bytes) << c.name;
            }
        }
    }
}

TEST_F(ArchiveTextTest, TextThatUtf8CanHoldKeepsTheUtf8FormOthersTheWideForm)
{
    // Files written before read as before: a well-formed text is still its UTF-8 bytes.
    EXPECT_EQ(stored([](CArchive& ar) { ar << QStringLiteral("a€"); }).toHex(), "0461e282ac");
    EXPECT_EQ(stored([](CArchive& ar) { ar << units({0xFEFF, 'a'}); }).toHex(), "04efbbbf61");
    // A lone surrogate: the wide marker, the length in units, the units.
    EXPECT_EQ(stored([](CArchive& ar) { ar << units({'a', 0xD800}); }).toHex(), "fffeff02610000d8");
    const QString longer(300, QChar(0xDC00));
    EXPECT_EQ(stored([&](CArchive& ar) { ar << longer; }).left(6).toHex(), "fffeffff2c01");
    const QString longest(65534, QChar(0xDC00));
    EXPECT_EQ(stored([&](CArchive& ar) { ar << longest; }).left(10).toHex(), "fffeffffffff"
                                                                             "feff0000");
}

TEST_F(ArchiveTextTest, BytesComeBackExactlyThroughTheByteForm)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\0a\0", 3),
        QByteArray::fromHex("ff fe ff ff c3 28 ed a0 80 ef bb bf"), // not UTF-8: kept as they are
        QByteArray(254, '\xe9'),
        QByteArray(255, '\0'),
        QByteArray(65533, 'x'),
        QByteArray(65534, '\xff'),
        QByteArray(70000, '\x80'),
    };
    for (const QByteArray& bytes : cases) {
        const QByteArray form = stored([&](CArchive& ar) { ar.WriteStringBytes(bytes); });
        for (const bool sequential : {false, true})
            EXPECT_EQ(
                readFrom<QByteArray>(form, sequential, [](CArchive& ar) { return ar.ReadStringBytes(); }),
                bytes)
                << bytes.size() << " bytes";
    }
}

TEST_F(ArchiveTextTest, OlderTextInTheLegacyCodePageIsKeptOnceRead)
{
    // Read with the legacy code page, written as UTF-8, read again as the same text.
    CArchive::SetDefaultLegacyCodePage(936);
    const auto restore = qScopeGuard([] { CArchive::SetDefaultLegacyCodePage(0); });
    const auto readText = [](CArchive& ar) {
        QString t;
        ar >> t;
        return t;
    };
    const QString older = readFrom<QString>(QByteArray::fromHex("05c4e3bac341"), false, readText);
    EXPECT_EQ(older, QStringLiteral("你好A"));
    const QByteArray again = stored([&](CArchive& ar) { ar << older; });
    EXPECT_EQ(readFrom<QString>(again, false, readText), older);
}
