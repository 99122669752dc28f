// The peak finder's data-set object: results and keys, its stream saved and loaded through
// IPersistStorage with the control's side recorded, rewrites in place, refusals, and an object
// whose data set went.
#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DataSetObjTesting {

using namespace PeakFinder;

// Records what the object asks of its control.
struct RecordingOwner : DataSetOwner {
    MarkSettings marks{9, 0, 9, 8};
    std::array<LONG, 5> widths{-1, 60, -1, -1, 200};
    // Filled only through SetUndoBaselines, so a test can see which settings a load handed over.
    DetectionSettings baselines;
    // Counters rather than flags, so a test can tell one call from two.
    int removals = 0, shows = 0;
    // Set to false, it makes ShowDataSet report failure, as if the table could not be filled.
    bool showSucceeds = true;
    MarkSettings GetMarkSettings() const override { return marks; }
    void SetMarkSettings(const MarkSettings& m) override { marks = m; }
    std::array<LONG, 5> GetColumnWidths() const override { return widths; }
    void SetColumnWidths(const std::array<LONG, 5>& w) override { widths = w; }
    void SetUndoBaselines(const DetectionSettings& s) override { baselines = s; }
    void RemoveMarks(CDataSetObj&) override { ++removals; }
    BOOL ShowDataSet(CDataSetObj&) override
    {
        ++shows;
        return showSucceeds;
    }
    QString MarkKey(bool peak, double x) const override
    {
        // One decimal is kept, so a peak at 450 has the key "P450.0".
        return (peak ? QStringLiteral("P") : QStringLiteral("V")) + QString::number(x, 'f', 1);
    }
};

// Two bands and the valley between them.
struct Spectrum {
    std::vector<double> x, y;
    // There are 401 points from 400 to 600 in steps of 0.5: the first band tops out at index 100
    // with y = 1, and the second, at 540, at index 280 with y = 0.6. The bands are far enough
    // apart not to shift each other's top.
    explicit Spectrum(double secondBand = 540.0) : x(401), y(401)
    {
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = 400.0 + 0.5 * double(i);
            y[i] = std::exp(-std::pow((x[i] - 450.0) / 8.0, 2)) +
                   0.6 * std::exp(-std::pow((x[i] - secondBand) / 10.0, 2));
        }
    }
};

// The spectrum comes by reference because the set is given pointers into it, so it has to live as
// long as the set uses the points.
ComPtr<CDataSetObj> computed(RecordingOwner& owner, Spectrum& s)
{
    ComPtr<CDataSetObj> set(new CDataSetObj(owner, DetectionSettings{}));
    set->SetPoints(s.x.data(), s.y.data(), LONG(s.x.size()));
    set->Compute();
    set->detection().ResetDescriptions();
    return set;
}

TEST(PeakFinderDataSet, ComputeFindsTheResultsAndKeysThem)
{
    RecordingOwner owner;
    Spectrum s;
    const ComPtr<CDataSetObj> set = computed(owner, s);
    EXPECT_EQ(set->peakKeys(), (std::vector<QString>{QStringLiteral("P450.0"), QStringLiteral("P540.0")}));
    ASSERT_EQ(set->valleyKeys().size(), 1u);
    // Only the valley's number and prefix are checked; its exact position between the bands is
    // left open.
    EXPECT_TRUE(set->valleyKeys()[0].startsWith(u'V'));
    // For IsDirty, S_OK means there are unsaved changes and S_FALSE means there are none. A newly
    // computed set has not been saved yet.
    EXPECT_EQ(set->IsDirty(), S_OK);
    CLSID clsid{};
    ASSERT_EQ(set->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_PeakFinderCtrl);
}

TEST(PeakFinderDataSet, ALoadShowsTheStoredResultsWithoutSearching)
{
    RecordingOwner saving;
    Spectrum s;
    const ComPtr<CDataSetObj> original = computed(saving, s);
    // Index 1 is the second peak, the band at 540.
    original->detection().descriptions[1] = "second band";
    original->listValleys = false;
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(original->Save(storage.get(), FALSE), S_OK);
    EXPECT_EQ(original->IsDirty(), S_FALSE);

    // Another control with other settings and other points: the stored results come back as
    // they were, not a new search of these points.
    RecordingOwner loading;
    // Emptied so that the values found after the load can only have come from the stream.
    loading.marks = {};
    loading.widths = {};
    // The second band is moved to 600, so a search of these points could not give the stored peak
    // at 540.
    Spectrum other(600.0);
    DetectionSettings settings;
    // The load has to replace this threshold too: the object must end up with the settings that
    // were saved.
    settings.threshold = 0.5;
    const ComPtr<CDataSetObj> loaded(new CDataSetObj(loading, settings));
    loaded->SetPoints(other.x.data(), other.y.data(), LONG(other.x.size()));
    ASSERT_EQ(loaded->Load(storage.get()), S_OK);
    EXPECT_EQ(loaded->detection().detector().PeakX(), original->detection().detector().PeakX());
    EXPECT_EQ(loaded->detection().detector().ValleyY(), original->detection().detector().ValleyY());
    EXPECT_EQ(loaded->detection().descriptions, original->detection().descriptions);
    EXPECT_EQ(loaded->peakKeys(), original->peakKeys());
    EXPECT_EQ(loaded->detection().settings, DetectionSettings{});
    EXPECT_FALSE(loaded->listValleys);
    EXPECT_EQ(loading.marks, saving.marks);
    EXPECT_EQ(loading.widths, saving.widths);
    EXPECT_EQ(loading.baselines, DetectionSettings{});
    EXPECT_EQ(loading.shows, 1);
    EXPECT_EQ(loading.removals, 0); // nothing was marked before
    EXPECT_EQ(loaded->IsDirty(), S_FALSE);

    // Loading again over results takes their marks off first.
    ASSERT_EQ(loaded->HandsOffStorage(), S_OK);
    ASSERT_EQ(loaded->Load(storage.get()), S_OK);
    EXPECT_EQ(loading.removals, 1);
    EXPECT_EQ(loading.shows, 2);
}

