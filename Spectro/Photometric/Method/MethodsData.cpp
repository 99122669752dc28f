/*
 * Keeps a photometric method in memory and moves it to and from structured storage. The
 * constructor creates the kinds, which Kinds owns and typed pointers reach directly. Writing and
 * reading both walk the list from Parts(), which pairs each sub-storage name with two callbacks,
 * so both directions keep the same order and leave out the same kinds. Failures gather in
 * m_problem: a part's callback fills it, the walking loop puts the part's name in front, and the
 * message functions turn it into text for the user.
 */
#include "Spectro/Photometric/Method/MethodsData.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <functional>

namespace Photometric {

namespace {

const QString kCommonParameters = QStringLiteral("Common Parameters");
const QString kMethodHistory = QStringLiteral("Method History");
const QString kColumnNames = QStringLiteral("Column Names");

// Indexed by MethodKind, so the order must follow the enum. These are storage names inside saved
// files: after a change, openStorage would no longer find the part in existing methods.
const char* const kKindStorages[KindCount] = {
    "Calibration Curve",
    "Wavelengths",
    "Factors",
    "Measurement Parameters(Std)",
    "Measurement Parameters(Unk)",
    "Sample Preparations",
    "Summary",
    "Equations",
    "Pass Fail",
};

ComPtr<IStorage> createStorage(IStorage* parent, const QString& name, HRESULT& hr)
{
    ComPtr<IStorage> storage;
    hr = parent->CreateStorage(olestr(name), kCreateMode, 0, 0, storage.put());
    // A success code without a storage becomes a write fault, so WriteToStorage need only check hr
    // before using the pointer.
    if (SUCCEEDED(hr) && !storage)
        hr = STG_E_WRITEFAULT;
    return storage;
}

ComPtr<IStorage> openStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> storage;
    // Every failure code ends as a null pointer; ReadFromStorage then reports the part as missing,
    // whatever the cause.
    if (FAILED(parent->OpenStorage(olestr(name), nullptr, kOpenMode, nullptr, 0, storage.put())))
        return {};
    return storage;
}

} // namespace

QString MethodKindStorageName(int kind)
{
    // Places outside the table, such as -1 or 9, give an empty name.
    return kind >= 0 && kind < KindCount ? QString::fromLatin1(kKindStorages[kind]) : QString();
}

bool IsSkippedInStandardsOnly(int kind)
{
    return kind == KindFactors || kind == KindSamplesMeasurement || kind == KindEquations ||
           kind == KindPassFail;
}

CMethodsData::CMethodsData(int creationValue)
    : ColumnNames(std::make_unique<CParameterChecking>()), CreationValue(creationValue)
{
    // Must come before SetCommonSetting, which writes through m_calibration and m_wavelengths;
    // both are null until the kinds exist.
    CreateKinds();
    // The calibration settings and the wavelength list carry a copy of the common setting from the
    // start, as after a load: a method stored before and after a load stays the same.
    SetCommonSetting(CommonSetting);
}

CMethodsData::~CMethodsData() = default;

void CMethodsData::CreateKinds()
{
    // T is deduced from the typed member, whose declared class thus decides what is built. That
    // pointer does not own the object: replacing an element of Kinds would leave it dangling.
    auto make = [this]<class T>(int index, T*& typed) {
        auto kind = std::make_unique<T>();
        typed = kind.get();
        Kinds[size_t(index)] = std::move(kind);
    };
    make(KindCalibration, m_calibration);
    make(KindWavelengths, m_wavelengths);
    make(KindFactors, m_factors);
    make(KindStandardsMeasurement, m_standardsMeasurement);
    make(KindSamplesMeasurement, m_samplesMeasurement);
    make(KindSamplePreparations, m_samplePreparations);
    make(KindSummary, m_summary);
    make(KindEquations, m_equations);
    make(KindPassFail, m_passFail);
}

// ---- storage ----

// One sub-storage of a method, in the order of the file: its name, whether a failure to create it
// is reported with the storage's own code (else as a write fault), and how it is written and read.
struct CMethodsData::Part {
    QString name;
    bool ownCreationCode;
    std::function<HRESULT(IStorage*)> write, read;
};

