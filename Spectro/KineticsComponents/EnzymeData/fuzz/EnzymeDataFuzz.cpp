// Fuzz entry point of the enzyme data-set readers. The input is a list of element bodies, each a
// 16-bit little-endian length and that many bytes, in the order of kElements; they become the
// streams of a data set in a storage held in memory (a body that is missing leaves its stream
// out). Each kind then loads the set as a current and as an older file, and reads the last body
// as its single-stream form. Any input either loads or throws the readers' own exceptions; what
// loads must save and load again.
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeData/fuzz/EnzymeFuzzLayout.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class Version final : public CKineVersionCB {
public:
    explicit Version(DWORD v) : m_v(v) {}
    const Spectrum::CVersionInfo* GetVersionInfo() override { return nullptr; }
    void GetModuleVersion(DWORD* ms, DWORD* ls) override { *ms = *ls = 0; }
    DWORD GetFileFormatVersion() override { return m_v; }
    DWORD m_v;
};

template <class Set> void loadEach(IStorage* root)
{
    for (DWORD v : {kEnzymeFileFormatVersion, kEnzymeFileFormatVersion - 1}) {
        Version version(v);
        Set set;
        try {
            set.Load(QString::fromLatin1(EnzymeFuzz::kSetName), root, &version);
        } catch (const CFileException&) {
            continue;
        } catch (const CArchiveException&) {
            continue;
        }
        // What loaded saves and loads again.
        set.Save(QStringLiteral("Again"), root);
        Set again;
        again.Load(QStringLiteral("Again"), root, &version);
        if (again.GetNoofActivityData() != set.GetNoofActivityData())
            std::abort();
    }
    Set single;
    if (single.LoadFile(root, QString::fromLatin1(EnzymeFuzz::kSingleStreamName)) &&
        single.GetNoofActivityData() < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ComPtr<IStorage> root = EnzymeFuzz::buildStorage(data, size);
    if (!root)
        return 0;
    loadEach<CMMDataSet>(root.get());
    loadEach<CHillDataSet>(root.get());
    loadEach<CInhiDataSet>(root.get());
    return 0;
}
