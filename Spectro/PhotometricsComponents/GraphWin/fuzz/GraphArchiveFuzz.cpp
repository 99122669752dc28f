// Fuzz entry point of the graph's settings archive: any bytes load into a graph (settings,
// reference lines, floating labels) or stop with an archive error, never a crash, a hang or an
// allocation beyond the input. What loads is written out and read into a second graph.
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include "Platform/Archive/Archive.h"

#include <QApplication>

#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QApplication* application()
{
    static int argc = 1;
    static char name[] = "graph_archive_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

bool load(CGraph& graph, QByteArray bytes)
{
    try {
        CArchive ar(&bytes, CArchive::load, QStringLiteral("fuzz.cfg"));
        graph.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (qInstallMessageHandler(quiet), application());
    (void)app;
    CGraph graph;
    if (!load(graph, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    QByteArray written;
    {
        CArchive ar(&written, CArchive::store, QStringLiteral("fuzz.cfg"));
        graph.Serialize(ar);
        ar.Close();
    }
    CGraph copy;
    if (!load(copy, written))
        __builtin_trap(); // what the graph writes must read back
    return 0;
}
