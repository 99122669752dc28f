// The streams each kind of table writes, kept as golden files (tests/golden/*.streams): a standards,
// an unknown-sample and a SEP table filled as a user fills them, saved as data and as templates
// (with and without sample IDs; a SEP table writes no template with IDs), write exactly the saved
// bytes; the saved bytes read back give the table they gave when they were saved. The same filled
// tables show that a deleted row comes back by undo as the model held it.
//
// A golden file <name>.streams lists the streams in path order, each as a line
// `stream <path> <size>` followed by its bytes in hex; <name>.table is the table read from them. After a
// deliberate change of a stream, ORVEXA_WRITE_GOLDEN=1 writes the files anew (look at the diff before
// committing it).
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Undo/UndoManager.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/ModelBytes.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TableGoldenTesting {

using PhotoTbl::CTitledTableCtrl;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;

// ---- streams as text and back ----

void describe(IStorage* storage, const QString& prefix, QMap<QString, QByteArray>& out)
{
    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, elements.put()), S_OK);
    STATSTG st;
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        const QString name = statName(st);
        const DWORD type = st.type;
        FreeStatName(st);
        if (type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            ASSERT_EQ(storage->OpenStorage(olestr(name), nullptr, kOpen, nullptr, 0, child.put()), S_OK);
            describe(child.get(), prefix + name + QLatin1Char('/'), out);
        } else {
            QByteArray bytes;
            ASSERT_EQ(ReadWholeStream(storage, name, 1 << 24, &bytes), S_OK);
            out.insert(prefix + name, bytes);
        }
    }
}

QByteArray goldenText(IStorage* storage)
{
    QMap<QString, QByteArray> streams;
    describe(storage, QString(), streams);
    QByteArray text;
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        text += "stream " + it.key().toUtf8() + ' ' + QByteArray::number(it.value().size()) + '\n';
        for (qsizetype at = 0; at < it.value().size(); at += 32)
            text += it.value().mid(at, 32).toHex(' ') + '\n';
    }
    return text;
}

// A storage in memory holding the streams of a golden text.
ComPtr<IStorage> storageFromText(const QByteArray& text)
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> root;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.put()), S_OK);
    QString path;
    QByteArray content;
    auto flush = [&] {
        if (path.isEmpty())
            return;
        QStringList parts = path.split(QLatin1Char('/'));
        const QString name = parts.takeLast();
        std::vector<ComPtr<IStorage>> chain{root};
        for (const QString& part : parts) {
            ComPtr<IStorage> child;
            if (FAILED(chain.back()->OpenStorage(olestr(part), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                 nullptr, 0, child.put())) ||
                !child) {
                EXPECT_EQ(chain.back()->CreateStorage(olestr(part), kCreate, 0, 0, child.put()), S_OK);
            }
            chain.push_back(child);
        }
        EXPECT_EQ(WriteWholeStream(chain.back().get(), name, content), S_OK);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            EXPECT_EQ((*it)->Commit(STGC_DEFAULT), S_OK);
        path.clear();
        content.clear();
    };
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("stream ")) {
            flush();
            const QByteArray rest = line.mid(7);
            path = QString::fromUtf8(rest.left(rest.lastIndexOf(' ')));
        } else if (!line.isEmpty()) {
            content += QByteArray::fromHex(line);
        }
    }
    flush();
    return root;
}

QString goldenPath(const char* file, const char* kind)
{
    return (QString::fromUtf8(TABLE_GOLDEN_DIR) + QStringLiteral("/%1.%2"))
        .arg(QLatin1String(file), QLatin1String(kind));
}

// ---- the tables, filled ----

// A control held as a host holds it (one reference), its window made.
struct Held {
    explicit Held(CTitledTableCtrl* table) : control(table)
    {
        control->AddRef();
        control->resize(760, 300);
        EXPECT_EQ(control->OnCreate(), 0);
    }
    ~Held() { control->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    CTitledTableCtrl* operator->() const { return control; }
    CTitledTableCtrl* control;
};

const QString kA260 = QStringLiteral("A260");
const QString kA500 = QStringLiteral("A500");

LONG read(CTitledTableCtrl* t, const QString& column, const QString& sample, double value, const char* type)
{
    return t->Automation().AddInstrumentData(column, sample, QLatin1String(type), Variant::fromDouble(500.0),
                                             Variant::fromDouble(value), QStringLiteral("10:01:02"),
                                             QStringLiteral("12/14/2026"));
}

void addWavelength(CTitledTableCtrl* t, const QString& name)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(name, TRUE, QStringLiteral("Absorbance at ") + name), 0);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(name, 0, 0, 500.0, 500.0), 0);
}

