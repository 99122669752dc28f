// Fuzz entry point of the dialog that lists a spectrum data file's storages and data sets by their
// names (the load-from-file dialog's tree): the input is the file. The file is only read (its bytes
// stay as they were); a file that does not open shows nothing; one that opens shows itself, and
// under it no more storages and data sets than it holds elements; choosing any data set gives its
// own name and its storage's.
// The seeds are the spectrum data file reader's (files the writer made).
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Testing/FuzzHost.h"

#include <QFile>
#include <QTreeWidget>

#include <cstdint>

namespace {

const char* const kEntry = "file tree fuzz";

// The dialog as it fills its tree when it opens, without a window on the screen.
class TreeDialog : public Spectrum::CFileDataSetTreeDlg {
public:
    using CFileDataSetTreeDlg::OnInitDialog;
};

// Every element of the file, at any depth.
qsizetype elementsOf(IStorage* storage)
{
    qsizetype n = 0;
    ComPtr<IEnumSTATSTG> elements;
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return 0;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        const QString name = statName(st);
        FreeStatName(st);
        ++n;
        ComPtr<IStorage> sub;
        if (st.type == STGTY_STORAGE &&
            SUCCEEDED(storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                           0, sub.put())))
            n += elementsOf(sub.get());
    }
    return n;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("file_tree_fuzz");
        path = dir.filePath(QStringLiteral("input.spc"));
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Testing::writeFuzzInput(kEntry, host->path, data, size);
    qsizetype elements = -1;
    {
        ComPtr<IStorage> root;
        if (SUCCEEDED(StgOpenStorage(host->path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
            elements = elementsOf(root.get());
    }
    TreeDialog dialog;
    dialog.m_strPath = host->path;
    Testing::boundedLoad(kEntry, size, 8, 1 << 20, [&] { return dialog.OnInitDialog(); });
    QTreeWidget* tree = dialog.tree();
    if (elements < 0) {
        if (tree->topLevelItemCount() != 0 || dialog.isFileOpen())
            Testing::fuzzFinding(kEntry, "a file that does not open shows items",
                                 QString::number(tree->topLevelItemCount()));
    } else {
        if (tree->topLevelItemCount() != 1 || tree->topLevelItem(0)->text(0) != host->path)
            Testing::fuzzFinding(kEntry, "an open file does not show itself",
                                 QString::number(tree->topLevelItemCount()));
        QTreeWidgetItem* file = tree->topLevelItem(0);
        qsizetype shown = 0;
        for (int s = 0; s < file->childCount(); ++s) {
            QTreeWidgetItem* storage = file->child(s);
            shown += 1 + storage->childCount();
            for (int d = 0; d < storage->childCount(); ++d) {
                tree->setCurrentItem(storage->child(d));
                if (dialog.m_strDataSet != storage->child(d)->text(0) ||
                    dialog.m_strStorage != storage->text(0))
                    Testing::fuzzFinding(kEntry, "a chosen data set gives another", dialog.m_strDataSet);
            }
        }
        // Each storage item stands for a storage and its name stream; each data set for its storage.
        if (shown > elements)
            Testing::fuzzFinding(kEntry, "more items than the file holds elements",
                                 QStringLiteral("%1 of %2").arg(shown).arg(elements));
        tree->setCurrentItem(file);
        if (!dialog.m_strDataSet.isEmpty() || !dialog.m_strStorage.isEmpty())
            Testing::fuzzFinding(kEntry, "the file chosen gives a data set", dialog.m_strDataSet);
    }
    dialog.CloseFile();
    if (bytesOf(host->path) != input)
        Testing::fuzzFinding(kEntry, "listing a file changed it", QString::number(size));
    return 0;
}
