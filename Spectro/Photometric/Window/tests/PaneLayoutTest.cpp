// The photometric window's pane layout: in the registry and in a document file's streams.
#include "Spectro/Photometric/Window/PaneLayout.h"

#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Photometric::CPaneLayout;
using Platform::Registry::Key;

// A layout unlike the defaults in every value.
CPaneLayout changed()
{
    CPaneLayout layout;
    // The flags go standard table, curve, sample table, sample graph. The defaults are 1, 0, 1, 0,
    // so this is their exact inverse and a flag that is not carried over shows up.
    layout.shown = {0, 1, 0, 1};
    layout.activeTable = 2;
    layout.unknownShowing = 2;
    layout.sampleTablePrevious = 1;
    layout.sampleGraphPrevious = 1;
    layout.sepTablePrevious = 1;
    layout.shares = {0.4567, 0.25, 0.75};
    return layout;
}

// The values stand in the order in which the "Pane Visibility" stream holds them after its four
// flags. A new layout has 0, 1, 0, 0, 0.
void expectState(const CPaneLayout& layout, const std::array<DWORD, 5>& values)
{
    EXPECT_EQ((std::array<DWORD, 5>{layout.activeTable, layout.unknownShowing, layout.sampleTablePrevious,
                                    layout.sampleGraphPrevious, layout.sepTablePrevious}),
              values);
}

class PaneLayoutTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can rely on an open
        // key.
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Pane Layout"), layoutKey),
                  ERROR_SUCCESS);
    }
    Key layoutKey;
};

TEST_F(PaneLayoutTest, TheRegistryKeepsTheShownPanesAndThePaneStateOfADocument)
{
    const CPaneLayout defaults;
    const struct {
        bool withDocument;
        // With a document the five state values are stored and come back; without one only the
        // shown flags are, so the state loads as the defaults.
        std::array<DWORD, 5> state;
    } cases[] = {{true, {2, 2, 1, 1, 1}}, {false, {0, 1, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withDocument);
        // Both passes share one key. State values left by the first could otherwise be loaded in
        // the second, which expects defaults.
        layoutKey.deleteTree();
        changed().SaveVisibility(layoutKey, c.withDocument);
        CPaneLayout loaded;
        loaded.LoadVisibility(&layoutKey);
        EXPECT_EQ(loaded.shown, changed().shown);
        expectState(loaded, c.state);
    }

    // Nothing stored, no key, or a value of another type: the defaults.
    for (const Key* key : {static_cast<const Key*>(nullptr), static_cast<const Key*>(&layoutKey)}) {
        layoutKey.deleteTree();
        CPaneLayout loaded;
        loaded.LoadVisibility(key);
        EXPECT_EQ(loaded.shown, defaults.shown);
        expectState(loaded, {0, 1, 0, 0, 0});
    }
    Key visibility;
    ASSERT_EQ(layoutKey.create(QStringLiteral("Pane Visibility"), visibility), ERROR_SUCCESS);
    // The fallback works value by value. The string "1" is not read as a number, so the curve
    // keeps its default 0, while the DWORD beside it turns the sample graph from 0 to 1.
    visibility.setString(QStringLiteral("ShowCalCrv"), QStringLiteral("1"));
    visibility.setDWord(QStringLiteral("ShowUnkGrf"), 1);
    CPaneLayout loaded;
    loaded.LoadVisibility(&layoutKey);
    EXPECT_EQ(loaded.shown, (std::array<DWORD, 4>{1, 0, 1, 1}));
}

TEST_F(PaneLayoutTest, AFileKeepsTheLayoutInTwoStreams)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_TRUE(storage);
    ASSERT_EQ(changed().SaveToStorage(storage.get(), true), S_OK);
    // Nine little-endian DWORDs, 36 bytes: the four shown flags, then the five state values.
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Pane Visibility")),
              Testing::hexBytes("00000000 01000000 00000000 01000000 "
                                "02000000 02000000 01000000 01000000 01000000"));
    // Thousandths, truncated: 0.4567 is 456.
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Pane Dimensions")),
              Testing::hexBytes("c8010000 fa000000 ee020000"));
    CPaneLayout loaded;
    loaded.LoadFromStorage(storage.get());
    EXPECT_EQ(loaded.shown, changed().shown);
    expectState(loaded, {2, 2, 1, 1, 1});
    // The bytes c8010000 are 0x1c8 = 456, so 0.4567 comes back as 0.456. The comparison is exact:
    // the loader has to yield the very double nearest to each decimal.
    EXPECT_EQ(loaded.shares, (std::array<double, 3>{0.456, 0.25, 0.75}));

    // Saved without a document: four flags; the pane state keeps its defaults when loaded.
    ASSERT_EQ(changed().SaveToStorage(storage.get(), false), S_OK);
    // The same storage still held the 36-byte stream, so the save has to replace it. Overwriting
    // only the first 16 bytes would leave the old state behind.
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Pane Visibility")).size(), 16);
    CPaneLayout fromFlags;
    fromFlags.LoadFromStorage(storage.get());
    EXPECT_EQ(fromFlags.shown, changed().shown);
    expectState(fromFlags, {0, 1, 0, 0, 0});
}

TEST_F(PaneLayoutTest, MissingOrMalformedProportionsAreAHalf)
{
    // Each share is judged alone: 0x12c = 300 gives 0.3 and the two absent values a half. 0x3e9 =
    // 1001 is above 1000 and gives a half, yet the 0x64 = 100 after it still gives 0.1, and 0 is a
    // valid share.
    const struct {
        const char* dimensions; // null: no stream
        std::array<double, 3> shares;
    } cases[] = {
        {nullptr, {0.5, 0.5, 0.5}},
        {"2c010000", {0.3, 0.5, 0.5}},                   // one value only
        {"e9030000 64000000 00000000", {0.5, 0.1, 0.0}}, // 1001 is no share
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimensions ? c.dimensions : "none");
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_TRUE(storage);
        if (c.dimensions) {
            ASSERT_EQ(WriteWholeStream(storage.get(), QStringLiteral("Pane Dimensions"),
                                       Testing::hexBytes(c.dimensions)),
                      S_OK);
        }
        // Starting from shares other than a half proves that loading sets the halves itself.
        CPaneLayout loaded = changed();
        loaded.LoadFromStorage(storage.get());
        EXPECT_EQ(loaded.shares, c.shares);
        EXPECT_EQ(loaded.shown, changed().shown); // no "Pane Visibility": left as it was
    }
    CPaneLayout untouched = changed();
    // No storage at all differs from a storage without the stream: the shares stay as they were
    // instead of becoming halves. Saving to null likewise reports S_OK, not an error.
    untouched.LoadFromStorage(nullptr);
    EXPECT_EQ(untouched.shares, changed().shares);
    EXPECT_EQ(changed().SaveToStorage(nullptr, true), S_OK);
}

} // namespace
