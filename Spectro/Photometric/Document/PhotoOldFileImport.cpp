/*
 * Turns the records of an older file into table rows, wavelength entries and a calibration in the
 * document. Both import methods look at whether the target table already holds calibration
 * settings: if so, the file's wavelengths must match the present method, otherwise the method is
 * built from the file. Either way the rows then go through addRows, and finishImport closes a
 * successful import. Scope guards hold the table and the sample graph, so every early return
 * releases them. Refused rows and a calibration that cannot be taken over do not stop the import;
 * they are remembered in m_bProblem for the caller.
 */
#include "Spectro/Photometric/Document/PhotoOldFileImport.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/OldFileConversion.h"
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Files/OlderSampleNames.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Photometric {

using Platform::Com::Variant;

namespace {

// The table stays frozen while rows and columns come in and is drawn once at the end, also when
// the import stops early.
class FrozenTable {
public:
    explicit FrozenTable(CTableLink& link) : m_link(link)
    {
        m_link.FreezeView(TRUE, FALSE);
        m_link.SetAutoFillSelected(FALSE);
    }
    ~FrozenTable() { m_link.FreezeView(FALSE, TRUE); }
    FrozenTable(const FrozenTable&) = delete;
    FrozenTable& operator=(const FrozenTable&) = delete;

private:
    // A reference, so the link must outlive the guard; both import methods declare the link first.
    CTableLink& m_link;
};

// The sample graph is drawn by the import's repaints and once at its end, not for every reading.
class HeldSampleGraph {
public:
    explicit HeldSampleGraph(CPhotoGraphs& graphs) : m_graphs(graphs) { m_graphs.HoldSampleGraph(true); }
    ~HeldSampleGraph() { m_graphs.HoldSampleGraph(false); }
    HeldSampleGraph(const HeldSampleGraph&) = delete;
    HeldSampleGraph& operator=(const HeldSampleGraph&) = delete;

private:
    CPhotoGraphs& m_graphs;
};

void tell(UINT id)
{
    TevUtil::Message message;
    message.text = oldFileString(id);
    message.id = id;
    message.style = MB_OK;
    TevUtil::messageService().show(message);
}

// A slit-width text of the driver as a number, in C conventions or else the user's.
bool slitValue(const QString& text, double* value)
{
    // C conventions come first, so "1.5" reads the same whatever the user's locale is. When both
    // attempts fail, ok is false and the value must not be used.
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        *value = QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

CPhotoOldFileImport::CPhotoOldFileImport(CPhotoDoc& doc, bool intoCurrentFile)
    : m_doc(doc), m_bIntoCurrentFile(intoCurrentFile)
{
    // now() reads this timer whenever no clock was set, so it has to run from the start.
    m_timer.start();
}

qint64 CPhotoOldFileImport::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

bool CPhotoOldFileImport::ImportOldFile(OldFileData& data, const OldStandardsList& standards)
{
    Spectrum::CTEVManageState state(moduleResources());
    // Standards go first, and if they fail the samples are not tried. Both calls work on the same
    // data record, so a change the first makes to it is seen by the second.
    if (data.fileKind() == 12 && standards.hasStandards)
        return ImportOldStandards(data, standards) && ImportOldSamples(data);
    if (data.standards)
        return ImportOldStandards(data, standards);
    return ImportOldSamples(data);
}

QString CPhotoOldFileImport::commentFor(const OldFileData& data) const
{
    const bool rx230 = data.fileKind() == 12 && data.instrumentCode() == kRx230InstrumentCode;
    return oldFileString(rx230 ? IDS_OLD_IMPORTED_RX230 : IDS_OLD_IMPORTED);
}

bool CPhotoOldFileImport::ImportOldStandards(OldFileData& data, const OldStandardsList& standards)
{
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    // In such a file the standards come in their own list, not in data.samples, so data.standards
    // need not be set.
    const bool instrumentStandards = data.fileKind() == 12 && standards.hasStandards;
    if (!m_doc.GetStandardGrid() || !sheet || (!data.standards && !instrumentStandards))
        return false;
    TevUtil::CWaitCursor wait;
    CTableLink link(m_doc.GetStandardGrid());
    m_doc.SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    // ImportOldFile may pass the same record on to ImportOldSamples, which then sees 0 and takes
    // its samples in groups of one.
    data.repeatsMinusOne = 0; // one reading a standard

    // Both sources are brought into one row form so that addRows need not know them. A list entry
    // carries one reading, a sample record one for each wavelength.
    QList<Row> rows;
    if (instrumentStandards) {
        for (const OldStandardEntry& entry : standards.entries)
            rows.append({QString::number(entry.index), entry.concentration, {entry.reading}});
    } else {
        for (const OldSampleRecord& sample : data.samples)
            rows.append({QString::number(sample.number), sample.concentration, sample.readings});
    }
    QStringList names;
    if (link.HaveCalibrationData()) {
        // Matched before the table is frozen and before any row is added, so a mismatch leaves the
        // table's rows as they were.
        if (!MatchOldWavelengths(data, names)) {
            tell(IDS_OLD_STANDARDS_MISMATCH);
            return false;
        }
        FrozenTable frozen(link);
        // A loaded method keeps its own calibration unless the file is merged into the current
        // document; even then takeCalibration replaces it only when the types differ.
        if (m_bIntoCurrentFile)
            takeCalibration(data, names, true);
        if (!addRows(link, rows, names, QStringLiteral("S"), true, commentFor(data), data, {}))
            return false;
    } else {
        FrozenTable frozen(link);
        // The order matters: the calibration record is filled with the column names that
        // addWavelengthEntries returns, and the rows are stored under the same names.
        prepareNewMethod(data, link, true);
        names = addWavelengthEntries(data);
        takeCalibration(data, names, false);
        if (!addRows(link, rows, names, QStringLiteral("S"), true, commentFor(data), data, {}))
            return false;
    }
    finishImport();
    return true;
}

bool CPhotoOldFileImport::ImportOldSamples(OldFileData& data)
{
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!m_doc.GetSampleGrid() || !sheet || data.standards)
        return false;
    TevUtil::CWaitCursor wait;
    // Declared before the optional table guard, so on an early return the table is thawed first
    // and the graph let go after it.
    HeldSampleGraph held(m_doc.Graphs());
    // attach() takes over the reference without adding one. The meter may be null, so each use
    // below tests it.
    const auto meter = ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter());
    CTableLink link(m_doc.GetSampleGrid());
    m_doc.SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    if (data.repeatsMinusOne == 1)
        data.repeatsMinusOne = 0;
    // A field of 2 means groups of 3 readings and 4 means groups of 5. A field of 1 was set to 0
    // just above, so 0 and 1 both give single samples and a group of two does not occur.
    const int group = data.repeatsMinusOne >= 2 ? int(data.repeatsMinusOne) + 1 : 1;

    QStringList names;
    int position = 0;
    // Repeat groups get no concentration; for a method built from the file, raw data gets none
    // either.
    bool writeConcentration = group == 1;
    std::optional<FrozenTable> frozen;
    if (link.HaveCalibrationData()) {
        if (!MatchOldWavelengths(data, names)) {
            tell(IDS_OLD_SAMPLES_MISMATCH);
            return false;
        }
        frozen.emplace(link);
        // The method and the table each keep a repetition count, and both must hold the file's.
        sheet->Method().SamplesMeasurement().Repetitions = group;
        link.SetSampleRepetitionsCnt(SHORT(group));
        // New names carry on from the last complete sample; position stays 0 when there is none.
        QString last;
        if (link.GetLastCompleteSample(last) > 0)
            position = link.GetSamplePosition(last);
    } else {
        frozen.emplace(link);
        prepareNewMethod(data, link, false);
        names = addWavelengthEntries(data);
        takeCalibration(data, names, false);
        // Read after takeCalibration, because that call puts the file's calibration type into the
        // sheet.
        writeConcentration = writeConcentration && sheet->GetCalibrationType() != CCalibrationData::RawData;
    }

    const bool instrumentFile = data.fileKind() == 12;
    QList<Row> rows;
    rows.reserve(data.samples.size());
    for (qsizetype i = 0; i < data.samples.size(); ++i) {
        const OldSampleRecord& sample = data.samples[i];
        Row row{QString::number(sample.number), sample.concentration, sample.readings};
        if (group > 1) {
            // With groups of 3, records 0, 1 and 2 are all named "1" and record 3 starts "2".
            // Records 1 and 2 continue the row, so they add readings to it and no new row.
            row.name = QString::number(i / group + 1);
            row.continuesRow = i % group != 0;
            row.grouped = true;
        } else if (instrumentFile) {
            // With a position of 5, the file's first record passes 6 as its running number.
            row.name = FormatOlderSampleName(sample.number, position + int(i) + 1);
        }
        rows.append(row);
    }
    if (meter)
        meter->SetPos(100, nullptr);
    // Counting from here, the first repaint waits a full gap.
    m_lastRepaint = now();
    // The rows share the meter's range from 100 to 500. With 200 rows a step is 2, so after row 50
    // the meter stands at 200. An empty file gets step 0 instead of a division by zero.
    const double step = rows.isEmpty() ? 0.0 : 400.0 / double(rows.size());
    const auto progress = [&](qsizetype done) {
        if (meter)
            meter->SetPos(LONG(100 + std::lround(step * double(done))), nullptr);
        RepaintDuringImport();
    };
    if (!addRows(link, rows, names, QStringLiteral("U"), writeConcentration, commentFor(data), data,
                 progress))
        return false;
    // The optional lives until the method ends, so it is emptied by hand: the table is thawed and
    // drawn before finishImport, as happens in ImportOldStandards when its inner scope closes.
    frozen.reset();
    finishImport();
    return true;
}

// Adds a row, then its concentration and comment, then its readings, since the data calls address
// the row by name. The first data call that fails ends the import; rows added until then stay in
// the table.
bool CPhotoOldFileImport::addRows(CTableLink& link, const QList<Row>& rows, const QStringList& columns,
                                  const QString& typeCode, bool writeConcentration, const QString& comment,
                                  const OldFileData& data, const std::function<void(qsizetype)>& afterRow)
{
    const QString concentrationColumn = writeConcentration ? link.GetConcColName() : QString();
    const QString commentsColumn = link.GetCommentsColName();
    const Variant commentValue = Variant::fromString(comment);
    bool skipping = false; // the group's row was refused
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (!row.continuesRow) {
            skipping = false;
            // A refused row (a sample ID the table holds already) is skipped; a repeat group's
            // first sample adds its row whatever the answer.
            if (link.AddRow(row.name) != 0 && !row.grouped) {
                m_bProblem = true;
                skipping = true;
            }
            if (!skipping) {
                if (writeConcentration &&
                    link.AddData(concentrationColumn, row.name, Variant::fromDouble(row.concentration)) != 0)
                    return false;
                if (link.AddData(commentsColumn, row.name, commentValue) != 0)
                    return false;
            }
        }
        if (!skipping) {
            // The shorter list decides: three columns and two readings fill two cells, and surplus
            // readings are dropped.
            const qsizetype readings = std::min(columns.size(), row.readings.size());
            for (qsizetype j = 0; j < readings; ++j) {
                const Variant value = Variant::fromDouble(row.readings[j]);
                if (link.AddInstrumentData(columns[j], row.name, typeCode, value, value, data.timeText,
                                           data.dateText) != 0)
                    return false;
            }
        }
        // Called for skipped rows too, so the progress meter still reaches its end.
        if (afterRow)
            afterRow(i + 1);
    }
    return true;
}

