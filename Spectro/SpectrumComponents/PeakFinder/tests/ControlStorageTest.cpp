// The peak finder's tree in a host storage: names and header bytes, a round trip into a new
// control's objects, the parts that may be missing, and failures that must not pass as success.
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include "Testing/StorageHelpers.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace ControlStorageTesting {

using namespace PeakFinder;

// Keeps the settings it is given, unlike a constant stub, and owns the data sets by name. The same
// type serves as the control that saves and as the one that loads.
struct Owner : DataSetOwner {
    MarkSettings marks{9, 9, 9, 8};
    std::array<LONG, 5> widths{-1, -1, -1, -1, -1};
    MarkSettings GetMarkSettings() const override { return marks; }
    void SetMarkSettings(const MarkSettings& m) override { marks = m; }
    std::array<LONG, 5> GetColumnWidths() const override { return widths; }
    void SetColumnWidths(const std::array<LONG, 5>& w) override { widths = w; }
    void SetUndoBaselines(const DetectionSettings&) override {}
    void RemoveMarks(CDataSetObj&) override {}
    BOOL ShowDataSet(CDataSetObj&) override { return TRUE; }
    QString MarkKey(bool peak, double x) const override { return QString::number(peak) + QString::number(x); }

    // The control's hash of data sets; a name is made on demand unless refused.
    std::map<QString, ComPtr<CDataSetObj>> sets;
    bool refuseNew = false;
    CDataSetObj* obtain(const QString& name)
    {
        // Known names are answered before refuseNew is looked at, so refusal affects only names
        // not yet in the map. The returned pointer is borrowed; the map holds the reference.
        auto it = sets.find(name);
        if (it != sets.end())
            return it->second.get();
        if (refuseNew)
            return nullptr;
        ComPtr<CDataSetObj> set(new CDataSetObj(*this, DetectionSettings{}));
        set->name = name;
        return (sets[name] = set).get();
    }
};

// One Gaussian band on 201 points from 400 to 600 in steps of 1. With centre 450 the top is y = 1
// at index 50, and six units away y has dropped to 1/e, about 0.37.
struct Data {
    std::vector<double> x, y;
    explicit Data(double centre) : x(201), y(201)
    {
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = 400.0 + double(i);
            y[i] = std::exp(-std::pow((x[i] - centre) / 6.0, 2));
        }
    }
};

// Takes the data by reference because SetPoints gets pointers into its vectors, so the caller must
// keep it alive as long as the set uses them. The search runs before the descriptions are reset,
// so the reset works on the new results.
CDataSetObj* add(Owner& owner, const QString& name, Data& data, LONG mode)
{
    CDataSetObj* set = owner.obtain(name);
    set->SetPoints(data.x.data(), data.y.data(), LONG(data.x.size()));
    set->photometricMode = mode;
    set->Compute();
    set->detection().ResetDescriptions();
    return set;
}

// Builds an equal value on each call, so a test can compare what was loaded with what SetUp saved.
ControlTree tree()
{
    ControlTree t;
    t.font = {QStringLiteral("DejaVu Sans"), 10, 700, true};
    t.header = {3, 2, {40, 40, 100, -1, 120}};
    t.activeName = QStringLiteral("b.spc?Raw|Scan 2");
    return t;
}

// Sorted, so the comparisons do not depend on the order in which the storage enumerates its
// elements. A storage that cannot be enumerated gives an empty list, which fails the comparison.
QStringList elements(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> it;
    if (FAILED(storage->EnumElements(0, nullptr, 0, it.put())))
        return names;
    STATSTG st{};
    while (it->Next(1, &st, nullptr) == S_OK) {
        names << fromOleStr(st.pwcsName);
        // The enumerator allocates each name for the caller, so it is freed once copied.
        FreeStatName(st);
    }
    names.sort();
    return names;
}

// Gives a null pointer if the element cannot be opened. Substorages have to be opened for
// exclusive sharing.
ComPtr<IStorage> child(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> sub;
    parent->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put());
    return sub;
}

