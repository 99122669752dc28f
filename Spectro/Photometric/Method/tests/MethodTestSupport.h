// What the method model's tests share: streams spelled out byte by byte, a container whose
// security option the test sets, a method with every kind filled, and storages listed as a map.
#pragma once

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QMap>

namespace MethodTests {

using namespace Photometric;

// A stream as the format gives it: little-endian numbers, texts with a one-byte length.
class Bytes {
public:
    Bytes& i32(qint32 v) { return raw(&v, 4); }
    Bytes& i16(qint16 v) { return raw(&v, 2); }
    Bytes& f64(double v) { return raw(&v, 8); }
    Bytes& str(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        m_bytes.append(char(utf8.size())); // the tests' texts stay below 255 bytes
        m_bytes.append(utf8);
        return *this;
    }
    // The nine-value header as stored: values 3, 4, 5, 6 and 9 are 0.
    Bytes& header(qint32 shown, qint32 readOnly, qint32 references, qint32 common)
    {
        return i32(shown).i32(readOnly).i32(0).i32(0).i32(0).i32(0).i32(references).i32(common).i32(0);
    }
    Bytes& change(const CHistoryData& h)
    {
        return str(h.GetDescription()).str(h.GetUser()).str(h.GetDateTime());
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    Bytes& raw(const void* p, int n) // the machines the tests run on are little-endian
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray m_bytes;
};

// An object's Serialize output.
template <class T> QByteArray stored(T& object)
{
    QByteArray out;
    {
        CArchive ar(&out, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return out;
}

// Loads bytes into object through its Serialize; false when the archive refused them.
template <class T> bool load(T& object, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    try {
        CArchive ar(&copy, CArchive::load);
        object.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

// Every stream below storage by its path ("Wavelengths/WL500.0") and its bytes.
QMap<QString, QByteArray> streamsOf(IStorage* storage);
// The names of the elements directly below storage.
QStringList elementsOf(IStorage* storage);
// A sub-storage opened for reading; null when missing.
ComPtr<IStorage> subStorage(IStorage* parent, const QString& name);
// Overwrites (or creates) a stream of a storage.
void putStream(IStorage* storage, const QString& name, const QByteArray& bytes);

// The user's locale becomes German (decimal comma) in the test's registry; the test's TearDown
// refreshes the locale once the registry is gone.
inline void UseGermanLocale()
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    Platform::Locale::refreshUserLocale();
}

// A method with every kind holding values of its own, two history entries and three column names.
std::unique_ptr<CMethodsData> filledMethod();

// A registry and home of the test's own and a container whose security option is off (the fake
// store answers "Ada Lovelace" when a test turns the option on).
class MethodTest : public Testing::TempEnvTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void setSecurity(bool on) { container->securityEnable = on ? 1 : 0; }

    ComPtr<Testing::FakeContainer> container;
    ComPtr<Testing::FakeSecurityStore> store;
};

} // namespace MethodTests