void CPhotoOldFileImport::prepareNewMethod(const OldFileData& data, CTableLink& link, bool standards)
{
    CMethodsData& method = m_doc.GetMethodSheet()->Method();
    // The repeat count found while filling the measurement parameters also goes to the table, so
    // that the method and the table agree.
    const int repeats = ImportOldMeasurementParams(data, standards ? method.StandardsMeasurement()
                                                                   : method.SamplesMeasurement());
    link.SetSampleRepetitionsCnt(SHORT(repeats));
    ImportOldSummary(data, method.Summary());
    if (data.fileKind() == 12)
        ApplyOldInstrumentSettings(data);
}

QStringList CPhotoOldFileImport::addWavelengthEntries(const OldFileData& data)
{
    CPhotoMethodSht& sheet = *m_doc.GetMethodSheet();
    auto& entries = sheet.GetWavelengthList().Entries;
    QStringList names;
    for (double wavelength : data.wavelengths) {
        const QString name = OldWavelengthName(wavelength);
        // A method kept from before (a document started again) may hold the entry: it is made anew
        // rather than refused as a name already used.
        const auto kept = std::find_if(entries.begin(), entries.end(),
                                       [&](const auto& entry) { return entry->Name == name; });
        // The name is kept in two places, the entry list and the method's column names, and has to
        // leave both before the entry is added again.
        if (kept != entries.end()) {
            entries.erase(kept);
            sheet.Method().GetColumnNames().Remove(name);
        }
        sheet.AddWavelengthEntry(name, 0, wavelength, wavelength, 0);
        names.append(name);
    }
    return names;
}