class ControlStorageTest : public testing::Test {
protected:
    // Declared before the owner and so destroyed after it: the points outlive the data sets that
    // were given pointers to them.
    Data a{450.0}, b{520.0};
    Owner saving;
    std::vector<CDataSetObj*> sets;
    ComPtr<IStorage> root = Testing::memoryStorage();

    void SetUp() override
    {
        sets = {add(saving, QStringLiteral("a.spc?Raw|Scan 1"), a, 2),
                add(saving, QStringLiteral("b.spc?Raw|Scan 2"), b, 1)};
        // Changed after the descriptions were reset, so the round trip has to bring back a text
        // that a new search would not produce.
        sets[1]->detection().descriptions[0] = "band";
        ASSERT_EQ(SaveControlTree(root.get(), tree(), sets), S_OK);
    }
};

TEST_F(ControlStorageTest, TheTreeHasItsElementsAndHeaderBytes)
{
    EXPECT_EQ(elements(root.get()), (QStringList{"Active Dataset.1", "ControlSettings.1", "Data.1"}));
    const ComPtr<IStorage> data = child(root.get(), QStringLiteral("Data.1"));
    ASSERT_TRUE(data);
    EXPECT_EQ(elements(data.get()), (QStringList{"DataHeader.1", "DataSet1.1", "DataSet2.1"}));
    const ComPtr<IStorage> first = child(data.get(), QStringLiteral("DataSet1.1"));
    EXPECT_EQ(elements(first.get()),
              (QStringList{"Data Header.1", "DataSetName.1", "PeakFinderPAV", "X Data.1", "Y Data.1"}));
    // Thirty bytes without padding: a 16-bit value at offset 0, then seven 32-bit values from
    // offset 2, the last at 26. The column width -1 is stored as it is, not replaced by a default
    // width.
    QByteArray header(2 + 4 * 7, '\0');
    qToLittleEndian<qint16>(3, header.data());
    const qint32 rest[] = {2, 2, 40, 40, 100, -1, 120};
    for (int i = 0; i < 7; ++i)
        qToLittleEndian<qint32>(rest[i], header.data() + 2 + 4 * i);
    EXPECT_EQ(Testing::streamBytes(data.get(), QStringLiteral("DataHeader.1")), header);
    // The name follows one length byte, 0x10 for its 16 characters. The literal is split because
    // the "a" would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(Testing::streamBytes(first.get(), QStringLiteral("DataSetName.1")),
              QByteArray("\x10"
                         "a.spc?Raw|Scan 1"));
}

TEST_F(ControlStorageTest, ANewControlGetsTheDataSetsTheirPointsAndTheirResults)
{
    // Starts with no data sets, so what it holds after the load was made through the callback.
    Owner loading;
    ControlTree read;
    ASSERT_EQ(LoadControlTree(root.get(), read, [&](const QString& n) { return loading.obtain(n); }), S_OK);
    EXPECT_EQ(read.font, tree().font);
    EXPECT_TRUE(read.fontRead);
    EXPECT_EQ(read.header, tree().header);
    EXPECT_EQ(read.activeName, tree().activeName);
    ASSERT_EQ(loading.sets.size(), 2u);
    for (CDataSetObj* original : sets) {
        CDataSetObj* copy = loading.sets.at(original->name).get();
        EXPECT_TRUE(copy->ownsData()); // freed by the control (the leak checker sees otherwise)
        ASSERT_EQ(copy->points().count(), original->points().count());
        // The x values are compared exactly, not within a tolerance: storing must not round them.
        EXPECT_TRUE(std::equal(copy->points().x(), copy->points().x() + copy->points().count(),
                               original->points().x()));
        EXPECT_EQ(copy->photometricMode, original->photometricMode);
        EXPECT_EQ(copy->detection().detector().PeakX(), original->detection().detector().PeakX());
        EXPECT_EQ(copy->detection().descriptions, original->detection().descriptions);
    }
}

