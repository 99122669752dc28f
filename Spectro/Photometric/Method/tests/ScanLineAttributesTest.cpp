// The automatic scan's line attributes under the module key, with the real graph control: the
// line of the graph's data set "Data" stored as 20 little-endian bytes beside the graph's own
// settings, and read back into the record and into another graph.
#include "Spectro/Photometric/Method/ScanLineAttributes.h"

#include "Spectro/Photometric/Method/tests/ScanTestSupport.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using namespace PhotometricScanTesting;
using Photometric::ScanLineAttributes;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

ComPtr<SpectrumGraph::ISpectrumGraph> newGraph()
{
    return ComPtr<SpectrumGraph::ISpectrumGraph>(
        static_cast<SpectrumGraph::ISpectrumGraph*>(new SpectrumGraph::CSpectrumGraph));
}

// The values of a key and of the keys below it, by their path below it.
QMap<QString, Value> valuesBelow(const Key& key, const QString& prefix = {})
{
    QMap<QString, Value> values;
    for (const QString& name : key.valueNames()) {
        Value v;
        key.queryValue(name, v);
        values.insert(prefix + name, v);
    }
    for (const QString& sub : key.subKeyNames()) {
        Key child;
        if (key.open(sub, child) == ERROR_SUCCESS)
            values.insert(valuesBelow(child, prefix + sub + QLatin1Char('\\')));
    }
    return values;
}

class ScanLineAttributesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        modules = std::make_unique<ModuleContainer>();
    }
    void TearDown() override
    {
        modules.reset();
        TempEnvTest::TearDown();
    }
    Key autoScanKey()
    {
        Key key;
        modules->moduleKey.open(QStringLiteral("Auto Scan Window"), key);
        return key;
    }
    // What the graph saves of itself, under a key of its own.
    QMap<QString, Value> settingsOf(SpectrumGraph::ISpectrumGraph* graph)
    {
        Key key;
        Key::currentUser().create(QStringLiteral("Software\\Test\\GraphSettings"), key);
        key.deleteTree();
        graph->SaveSettings(key);
        return valuesBelow(key);
    }

    std::unique_ptr<ModuleContainer> modules;
};

TEST_F(ScanLineAttributesTest, ARecordStartsAsAThinSolidBlackLineAndTravelsAsTwentyLittleEndianBytes)
{
    const ScanLineAttributes fresh;
    EXPECT_EQ(fresh.toBytes(), QByteArray::fromHex("0000000000000000010000000000000000000000"));
    ScanLineAttributes record;
    record.colour = 0x00112233;
    record.style = 2;
    record.width = 3;
    record.marker = 1;
    record.colour2 = -1;
    const QByteArray bytes = record.toBytes();
    EXPECT_EQ(bytes, QByteArray::fromHex("33221100"
                                         "02000000"
                                         "03000000"
                                         "01000000"
                                         "ffffffff"));
    ScanLineAttributes read;
    EXPECT_TRUE(read.fromBytes(bytes));
    EXPECT_EQ(read, record);
    for (const QByteArray& bad : {QByteArray(), bytes.left(19), bytes + '\0'}) {
        ScanLineAttributes kept;
        EXPECT_FALSE(kept.fromBytes(bad)) << bad.size();
        EXPECT_EQ(kept, fresh);
    }
}

TEST_F(ScanLineAttributesTest, SavingStoresTheLineOfDataAndTheGraphsSettings)
{
    ComPtr<SpectrumGraph::ISpectrumGraph> graph = newGraph();
    const double x[] = {400.0, 500.0}, y[] = {0.1, 0.2};
    ASSERT_TRUE(graph->AddData("Other", x, y, 2, 2, 0x00FF0000, 1, 0));
    ASSERT_TRUE(graph->AddData("Data", x, y, 2, 2, 0x000000FF, 0, 0));
    ASSERT_TRUE(graph->SetDataAttributes("Data", 0x0000FF00, 3, 2, 1, 0x00808080));
    graph->SetShowGrid(TRUE);
    graph->SetXDecimals(3);

    ScanLineAttributes record;
    ASSERT_TRUE(Photometric::SaveScanLineAttributes(record, graph.get()));
    EXPECT_EQ(record.colour, 0x0000FF00);
    EXPECT_EQ(record.style, 3);
    EXPECT_EQ(record.width, 2);
    EXPECT_EQ(record.marker, 1);
    EXPECT_EQ(record.colour2, 0x00808080);
    const Key key = autoScanKey();
    ASSERT_TRUE(key.isOpen());
    Value stored;
    ASSERT_EQ(key.queryValue(QStringLiteral("Scan Data Line Attributes"), stored), ERROR_SUCCESS);
    EXPECT_EQ(stored.type, ValueType::Binary);
    EXPECT_EQ(stored.data, QByteArray::fromHex("00ff0000"
                                               "03000000"
                                               "02000000"
                                               "01000000"
                                               "80808000"));
    // Beside the line, exactly what the graph saves of itself.
    QMap<QString, Value> beside = valuesBelow(key);
    beside.remove(QStringLiteral("Scan Data Line Attributes"));
    EXPECT_FALSE(beside.isEmpty());
    EXPECT_EQ(beside, settingsOf(graph.get()));

    // Read back: into a fresh record, and a fresh graph takes the saved look.
    ScanLineAttributes read;
    ComPtr<SpectrumGraph::ISpectrumGraph> other = newGraph();
    EXPECT_NE(settingsOf(other.get()), settingsOf(graph.get()));
    ASSERT_TRUE(Photometric::LoadScanLineAttributes(read, other.get()));
    EXPECT_EQ(read, record);
    EXPECT_EQ(settingsOf(other.get()), settingsOf(graph.get()));
}

TEST_F(ScanLineAttributesTest, LoadingKeepsTheRecordWithoutTheValueAndFailsWithoutTheKey)
{
    ScanLineAttributes record;
    record.colour = 0x00123456;
    const ScanLineAttributes before = record;
    EXPECT_FALSE(Photometric::LoadScanLineAttributes(record, nullptr)); // no "Auto Scan Window" yet
    EXPECT_EQ(record, before);

    Key key;
    ASSERT_EQ(modules->moduleKey.create(QStringLiteral("Auto Scan Window"), key), ERROR_SUCCESS);
    EXPECT_TRUE(Photometric::LoadScanLineAttributes(record, nullptr)); // the key without the value
    EXPECT_EQ(record, before);

    // A value of another type or size is not a line: the record stays.
    for (const Value& bad : {Value::fromDWord(5), Value::fromBinary(QByteArray(19, '\1'))}) {
        ASSERT_EQ(key.setValue(QStringLiteral("Scan Data Line Attributes"), bad), ERROR_SUCCESS);
        EXPECT_TRUE(Photometric::LoadScanLineAttributes(record, nullptr));
        EXPECT_EQ(record, before);
    }
}

TEST_F(ScanLineAttributesTest, SavingNeedsAGraphAndAModuleKey)
{
    ScanLineAttributes record;
    EXPECT_FALSE(Photometric::SaveScanLineAttributes(record, nullptr));
    EXPECT_FALSE(autoScanKey().isOpen());
    modules.reset(); // no container: no module key
    ComPtr<SpectrumGraph::ISpectrumGraph> graph = newGraph();
    EXPECT_FALSE(Photometric::SaveScanLineAttributes(record, graph.get()));
    EXPECT_FALSE(Photometric::LoadScanLineAttributes(record, graph.get()));
    EXPECT_EQ(record, ScanLineAttributes());
}

} // namespace