// Both import methods ignore the result and go on with the rows, so m_bProblem is what carries a
// failure to the user.
bool CPhotoOldFileImport::takeCalibration(const OldFileData& data, const QStringList& names,
                                          bool compareTypes)
{
    CPhotoMethodSht& sheet = *m_doc.GetMethodSheet();
    CCalibrationData record;
    if (!FillCalibrationFromOldFile(data, names, record)) {
        m_bProblem = true;
        return false;
    }
    if (compareTypes) {
        // Without an available calibration, -1 stands in, so the file's type counts as different
        // and is taken over.
        const int current = m_doc.Calibration().IsAvailable() ? sheet.GetCalibrationType() : -1;
        // The same type means the document's calibration stays as it is, which counts as success.
        if (record.CalibrationType == current)
            return true;
        record.ChangedFlag = 1;
    }
    // The sheet takes the record before ApplyConvertedCalibration runs, since that call is given
    // no record of its own.
    sheet.UpdateCalibration(record);
    // Raw data over a wavelength expression: the expression becomes an equation of the samples.
    if (!data.standards && record.CalibrationType == CCalibrationData::RawData && record.FormulaKind != 0) {
        OlderExpression expression;
        expression.Name = record.ColumnName;
        expression.Unit = record.Unit;
        expression.Kind = record.FormulaKind;
        expression.WavelengthNames = record.WavelengthNames;
        // Filled in by AddEquationForExpression and then needed to announce the new item.
        int kind = 0;
        sheet.Method().AddEquationForExpression(expression, kind);
        sheet.NotifyItemAdded(record.ColumnName, kind);
    }
    m_doc.Calibration().ApplyConvertedCalibration();
    return true;
}

