// The table control in its host's compound file: "Table Configuration" (version and record),
// "Column Configuration" (the column list "#ColNodes#" and a stream per column) and "Column Data"
// (the columns' values as text, for other readers).
//
// Writing fails as a whole: any sub-storage, stream or record that cannot be written makes the
// answer STG_E_WRITEFAULT, so the host keeps its previous file. Reading checks everything first:
// the record is read aside and every listed column into a new model, and only a complete read
// swaps them in for the table's model and settings (which come back should the swap itself fail);
// damage is reported naming the file and the stream.
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QRegularExpression>

#include <new>

namespace PhotoTbl {

namespace {

const QString kTableConfiguration = QStringLiteral("Table Configuration");
const QString kColumnConfiguration = QStringLiteral("Column Configuration");
const QString kColumnData = QStringLiteral("Column Data");
const QString kVersion = QStringLiteral("Version");
const QString kData = QStringLiteral("Data");
const QString kColumnList = QStringLiteral("#ColNodes#");
const QString kModifiedSuffix = QStringLiteral(" Modified");

constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

// A report that names the operation and, on a second line, what failed where.
void report(const char* operation, const QString& detail = {})
{
    ReportTableFailure(QString::fromLatin1(operation), detail);
}

HRESULT createStorage(IStorage* parent, const QString& name, ComPtr<IStorage>& out)
{
    const HRESULT hr = parent->CreateStorage(olestr(name), kCreateMode, 0, 0, out.put());
    if (!out)
        return STG_E_WRITEFAULT;
    return FAILED(hr) ? hr : S_OK;
}

HRESULT openStorage(IStorage* parent, const QString& name, ComPtr<IStorage>& out)
{
    const HRESULT hr = parent->OpenStorage(olestr(name), nullptr, kOpenMode, nullptr, 0, out.put());
    if (!out)
        return STG_E_READFAULT;
    return FAILED(hr) ? hr : S_OK;
}

// The class each column type code belongs to: the code in a column's record and the class in the
// column list must agree, since the table picks the column's class by its code.
const CRuntimeClass* classOfColumnType(short type)
{
    switch (type) {
    case colSampleId:
        return RUNTIME_CLASS(CSampleIDColNode);
    case colType:
        return RUNTIME_CLASS(CTypeColNode);
    case colExclude:
        return RUNTIME_CLASS(CExcludeColNode);
    case colDate:
        return RUNTIME_CLASS(CDateColNode);
    case colTime:
        return RUNTIME_CLASS(CTimeColNode);
    case colComments:
        return RUNTIME_CLASS(CCommentsColNode);
    case colConcentration:
        return RUNTIME_CLASS(CConcColNode);
    case colWavelength:
        return RUNTIME_CLASS(CWavelengthColNode);
    case colFactor:
        return RUNTIME_CLASS(CFactorColNode);
    case colEquation:
        return RUNTIME_CLASS(CEquationColNode);
    default:
        return nullptr;
    }
}

// One entry of the column list as read.
struct ListEntry {
    QString name;
    const CRuntimeClass* cls;
};

} // namespace

// ---- version ----

int CTableStorage::WriteFileVersion(IStorage* storage)
{
    if (!storage)
        return 1;
    if (SaveState().m_nVersionRead == 0)
        SaveState().m_nVersionRead = CPhotoTblCtrl::kFileFormatVersion;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(kVersion), kCreateMode, 0, 0, stream.put()))) {
        report("TableIO: WriteFileVersion().",
               QStringLiteral("The stream \"%1\" cannot be created.").arg(kVersion));
        return 1;
    }
    try {
        CArchive ar(stream.get(), CArchive::store, DescribeStorageElement(stream.get()));
        ar << qint32(SaveState().m_nVersionRead);
        ar.Close();
    } catch (const CArchiveException& e) {
        report("TableIO: WriteFileVersion().", e.message());
        return 1;
    }
    return 0;
}

