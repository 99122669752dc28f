/*
 * Holds the colour tables in one static object and moves the default line colours between it and a
 * structured storage file. The tables start from the built-in constants; loadDefaultLineColors
 * then overwrites records in place, and saveDefaultLineColors writes the whole table back. The
 * stream has no record count: both sides rely on kDefaultLineColorCount records in table order.
 * Neither loading nor saving touches defaultTableChanged, so that flag is left to the callers.
 */
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"

#include "Platform/Base/UserData.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include <QDir>
#include <QFileInfo>

namespace GraphWin {

Q_LOGGING_CATEGORY(lcGraphWin, "orvexa.graphwin")

namespace {

// COLORREF values have blue in the high byte and red in the low one: 0x0000FF is red, 0xFF0000
// blue.
constexpr COLORREF kDefaultLineColors[kDefaultLineColorCount] = {
    0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0xFF00FF, 0x0066FF, 0xFFFF00, 0x006400,
    0xA000A0, 0x000080, 0x808080, 0x979700, 0xFF0080, 0x4387C3, 0x00CC99, 0x00CCFF,
};

constexpr COLORREF kBasicColors[kBasicColorCount] = {
    0x8080FF, 0x80FFFF, 0x80FF80, 0x80FF00, 0xFFFF80, 0xFF8000, 0xC080FF, 0xFF80FF, 0x0000FF, 0x00FFFF,
    0x00FF80, 0x40FF00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF, 0x404080, 0x4080FF, 0x00FF00, 0x808000,
    0x804000, 0xFF8080, 0x400080, 0x8000FF, 0x000080, 0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000,
    0x800080, 0xFF0080, 0x000040, 0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    0x000000, 0x008080, 0x408080, 0x808080, 0x808040, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

const QString kStreamName = QStringLiteral("Contents");

void fill(ColorLibrary& lib)
{
    lib.defaultTableChanged = false;
    const QString pattern = graphString(IDS_GRAPH_LINE_NAME);
    for (int i = 0; i < kDefaultLineColorCount; ++i) {
        QString name = pattern;
        // Names count from 1, so entry 0 gets the number 1 in place of "%d".
        name.replace(QLatin1String("%d"), QString::number(i + 1));
        lib.defaultTable[size_t(i)] = CLineColor(name, kDefaultLineColors[i], 0, 0, 1);
    }
    std::copy(std::begin(kBasicColors), std::end(kBasicColors), lib.basicColors.begin());
    lib.customColors.fill(0xFFFFFF);
    lib.currentCustomColors = lib.customColors.data();
}

} // namespace

ColorLibrary& colorLibrary()
{
    static ColorLibrary lib = [] {
        ColorLibrary l;
        fill(l);
        return l;
    }();
    return lib;
}

void buildColorTables()
{
    // Refills the existing object in place, so a pointer to its arrays, such as the one a
    // CColorPalette holds, stays valid. Custom colours are lost, and currentCustomColors points to
    // the library's own array again.
    fill(colorLibrary());
}

QString graphConfigPath()
{
    QString home = qEnvironmentVariable("ORVEXA_HOME");
    // A variable that is set but empty is treated like a missing one.
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share/orvexa");
    return QDir(home).filePath(QStringLiteral("GraphWin.cfg"));
}

int loadDefaultLineColors(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put())))
        return 0;
    ComPtr<IStream> stream;
    if (FAILED(root->OpenStream(olestr(kStreamName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                stream.put())))
        return 0;
    auto& table = colorLibrary().defaultTable;
    // Declared outside the try block so that the count survives an exception.
    int read = 0;
    try {
        CArchive ar(stream.get(), CArchive::load, path);
        for (; read < kDefaultLineColorCount; ++read) {
            // Reads into a copy, so a record that fails halfway leaves its table entry as it was.
            CLineColor entry = table[size_t(read)];
            entry.Serialize(ar);
            table[size_t(read)] = entry;
        }
    } catch (const CArchiveException& e) {
        // After five good records, read is 5 and the message names record 6.
        qCWarning(lcGraphWin).noquote() << "Line colours of" << path << "stream" << kStreamName
                                        << "stop at record" << read + 1 << ":" << e.message();
    }
    return read;
}

bool saveDefaultLineColors(const QString& path)
{
    // Logs the step and returns false, so each error path can leave with a single return.
    const auto fail = [&](const char* step, HRESULT hr) {
        qCWarning(lcGraphWin).noquote() << "Line colours not saved to" << path << "stream" << kStreamName
                                        << ":" << step << "failed," << Qt::hex << quint32(hr);
        return false;
    };
    // Comes first because creating the storage file does not create missing folders.
    if (!Platform::makePrivateFolder(QFileInfo(path).absolutePath()))
        return fail("making its folder", E_FAIL);
    ComPtr<IStorage> root;
    // In transacted mode nothing is final until Commit; every earlier return drops what was
    // written.
    HRESULT hr = StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                  root.put());
    if (FAILED(hr))
        return fail("creating the file", hr);
    {
        // The inner block releases the stream before the storage is committed.
        ComPtr<IStream> stream;
        hr = root->CreateStream(olestr(kStreamName), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                0, stream.put());
        if (FAILED(hr))
            return fail("creating the stream", hr);
        try {
            CArchive ar(stream.get(), CArchive::store, path);
            for (auto& entry : colorLibrary().defaultTable)
                entry.Serialize(ar);
            // Closed inside the try block so that an error in writing the last buffered data is
            // reported as a failed save.
            ar.Close();
        } catch (const CArchiveException& e) {
            return fail(e.message().toUtf8().constData(), E_FAIL);
        }
    }
    hr = root->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        return fail("writing the file", hr);
    return true;
}

} // namespace GraphWin
