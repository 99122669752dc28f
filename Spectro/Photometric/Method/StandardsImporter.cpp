/*
 * Takes the standards calibration of another photometric file over into the sample table, in two
 * stages. ImportFromFile loads the file's method into a separate sheet, checks that its mode and
 * wavelengths fit the document, and asks the user. Apply then renames columns, copies the
 * calibration into the host's records and the document's own method, and drops the sheet. Between
 * the stages the loaded sheet, the list of renames and the display name carry the state. The
 * import flag outlasts both stages until EndImport or AbandonImport clears it.
 */
#include "Spectro/Photometric/Method/StandardsImporter.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/StandardsImportHost.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <algorithm>

namespace Photometric {

namespace {

enum : UINT {
    IDS_IMPORT_HISTORY = 22976,  // "Imported Standards - "
    IDS_IMPORT_QUESTION = 22977, // "Do you want to import Standards:"
    IDS_IMPORT_TO_SAMPLES = 22978,
    IDS_IMPORT_RENAME_NOTE = 22979,
};

const OrvexaStringEntry kImportStrings[] = {
    {IDS_IMPORT_HISTORY, "Imported Standards - "},
    {IDS_IMPORT_QUESTION, "Do you want to import Standards:"},
    {IDS_IMPORT_TO_SAMPLES, "to Sample table?"},
    {IDS_IMPORT_RENAME_NOTE, "Note: Sample table's wavelength column name(s) will be updated to match "
                             "imported\nStandards wavelength column name(s)."},
};

// The module's own text wins; the built-in table, made on the first call, serves only when that
// text is empty.
QString importString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricStandardsImport"),
                                                             kImportStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

const QString kContents = QStringLiteral("Contents");
const QString kMethod = QStringLiteral("Method");
// The document record is a few kilobytes; a larger "Contents" is not read into memory.
constexpr quint64 kMaxContentsBytes = 16 * 1024 * 1024;

// A point's end is its wavelength, whatever an unsaved entry still carries.
CImportStdWLParams paramsOf(const QString& name, int type, int rangeType, double start, double end)
{
    CImportStdWLParams p;
    p.name = name;
    p.type = type;
    // The range type of a point is evened out too, so leftovers cannot make equal points differ.
    // An entry of type 0 at 500 with end 600 and range type 2 becomes 500, 500 and 0.
    p.rangeType = type == 0 ? 0 : rangeType;
    p.wavelength = start;
    p.endWavelength = type == 0 ? start : end;
    return p;
}

CImportStdWLParams paramsOf(const CWLIndividualData& entry)
{
    return paramsOf(entry.Name, entry.Kind, entry.RangeType, entry.Wavelength, entry.WavelengthEnd);
}

} // namespace

// The name is left out on purpose, since columns are matched by what they measure. The numbers are
// compared exactly: 260.0 and 260.1 are different measurements.
bool CImportStdWLParams::SameMeasurement(const CImportStdWLParams& other) const
{
    return type == other.type && rangeType == other.rangeType && wavelength == other.wavelength &&
           endWavelength == other.endWavelength;
}

CStandardsImporter::CStandardsImporter(CStandardsImportHost* host) : m_pHost(host) {}

CStandardsImporter::~CStandardsImporter()
{
    Discard();
}

bool CStandardsImporter::ImportFromFile(const QString& path, int fileType, const QString& displayName)
{
    // Everything that can rule the import out without opening the file is asked first, before the
    // open mode is touched.
    if (!m_pHost || path.isEmpty() || fileType != 1)
        return false;
    CUnknownGrid* samples = m_pHost->ImportSampleTable();
    if (!samples || !samples->HaveCalibrationData())
        return false;
    const int previousMode = m_pHost->GetOpenMode();
    if (previousMode != -1 && previousMode != 0 && previousMode != 2)
        return false;
    // The file is loaded with open mode 0; the earlier mode is kept so that a failed load can put
    // it back.
    if (previousMode != 0)
        m_pHost->SetOpenMode(0);
    if (!LoadStandardsFile(path)) {
        Discard();
        m_pHost->SetOpenMode(previousMode);
        return false;
    }
    if (!ConfirmImport(displayName)) {
        Discard();
        m_renames.clear();
        m_bRename = false;
        return false;
    }
    // The loaded sheet and the renames now wait for Apply. The display name is kept because Apply
    // writes it into the file history.
    SetImportFlag(true);
    m_strDisplayName = displayName;
    return true;
}

bool CStandardsImporter::LoadStandardsFile(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(m_pHost->OpenImportFile(path, root.put())) || !root)
        return false;
    // The storage is let go when this returns; the later steps work from the loaded sheet, not
    // from the file.
    return LoadStandardsStorage(root.get());
}