int CTableStorage::ReadFileVersion(IStorage* storage)
{
    if (!storage)
        return 1;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(kVersion), nullptr, kOpenMode, 0, stream.put())) || !stream)
        return 1;
    try {
        CArchive ar(stream.get(), CArchive::load, DescribeStorageElement(stream.get()));
        qint32 version = 0;
        ar >> version;
        SaveState().m_nVersionRead = version;
    } catch (const CArchiveException& e) {
        report("TableIO: ReadFileVersion().", e.message());
        return 1;
    }
    if (SaveState().m_nVersionRead != CPhotoTblCtrl::kFileFormatVersion) {
        TevUtil::Message m;
        m.text = tableString(IDS_UNKNOWN_FORMAT);
        m.id = IDS_UNKNOWN_FORMAT;
        TevUtil::messageService().show(m);
        return 1;
    }
    return 0;
}

// ---- the configuration record ----

TableConfigRecord CTableStorage::CaptureConfiguration()
{
    TableConfigRecord r;
    const bool asTemplate = SaveState().m_bSaveAsTemplate;
    const bool withoutIds = asTemplate && !SaveState().m_bSaveSampleIds;
    if (m_table.Grid())
        m_table.EntryState().SetGridRows(m_table.Grid()->GetEntryRowCount());
    SaveState().m_nTemplateMode = withoutIds ? 2 : asTemplate ? 1 : 0;
    r.columnsPending = m_bColumnsPending;
    r.gridRows = m_table.EntryState().GetGridRows();
    r.maxColumns = m_nMaxColumns;
    r.newSampleIdA = m_table.EntryState().GetNewSampleIdA();
    r.newSampleIdB = m_table.EntryState().GetNewSampleIdB();
    r.tableKind = m_table.GetTableKind();
    r.tableCoupled = m_bTableCoupled;
    r.tableEmpty = m_table.EntryState().IsTableEmptyFlag();
    r.repetitionCount = m_table.RepeatState().GetRepetitionCount();
    r.currentRepeat = m_table.RepeatState().GetCurrentRepeat();
    r.showRepeats = asTemplate && m_table.RepeatState().GetRepetitionCount() > 1
                        ? 1
                        : m_table.RepeatState().GetShowRepeats();
    r.rowEntrySuspended = m_table.EntryState().IsTakeOverHeld();
    r.excludeResult = withoutIds ? 1 : m_table.EntryState().ExcludeResult();
    r.templateMode = qint16(SaveState().m_nTemplateMode);
    m_storedSettings.Capture(r);
    r.securityMode = m_table.HasSecurity();
    r.glp = m_table.EntryState().IsGLPConfigured();
    r.autoFillActive = m_table.EntryState().IsAutoFillActive();
    r.haveMeasurement = m_table.EntryState().HaveMeasurementFlag();
    r.measuringMode = m_table.EntryState().MeasuringModeValue();
    r.dataAcquireMode = m_table.EntryState().GetDataAcquireMode();
    r.saveAsTemplate = SaveState().m_bSaveAsTemplate;
    r.saveSampleIds = SaveState().m_bSaveSampleIds;
    r.sampleSequence = m_table.RepeatState().GetSampleSequence();
    r.haveCalibrationData = m_bHaveCalibrationData;
    r.digitFormat = m_table.EntryState().GetDigitFormat();
    r.blankSubtraction = m_table.EntryState().IsBlankSubtractionApplied();
    // A template without sample IDs carries no blanks (they are samples of this run).
    if (!withoutIds)
        r.blanks = m_table.Blanks().BlankManager();
    r.curveColumnName = m_table.EntryState().GetCurveColumnName();
    r.calibration = m_table.Model().Calibration();
    // The method's calibration settings go with the table: a reopened table still has its method.
    r.hasCalibrationRecord = m_table.EntryState().HasCalibrationRecord() ||
                             r.calibration.m_nCalibrationType >= 0 || !r.calibration.m_strName.isEmpty();
    r.undeletedColumns = m_table.Model().GetUndeletedColumnCount();
    m_table.View().CaptureViewRecord(r);
    if (m_table.Grid())
        r.grid = m_table.Grid()->Record();
    return r;
}

