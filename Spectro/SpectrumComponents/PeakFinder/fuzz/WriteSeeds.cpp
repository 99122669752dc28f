// Writes the fuzz seeds: a data set's "PeakFinderPAV" stream and a compound file with the
// control's tree of two data sets. Run by hand when a format changes: peakfinder_fuzz_seeds <folder>
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using namespace PeakFinder;

// Gives fixed, partly non-default settings, so that the seeds carry more than default values.
struct Owner : DataSetOwner {
    MarkSettings GetMarkSettings() const override { return {1, 1, 9, 8}; }
    void SetMarkSettings(const MarkSettings&) override {}
    std::array<LONG, 5> GetColumnWidths() const override { return {40, 40, 100, -1, 120}; }
    void SetColumnWidths(const std::array<LONG, 5>&) override {}
    void SetUndoBaselines(const DetectionSettings&) override {}
    void RemoveMarks(CDataSetObj&) override {}
    BOOL ShowDataSet(CDataSetObj&) override { return TRUE; }
    QString MarkKey(bool peak, double x) const override
    {
        // Keys have one decimal: a peak at 450 gives "峰450.0".
        return (peak ? QStringLiteral("峰") : QStringLiteral("谷")) + QString::number(x, 'f', 1);
    }
};

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure, just like a file that does not open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    StoredDataSet one;
    // This set is filled by hand, without a search: two peaks and one valley, with three
    // descriptions to match. One description is outside ASCII and one contains quotation marks, so
    // the seed covers both kinds of text.
    one.marks = {9, 1, 9, 8};
    one.columnWidths = {40, 40, 100, 75, 100};
    one.peakX = {450.0, 550.0};
    one.peakY = {0.9, 0.9};
    one.valleyX = {500.0};
    one.valleyY = {0.1};
    one.descriptions = {"Band A", "第二", "say \"hi\""};
    ComPtr<IStream> stream;
    QByteArray streamBytes;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        FAILED(WriteStoredDataSet(stream.get(), one)))
        return 1;
    if (FAILED(GetHGlobalFromStream(stream.get(), &streamBytes)))
        return 1;

    Owner owner;
    // Declared outside the loop because SetPoints is handed pointers into these vectors, and the
    // sets are still in use when the tree is saved.
    std::vector<double> x[2], y[2];
    std::vector<CDataSetObj*> sets;
    std::vector<ComPtr<CDataSetObj>> held;
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i <= 60; ++i) {
            // x runs from 400 to 700 in steps of 5 and y swings between 0.1 and 0.9. The first
            // curve repeats every 20 points, with maxima at 400, 500, 600 and 700; the second
            // every 30 points, with maxima at 400, 550 and 700.
            x[s].push_back(400.0 + 5 * i);
            y[s].push_back(0.5 + 0.4 * std::cos(2 * M_PI * i / (20.0 + 10 * s)));
        }
        // The ComPtr in held owns the object; sets carries plain pointers for SaveControlTree and
        // must not outlive it.
        held.emplace_back(new CDataSetObj(owner, DetectionSettings{}));
        CDataSetObj* set = held.back().get();
        set->name = s ? QStringLiteral("b.spc?Raw|Scan 2") : QStringLiteral("a.spc?Raw|Scan 1");
        set->order = s + 1;
        set->SetPoints(x[s].data(), y[s].data(), LONG(x[s].size()));
        set->photometricMode = 2 - s;
        set->Compute();
        set->detection().ResetDescriptions();
        sets.push_back(set);
    }
    ControlTree tree;
    tree.font = {QStringLiteral("DejaVu Sans"), 10, 700, true};
    tree.header = {3, 2, {40, 40, 100, -1, 120}};
    // Matches the name given to the second data set above, so the stored active name refers to a
    // set that is in the tree.
    tree.activeName = QStringLiteral("b.spc?Raw|Scan 2");
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, root.put())) ||
        FAILED(SaveControlTree(root.get(), tree, sets)) || FAILED(root->Commit(0)))
        return 1;
    // The root is committed and then released before the bytes under it are read, so the file
    // image is complete.
    root = nullptr;
    // The sets let go of the owner here, while it still exists.
    for (auto& set : held)
        set->Detach();
    QByteArray file;
    if (FAILED(GetHGlobalFromILockBytes(bytes.get(), &file)))
        return 1;
    // The second file is written only if the first succeeded. Either failure gives exit code 1,
    // while wrong arguments give 2.
    return write(folder + QStringLiteral("/dataset.pav"), streamBytes) &&
                   write(folder + QStringLiteral("/control-tree.stg"), file)
               ? 0
               : 1;
}