// Skips eight 32-bit numbers (32 bytes), then reads the instrument's name and the photometric
// mode. Both outputs are set only after both reads succeeded, so a record that ends early leaves
// them as they were.
bool CStandardsImporter::ReadInstrumentRecord(const QByteArray& contents, QString& instrument, int& mode)
{
    // The archive bounds every length by the bytes left, so a record that claims more ends here.
    QByteArray bytes = contents;
    try {
        CArchive ar(&bytes, CArchive::load);
        qint32 skipped = 0;
        for (int i = 0; i < 8; ++i)
            ar >> skipped;
        QString name;
        qint32 value = 0;
        ar >> name >> value;
        instrument = name;
        mode = value;
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

bool CStandardsImporter::LoadStandardsStorage(IStorage* root)
{
    // What an earlier load left goes first, so that a failure below cannot leave an old sheet for
    // Apply to use.
    Discard();
    m_renames.clear();
    m_bRename = false;
    if (!root || !m_pHost)
        return false;
    QByteArray contents;
    QString instrument;
    int mode = 0;
    // The small record is checked before the method is loaded: a file measured in mode 2 (Abs) is
    // turned away here when the document is set to 1 (T%).
    if (FAILED(ReadWholeStream(root, kContents, kMaxContentsBytes, &contents)) ||
        !ReadInstrumentRecord(contents, instrument, mode) || mode != m_pHost->ImportPhotometricMode())
        return false;

    Spectrum::CTEVManageState state(moduleResources());
    m_pSheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 0);
    // release() passes ownership to this object, which deletes the control in Discard. When the
    // host can make none, the load goes on without a text control.
    m_pMethodControl = m_pHost->CreateImportMethodControl().release();
    if (m_pMethodControl)
        m_pSheet->AttachMethodControl(m_pMethodControl.data());
    // Set before LoadMethod, so that it is in force while the method is read.
    m_pSheet->Method().SetStandardsOnly();
    // Only a method read whole is compared: a half-read calibration must not reach the samples.
    bool loaded = false;
    {
        ComPtr<IStorage> method;
        if (SUCCEEDED(root->OpenStorage(olestr(kMethod), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                        0, method.put())) &&
            method)
            loaded = SUCCEEDED(m_pSheet->LoadMethod(method.get()));
    }
    if (loaded && m_pMethodControl)
        m_pMethodControl->UpdateText();
    if (!loaded || !CompareWavelengths()) {
        Discard();
        return false;
    }
    return true;
}

// Pairs each wavelength the imported calibration uses with a sample column of its own and notes
// the renames this needs; nothing is renamed yet. True only when every one of them found a column.
// A calibration without wavelengths therefore matches.
bool CStandardsImporter::CompareWavelengths()
{
    m_renames.clear();
    m_bRename = false;
    if (!m_pSheet)
        return false;
    const CMethodsData& imported = m_pSheet->Method();
    const CCalibrationData calibration = imported.Calibration();
    const QStringList& names = calibration.WavelengthNames;

    // Both sides name the concentration column, or neither does.
    const QString importedName =
        calibration.AppliedColumnName.isEmpty() ? calibration.ColumnName : calibration.AppliedColumnName;
    QString ownName;
    if (CPhotoMethodSht* own = m_pHost->ImportMethodSheet()) {
        const CCalibrationData& mine = own->GetCalibrationData();
        ownName = mine.AppliedColumnName;
        // The own plain column name counts only when the file has a name. If the file has none and
        // no own name is applied, the check below passes even though ColumnName is set.
        if (ownName.isEmpty() && !importedName.isEmpty())
            ownName = mine.ColumnName;
    }
    // Only the presence of a name is compared: "A" in the file and "B" in the document pass.
    if (importedName.isEmpty() != ownName.isEmpty())
        return false;

    // The wavelengths the calibration uses, and the file's others. A name the file does not
    // describe cannot be matched with anything.
    const auto& entries = imported.Wavelengths().Entries;
    std::vector<CImportStdWLParams> wanted, others;
    for (const QString& name : names) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e->Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (entry == entries.end())
            return false;
        wanted.push_back(paramsOf(**entry));
    }
    for (const auto& entry : entries)
        if (!names.contains(entry->Name))
            others.push_back(paramsOf(*entry));

    CUnknownGrid* table = m_pHost->ImportSampleTable();
    if (!table)
        return false;
    QStringList columnNames;
    Spectrum::SafeArrayToStringArray(table->GetWLColNames(), columnNames);
    std::vector<CImportStdWLParams> columns;
    for (const QString& name : columnNames) {
        LONG range = 0, type = 0;
        double start = 0.0, end = 0.0;
        // A column whose parameters cannot be read is left out, so it can neither match nor be
        // renamed.
        if (SUCCEEDED(table->GetWavelengthColParams(name, &range, &type, &start, &end)))
            columns.push_back(paramsOf(name, int(range), int(type), start, end));
    }

    // A column serves one calibration wavelength: matched under its own name first, then renamed.
    std::vector<bool> used(columns.size(), false);
    // One pass over the open wavelengths; each takes the first free column with the same
    // measurement and leaves the list. Say columns W1 and W2 both measure 260 and the calibration
    // wants X and W1, both at 260. The pass by name gives W1 its own column, and the second pass
    // renames W2 to X. A single pass without names would have given column W1 to X.
    auto take = [&](bool byName) {
        for (auto w = wanted.begin(); w != wanted.end();) {
            size_t found = columns.size();
            for (size_t i = 0; i < columns.size() && found == columns.size(); ++i)
                if (!used[i] && columns[i].SameMeasurement(*w) && (!byName || columns[i].name == w->name))
                    found = i;
            if (found == columns.size()) {
                ++w;
                continue;
            }
            used[found] = true;
            if (!byName) {
                m_renames.push_back({columns[found].name, w->name});
                m_bRename = true;
            }
            // erase answers the position of the next wavelength, so this path must not advance w
            // as well.
            w = wanted.erase(w);
        }
    };
    take(true);
    if (!wanted.empty())
        take(false);
    // The outcome is settled here; the loop below only adds renames and cannot turn a mismatch
    // into a match.
    const bool matched = wanted.empty();

    // The file's other wavelengths rename the columns that measure them under another name; a
    // column the calibration reads keeps its name.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (used[i])
            continue;
        for (const CImportStdWLParams& other : others) {
            if (columns[i].SameMeasurement(other) && columns[i].name != other.name) {
                m_renames.push_back({columns[i].name, other.name});
                m_bRename = true;
            }
        }
    }
    return matched;
}

