// A row class and a data-set class as table controls write them, and storage helpers.
#pragma once

#include "Testing/StorageHelpers.h"
#include "Common/TevGrid/CellControls.h"
#include "Common/TevGrid/GridData.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace TevGridTest {

using namespace TevGrid;

// ClassRegistration registers TestRow under this id and TestRow::GetClassID reports it; the two
// have to agree for a row to be created again from its class id.
inline constexpr CLSID kRowClsid = makeGuid("{5A1C0E11-3B7D-4E29-9C0A-6D2F51A0B001}");
inline constexpr CLSID kSetClsid = makeGuid("{5A1C0E11-3B7D-4E29-9C0A-6D2F51A0B002}");

// Field ids as single bits, as the table controls number them.
enum Field : UINT { fName = 0x1, fValue = 0x2, fNote = 0x4, fTwice = 0x8 };

class TestRow : public CGridData {
public:
    // Raised by both constructors and lowered by the destructor, so a test can compare it before
    // and after to see whether rows were destroyed.
    static inline int live = 0;
    TestRow() { ++live; }
    TestRow(const QString& name, double value, const QString& note = {})
        : m_name(name), m_value(value), m_note(note)
    {
        ++live;
    }
    QString RowName() const override { return m_name; }
    void GetClassID(GUID& clsid) const override { clsid = kRowClsid; }
    void Serialize(CArchive& ar) override
    {
        // The base part comes first, then name, value and note in the same order for storing and
        // loading; a field added to one branch has to go at the same place in the other.
        CGridData::Serialize(ar);
        if (ar.IsStoring())
            ar << m_name << m_value << m_note;
        else
            ar >> m_name >> m_value >> m_note;
    }
    // Writes one field into one cell. Field 0 shows the name just as fName does, and an unknown id
    // leaves the cell as it was.
    void UpdateGrid(UINT field, CGXGridCore& grid, DWORD row, DWORD col, DWORD) override
    {
        switch (field) {
        case 0:
            grid.SetValueRange(CGXRange(row, col), m_name);
            break;
        case fName:
            grid.SetValueRange(CGXRange(row, col), m_name);
            break;
        case fValue:
            grid.SetValueRange(CGXRange(row, col), m_value);
            break;
        case fNote:
            grid.SetValueRange(CGXRange(row, col), m_note);
            break;
        case fTwice:
            // Computed on each call and not stored: a value of 1.5 shows as 3.
            grid.SetValueRange(CGXRange(row, col), 2 * m_value);
            break;
        default:
            break;
        }
    }
    // Takes an edited cell back into the row. Only fValue and fNote can be changed; fName and the
    // derived fTwice end in the default case and are refused.
    int OnChangedField(UINT field, const CGXStyle& style, UINT& flags) override
    {
        const CUpdateFromStyle in(style);
        switch (field) {
        case fValue:
            // Gives tests an input that is rejected; it is checked before m_value is touched.
            if (style.GetValue() == QLatin1String("refuse"))
                return FALSE;
            // Text that does not read as a number is still answered with TRUE, but fTwice is then
            // not flagged.
            if (in.get_double(m_value))
                flags |= fTwice; // a derived field shows the change too
            return TRUE;
        case fNote:
            in.get_CString(m_note);
            return TRUE;
        default:
            return FALSE;
        }
    }

    QString m_name;
    double m_value = 0;
    QString m_note;

protected:
    // Protected, so code outside the class can neither put a row on the stack nor delete it
    // through a TestRow pointer.
    ~TestRow() override { --live; }
};

class TestDataset : public CGridDataset {
public:
    HRESULT GetDatasetClassID(CLSID* clsid) override
    {
        *clsid = kSetClsid;
        return S_OK;
    }
};

// Registers both classes for creation by class id for a test's lifetime.
class ClassRegistration {
public:
    ClassRegistration()
    {
        RegisterGridClass<TestRow>(kRowClsid, &m_row);
        RegisterGridClass<TestDataset>(kSetClsid, &m_set);
    }
    // Revokes with the cookies the constructor received, so that the next test can register the
    // same ids.
    ~ClassRegistration()
    {
        CoRevokeClassObject(m_row);
        CoRevokeClassObject(m_set);
    }

private:
    DWORD m_row = 0, m_set = 0;
};

using Testing::memoryStorage;
using Testing::streamBytes;

inline void writeStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(SUCCEEDED(storage->CreateStream(
        olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put())));
    ULONG written = 0;
    stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
}

inline QStringList rowNames(const CGridDataset& set)
{
    QStringList names;
    for (const CGridData* row : set.m_rows)
        names << row->RowName();
    return names;
}

// A set of rows r1..rn (the set holds the only reference).
inline TestDataset* makeSet(int n, const QString& name = QStringLiteral("Set"))
{
    auto* set = new TestDataset;
    set->SetName(name);
    // With n = 2 the rows are r1 (1.5, "note 1") and r2 (3.0, "note 2"); with n = 0 the set is
    // named but empty.
    for (int i = 1; i <= n; ++i)
        set->AddData(new TestRow(QStringLiteral("r%1").arg(i), i * 1.5, QStringLiteral("note %1").arg(i)));
    return set;
}

} // namespace TevGridTest
