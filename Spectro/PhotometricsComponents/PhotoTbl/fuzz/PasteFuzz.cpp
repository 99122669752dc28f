// Fuzz entry point of the sample tables' text paste, typed straight into a column's cells
// (CTblGrid::PasteText) or taken from the clipboard by the control's paste command (DoPaste).
// The first bytes choose the table kind, a column, the target rows and the way; the rest is the
// text, as UTF-8. Nothing may crash, the table may grow by no more rows than the text has entries,
// and no single allocation may outgrow what the text can describe.
#include "Spectro/PhotometricsComponents/PhotoTbl/fuzz/TableFuzzSeeds.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Testing/FuzzHost.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdint>

namespace {

const char* const kEntry = "table paste fuzz";
constexpr size_t kHeader = 5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("table_paste_fuzz");
    Testing::quietQtMessages();
    static TevUtil::ScopedRecordingMessages* messages = new TevUtil::ScopedRecordingMessages;
    if (size < kHeader)
        return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + kHeader), qsizetype(size - kHeader));

    PhotoTbl::CPhotoTblCtrl* table = TableFuzz::makeTable(data[0] % TableFuzz::kTableKinds);
    const QString wave = QStringLiteral("A260");
    table->Automation().AddWavelengthColumn(wave, TRUE, QString());
    for (const char* id : {"S1", "S2", "S3"})
        table->Automation().AddRow(QString::fromLatin1(id));
    PhotoTbl::CTblGrid& grid = *table->Grid();
    QStringList columns;
    table->Model().GetColNames(columns, FALSE);
    const short col =
        columns.isEmpty() ? 1 : table->Model().GetColumnTblPos(columns[data[1] % columns.size()]);
    const TevGrid::ROWCOL top = 1 + data[2] % 5;
    const TevGrid::ROWCOL bottom = top + data[3] % 5;
    const TevGrid::ROWCOL rowsBefore = grid.GetRowCount();
    messages->clear();
    Testing::boundedLoad(kEntry, size, 64, 1 << 20, [&] {
        if (data[4] & 1) {
            QGuiApplication::clipboard()->setText(text);
            grid.SetCurrentCell(top, TevGrid::ROWCOL(col));
            if (data[4] & 2)
                grid.SelectRange(TevGrid::CGXRange(top, TevGrid::ROWCOL(col), bottom, TevGrid::ROWCOL(col)));
            return table->DoPaste();
        }
        return grid.PasteText(text,
                              TevGrid::CGXRange(top, TevGrid::ROWCOL(col), bottom, TevGrid::ROWCOL(col)));
    });
    // Each entry fills one cell and adds at most the one row that follows it.
    const TevGrid::ROWCOL entries = TevGrid::ROWCOL(
        text.count(QLatin1Char('\t')) + text.count(QLatin1Char('\r')) + text.count(QLatin1Char('\n')) + 1);
    if (grid.GetRowCount() > rowsBefore + entries)
        Testing::fuzzFinding(kEntry, "a paste added more rows than it had entries",
                             QStringLiteral("%1 rows from %2").arg(grid.GetRowCount()).arg(rowsBefore));
    table->Release();
    return 0;
}