void CTableStorage::ApplyConfiguration(TableConfigRecord& r)
{
    m_table.EntryState().SetGridRows(r.gridRows);
    SaveState().m_nRowsFromStorage = r.gridRows;
    m_nMaxColumns = std::clamp<short>(r.maxColumns, 1, CPhotoTblCtrl::kMaxColumns);
    m_table.EntryState().SetNewSampleIdA(r.newSampleIdA);
    m_table.EntryState().SetNewSampleIdB(r.newSampleIdB);
    m_table.SetTableKindMember(r.tableKind);
    m_bTableCoupled = r.tableCoupled;
    m_table.EntryState().SetTableEmptyFlag(r.tableEmpty);
    m_table.RepeatState().SetRepetitionCount(r.repetitionCount);
    m_table.RepeatState().SetCurrentRepeat(r.currentRepeat);
    m_table.RepeatState().SetShowRepeatsFlag(r.showRepeats);
    m_table.EntryState().SetTakeOverHeldFlag(r.rowEntrySuspended);
    m_table.EntryState().SetExcludeResult(r.excludeResult);
    SaveState().m_nTemplateMode = r.templateMode;
    m_storedSettings.Apply(r);
    m_table.View().ApplyViewRecord(r);
    m_table.SetHasSecurity(r.securityMode);
    SaveState().m_bGLPStatus = r.glp ? 1 : 0;
    m_table.EntryState().SetAutoFillActive(r.autoFillActive);
    m_table.EntryState().SetHaveMeasurementFlag(r.haveMeasurement);
    m_table.EntryState().SetMeasuringModeValue(r.measuringMode);
    m_table.EntryState().SetAcquisitionMode(r.dataAcquireMode);
    SaveState().m_bSaveAsTemplate = r.saveAsTemplate;
    SaveState().m_bSaveSampleIds = r.saveSampleIds;
    m_table.RepeatState().SetRepeatState(r.sampleSequence);
    m_bHaveCalibrationData = r.haveCalibrationData;
    m_table.EntryState().SetDecimalPlaces(r.digitFormat);
    m_table.EntryState().SetBlankSubtractionApplied(r.blankSubtraction);
    m_table.Blanks().BlankManager() = r.blanks;
    m_table.EntryState().SetCurveColumnName(r.curveColumnName);
    // The record restores the settings; it does not make them outrank the curve column's own.
    if (r.hasCalibrationRecord)
        m_table.Model().Calibration() = r.calibration;
    if (m_table.Grid())
        m_table.Grid()->ApplyRecord(r.grid);
    // The template flags are for one write: a template read back is a plain table.
    if (SaveState().m_bSaveAsTemplate) {
        m_table.EntryState().SetHaveMeasurementFlag(FALSE);
        SaveState().m_bSaveAsTemplate = FALSE;
        SaveState().m_bSaveSampleIds = FALSE;
    }
    SaveState().m_bConfigLoaded = TRUE;
}

int CTableStorage::WriteTblConfig(IStorage* storage)
{
    if (!storage || WriteFileVersion(storage) != 0)
        return 1;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(kData), kCreateMode, 0, 0, stream.put()))) {
        report("TableIO: WriteTblConfig().",
               QStringLiteral("The stream \"%1\" cannot be created.").arg(kData));
        return 1;
    }
    try {
        const TableConfigRecord record = CaptureConfiguration();
        CArchive ar(stream.get(), CArchive::store, DescribeStorageElement(stream.get()));
        record.Write(ar);
        WriteConfigTail(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        report("TableIO: WriteTableConfiguration().", e.message());
        return 1;
    }
    return 0;
}

LONG CTableAutomation::SaveAsTemplate(BOOL asTemplate, BOOL withSampleIds)
{
    m_table.SaveState().SetSaveAsTemplate(asTemplate);
    m_table.SaveState().SetSaveSampleIds(withSampleIds);
    return 0;
}

BOOL CTableStorage::WritesModifiedColumn(CColumnNode& column)
{
    return column.m_nColumnType == colWavelength && column.HasModifiedData();
}

QString CTableStorage::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("TableIO: WriteToStg()-2.") : QStringLiteral("TableIO: WriteToStg().");
}

short CTableStorage::GetColumnCount(BOOL undeletedOnly)
{
    short n =
        undeletedOnly ? m_table.Model().GetUndeletedColumnCount() : m_table.Model().GetColumnListCount();
    for (const auto& c : m_table.Model().Columns())
        if (!c->m_bDeleted && WritesModifiedColumn(*c))
            ++n;
    return n;
}

// ---- writing ----

