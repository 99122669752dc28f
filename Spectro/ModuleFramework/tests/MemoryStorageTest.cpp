// A memory storage as a copy of any sub-storage, and the history handed to the history control.
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// Checks that a memory storage takes a full copy of a sub-storage, with its class id, streams and
// nested storages, and can write it out again, and that history events reach a control only when
// there are both events and a control. The copy test builds a small tree, loads it into a holder,
// changes the source, then writes the holder and an assigned second one to fresh storages. The
// history test uses a stub that keeps each array it receives.
constexpr CLSID kResultClsid = makeGuid("{2C4B8E10-7D3A-4F59-A1B2-0E6F9C3D5A71}");

// Creates or opens a sub-storage by name. The result code is dropped, so a failure shows only as a
// null pointer, which the caller must check where it matters.
ComPtr<IStorage> child(IStorage* parent, const char* name, bool create)
{
    ComPtr<IStorage> out;
    const QString n = QString::fromLatin1(name);
    if (create)
        parent->CreateStorage(olestr(n), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              out.put());
    else
        parent->OpenStorage(olestr(n), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, out.put());
    return out;
}

class HistoryControl : public Platform::Com::ComObject<ITEVHistoryControl> {
public:
    BOOL Clear() override { return TRUE; }
    // Each call adds one entry, so the tests can check how often the control was called as well as
    // what it got.
    void SetHistoryEvents(const CHistoryEventArray& events) override { received.append(events); }
    void IgnoreDrawCode(BOOL) override {}
    QList<CHistoryEventArray> received;
};

} // namespace

TEST(MemoryStorageCopy, HoldsAWholeSubStorageAndCopiesItBackUnchanged)
{
    ComPtr<IStorage> file = Testing::memoryStorage();
    ComPtr<IStorage> results = child(file.get(), "Results", true);
    ASSERT_EQ(WriteClassStg(results.get(), kResultClsid), S_OK);
    ASSERT_EQ(WriteWholeStream(results.get(), QStringLiteral("Contents"), QByteArray("\x01\x02\x03", 3)),
              S_OK);
    ComPtr<IStorage> inner = child(results.get(), "Peaks", true);
    ASSERT_EQ(WriteWholeStream(inner.get(), QStringLiteral("Table"), QByteArray(5000, 'p')), S_OK);
    // The nested storage was opened for exclusive use, so it is released before CopyFrom has to
    // read it.
    inner.reset();

    CMemoryStorage holder;
    EXPECT_FALSE(holder.CopyTo(file.get())); // empty
    ASSERT_TRUE(holder.CopyFrom(results.get()));
    results->DestroyElement(olestr(QStringLiteral("Peaks"))); // the holder keeps its own copy

    CMemoryStorage assigned;
    assigned = holder;
    // Each source writes to a target of its own, so content left by the first pass cannot make the
    // second one succeed.
    for (CMemoryStorage* source : {&holder, &assigned}) {
        ComPtr<IStorage> target = Testing::memoryStorage();
        ComPtr<IStorage> copy = child(target.get(), "Copy", true);
        ASSERT_TRUE(source->CopyTo(copy.get()));
        CLSID clsid{};
        // The class id belongs to the storage and not to a stream a caller wrote, so it is checked
        // apart from the stream contents.
        ASSERT_EQ(ReadClassStg(copy.get(), &clsid), S_OK);
        EXPECT_EQ(clsid, kResultClsid);
        EXPECT_EQ(Testing::streamBytes(copy.get(), QStringLiteral("Contents")),
                  QByteArray("\x01\x02\x03", 3));
        ComPtr<IStorage> peaks = child(copy.get(), "Peaks", false);
        ASSERT_TRUE(peaks);
        EXPECT_EQ(Testing::streamBytes(peaks.get(), QStringLiteral("Table")), QByteArray(5000, 'p'));
    }

    // A failed copy leaves the holder empty rather than holding the earlier state.
    EXPECT_FALSE(holder.CopyFrom(nullptr));
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_FALSE(holder.CopyTo(file.get()));
}

TEST(HistoryToControl, SendsCopiesOnlyWhenThereAreEventsAndAControl)
{
    auto control = Platform::Com::makeObject<HistoryControl>();
    const CHistoryEventArray events{
        CHistoryEvent(1, 45000.25, HistorySourceDocument, QStringLiteral("Ann"), QStringLiteral("Measured")),
        CHistoryEvent(2, 45000.5, HistorySourceDocument, QStringLiteral("Ann"), QStringLiteral("Renamed"))};
    EXPECT_FALSE(HistoryEventsToSafeArray({}, control.get()));
    EXPECT_FALSE(HistoryEventsToSafeArray(events, nullptr));
    // Both refused calls must have left the control untouched; a FALSE answer alone would not show
    // that.
    EXPECT_TRUE(control->received.isEmpty());
    EXPECT_TRUE(HistoryEventsToSafeArray(events, control.get()));
    ASSERT_EQ(control->received.size(), 1);
    EXPECT_EQ(control->received[0], events);
}
