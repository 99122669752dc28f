// Test helper: rewrites a compound file as generation N and commits it once.
// Usage: storage_commit_writer <file> <generation>
#include "Platform/Storage/Storage.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {
// Writes a compound file whose whole content follows from a generation number, so that another
// process can tell which generation a file holds by computing the same bytes. main opens or
// creates the file transacted, fills eight substorages from content(), adds the number itself as
// text, and then commits once. The lines on stdout mark the start and the end of that commit, and
// the exit code tells which step failed.
QByteArray content(int generation, int index, qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = quint32(generation) * 7919u + quint32(index) * 104729u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = char(x >> 24);
    }
    return b;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int generation = std::atoi(argv[2]);
    const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorage(path, mode | STGM_TRANSACTED, root.put());
    // A first run finds no file and creates one; any other open failure falls through to exit code
    // 3.
    if (hr == STG_E_FILENOTFOUND)
        hr = StgCreateDocfile(path, mode | STGM_CREATE | STGM_TRANSACTED, root.put());
    if (FAILED(hr))
        return 3;
    for (int i = 0; i < 8; ++i) {
        ComPtr<IStorage> sub;
        ComPtr<IStream> s;
        const QString name = QStringLiteral("Part%1").arg(i);
        if (FAILED(root->CreateStorage(olestr(name), mode | STGM_CREATE, 0, 0, sub.put())) ||
            FAILED(sub->CreateStream(u"Data", mode | STGM_CREATE, 0, 0, s.put())))
            return 4;
        // Sizes change with the generation, so that old and new files differ in layout too.
        const QByteArray bytes = content(generation, i, 300000 + 3000 * ((generation + i) % 7));
        if (FAILED(s->Write(bytes.constData(), ULONG(bytes.size()), nullptr)))
            return 5;
    }
    ComPtr<IStream> g;
    const QByteArray text = QByteArray::number(generation);
    if (FAILED(root->CreateStream(u"Generation", mode | STGM_CREATE, 0, 0, g.put())) ||
        FAILED(g->Write(text.constData(), ULONG(text.size()), nullptr)))
        return 6;
    // Flushed at once, because stdout to a pipe is buffered and a waiting parent must see this
    // line before the commit starts.
    std::puts("committing");
    std::fflush(stdout);
    if (FAILED(root->Commit(STGC_DEFAULT)))
        return 7;
    std::puts("committed");
    return 0;
}