TEST_F(ControlStorageTest, OnlyTheFontAndTheActiveNameMayBeMissingOrForeign)
{
    ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Active Dataset.1"))), S_OK);
    {
        // The inner scope releases this exclusively opened storage before the load opens it again.
        ComPtr<IStorage> settings;
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("ControlSettings.1")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, settings.put()),
                  S_OK);
        // The length is given because the zero bytes would otherwise end the string early: four
        // bytes and "older" make nine.
        ASSERT_EQ(
            WriteWholeStream(settings.get(), QStringLiteral("Grid.1"), QByteArray("\x07\0\0\0older", 9)),
            S_OK);
    }
    Owner loading;
    ControlTree read;
    // A value set beforehand shows that a missing stream leaves the name alone rather than
    // clearing it.
    read.activeName = QStringLiteral("kept");
    ASSERT_EQ(LoadControlTree(root.get(), read, [&](const QString& n) { return loading.obtain(n); }), S_OK);
    EXPECT_FALSE(read.fontRead);
    EXPECT_EQ(read.font, TableFont{});
    EXPECT_EQ(read.activeName, QStringLiteral("kept"));
    EXPECT_EQ(loading.sets.size(), 2u);
}

TEST_F(ControlStorageTest, ADataSetThatCannotBeReadOrTakenFailsTheLoad)
{
    // Each case changes one thing: either the data storage, through damage, or the owner's
    // willingness to take a new name. The name is printed if a load passes that should fail.
    struct Case {
        const char* name;
        std::function<void(IStorage*)> damage;
        bool refuseNew;
    };
    const Case cases[] = {
        {"NameNotTaken", [](IStorage*) {}, true},
        {"MissingDataSet", [](IStorage* data) { data->DestroyElement(olestr(QStringLiteral("DataSet2.1"))); },
         false},
        {"NegativeCount",
         [](IStorage* data) {
             QByteArray h = Testing::streamBytes(data, QStringLiteral("DataHeader.1"));
             // Overwrites the first 32-bit value, which lies behind the 16-bit one at the start of
             // the header.
             qToLittleEndian<qint32>(-1, h.data() + 2);
             WriteWholeStream(data, QStringLiteral("DataHeader.1"), h);
         },
         false},
        {"ShortPoints",
         [](IStorage* data) {
             ComPtr<IStorage> sub;
             data->OpenStorage(olestr(QStringLiteral("DataSet1.1")), nullptr,
                               STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put());
             // Sixteen bytes have room for only two doubles, while the data set has 201 points.
             WriteWholeStream(sub.get(), QStringLiteral("Y Data.1"), QByteArray(16, '\0'));
         },
         false},
    };
    for (const Case& c : cases) {
        // Every case damages its own copy of the tree, so one case's damage cannot make the next
        // one fail.
        const ComPtr<IStorage> copy = Testing::memoryStorage();
        ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, copy.get()), S_OK);
        {
            // Released at the end of this scope, so that the load can open the same storage
            // exclusively.
            ComPtr<IStorage> data;
            ASSERT_EQ(copy->OpenStorage(olestr(QStringLiteral("Data.1")), nullptr,
                                        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, data.put()),
                      S_OK);
            c.damage(data.get());
        }
        Owner loading;
        loading.refuseNew = c.refuseNew;
        ControlTree read;
        EXPECT_TRUE(FAILED(LoadControlTree(copy.get(), read, [&](const QString& n) {
            return loading.obtain(n);
        }))) << c.name;
    }
}

TEST_F(ControlStorageTest, ADataSetThatCannotBeWrittenFailsTheSave)
{
    sets[1]->Detach(); // its save answers E_UNEXPECTED
    // The first data set is still intact, so the error comes from the second one, and it has to
    // reach the caller unchanged.
    const ComPtr<IStorage> other = Testing::memoryStorage();
    EXPECT_EQ(SaveControlTree(other.get(), tree(), sets), E_UNEXPECTED);
}

} // namespace ControlStorageTesting