QString CStandardsImporter::QuestionText(const QString& displayName, bool renaming)
{
    // arg with several texts fills all places in one step, so a "%1" within the display name stays
    // as it is. Without renames the text ends after the line break.
    return QStringLiteral("%1 '%2' %3\n%4")
        .arg(importString(IDS_IMPORT_QUESTION), displayName, importString(IDS_IMPORT_TO_SAMPLES),
             renaming ? importString(IDS_IMPORT_RENAME_NOTE) : QString());
}

bool CStandardsImporter::ConfirmImport(const QString& displayName)
{
    TevUtil::Message message;
    message.text = QuestionText(displayName, m_bRename);
    message.style = MB_YESNO | MB_ICONQUESTION;
    message.id = IDS_IMPORT_QUESTION;
    return TevUtil::messageService().show(message) == IDYES;
}

void CStandardsImporter::AddImportHistory()
{
    if (CFilePropData* properties = m_pHost->ImportFileProperties())
        properties->AddHistoryEntryNow(importString(IDS_IMPORT_HISTORY) + m_strDisplayName);
}

bool CStandardsImporter::Apply()
{
    // No loaded sheet means nothing to apply, which counts as success. A sheet is made only after
    // LoadStandardsStorage has found a host, so the host is not checked again below.
    if (!m_pSheet)
        return true;
    Spectrum::CTEVManageState state(moduleResources());
    // The curve is emptied before the imported calibration goes in; done later, it would clear
    // what the steps below set up.
    m_pHost->ResetCurveForImport();
    AddImportHistory();
    CUnknownGrid* table = m_pHost->ImportSampleTable();
    CPhotoMethodSht* own = m_pHost->ImportMethodSheet();
    // Table column and method entry are renamed together, so that both go on calling a wavelength
    // by the same name. A column without an entry in the method is renamed alone.
    if (m_bRename) {
        for (const ImportStdWLNames& rename : m_renames) {
            if (table)
                table->ChangeWLColumnName(rename.oldName, rename.newName);
            if (!own)
                continue;
            auto& entries = own->GetWavelengthList().Entries;
            const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
                return e->Name.compare(rename.oldName, Qt::CaseInsensitive) == 0;
            });
            if (entry != entries.end())
                (*entry)->Name = rename.newName;
        }
        m_renames.clear();
    }

    const CCalibrationData& imported = m_pSheet->GetCalibrationData();
    // The copy is altered in two steps: marked as changed for the standards record, then perhaps
    // given another applied name for the samples record. The document's own method receives the
    // unaltered calibration.
    CCalibrationData copy = imported;
    copy.ChangedFlag = 1;
    PhotoTbl::CTableCalibrationData standards;
    ConvertToTableCalibrationData(copy, standards);
    m_pHost->ImportCalibrationRecord(CStandardsImportHost::StandardsRecord) = standards;
    if (own)
        own->Method().ImportCalibration(imported);
    m_pHost->SetSampleCalibrationAvailable();
    // The flag is down while the host takes over the curve column and up again for the transfer of
    // the standards. It is still set when Apply returns.
    SetImportFlag(false);

    // The sample table's own curve column is named to it as the one it replaces.
    const QString importedName = copy.ColumnName.isEmpty() ? copy.AppliedColumnName : copy.ColumnName;
    if (table) {
        // With a curve column "Conc" in the table and "Protein" in the file, the samples record
        // keeps the column name "Protein" and gets "Conc" as its applied name. The standards
        // record was converted earlier and is not affected.
        const std::optional<PhotoTbl::CTableCalibrationData> current = table->GetCalcCurveParams();
        if (current && !current->m_strName.isEmpty() &&
            current->m_strName.compare(importedName, Qt::CaseInsensitive) != 0)
            copy.AppliedColumnName = current->m_strName;
    }
    PhotoTbl::CTableCalibrationData samples;
    ConvertToTableCalibrationData(copy, samples);
    m_pHost->ImportCalibrationRecord(CStandardsImportHost::SamplesRecord) = samples;
    m_pHost->TakeImportedCurveColumn(importedName);

    SetImportFlag(true);
    m_pHost->TransferImportedStandards();
    // The record is read back from the host, so that the table gets it as it stands after the two
    // host calls above.
    if (table)
        table->AddCalcCurveParams(m_pHost->ImportCalibrationRecord(CStandardsImportHost::SamplesRecord));
    if (own)
        own->Method().StandardsAcquiredBy = m_pSheet->Method().StandardsAcquiredBy;
    // The text is renewed only now, when the method has both the calibration and the name of who
    // acquired the standards.
    if (Spectrum::CMethod* control = m_pHost->ImportMethodControl())
        control->UpdateText();
    // The sheet is not needed any more; a second Apply finds none and returns at once.
    Discard();
    m_pHost->SetOpenMode(0);
    return true;
}