std::vector<CMethodsData::Part> CMethodsData::Parts()
{
    // A part with a problem record of its own: its failure leaves that record as the method's.
    auto take = [this](HRESULT hr, const MethodStorageProblem& problem, HRESULT fault) {
        // Anything but S_OK counts as failure. If the part recorded no problem itself, the fault
        // code is set with an empty element, and the caller's prefix then names the part.
        if (hr != S_OK) {
            m_problem = problem;
            if (!m_problem.failed())
                m_problem.set(fault, {});
        }
        return hr;
    };
    std::vector<Part> parts;
    parts.push_back({kCommonParameters, true, [this](IStorage* s) { return WriteCommonParams(s); },
                     [this](IStorage* s) { return ReadCommonParams(s); }});
    parts.push_back({kMethodHistory, true, [this](IStorage* s) { return WriteHistory(s); },
                     [this](IStorage* s) { return ReadHistory(s); }});
    for (int i = 0; i < KindCount; ++i) {
        CMethodParams* kind = Kinds[size_t(i)].get();
        if (!kind || (StandardsOnly && IsSkippedInStandardsOnly(i)))
            continue;
        // The callbacks hold the raw kind pointer and, through take, this method, so a Part must
        // not outlive the CMethodsData it came from.
        parts.push_back({MethodKindStorageName(i), false,
                         [=](IStorage* s) {
                             return take(kind->WriteToStorage(s), kind->LastProblem(), STG_E_WRITEFAULT);
                         },
                         [=](IStorage* s) {
                             return take(kind->ReadFromStorage(s), kind->LastProblem(), STG_E_READFAULT);
                         }});
    }
    CParameterChecking* names = ColumnNames.get();
    parts.push_back({kColumnNames, false,
                     [=](IStorage* s) {
                         // CParameterChecking answers nonzero for failure, so its result is mapped
                         // to a storage code before take sees it.
                         return take(names->WriteToStorage(s) ? STG_E_WRITEFAULT : S_OK, names->LastProblem(),
                                     STG_E_WRITEFAULT);
                     },
                     [=](IStorage* s) {
                         return take(names->ReadFromStorage(s) ? STG_E_READFAULT : S_OK, names->LastProblem(),
                                     STG_E_READFAULT);
                     }});
    return parts;
}

HRESULT CMethodsData::WriteToStorage(IStorage* method)
{
    m_problem.clear();
    if (!method)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    for (const Part& part : Parts()) {
        HRESULT hr = S_OK;
        const ComPtr<IStorage> storage = createStorage(method, part.name, hr);
        // Without ownCreationCode the answer is STG_E_WRITEFAULT, but the detail text is still
        // made from the real code: STG_E_ACCESSDENIED on "Wavelengths" returns a write fault with
        // the text for access denied.
        if (FAILED(hr))
            return m_problem.set(part.ownCreationCode ? hr : STG_E_WRITEFAULT, part.name,
                                 StorageErrorText(hr));
        // Success codes other than S_OK stop the write too. S_FALSE (1) does not pass FAILED, so
        // it is turned into STG_E_WRITEFAULT; otherwise the caller could take it for success.
        if (const HRESULT written = part.write(storage.get()); written != S_OK) {
            m_problem.prefix(part.name);
            return FAILED(written) ? written : STG_E_WRITEFAULT;
        }
        // Each part is committed before the next is created, and the method last: in a transacted
        // storage a parent's commit passes on only what its children have committed.
        if (const HRESULT committed = storage->Commit(STGC_DEFAULT); FAILED(committed))
            return m_problem.set(committed, part.name);
    }
    if (const HRESULT committed = method->Commit(STGC_DEFAULT); FAILED(committed))
        return m_problem.set(committed, {});
    return S_OK;
}

HRESULT CMethodsData::ReadFromStorage(IStorage* method)
{
    m_problem.clear();
    if (!method)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    for (const Part& part : Parts()) {
        const ComPtr<IStorage> storage = openStorage(method, part.name);
        if (!storage)
            return m_problem.set(STG_E_READFAULT, part.name, QStringLiteral("the storage is missing"));
        if (const HRESULT hr = part.read(storage.get()); hr != S_OK) {
            m_problem.prefix(part.name);
            return FAILED(hr) ? hr : STG_E_READFAULT;
        }
    }
    return S_OK;
}