void addEquation(CTitledTableCtrl* t, const QString& name, const QString& formula, const QString& operand)
{
    ASSERT_EQ(t->Automation().AddEquationColumn(name, TRUE, QStringLiteral("Twice"), QString(), QString()),
              0);
    ASSERT_EQ(t->Automation().AddEquationsColParams(name, 0, formula, formula, operand, QString(), QString(),
                                                    QString()),
              0);
}

// Standards with two repeats each, their averages and SD rows, after a blank; a factor and an
// equation column; the last standard not read yet.
std::unique_ptr<Held> standardsTable()
{
    auto held = std::make_unique<Held>(new StandardGrid::CStandardGridCtrl);
    auto* t = static_cast<StandardGrid::CStandardGridCtrl*>(held->control);
    t->Model().Calibration().m_strName = QStringLiteral("Method1");
    addWavelength(t, kA500);
    t->EntryState().SetCurveColumnName(kA500);
    addEquation(t, QStringLiteral("E1"), QStringLiteral("(A500*2)"), kA500);
    EXPECT_EQ(t->Automation().AddFactorColumn(QStringLiteral("F1"), TRUE), 0);
    t->OwnAutomation().SetRepeatCount(2);
    t->TitledAutomation().SetStandardDistribution(1);
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"Blank1", "Std_1", "Std_2", "Std_3"})
        EXPECT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    for (double v : {0.05, 0.06})
        EXPECT_EQ(read(t, kA500, QStringLiteral("Blank1"), v, "B"), 0);
    for (double v : {0.25, 0.27})
        EXPECT_EQ(read(t, kA500, QStringLiteral("Std_1"), v, "S"), 0);
    for (double v : {0.51, 0.49})
        EXPECT_EQ(read(t, kA500, QStringLiteral("Std_2"), v, "S"), 0);
    return held;
}

// A blank, a sample's three repeats with their average and SD row, a sample read once (no
// repeats left to it), an equation column and a sample row not read yet.
std::unique_ptr<Held> unknownTable()
{
    auto held = std::make_unique<Held>(new UnknownGrid::CUnknownGridCtrl);
    auto* t = static_cast<UnknownGrid::CUnknownGridCtrl*>(held->control);
    t->Model().Calibration().m_strName = QStringLiteral("Method1");
    addWavelength(t, kA260);
    addEquation(t, QStringLiteral("Ratio"), QStringLiteral("(A260*2)"), kA260);
    t->TitledAutomation().SetMeasuringMode(2);
    t->Automation().DoBlanks(1);
    EXPECT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
    EXPECT_EQ(read(t, kA260, QStringLiteral("Blank1"), 0.05, "B"), 0);
    t->UnknownAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(1);
    EXPECT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    for (double v : {0.45, 0.55, 0.50})
        EXPECT_EQ(read(t, kA260, QStringLiteral("S1"), v, "U"), 0);
    EXPECT_EQ(t->Automation().AddRow(QStringLiteral("S2")), 0);
    t->TitledAutomation().SetTableActive(TRUE);
    return held;
}

// A SEP set of two typed samples with their laboratory and predicted concentrations and the
// set's result row, then a sample of the next set.
std::unique_ptr<Held> sepTable()
{
    auto held = std::make_unique<Held>(new SepGrid::CSepGridCtrl);
    auto* t = static_cast<SepGrid::CSepGridCtrl*>(held->control);
    auto addSample = [&](const char* id, double laboratory, double predicted) {
        short row = 1;
        while (!t->Grid()->GetValueRowCol(ROWCOL(row), 1).isEmpty())
            ++row;
        const QString sample = QLatin1String(id);
        t->Grid()->SetCellText(ROWCOL(row), 1, sample);
        t->UserEntry().GetUserEdit(row, 1, sample, DBL_MAX);
        EXPECT_EQ(t->Automation().AddData(SepGrid::sepString(SepGrid::IDS_SEP_LAB_CONC), sample,
                                          Variant::fromDouble(laboratory)),
                  0);
        EXPECT_EQ(t->Automation().AddData(SepGrid::sepString(SepGrid::IDS_SEP_PREDICTED), sample,
                                          Variant::fromDouble(predicted)),
                  0);
    };
    t->SetSepSamplesCnt(2);
    addSample("S_1", 10.0, 11.0);
    addSample("S_2", 10.0, 13.0);
    EXPECT_TRUE(t->AddSepResultRow());
    addSample("S_3", 20.0, 19.5);
    return held;
}