HRESULT CTableStorage::WriteToStg(IStorage* storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    const TevUtil::CIntlNumberSettingsScope numbers;
    ComPtr<IStorage> config, columns, data;
    for (auto [name, out] : {std::pair{kTableConfiguration, &config},
                             std::pair{kColumnConfiguration, &columns}, std::pair{kColumnData, &data}}) {
        const HRESULT hr = createStorage(storage, name, *out);
        if (hr != S_OK) {
            report("TableIO: WriteToStg().",
                   QStringLiteral("The storage \"%1\" cannot be created.").arg(name));
            return hr;
        }
    }
    bool failed = WriteTblConfig(config.get()) != 0;

    // The column streams, then the list of what was written.
    const BOOL asTemplate = SaveState().m_bSaveAsTemplate;
    const BOOL configOnlyBoth =
        asTemplate && !(SaveState().m_bSaveAsTemplate && SaveState().m_bSaveSampleIds);
    const bool anyTemplate = SaveState().m_bSaveAsTemplate || SaveState().m_bSaveSampleIds;
    std::vector<std::pair<QString, const CRuntimeClass*>> entries;
    // A memory failure ends the part it happens in; the write then fails as a whole.
    try {
        for (const auto& c : m_table.Model().Columns()) {
            if (c->m_bDeleted || failed)
                continue;
            BOOL configOnly = asTemplate;
            switch (c->m_nColumnType) {
            case colSampleId:
                static_cast<CSampleIDColNode&>(*c).m_bTemplateWrite = anyTemplate;
                configOnly = configOnlyBoth;
                break;
            case colExclude:
                static_cast<CExcludeColNode&>(*c).m_bNoCells = asTemplate && !SaveState().m_bSaveSampleIds;
                break;
            case colComments:
                configOnly = configOnlyBoth;
                break;
            case colConcentration:
                configOnly = m_table.GetTableKind() == tableStandards ? configOnlyBoth : asTemplate;
                break;
            case colFactor:
                static_cast<CFactorColNode&>(*c).m_bNoCells = asTemplate && !SaveState().m_bSaveSampleIds;
                configOnly = m_table.GetTableKind() == tableStandards ? configOnlyBoth : asTemplate;
                break;
            default:
                break;
            }
            QString name;
            c->GetColumnName(name);
            if (c->WriteColToStg(columns.get(), configOnly) != 0) {
                failed = true;
                break;
            }
            entries.emplace_back(name, c->GetRuntimeClass());
            if (WritesModifiedColumn(*c)) {
                QString modified;
                c->GetColumnName(modified);
                if (c->WriteModColToStg(columns.get(), configOnly) != 0) {
                    failed = true;
                    break;
                }
                entries.emplace_back(modified, c->GetRuntimeClass());
            }
        }
        if (!failed) {
            ComPtr<IStream> list;
            if (FAILED(columns->CreateStream(olestr(kColumnList), kCreateMode, 0, 0, list.put()))) {
                report("TableIO: WriteToStg().",
                       QStringLiteral("The stream \"%1\" cannot be created.").arg(kColumnList));
                failed = true;
            } else {
                try {
                    CArchive ar(list.get(), CArchive::store, DescribeStorageElement(list.get()));
                    ar << qint16(entries.size());
                    for (const auto& [name, cls] : entries) {
                        ar << name;
                        ar.WriteClass(cls);
                    }
                    ar.Close();
                } catch (const CArchiveException& e) {
                    report("TableIO: WriteToStg().", e.message());
                    failed = true;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(WriteFailureText(FALSE));
        failed = true;
    }
    if (!failed) {
        try {
            for (const auto& c : m_table.Model().Columns()) {
                if (c->m_bDeleted)
                    continue;
                const short type = c->m_nColumnType;
                if (asTemplate && type != colSampleId && type != colConcentration &&
                    !(SaveState().m_bSaveSampleIds && type == colFactor))
                    continue;
                if (c->WriteColDataToStg(data.get()) != 0) {
                    failed = true;
                    break;
                }
            }
        } catch (const std::bad_alloc&) {
            ReportTableFailure(WriteFailureText(TRUE));
            failed = true;
        }
    }
    for (IStorage* s : {config.get(), columns.get(), data.get()})
        if (FAILED(s->Commit(STGC_DEFAULT)))
            failed = true;
    return failed ? STG_E_WRITEFAULT : S_OK;
}

void CTableStoredSettings::Capture(TableConfigRecord& r) const
{
    r.storedWord = m_nStoredWord;
    r.storedWord2 = m_nStoredWord2;
    r.measureSelector = m_nMeasureSelector;
    r.measureValue = m_nMeasureValue;
    r.statisticsPendingA = m_nStatisticsPending[0];
    r.statisticsPendingB = m_nStatisticsPending[1];
    r.statisticsPendingC = m_nStatisticsPending[2];
    r.statisticsGroupRow = m_nStatisticsGroupRow;
    r.storedFlag = m_bStoredFlag ? 1 : 0;
}

void CTableStoredSettings::Apply(const TableConfigRecord& r)
{
    m_nStoredWord = r.storedWord;
    m_nStoredWord2 = r.storedWord2;
    m_nMeasureSelector = r.measureSelector;
    m_nMeasureValue = r.measureValue;
    m_nStatisticsPending[0] = r.statisticsPendingA;
    m_nStatisticsPending[1] = r.statisticsPendingB;
    m_nStatisticsPending[2] = r.statisticsPendingC;
    m_nStatisticsGroupRow = r.statisticsGroupRow;
    m_bStoredFlag = r.storedFlag ? 1 : 0;
}

// ---- reading ----

HRESULT CTableStorage::ReadFromStg(IStorage* storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    // A refused load leaves even what the table knows of its storage as it was.
    const CTableSaveState before = m_saveState;
    const HRESULT hr = readInto(storage);
    if (hr != S_OK)
        m_saveState = before;
    return hr;
}

HRESULT CTableStorage::readInto(IStorage* storage)
{
    const TevUtil::CIntlNumberSettingsScope numbers;
    ComPtr<IStorage> config, columns, data;
    if (const HRESULT hr = openStorage(storage, kTableConfiguration, config); hr != S_OK)
        return hr;
    if (ReadFileVersion(config.get()) != 0)
        return STG_E_READFAULT;
    if (const HRESULT hr = openStorage(storage, kColumnConfiguration, columns); hr != S_OK)
        return hr;
    if (const HRESULT hr = openStorage(storage, kColumnData, data); hr != S_OK)
        return hr;

    // Everything is read aside first.
    TableConfigRecord record;
    {
        ComPtr<IStream> stream;
        if (FAILED(config->OpenStream(olestr(kData), nullptr, kOpenMode, 0, stream.put())) || !stream) {
            report("TableIO: ReadTblConfig().", QStringLiteral("%1: the stream \"%2\" is missing.")
                                                    .arg(DescribeStorageElement(config.get()), kData));
            return STG_E_READFAULT;
        }
        try {
            CArchive ar(stream.get(), CArchive::load, DescribeStorageElement(stream.get()));
            record.Read(ar);
            ReadConfigTail(ar);
        } catch (const CArchiveException& e) {
            report("TableIO: ReadTblConfig().", e.message());
            return STG_E_READFAULT;
        }
    }
    std::vector<ListEntry> entries;
    {
        ComPtr<IStream> stream;
        if (FAILED(columns->OpenStream(olestr(kColumnList), nullptr, kOpenMode, 0, stream.put())) ||
            !stream) {
            report("TableIO: ReadFromStg().", QStringLiteral("%1: the stream \"%2\" is missing.")
                                                  .arg(DescribeStorageElement(columns.get()), kColumnList));
            return STG_E_READFAULT;
        }
        try {
            CArchive ar(stream.get(), CArchive::load, DescribeStorageElement(stream.get()));
            qint16 count = 0;
            ar >> count;
            if (count < 0 || count > 2 * CPhotoTblCtrl::kMaxColumns)
                ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a column count of %1").arg(count));
            // An entry is at least a one-byte name and a two-byte class tag.
            ar.CheckCount(quint64(count), 3, "the column list");
            for (int i = 0; i < count; ++i) {
                ListEntry e;
                ar >> e.name;
                // Only column classes are created.
                e.cls = ar.ReadClass(RUNTIME_CLASS(CColumnNode));
                if (!e.cls)
                    ar.ThrowError(CArchiveException::badClass,
                                  QStringLiteral("entry %1 is no column class").arg(i + 1));
                entries.push_back(std::move(e));
            }
        } catch (const CArchiveException& e) {
            report("TableIO: ReadFromStg().", e.message());
            return STG_E_READFAULT;
        }
    }
    // The stored table is read into a model of its own; the table's model stays as it is.
    CTableModel loaded;
    loaded.Calibration() = record.hasCalibrationRecord ? record.calibration : m_table.Model().Calibration();
    QString previousWavelength;
    for (const ListEntry& e : entries) {
        // The second entry of a modified wavelength column names its modified data.
        if (!previousWavelength.isEmpty() && e.name == previousWavelength + kModifiedSuffix) {
            previousWavelength.clear();
            continue;
        }
        std::unique_ptr<CObject> object(e.cls->CreateObject());
        auto* column = dynamic_cast<CColumnNode*>(object.get());
        if (!column) {
            report("TableIO: ReadFromStg().",
                   QStringLiteral("%1: the class of \"%2\" in \"%3\" is no column.")
                       .arg(DescribeStorageElement(columns.get()), e.name, kColumnList));
            return STG_E_READFAULT;
        }
        // A name no stream can carry is damage in the list itself.
        static const QRegularExpression badName(QStringLiteral("[/\\\\:!]"));
        if (e.name.isEmpty() || e.name.size() > 31 || e.name.contains(badName)) {
            report("TableIO: ReadFromStg().",
                   QStringLiteral("%1: \"%2\" lists the stream name \"%3\".")
                       .arg(DescribeStorageElement(columns.get()), kColumnList, e.name));
            return STG_E_READFAULT;
        }
        const HRESULT hr = column->ReadColFromStg(columns.get(), e.name);
        if (hr != S_OK) {
            if (hr == STG_E_FILENOTFOUND)
                report("TableIO: ReadFromStg().",
                       QStringLiteral("%1: the stream \"%2\" listed in \"%3\" is missing.")
                           .arg(DescribeStorageElement(columns.get()), e.name, kColumnList));
            return STG_E_READFAULT;
        }
        if (classOfColumnType(column->m_nColumnType) != e.cls) {
            report("TableIO: ReadFromStg().",
                   QStringLiteral("%1: the column \"%2\" records type %3, which its class %4 does not hold.")
                       .arg(DescribeStorageElement(columns.get()), e.name)
                       .arg(column->m_nColumnType)
                       .arg(QLatin1String(e.cls->m_lpszClassName)));
            return STG_E_READFAULT;
        }
        // The tables find their columns by name (formulas, curves, readings): a column without one
        // would fail them once the table holds it.
        if (column->m_strName.isEmpty()) {
            report("TableIO: ReadFromStg().", QStringLiteral("%1: the column \"%2\" records no name.")
                                                  .arg(DescribeStorageElement(columns.get()), e.name));
            return STG_E_READFAULT;
        }
        previousWavelength = column->m_nColumnType == colWavelength ? column->m_strName : QString();
        object.release();
        loaded.AppendColumn(std::unique_ptr<CColumnNode>(column));
    }

    // A complete read: the stored table replaces this one. Every count in it was checked, so
    // what follows has bounded needs; should memory still run out, the load fails with a report
    // instead of ending the program.
    try {
        return applyLoaded(record, loaded);
    } catch (const std::bad_alloc&) {
        report("TableIO: ReadFromStg().", QStringLiteral("Not enough memory for the table."));
        return STG_E_READFAULT;
    } catch (const CTableError&) {
        // A stored table that the checks above let through and this kind of table still cannot
        // work with: reported rather than ending the program.
        report("TableIO: ReadFromStg().",
               QStringLiteral("%1: the stored columns do not make a table of this kind.")
                   .arg(DescribeStorageElement(storage)));
        return STG_E_READFAULT;
    }
}

HRESULT CTableStorage::applyLoaded(TableConfigRecord& record, CTableModel& loaded)
{
    // What the table holds now, put back should the stored table fail to take its place after all.
    TableConfigRecord previousRecord = CaptureConfiguration();
    QByteArray previousTail;
    {
        CArchive ar(&previousTail, CArchive::store);
        WriteConfigTail(ar);
        ar.Close();
    }
    CTableModel previous;
    previous.Calibration() = m_table.Model().Calibration();
    std::swap(previous.Columns(), m_table.Model().Columns());
    for (auto& column : m_pendingColumns)
        previous.Columns().push_back(std::move(column));
    m_pendingColumns.clear();
    const BOOL previousSecurity = m_table.HasSecurityFlag();
    const bool previousModified = m_table.IsModified();
    try {
        install(record, loaded);
        return S_OK;
    } catch (...) {
        try {
            CArchive ar(&previousTail, CArchive::load);
            ReadConfigTail(ar);
        } catch (const CArchiveException&) {
            // The table's own fields as it wrote them: they read back.
        }
        install(previousRecord, previous);
        m_table.SetHasSecurity(previousSecurity);
        m_table.SetModifiedFlag(previousModified);
        if (previousModified)
            emit m_table.ModifiedTable(true);
        throw;
    }
}

void CTableStorage::install(TableConfigRecord& record, CTableModel& model)
{
    CPhotoTblCtrl::ChangeLock lock(m_table);
    m_table.Placement().DeleteAllColumns();
    m_pendingColumns.clear();
    SaveState().m_bModifiedDuringLoad = FALSE;
    ApplyConfiguration(record);
    ApplyConfigTail();
    // The model takes the table's place; its calibration is the one the record gave the table.
    std::swap(m_table.Model(), model);
    if (!m_table.Grid()) {
        // Placed when the window is made.
        m_pendingGrid = record.grid;
        m_pendingHasCalibration = record.hasCalibrationRecord;
        m_table.Placement().SetPendingColumns(std::move(m_table.Model().Columns()));
        m_table.Model().Columns().clear();
        return;
    }
    m_bColumnsPending = FALSE;
    m_table.CreateGrid(FALSE);
    m_table.Grid()->ApplyRecord(record.grid);
    makeRoomForEverySample();
    for (auto& column : m_table.Model().Columns())
        m_table.Placement().LoadColumnIntoGrid(*column);
    m_table.Placement().HideUntakenColumns();
    finishLoad(record.hasCalibrationRecord);
}

void CTableStorage::PlacePendingLoad()
{
    CPhotoTblCtrl::ChangeLock lock(m_table);
    m_table.Grid()->ApplyRecord(m_pendingGrid);
    makeRoomForEverySample();
    m_table.Placement().PlacePendingColumns();
    finishLoad(m_pendingHasCalibration);
}

void CTableStorage::finishLoad(bool hasCalibrationRecord)
{
    // A reading keeps the text it was read with; the table showed it in its own decimals, set
    // perhaps after the reading, and shows it so again.
    for (const auto& column : m_table.Model().Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength)
            column->SetDigitFormat(m_table.View(), m_table.EntryState().GetDigitFormat(),
                                   m_table.EntryState().IsBlankSubtractionApplied());
    int sampleCells = -1;
    for (const auto& column : m_table.Model().Columns())
        if (column->m_nColumnType == colSampleId)
            sampleCells = column->GetUndeletedCellCount();
    // The empty row after the last sample, also when the stored entry rows ended above it.
    if (sampleCells == m_table.Grid()->GetEntryRowCount() ||
        (m_bRowsGrown && m_table.Grid()->GetRowCount() <= TevGrid::ROWCOL(m_table.Model().SampleRowCount())))
        m_table.Grid()->AddEntryRows(1);
    m_bRowsGrown = false;
    // A file written before the table kept the method's calibration with it: the settings its curve
    // column carries stand in, so the reopened table still has its method.
    if (!hasCalibrationRecord && m_table.Model().Calibration().m_nCalibrationType < 0)
        if (const std::optional<CTableCalibrationData> kept = m_table.Automation().GetCalcCurveParams())
            m_table.Model().Calibration() = *kept;
    if (!m_table.EntryState().GetCurveColumnName().isEmpty())
        emit m_table.AddedCalCurveParams(m_table.EntryState().GetCurveColumnName());
    AfterLoad();
    showLoadedRows();
    if (!SaveState().m_bModifiedDuringLoad) {
        m_table.SetModifiedFlag(false);
        SaveState().m_bDirty = FALSE;
        emit m_table.ModifiedTable(false);
    }
}

void CTableStorage::makeRoomForEverySample()
{
    // The stored row count is the entry rows', which end at the next row to read: the samples
    // below it, typed but not read yet, need their rows as much as the others.
    CTblGrid& grid = *m_table.Grid();
    // The loaded columns are the model's, or wait to be placed when the window came after the load.
    // The samples stand in rows 1 to their count: a position beyond it (a damaged file) gets no
    // rows of its own.
    int last = 0, count = 0;
    const auto look = [&](const CColumnNode& column) {
        if (column.m_nColumnType != colSampleId || column.m_bDeleted)
            return;
        for (int i = 0; i < column.CellArraySize(); ++i)
            if (const CCellData* cell = column.CellAt(i); !cell->m_bDeleted && !cell->RowName().isEmpty()) {
                last = std::max<int>(last, cell->m_nCurPos);
                ++count;
            }
    };
    for (const auto& column : m_table.Model().Columns())
        look(*column);
    for (const auto& column : m_pendingColumns)
        look(*column);
    const auto samples = TevGrid::ROWCOL(std::clamp(last, 0, count));
    m_bRowsGrown = grid.GetRowCount() < samples;
    if (!m_bRowsGrown)
        return;
    grid.SetRowCount(samples);
    if (grid.RowHeightValue() > 0)
        grid.SetRowHeight(0, samples, grid.RowHeightValue());
}

void CTableStorage::showLoadedRows()
{
    CTblGrid& grid = *m_table.Grid();
    const TevGrid::ROWCOL rows = grid.GetRowCount();
    for (TevGrid::ROWCOL row = 1; row < rows; ++row)
        if (grid.GetValueRowCol(row, 0).isEmpty())
            m_table.View().SetRowHeaderText(short(row), QString::number(row));
    const CColumnNode* exclude = m_table.Model().FindColumnByType(colExclude);
    if (!exclude || exclude->m_nTablePos < 1)
        return;
    // Only the cells' look changes: whether a cell may be changed stays as the table set it.
    const BOOL wasReadOnly = grid.IsReadOnly();
    grid.SetReadOnly(FALSE);
    for (TevGrid::ROWCOL row = 1; row <= rows; ++row) {
        const QString id = m_table.Model().SampleIdAtRow(short(row));
        const bool excluded = !id.isEmpty() && m_table.Model().IsSampleIdExcludeBitOn(id) == 1;
        grid.SetStyleRange(
            TevGrid::CGXRange(row, TevGrid::ROWCOL(exclude->m_nTablePos)),
            TevGrid::CGXStyle().SetControl(excluded ? kCellCheckBitmap : GridControlFor(kCellStatic)));
    }
    grid.SetReadOnly(wasReadOnly);
}

// ---- the save-state bracket ----

void CTableStorage::ResetSaveState()
{
    SaveState().m_saved = CTableSaveState::SavedState();
}

void CTableStorage::PrepareSaveState(LONG templateFlag, BOOL skip)
{
    if (skip)
        return;
    SaveState().m_saved.marker = templateFlag;
    if (m_table.EntryState().IsAutoFillActive()) {
        SaveState().m_saved.autoFill = m_table.EntryState().IsAutoFillActive();
        if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId))) {
            SaveState().m_saved.autoFillStart = ids->m_strDefaultName;
            ids->m_bAutoFill = FALSE;
            ids->m_strDefaultName = tableString(IDS_DEFAULT_SAMPLE_NAME);
        }
        SaveState().m_saved.held = 1;
        if (m_table.RepeatState().GetRepetitionCount() > 1)
            m_table.RepeatState().SetCurrentStem(QString());
        m_table.EntryState().SetAutoFillActive(FALSE);
    }
    SaveState().m_saved.hasRowData = m_table.EntryState().HasRowData();
    if (m_table.EntryState().HaveMeasurementFlag()) {
        SaveState().m_saved.haveMeasurement = TRUE;
        m_table.EntryState().SetHaveMeasurementFlag(FALSE);
    }
}

void CTableStorage::RestoreSaveState()
{
    if (SaveState().m_saved.marker == 0 && SaveState().m_saved.held) {
        m_table.EntryState().SetAutoFillActive(SaveState().m_saved.autoFill);
        if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId))) {
            ids->m_strDefaultName = SaveState().m_saved.autoFillStart;
            ids->m_bAutoFill = TRUE;
        }
    }
    m_table.EntryState().SetHasRowData(SaveState().m_saved.hasRowData);
    if (SaveState().m_saved.haveMeasurement)
        m_table.EntryState().SetHaveMeasurementFlag(TRUE);
    ResetSaveState();
}

} // namespace PhotoTbl
