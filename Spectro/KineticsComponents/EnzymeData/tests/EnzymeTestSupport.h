// What the enzyme data-set tests share: a version callback answering a chosen format version,
// expected stream bytes composed item by item, and reference set A.
#pragma once

#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>

namespace EnzymeTest {

class FakeVersion final : public CKineVersionCB {
public:
    explicit FakeVersion(DWORD version = kEnzymeFileFormatVersion) : m_version(version) {}
    const Spectrum::CVersionInfo* GetVersionInfo() override { return nullptr; }
    void GetModuleVersion(DWORD* ms, DWORD* ls) override { *ms = *ls = 0; }
    DWORD GetFileFormatVersion() override
    {
        ++m_asked;
        return m_version;
    }
    DWORD m_version;
    int m_asked = 0;
};

// Little-endian items in the archive's forms.
class Bytes {
public:
    Bytes& i32(qint32 v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // A text below 255 bytes: one length byte, then the UTF-8 bytes.
    Bytes& text(const char* utf8)
    {
        const QByteArray b(utf8);
        m_bytes.append(char(b.size()));
        m_bytes.append(b);
        return *this;
    }
    Bytes& date(qint32 status, double value) { return i32(status).f64(value); }
    // A result record: valid flag, Vmax, Km, intercept, slope, r2.
    Bytes& result(qint32 valid, double vmax, double km, double a, double b, double r2)
    {
        return i32(valid).f64(vmax).f64(km).f64(a).f64(b).f64(r2);
    }
    Bytes& activity(const char* name, double s, double i, double v, qint32 w)
    {
        return text(name).f64(s).f64(i).f64(v).i32(w);
    }
    Bytes& append(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    Bytes& raw(const void* p, int n)
    {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray m_bytes;
};

// Reference set A: concentrations and velocities.
inline constexpr std::array<double, 5> kSetAS = {0.5, 1, 2, 4, 8};
inline constexpr std::array<double, 5> kSetAV = {2.1, 3.2, 5.1, 6.5, 8.1};

template <class Set, size_t N>
void addRecords(Set& set, const std::array<double, N>& s, const std::array<double, N>& v,
                double inhibitor = 0)
{
    for (size_t i = 0; i < N; ++i)
        set.AddActivityData(QStringLiteral("R%1").arg(i), s[i], inhibitor, v[i], 1);
}

} // namespace EnzymeTest