// Closes an import that was applied: it lowers the flag Apply left set and marks the document as
// modified.
void CStandardsImporter::EndImport()
{
    SetImportFlag(false);
    m_bRename = false;
    if (m_pHost)
        m_pHost->SetImportModified();
}

// The way out without Apply: the sheet and the noted renames are dropped, and the document is not
// marked as modified.
void CStandardsImporter::AbandonImport()
{
    SetImportFlag(false);
    m_bRename = false;
    m_renames.clear();
    Discard();
}

// May be called repeatedly, since deleting null and resetting an empty pointer do nothing. The
// renames and the import flag are left alone; callers reset them where needed. The qualified call
// runs the base class's AttachMethodControl, whatever CPhotoMethodSht declares under that name.
void CStandardsImporter::Discard()
{
    // The text control lets go of the sheet it describes before the sheet goes.
    if (m_pSheet)
        m_pSheet->Spectrum::CBasePropSheet::AttachMethodControl(nullptr);
    delete m_pMethodControl.data();
    m_pMethodControl = nullptr;
    m_pSheet.reset();
}

// Changes this object's flag and the host's together, so that the two cannot disagree.
void CStandardsImporter::SetImportFlag(bool active)
{
    m_bImportActive = active;
    if (m_pHost)
        m_pHost->SetImportActive(active ? TRUE : FALSE);
}

} // namespace Photometric