HRESULT CMethodsData::WriteCommonParams(IStorage* storage)
{
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return WriteMethodStream(
        storage, kNamesStream,
        [this](CArchive& ar) {
            ar << qint32(StandardsAcquiredBy) << qint32(SamplesAcquiredBy) << qint32(CommonSetting)
               << qint32(Locked) << qint32(UnlockOnLoad);
        },
        m_problem, S_OK);
}

HRESULT CMethodsData::ReadCommonParams(IStorage* storage)
{
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return ReadMethodStream(
        storage, kNamesStream,
        [this](CArchive& ar) {
            // All five values are read before a member changes, so an exception from the archive
            // half way leaves the common values as they were.
            qint32 v[5];
            for (qint32& x : v)
                ar >> x;
            StandardsAcquiredBy = v[0];
            SamplesAcquiredBy = v[1];
            CommonSetting = v[2];
            Locked = v[3];
            UnlockOnLoad = v[4];
            // A one-time unlock: stored Locked 1 with UnlockOnLoad 1 loads as 0 and 0, so the
            // request does not repeat after the next save. With UnlockOnLoad 0 the stored lock
            // stays.
            if (UnlockOnLoad)
                Locked = UnlockOnLoad = 0;
        },
        m_problem);
}

HRESULT CMethodsData::WriteHistory(IStorage* storage)
{
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return WriteMethodStream(
        storage, kNamesStream,
        [this](CArchive& ar) {
            ar << qint32(History.size());
            for (const CHistoryData& e : History)
                ar << e.GetDescription() << e.GetUser() << e.GetDateTime();
        },
        m_problem, S_OK);
}

HRESULT CMethodsData::ReadHistory(IStorage* storage)
{
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return ReadMethodStream(
        storage, kNamesStream,
        [this](CArchive& ar) {
            const quint32 count = ReadBoundedCount(ar, 3, "a count of history entries");
            // Entries gather in a local list and join History only after the last one is read, so
            // an exception half way adds none. They go behind whatever History already holds.
            std::deque<CHistoryData> read;
            for (quint32 i = 0; i < count; ++i) {
                QString description, user, dateTime;
                ar >> description >> user >> dateTime;
                read.emplace_back(description, user, dateTime);
            }
            for (CHistoryData& e : read)
                History.push_back(std::move(e));
        },
        m_problem);
}

// ---- state ----

int CMethodsData::IsModified()
{
    // Recomputed from the kinds on each call, so a value put in AnyModified from outside does not
    // last. The history, column names and common values do not count here.
    AnyModified = 0;
    for (const auto& kind : Kinds)
        if (kind && kind->Modified)
            AnyModified = 1;
    return AnyModified;
}

void CMethodsData::ClearModified()
{
    for (const auto& kind : Kinds)
        if (kind)
            kind->Modified = 0;
    AnyModified = 0;
}

void CMethodsData::SetStandardsOnly()
{
    // The mode is held twice: this flag decides what Parts() lists, and each kind has its own
    // copy. Setting the member directly would leave them out of step.
    StandardsOnly = true;
    for (const auto& kind : Kinds)
        if (kind)
            kind->StandardsOnly = true;
}

void CMethodsData::ClearStandardsOnly()
{
    StandardsOnly = false;
    for (const auto& kind : Kinds)
        if (kind)
            kind->StandardsOnly = false;
}

void CMethodsData::AddHistoryEntry(const QString& text)
{
    CHistoryData entry;
    entry.SetDescription(text);
    entry.SetDateTimeNow();
    History.push_back(std::move(entry));
}

void CMethodsData::AddHistory(const QString& description, const QString& user, const QString& dateTime)
{
    History.emplace_back(description, user, dateTime);
}

void CMethodsData::SetCommonSetting(int value)
{
    // Three copies have to agree, so a change should come through here and not through the public
    // member.
    CommonSetting = value;
    m_calibration->CommonSetting = value;
    m_wavelengths->CommonSetting = value;
}

int CMethodsData::GetCalibrationType() const
{
    return m_calibration->CalibrationType;
}