std::unique_ptr<Held> emptyTable(short kind)
{
    switch (kind) {
    case PhotoTbl::tableStandards:
        return std::make_unique<Held>(new StandardGrid::CStandardGridCtrl);
    case PhotoTbl::tableSep:
        return std::make_unique<Held>(new SepGrid::CSepGridCtrl);
    default:
        return std::make_unique<Held>(new UnknownGrid::CUnknownGridCtrl);
    }
}

// Every cell the grid shows (an exclude cell by its mark) with its row's type, and every
// column with its position, state and cells: what a user and the table's hosts see of it.
QString snapshot(CTitledTableCtrl* t)
{
    QStringList out;
    const auto* grid = t->Grid();
    out << QStringLiteral("rows %1 entry %2").arg(grid->GetRowCount()).arg(grid->GetEntryRowCount());
    PhotoTbl::CColumnNode* exclude = t->Model().FindColumnByType(PhotoTbl::colExclude);
    for (ROWCOL r = 0; r <= grid->GetRowCount(); ++r) {
        QStringList row;
        for (ROWCOL c = 1; c <= grid->GetColCount(); ++c) {
            QString text = grid->GetValueRowCol(r, c);
            if (r > 0 && exclude && ROWCOL(exclude->m_nTablePos) == c)
                exclude->GetCellText(short(r), text);
            row << text;
        }
        QString cells = row.join(u'|');
        while (cells.endsWith(u'|'))
            cells.chop(1);
        out << cells + QStringLiteral(" type %1 hidden %2")
                           .arg(t->SampleRows().GetSampleIDType(short(r)))
                           .arg(r > 0 && grid->IsRowHidden(r));
    }
    QStringList ids;
    t->Model().GetSampleIdNames(ids);
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i) {
        PhotoTbl::CColumnNode* c = t->Model().GetColumnAt(i);
        out << QStringLiteral("%1 type %2 del %3 pos %4 shown %5 cells %6")
                   .arg(c->m_strName)
                   .arg(c->m_nColumnType)
                   .arg(c->m_bDeleted)
                   .arg(c->m_nTablePos)
                   .arg(c->m_bShown)
                   .arg(c->GetUndeletedCellCount());
        for (const QString& id : std::as_const(ids))
            if (const auto* cell = c->FindCell(id)) {
                QString text;
                c->GetCellText(short(cell->m_nCurPos), text);
                out << QStringLiteral("  %1 at %2: %3").arg(id).arg(short(cell->m_nCurPos)).arg(text);
            }
    }
    return out.join(u'\n');
}

struct Case {
    const char* file;
    short kind;
    std::function<std::unique_ptr<Held>()> fill;
    BOOL asTemplate;
    BOOL withIds;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"standards", PhotoTbl::tableStandards, standardsTable, FALSE, FALSE},
        {"standards-template", PhotoTbl::tableStandards, standardsTable, TRUE, FALSE},
        {"standards-template-ids", PhotoTbl::tableStandards, standardsTable, TRUE, TRUE},
        {"unknown", PhotoTbl::tableUnknown, unknownTable, FALSE, FALSE},
        {"unknown-template", PhotoTbl::tableUnknown, unknownTable, TRUE, FALSE},
        {"unknown-template-ids", PhotoTbl::tableUnknown, unknownTable, TRUE, TRUE},
        {"sep", PhotoTbl::tableSep, sepTable, FALSE, FALSE},
        {"sep-template", PhotoTbl::tableSep, sepTable, TRUE, FALSE},
    };
    return all;
}

const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 5, 0));

QByteArray save(CTitledTableCtrl* t, const Case& c)
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, storage.put()), S_OK);
    EXPECT_EQ(t->Automation().SaveAsTemplate(c.asTemplate, c.withIds), 0);
    EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    EXPECT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    return goldenText(storage.get());
}