TEST(PeakFinderDataSet, ARewriteInPlaceEndsWhereItsBytesEnd)
{
    RecordingOwner owner;
    Spectrum s;
    const ComPtr<CDataSetObj> set = computed(owner, s);
    // Makes the first version of the stream much longer than the second. If the rewrite did not
    // cut the stream, the tail of the long text would remain after the new end.
    set->detection().descriptions[0] = std::string(500, 'd');
    const ComPtr<IStorage> storage = Testing::memoryStorage();

    EXPECT_EQ(set->Save(nullptr, TRUE), E_UNEXPECTED); // no stream held yet
    EXPECT_EQ(set->Save(nullptr, FALSE), E_POINTER);
    ASSERT_EQ(set->Save(storage.get(), FALSE), S_OK);
    // Hands the object the storage that it then rewrites in place; the save before it left no
    // stream held.
    ASSERT_EQ(set->SaveCompleted(storage.get()), S_OK);

    set->detection().descriptions[0] = "short";
    // With TRUE the storage argument may be null, because the object writes to the stream it
    // holds.
    ASSERT_EQ(set->Save(nullptr, TRUE), S_OK);
    // The held stream is released first, so that its bytes can be read for the comparison.
    ASSERT_EQ(set->HandsOffStorage(), S_OK);
    const ComPtr<IStorage> fresh = Testing::memoryStorage();
    ASSERT_EQ(set->Save(fresh.get(), FALSE), S_OK);
    const QString stream = QString::fromLatin1(kPeakFinderStreamName);
    EXPECT_EQ(Testing::streamBytes(storage.get(), stream), Testing::streamBytes(fresh.get(), stream));
}

TEST(PeakFinderDataSet, RefusedLoadsKeepWhatTheObjectHad)
{
    RecordingOwner owner;
    Spectrum s;
    const ComPtr<CDataSetObj> set = computed(owner, s);
    // A copy, not a reference, so it still shows the old peaks if a refused load were to change
    // them.
    const std::vector<double> peaks = set->detection().detector().PeakX();

    const ComPtr<IStorage> empty = Testing::memoryStorage();
    EXPECT_EQ(set->Load(empty.get()), STG_E_READFAULT); // no stream
    EXPECT_EQ(set->Load(nullptr), E_POINTER);

    const ComPtr<IStorage> damaged = Testing::memoryStorage();
    // The stream exists here but its content cannot be read as a data set; the answer is the same
    // as for a missing stream.
    ASSERT_EQ(
        WriteWholeStream(damaged.get(), QString::fromLatin1(kPeakFinderStreamName), QByteArray(50, '\x7f')),
        S_OK);
    EXPECT_EQ(set->Load(damaged.get()), STG_E_READFAULT);
    EXPECT_EQ(set->detection().detector().PeakX(), peaks);

    const ComPtr<IStorage> good = Testing::memoryStorage();
    ASSERT_EQ(set->Save(good.get(), FALSE), S_OK);
    owner.showSucceeds = false; // the table cannot be filled
    // The stream itself is good this time, so the failure comes from the owner alone, and it is
    // reported as a read fault.
    EXPECT_EQ(set->Load(good.get()), STG_E_READFAULT);

    // A loaded stream is held for reading: rewriting it in place is a write fault, not a success.
    owner.showSucceeds = true;
    ASSERT_EQ(set->Load(good.get()), S_OK);
    EXPECT_EQ(set->Save(nullptr, TRUE), STG_E_WRITEFAULT);
    // SaveCompleted holds the stream for writing; one with a storage lacking the stream keeps it.
    ASSERT_EQ(set->HandsOffStorage(), S_OK);
    ASSERT_EQ(set->SaveCompleted(good.get()), S_OK);
    EXPECT_TRUE(FAILED(set->SaveCompleted(empty.get())));
    // Succeeds only because the refused SaveCompleted before it did not drop the stream already
    // held.
    EXPECT_EQ(set->Save(nullptr, TRUE), S_OK);
}

TEST(PeakFinderDataSet, AHostsReferenceOutlivesTheControlsAndIsDetached)
{
    // Held by pointer so that the test can destroy the owner while the host's reference is still
    // alive.
    auto owner = std::make_unique<RecordingOwner>();
    Spectrum s;
    ComPtr<CDataSetObj> held = computed(*owner, s);
    ComPtr<IPersistStorage> host;
    ASSERT_EQ(held->QueryInterface(IPersistStorage::iid, host.putVoid()), S_OK);
    // The control gives the data set up and goes.
    held->Detach();
    held = nullptr;
    owner.reset();
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    EXPECT_EQ(host->Save(storage.get(), FALSE), E_UNEXPECTED);
    EXPECT_EQ(host->Load(storage.get()), E_UNEXPECTED);
    EXPECT_EQ(host->IsDirty(), E_UNEXPECTED);
    EXPECT_EQ(host->InitNew(storage.get()), E_UNEXPECTED);
    EXPECT_EQ(host->SaveCompleted(storage.get()), E_UNEXPECTED);
    EXPECT_EQ(host->HandsOffStorage(), E_UNEXPECTED);
    CLSID clsid{};
    // The class id does not depend on a control, so this call still succeeds after Detach.
    EXPECT_EQ(host->GetClassID(&clsid), S_OK);
}

} // namespace DataSetObjTesting