bool CPhotoOldFileImport::MatchOldWavelengths(const OldFileData& data, QStringList& names) const
{
    const CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    // Qualified to reach the record-level function: unqualified, the lookup would stop at this
    // member of the same name.
    return sheet && Photometric::MatchOldWavelengths(data, sheet->GetWavelengthList(), names);
}

bool CPhotoOldFileImport::ApplyOldInstrumentSettings(const OldFileData& data)
{
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    if (data.fileKind() != 12 || !instrument)
        return false;
    // Set for every instrument file, so a false result below does not mean that the photometric
    // mode was left alone.
    instrument->SetPhotometricMode(int(data.photometricMode));
    const double width = OldSlitWidth(data.slitIndex);
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones.
    if (data.instrumentCode() != kRx230InstrumentCode || !(width > 0))
        return false;
    Variant list;
    QStringList texts;
    if (FAILED(instrument->GetSlitWidthList(&list)) || !Spectrum::SafeArrayToStringArray(list, texts))
        return false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        double value = 0;
        // The instrument takes the position in its list, not the width. With a width of 2 and the
        // texts "1", "2", "4", index 1 is set; the tolerance absorbs rounding, and texts that are
        // not numbers are passed over.
        if (slitValue(texts[i], &value) && std::abs(value - width) < 0.001)
            return SUCCEEDED(instrument->SetSlitWidth(int(i)));
    }
    return false;
}

void CPhotoOldFileImport::ReportOldFileImport(const QString& name, long instrumentCode, bool completed)
{
    if (CFilePropData* properties = m_doc.GetFileProperties())
        properties->AddHistoryEntryNow(
            OldFileImportReport(m_bIntoCurrentFile, instrumentCode, name, completed));
}

void CPhotoOldFileImport::RepaintDuringImport()
{
    const qint64 at = now();
    if (m_lastRepaint >= 0 && at - m_lastRepaint < m_repaintGap)
        return;
    // Taken before drawing, so the gap runs from the start of one repaint to the start of the
    // next.
    m_lastRepaint = at;
    QElapsedTimer took;
    took.start();
    // The graph is on hold during a sample import, so what was held back is flushed first.
    // repaint() then draws at once, where update() would wait for an event loop that does not run
    // here.
    m_doc.Graphs().FlushSampleGraph();
    if (CCurveView* graph = m_doc.GetSampleGraph()) {
        graph->repaint();
        ++m_nRepaints;
    }
    // The graph of a large table takes long to draw: it is then drawn less often, so that drawing
    // keeps to a small share of the import.
    const qint64 drawing = took.elapsed();
    // A drawing of 80 ms sets a gap of 400 ms, so drawing takes about a fifth of the time; one of
    // 49 ms keeps the usual 100 ms. The duration is real time even when SetClock supplies the
    // clock.
    m_repaintGap = drawing >= kSlowRepaintMs ? 5 * drawing : kRepaintGapMs;
}

void CPhotoOldFileImport::finishImport()
{
    Spectrum::CMethod* text = m_doc.GetMethodControl();
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    // Without a method control or a sheet, the sheet's wizard state is left as it is.
    if (!text || !sheet)
        return;
    if (sheet->HasFilePage())
        sheet->RemoveFilePage();
    sheet->m_bWizard = 0;
    sheet->ClearWizardStyle();
    text->UpdateText();
}

} // namespace Photometric
