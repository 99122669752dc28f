// Fuzz entry point of the graph library's line-colour file ("Contents" of GraphWin.cfg): the bytes
// become that stream of a file on disk, and the library reads its default line colours from it.
// Nothing may crash, and every colour taken must keep its line type, point style and width within
// what a line can show. With ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes the
// seed there instead (the stream as the library saves its default table) and ends the program.
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct Host {
    Host()
    {
        Testing::fuzzApplication("line_colors_fuzz");
        Testing::quietQtMessages();
        if (const QString seed = qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"); !seed.isEmpty()) {
            // The stream as the library saves it: the default table's records in order.
            GraphWin::buildColorTables();
            QByteArray bytes;
            {
                CArchive ar(&bytes, CArchive::store);
                for (auto& entry : GraphWin::colorLibrary().defaultTable)
                    entry.Serialize(ar);
                ar.Close();
            }
            QFile out(seed);
            const bool written =
                out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
            out.close();
            std::exit(written ? 0 : 1);
        }
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("GraphWin.cfg"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    {
        ComPtr<IStorage> root;
        if (FAILED(StgCreateDocfile(host->path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                    root.put())) ||
            FAILED(WriteWholeStream(root.get(), QStringLiteral("Contents"),
                                    QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) ||
            FAILED(root->Commit(STGC_DEFAULT)))
            std::abort();
    }
    GraphWin::buildColorTables();
    GraphWin::loadDefaultLineColors(host->path);
    for (const auto& line : GraphWin::colorLibrary().defaultTable)
        if (line.m_nLineType < 0 || line.m_nLineType > 5 || line.m_nPointStyle < 0 ||
            line.m_nPointStyle > 9 || line.m_nLineWidth < 0 || line.m_nLineWidth > 100)
            std::abort();
    return 0;
}