TEST(TableGoldenStorage, EachKindWritesItsGoldenStreams)
{
    const PhotoTbl::ScopedTableClock clock(kNow);
    const bool rewrite = qEnvironmentVariableIntValue("ORVEXA_WRITE_GOLDEN") == 1;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        TevUtil::ScopedRecordingMessages messages;
        const std::unique_ptr<Held> table = c.fill();
        const QByteArray written = save(table->control, c);
        ASSERT_FALSE(written.isEmpty());
        QFile file(goldenPath(c.file, "streams"));
        if (rewrite) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(written);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << goldenPath(c.file, "streams").toStdString();
        EXPECT_EQ(written.toStdString(), file.readAll().toStdString());
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// What a table read from the golden streams shows and holds is kept as golden text too
// (<name>.table): a load is not a plain copy (the tables recalculate and apply their column
// defaults), so the reading side is held to what it did when the files were saved.
TEST(TableGoldenStorage, TheGoldenStreamsReadBackAsTheirGoldenTable)
{
    const PhotoTbl::ScopedTableClock clock(kNow);
    const bool rewrite = qEnvironmentVariableIntValue("ORVEXA_WRITE_GOLDEN") == 1;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        TevUtil::ScopedRecordingMessages messages;
        QFile streams(goldenPath(c.file, "streams"));
        ASSERT_TRUE(streams.open(QIODevice::ReadOnly)) << goldenPath(c.file, "streams").toStdString();
        const ComPtr<IStorage> storage = storageFromText(streams.readAll());
        const std::unique_ptr<Held> loaded = emptyTable(c.kind);
        ASSERT_EQ(loaded->control->Storage().ReadFromStg(storage.get()), S_OK);
        const QByteArray shown = snapshot(loaded->control).toUtf8() + '\n';
        QFile table(goldenPath(c.file, "table"));
        if (rewrite) {
            ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
            table.write(shown);
            continue;
        }
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << goldenPath(c.file, "table").toStdString();
        EXPECT_EQ(shown.toStdString(), table.readAll().toStdString());
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// A row deleted from each filled table comes back by undo as the model held it (its columns and
// cells, apart from the rows moved cells remember) and in its place among the rows, and goes again
// by redo exactly as the deletion left the model. The standards table recalculates its equation
// columns when a row comes back, which also computes the blank average's cell that its reading
// left empty; its model is therefore taken after a recalculation.
TEST(TableGoldenStorage, EachKindsDeletedRowComesBackByUndoAndGoesAgainByRedo)
{
    const PhotoTbl::ScopedTableClock clock(kNow);
    const struct {
        const char* file;
        std::function<std::unique_ptr<Held>()> fill;
        const char* sampleId;
        bool recalculatedFirst;
    } deletions[] = {
        {"standards", standardsTable, "Std_1-Avg", true},
        {"standards", standardsTable, "Std_2-Avg", true},
        {"unknown", unknownTable, "Blank1", false},
        {"unknown", unknownTable, "S1-Avg", false},
        {"sep", sepTable, "S_3", false},
        {"sep", sepTable, "S_1", false},
    };
    const auto shownIds = [](CTitledTableCtrl* t) {
        QStringList ids;
        for (short r = 1; ROWCOL(r) <= t->Grid()->GetRowCount(); ++r)
            if (const QString id = t->View().SampleIdAtRow(r); !id.isEmpty())
                ids << id;
        return ids;
    };
    for (const auto& d : deletions) {
        SCOPED_TRACE(std::string(d.file) + " " + d.sampleId);
        TevUtil::ScopedRecordingMessages messages;
        // The undo list outlives the table, as the container's does.
        Container::UndoManager manager;
        const ComPtr<ITEVUndoManager> face = Container::makeUndoManagerObject(manager);
        const std::unique_ptr<Held> table = d.fill();
        CTitledTableCtrl* t = table->control;
        t->InitUndoRedo(face.get(), 7);
        if (d.recalculatedFirst)
            t->Equations().Recalculate();
        const QStringList before = shownIds(t);
        const QByteArray beforeBytes = PhotoTblTest::modelBytes(t->Model(), false);
        const short row = t->Model().GetRowPosBySampleIdName(QLatin1String(d.sampleId));
        ASSERT_GE(row, 1);
        t->Grid()->ClearSelection();
        t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(row)));
        ASSERT_TRUE(t->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0));
        ASSERT_GE(manager.UndoCount(), 1u);
        const QStringList deleted = shownIds(t);
        const QByteArray deletedBytes = PhotoTblTest::modelBytes(t->Model(), false);
        ASSERT_FALSE(deleted.contains(QLatin1String(d.sampleId)));
        while (manager.UndoCount() > 0)
            manager.undoTo(manager.NewestUndo().get(), 0);
        EXPECT_EQ(shownIds(t), before);
        EXPECT_EQ(PhotoTblTest::modelBytes(t->Model(), false), beforeBytes);
        while (manager.RedoCount() > 0)
            manager.redoTo(manager.NewestRedo().get(), 0);
        EXPECT_EQ(shownIds(t), deleted);
        EXPECT_EQ(PhotoTblTest::modelBytes(t->Model(), false), deletedBytes);
    }
}

} // namespace TableGoldenTesting
