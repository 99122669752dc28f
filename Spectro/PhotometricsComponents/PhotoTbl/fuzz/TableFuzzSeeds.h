// The seed tables of the table storage fuzz: the unknown-sample, standards and SEP tables, each
// with samples, a wavelength column with readings and a factor, written into memory by the
// tables' own writers. An input of the fuzz is one stream of such a storage, preceded by a byte
// that chooses the table and the stream.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace TableFuzz {

inline constexpr int kTableKinds = 3;

// A control of the kind, held as a host holds it, with its window made.
inline PhotoTbl::CPhotoTblCtrl* makeTable(int kind)
{
    PhotoTbl::CPhotoTblCtrl* table = nullptr;
    switch (kind) {
    case 0:
        table = new UnknownGrid::CUnknownGridCtrl;
        break;
    case 1:
        table = new StandardGrid::CStandardGridCtrl;
        break;
    default:
        table = new SepGrid::CSepGridCtrl;
        break;
    }
    table->AddRef();
    table->resize(700, 260);
    table->OnCreate();
    return table;
}

inline void read(PhotoTbl::CPhotoTblCtrl& table, const QString& column, const QString& sample, double value)
{
    VARIANT x{}, y{};
    x.vt = VT_R8;
    x.dblVal = 500.0;
    y.vt = VT_R8;
    y.dblVal = value;
    table.Automation().AddInstrumentData(column, sample, QStringLiteral("U"), x, y,
                                         QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// One stored table: the whole storage as bytes and the streams an input may replace.
struct Seed {
    QByteArray file;
    // "Table Configuration/Data", "Column Configuration/#ColNodes#", then the column streams.
    std::vector<std::pair<QString, QString>> streams;
};

inline QByteArray storageBytes(ILockBytes* bytes)
{
    QByteArray out;
    GetHGlobalFromILockBytes(bytes, &out);
    return out;
}

inline Seed writeSeed(int kind)
{
    Seed seed;
    PhotoTbl::CPhotoTblCtrl* table = makeTable(kind);
    const QString wave = QStringLiteral("A260");
    table->Automation().AddWavelengthColumn(wave, TRUE, QString());
    table->Automation().AddWavelengthColParams(wave, 0, 0, 500.0, 500.0);
    const char* ids[] = {"S1", "S2", "S3"};
    double value = 0.25;
    for (const char* id : ids) {
        table->Automation().AddRow(QString::fromLatin1(id));
        read(*table, wave, QString::fromLatin1(id), value);
        value *= 2;
    }
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 storage.put());
    table->Storage().WriteToStg(storage.get());
    table->Release();
    seed.streams = {{QStringLiteral("Table Configuration"), QStringLiteral("Data")},
                    {QStringLiteral("Column Configuration"), QStringLiteral("#ColNodes#")}};
    ComPtr<IStorage> columns;
    storage->OpenStorage(olestr(QStringLiteral("Column Configuration")), nullptr,
                         STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, columns.put());
    ComPtr<IEnumSTATSTG> list;
    if (columns && SUCCEEDED(columns->EnumElements(0, nullptr, 0, list.put()))) {
        STATSTG st{};
        QStringList names;
        while (list->Next(1, &st, nullptr) == S_OK) {
            const QString name = statName(st);
            if (st.type == STGTY_STREAM && name != QLatin1String("#ColNodes#"))
                names.append(name);
            FreeStatName(st);
        }
        names.sort();
        for (const QString& name : names)
            seed.streams.emplace_back(QStringLiteral("Column Configuration"), name);
    }
    columns.reset();
    storage->Commit(STGC_DEFAULT);
    storage.reset();
    seed.file = storageBytes(bytes.get());
    return seed;
}

// The byte that chooses a table kind and a stream of its seed.
inline unsigned char selector(int kind, int stream)
{
    return static_cast<unsigned char>(stream * kTableKinds + kind);
}

} // namespace TableFuzz