void CMethodsData::SetCalibrationType(int type)
{
    m_calibration->CalibrationType = type;
    if (type == CCalibrationData::RawData)
        m_calibration->ResetToRawData();
}

int CMethodsData::GetCalibrationFormula() const
{
    return m_calibration->FormulaKind;
}

int CMethodsData::ImportCalibration(const CCalibrationData& from)
{
    if (!m_calibration)
        return 0;
    // The copy of the common setting is this method's, whatever the other method's was.
    const int common = m_calibration->CommonSetting;
    *m_calibration = from;
    m_calibration->CommonSetting = common;
    // Copying the settings does not touch this method's name list, so the imported column name is
    // added separately.
    ColumnNames->Add(from.ColumnName);
    return 1;
}

bool CMethodsData::HasWavelengths() const
{
    return !m_wavelengths->Entries.empty();
}

void CMethodsData::SetFileFormatVersion(int version)
{
    m_summary->FileFormatVersion = version;
}

void CMethodsData::AddEquationForExpression(const OlderExpression& source, int& kind)
{
    // Set before the early return, so the caller gets the kind even when no equation is added.
    kind = source.Kind;
    if (source.Kind < 1)
        return;
    auto entry = std::make_unique<CEquIndividualData>();
    entry->Name = source.Name;
    entry->Unit = source.Unit;
    entry->Kind = qint16(source.Kind);
    const QStringList& names = source.WavelengthNames;
    if (names.size() == 2 || names.size() == 3) {
        entry->Wavelength1Name = names.at(0);
        entry->Wavelength2Name = names.at(1);
        entry->Wavelength3Name = names.size() == 3 ? names.at(2) : QString();
    }
    QString expression;
    // Kind 1 with names A and B gives "(A/B)", kind 2 "(A-B)"; kind 3 with A, B and C gives "Area
    // of(A,B,C)". Another kind, or too few names, leaves the expression empty, yet the entry is
    // still added. One arg call fills all places in a single pass, so a name containing "%2" is
    // not expanded again.
    if ((source.Kind == 1 || source.Kind == 2) && names.size() >= 2)
        expression =
            QString::fromLatin1(source.Kind == 1 ? "(%1/%2)" : "(%1-%2)").arg(names.at(0), names.at(1));
    else if ((source.Kind == 3 || source.Kind == 5) && names.size() >= 3)
        expression = QString::fromLatin1(source.Kind == 3 ? "Area of(%1,%2,%3)" : "3W of(%1,%2,%3)")
                         .arg(names.at(0), names.at(1), names.at(2));
    entry->Formula = entry->EquationText = expression;
    entry->SetState(1);
    entry->ReadOnly = 1;
    entry->Shown = source.Shown;
    entry->Deleted = source.Deleted;
    entry->AddedOnPage = 0;
    // Has to precede the move into the list, after which entry is null.
    entry->SetLastChange(QStringLiteral("%1 %2").arg(entry->Name, methodString(IDS_ENTRY_CREATED)));
    m_equations->Changed = 1;
    m_equations->Entries.push_back(std::move(entry));
    // Makes IsModified answer 1, so the conversion counts as a change of the method.
    m_equations->Modified = 1;
}

// ---- messages ----

QString MethodProblemMessage(const MethodStorageProblem& problem, const QString& fileName, bool reading)
{
    // An empty element, as after a failed final commit of the whole method, is shown as "Method".
    // The single arg call keeps a "%2" in a file name literal.
    return methodString(reading ? IDS_METHOD_READ_FAILED : IDS_METHOD_WRITE_FAILED)
        .arg(fileName, problem.element.isEmpty() ? QStringLiteral("Method") : problem.element,
             problem.detail);
}

void ReportMethodProblem(const MethodStorageProblem& problem, const QString& fileName, bool reading,
                         QWidget* parent)
{
    TevUtil::Message message;
    message.text = MethodProblemMessage(problem, fileName, reading);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.id = reading ? IDS_METHOD_READ_FAILED : IDS_METHOD_WRITE_FAILED;
    message.parent = parent;
    TevUtil::messageService().show(message);
}

} // namespace Photometric
