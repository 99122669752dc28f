// Writes the seed corpus of the enzyme data-set fuzz entry point: one stored set of each kind in
// the entry point's input layout. Run once when the layouts change: enzymedata_fuzz_seeds <folder>
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeData/fuzz/EnzymeFuzzLayout.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The status of the read is not passed on. The caller appends one body for each table entry either
// way, so later bodies keep their positions.
QByteArray readStream(IStorage* storage, const char* name)
{
    QByteArray out;
    ReadWholeStream(storage, QString::fromLatin1(name), 1 << 20, &out);
    return out;
}

// Lets the set's own Save and SaveFile produce the bytes in a storage held in memory, then
// collects the streams, so a seed has the layout the code really writes.
template <class Set> QByteArray seed(Set& set)
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 root.put());
    // "Set" and "Single" must equal kSetName and kSingleStreamName, since the single stream is
    // looked up below through kElements.
    set.Save(QStringLiteral("Set"), root.get());
    set.SaveFile(root.get(), QStringLiteral("Single"));
    ComPtr<IStorage> stored, history;
    root->OpenStorage(olestr(QStringLiteral("Set")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                      stored.put());
    stored->OpenStorage(olestr(QStringLiteral("HistoryStorage")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                        nullptr, 0, history.put());
    QList<QByteArray> bodies;
    // Walking the same table as buildStorage puts every body at the index from which it is later
    // distributed.
    for (const EnzymeFuzz::Element& e : EnzymeFuzz::kElements) {
        IStorage* where = e.place == EnzymeFuzz::Element::set       ? stored.get()
                          : e.place == EnzymeFuzz::Element::history ? history.get()
                                                                    : root.get();
        bodies.append(readStream(where, e.name));
    }
    return EnzymeFuzz::joinBodies(bodies);
}

// Gives the three kinds the same content, with texts, a key pair, a history event and records, so
// that the variable-length parts of the layout are not empty.
template <class Set> void fill(Set& set)
{
    set.SetDataSetName(QStringLiteral("Seed"));
    set.SetUserInformation(TevUtil::CIntlDateTime(45000.5), QStringLiteral("Analyst"),
                           QStringLiteral("notes"), QStringLiteral("User"), 1);
    set.m_strSoftwareName = QStringLiteral("Orvexa");
    set.m_pairKeys = {QStringLiteral("Cell")};
    set.m_pairValues = {QStringLiteral("SN1")};
    set.AddHistoryEvent(
        Spectrum::CHistoryEvent(0, 45000.5, 1, QStringLiteral("Analyst"), QStringLiteral("created")));
    // S and v are above 0 and v stays below the Vmax of 10 set at the end, so the reciprocals and
    // ln(v / (10 − v)) are defined.
    const double s[] = {0.5, 1, 2, 4, 8}, v[] = {2.1, 3.2, 5.1, 6.5, 8.1};
    for (int i = 0; i < 5; ++i)
        set.AddActivityData(QStringLiteral("R%1").arg(i), s[i], i * 0.5, v[i], 1 + i % 2);
    // Gives all four transforms Vmax 10 and Km 2; the Hill and inhibitor updates in main refuse to
    // run without such a result.
    for (int t = 0; t < 4; ++t)
        set.SetOutputValues(t, 10.0, 2.0);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Comparing the count with the size makes a short write a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 when a file cannot be written and 0 on success.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    CMMDataSet mm;
    fill(mm);
    CHillDataSet hill;
    fill(hill);
    // Adds the Hill results on top of the typed constants; the Michaelis-Menten set needs no such
    // step, as fill already gave it its results.
    for (int t = 0; t < 4; ++t)
        hill.Update(t);
    CInhiDataSet inhibitor;
    fill(inhibitor);
    // Must come before the updates, because the Dixon fit is refused without a common substrate
    // concentration.
    inhibitor.SetCommonSubstrate(2);
    for (int t = 0; t < 4; ++t)
        inhibitor.Update(t);
    // Evaluation stops at the first file that fails, and the later ones are then not written.
    const bool ok = write(folder + QStringLiteral("/mm.seed"), seed(mm)) &&
                    write(folder + QStringLiteral("/hill.seed"), seed(hill)) &&
                    write(folder + QStringLiteral("/inhibitor.seed"), seed(inhibitor));
    return ok ? 0 : 1;
}
