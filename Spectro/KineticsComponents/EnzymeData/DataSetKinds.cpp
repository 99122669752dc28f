/*
 * Implements the Michaelis-Menten, Hill and inhibitor data sets on top of a common base that
 * supplies the records, the line fit and the storage frame. Each kind turns records into plot
 * points, and its Update fits a line for one transform and stores the result in that transform's
 * slot, from which the conversion methods then answer. Hill and inhibitor results build on the
 * Michaelis-Menten result of the same transform, so that one has to be valid first. Loading reads
 * a kind's extra data into a temporary holder and returns a function that moves it into the set.
 */
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"

#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"
#include "Spectro/KineticsComponents/EnzymeData/StorageElements.h"

#include <memory>
#include <vector>

using namespace EnzymeData;

IMPLEMENT_SERIAL(CMMDataSet, CMMBaseDataSet, 1)
IMPLEMENT_SERIAL(CHillDataSet, CMMBaseDataSet, 1)
IMPLEMENT_SERIAL(CInhiDataSet, CMMBaseDataSet, 1)

namespace {

// Guards the array accesses below, which cast the transform to size_t: a transform of -1 would
// otherwise become a huge index.
bool validTransform(int transform)
{
    return transform >= 0 && transform < kTransformCount;
}

} // namespace

// ---- Michaelis-Menten --------------------------------------------------------------------------

CMMDataSet& CMMDataSet::operator=(const CMMDataSet& other)
{
    if (this == &other)
        return *this;
    // The base assignment copies the common part; only the two attributes belong to this class. A
    // new member must be added here by hand, or copies will silently lack it.
    CMMBaseDataSet::operator=(other);
    m_vmaxAttribute = other.m_vmaxAttribute;
    m_kmAttribute = other.m_kmAttribute;
    return *this;
}

int CMMDataSet::IsOutputValid(int transform) const
{
    // ValidMM returns a pointer to the result, or null when there is none, which is reduced here
    // to 1 or 0.
    return ValidMM(transform) ? 1 : 0;
}

int CMMDataSet::GetXData(int transform, int index, double* x) const
{
    const CMMActivity* record = GetActivityData(index);
    // An index without a record gives 0 and leaves x unwritten, just as a refused transform does.
    return record ? record->GetXData(transform, x) : 0;
}

int CMMDataSet::GetYData(int transform, int index, double* y) const
{
    const CMMActivity* record = GetActivityData(index);
    return record ? record->GetYData(transform, y) : 0;
}

// XtoY and YtoX work in the coordinates of the linearised plot, while the two Org methods below
// convert between substrate concentration and velocity.
int CMMDataSet::XtoY(int transform, double x, double* y) const
{
    return validTransform(transform) ? m_mmOutputs[size_t(transform)].XtoY(x, y) : 0;
}

int CMMDataSet::YtoX(int transform, double y, double* x) const
{
    return validTransform(transform) ? m_mmOutputs[size_t(transform)].YtoX(y, x) : 0;
}

int CMMDataSet::OrgXtoOrgY(int transform, double x, double* y) const
{
    return validTransform(transform) ? m_mmOutputs[size_t(transform)].StoV(x, y) : 0;
}

int CMMDataSet::OrgYtoOrgX(int transform, double y, double* x) const
{
    return validTransform(transform) ? m_mmOutputs[size_t(transform)].VtoS(y, x) : 0;
}

int CMMDataSet::Update(int transform)
{
    if (!validTransform(transform))
        return 0;
    CMOutput& result = m_mmOutputs[size_t(transform)];
    // The old result goes before the fit, so a failed fit leaves this transform without a result
    // instead of with one that no longer matches the records.
    result.DeleteContents();
    const LineResult line = FitTransform(transform);
    if (!line.valid || !result.UpdateMOutputValues(transform, line.intercept, line.slope, line.r2))
        return 0;
    m_nDirty = 1;
    return 1;
}

void CMMDataSet::DeleteContents()
{
    CMMBaseDataSet::DeleteContents();
}

void CMMDataSet::Serialize(CArchive& ar)
{
    // The two null arguments stand for the reader and writer of extra data, which the Hill and
    // inhibitor sets pass and this kind does not have.
    SerializeSingleStream(ar, nullptr, nullptr);
}

void CMMDataSet::Save(const QString& setName, IStorage* parent)
{
    SaveSet(setName, parent, nullptr);
}

void CMMDataSet::Load(const QString& setName, IStorage* parent, CKineVersionCB* version)
{
    LoadSet(setName, parent, version, nullptr);
}

// ---- Hill --------------------------------------------------------------------------------------

CHillDataSet& CHillDataSet::operator=(const CHillDataSet& other)
{
    if (this == &other)
        return *this;
    CMMBaseDataSet::operator=(other);
    m_hillOutputs = other.m_hillOutputs;
    return *this;
}

int CHillDataSet::GetHillOutputValues(int transform, double* vmax, double* km, double* intercept,
                                      double* slope, double* r2, double* n, double* k) const
{
    if (!validTransform(transform))
        return 0;
    return m_hillOutputs[size_t(transform)].GetHillOutputValues(vmax, km, intercept, slope, r2, n, k);
}

int CHillDataSet::IsOutputValid(int transform) const
{
    // A stored Hill result counts only while the Michaelis-Menten result of the same transform is
    // valid too, because the Hill points are computed from its vmax.
    return ValidMM(transform) && m_hillOutputs[size_t(transform)].GetValidFlag() ? 1 : 0;
}

int CHillDataSet::GetXData(int transform, int index, double* x) const
{
    const CMMActivity* record = GetActivityData(index);
    // The transform does not change x, which comes from the substrate alone; it only names the
    // Michaelis-Menten result that must exist.
    if (!record || !ValidMM(transform))
        return 0;
    return EnzymeMath::HillX(record->Substrate()).storeIn(x);
}

// The ordinate needs the vmax fitted under this transform, so one record can have a different y
// for each transform. The other four values are fetched only because GetMOutputValues delivers
// them together.
int CHillDataSet::GetYData(int transform, int index, double* y) const
{
    const CMMActivity* record = GetActivityData(index);
    const CMOutput* mm = ValidMM(transform);
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    if (!record || !mm || !mm->GetMOutputValues(&vmax, &km, &a, &b, &r2))
        return 0;
    return EnzymeMath::HillY(record->Velocity(), vmax).storeIn(y);
}

int CHillDataSet::XtoY(int transform, double x, double* y) const
{
    // The slot is indexed only after ValidMM has accepted the transform, so that check also has to
    // turn away numbers outside the range.
    return ValidMM(transform) ? m_hillOutputs[size_t(transform)].XtoY(x, y) : 0;
}

int CHillDataSet::YtoX(int transform, double y, double* x) const
{
    return ValidMM(transform) ? m_hillOutputs[size_t(transform)].YtoX(y, x) : 0;
}

int CHillDataSet::OrgXtoOrgY(int transform, double x, double* y) const
{
    return validTransform(transform) ? m_hillOutputs[size_t(transform)].StoV(x, y) : 0;
}

int CHillDataSet::OrgYtoOrgX(int transform, double y, double* x) const
{
    return validTransform(transform) ? m_hillOutputs[size_t(transform)].VtoS(y, x) : 0;
}

int CHillDataSet::Update(int transform)
{
    if (!validTransform(transform))
        return 0;
    CHillOutput& result = m_hillOutputs[size_t(transform)];
    result.DeleteContents();
    const LineResult line = FitTransform(transform);
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    // The conditions run in order and stop at the first failure: a valid line, then vmax and km
    // from the Michaelis-Menten result, then the Hill result made from both. A failure at any
    // point returns 0 with the slot already cleared.
    if (!line.valid || !GetOutputValues(transform, &vmax, &km, &a, &b, &r2) ||
        !result.UpdateHillOutput(vmax, km, line.intercept, line.slope, line.r2))
        return 0;
    m_nDirty = 1;
    return 1;
}

void CHillDataSet::DeleteContents()
{
    CMMBaseDataSet::DeleteContents();
    for (CHillOutput& hill : m_hillOutputs)
        hill.DeleteContents();
}

void CHillDataSet::SerializeHillOutput(CArchive& ar)
{
    // One method serves both directions, so the saving and loading wrappers below can pass the
    // same call and the two formats stay together.
    if (ar.IsStoring())
        writeResults(ar, m_hillOutputs);
    else
        m_hillOutputs = readResults<CHillOutput, 4>(ar);
}

void CHillDataSet::SaveHillOutputStream(const QString& streamName, IStorage* storage)
{
    writeStream(storage, streamName, [this](CArchive& ar) { SerializeHillOutput(ar); });
}

void CHillDataSet::LoadHillOutputStream(const QString& streamName, IStorage* storage)
{
    readStream(storage, streamName, [this](CArchive& ar) { SerializeHillOutput(ar); });
}

void CHillDataSet::Serialize(CArchive& ar)
{
    // The first function reads and the second writes. Reading does not touch the set: it returns a
    // further function that does the assignment, and m_hillOutputs keeps its old content until
    // that is called.
    SerializeSingleStream(
        ar,
        [this](CArchive& a) -> std::function<void()> {
            // The results are held by a shared pointer because the returned function outlives this
            // call and std::function must be able to copy it.
            auto hill = std::make_shared<std::array<CHillOutput, 4>>(readResults<CHillOutput, 4>(a));
            return [this, hill] { m_hillOutputs = *hill; };
        },
        [this](CArchive& a) { writeResults(a, m_hillOutputs); });
}

void CHillDataSet::Save(const QString& setName, IStorage* parent)
{
    // The Hill results go into a stream of their own inside the set's storage, under the name that
    // Load reads back.
    SaveSet(setName, parent, [this](IStorage* set) { SaveHillOutputStream(m_strHillOutputStream, set); });
}

void CHillDataSet::Load(const QString& setName, IStorage* parent, CKineVersionCB* version)
{
    LoadSet(setName, parent, version, [this](IStorage* set) -> std::function<void()> {
        auto hill = std::make_shared<std::array<CHillOutput, 4>>();
        readStream(set, m_strHillOutputStream,
                   [&](CArchive& ar) { *hill = readResults<CHillOutput, 4>(ar); });
        // The function captures this, so the data set must still exist when it is called.
        return [this, hill] { m_hillOutputs = *hill; };
    });
}

// ---- Inhibitor ---------------------------------------------------------------------------------

CInhiDataSet& CInhiDataSet::operator=(const CInhiDataSet& other)
{
    if (this == &other)
        return *this;
    CMMBaseDataSet::operator=(other);
    m_dCommonSubstrate = other.m_dCommonSubstrate;
    m_nCommonSubstrateSet = other.m_nCommonSubstrateSet;
    m_inhiOutputs = other.m_inhiOutputs;
    m_kiAttribute = other.m_kiAttribute;
    return *this;
}

// The separate flag is needed because 0 is also the value of an unset concentration; with it, a
// substrate deliberately set to 0 can be told from none.
void CInhiDataSet::SetCommonSubstrate(double s)
{
    m_dCommonSubstrate = s;
    m_nCommonSubstrateSet = 1;
}

int CInhiDataSet::GetCommonSubstrate(double* s) const
{
    // Without a common substrate the caller's variable stays unwritten, so the return value has to
    // be checked before s is used.
    if (!m_nCommonSubstrateSet)
        return 0;
    *s = m_dCommonSubstrate;
    return 1;
}

int CInhiDataSet::GetInhibitorOutputValues(int transform, double* vmax, double* km, double* intercept,
                                           double* slope, double* r2, double* s, double* ki) const
{
    if (!validTransform(transform))
        return 0;
    return m_inhiOutputs[size_t(transform)].GetInhibitorOutputValues(vmax, km, intercept, slope, r2, s, ki);
}

int CInhiDataSet::IsOutputValid(int transform) const
{
    // As with Hill, both the inhibitor result and the Michaelis-Menten result it rests on must be
    // valid.
    return ValidMM(transform) && m_inhiOutputs[size_t(transform)].GetValidFlag() ? 1 : 0;
}

// This overload takes no transform and so gives the inhibitor concentration before any fit exists;
// the one below also demands a valid Michaelis-Menten result.
int CInhiDataSet::GetXData(int index, double* x) const
{
    const CMMActivity* record = GetActivityData(index);
    return record ? (*x = record->Inhibitor(), 1) : 0;
}

int CInhiDataSet::GetXData(int transform, int index, double* x) const
{
    const CMMActivity* record = GetActivityData(index);
    if (!record || !ValidMM(transform))
        return 0;
    *x = record->Inhibitor();
    return 1;
}

int CInhiDataSet::GetYData(int transform, int index, double* y) const
{
    const CMMActivity* record = GetActivityData(index);
    if (!record || !ValidMM(transform))
        return 0;
    // Only the velocity enters the Dixon ordinate. Unlike in the Hill set, no vmax is needed, and
    // the transform serves just as the check above.
    return EnzymeMath::DixonY(record->Velocity()).storeIn(y);
}

int CInhiDataSet::XtoY(int transform, double x, double* y) const
{
    return ValidMM(transform) ? m_inhiOutputs[size_t(transform)].XtoY(x, y) : 0;
}

int CInhiDataSet::YtoX(int transform, double y, double* x) const
{
    return ValidMM(transform) ? m_inhiOutputs[size_t(transform)].YtoX(y, x) : 0;
}

int CInhiDataSet::OrgXtoOrgY(int transform, double x, double* y) const
{
    return validTransform(transform) ? m_inhiOutputs[size_t(transform)].ItoV(x, y) : 0;
}

int CInhiDataSet::OrgYtoOrgX(int transform, double y, double* x) const
{
    return validTransform(transform) ? m_inhiOutputs[size_t(transform)].VtoI(y, x) : 0;
}

int CInhiDataSet::Update(int transform)
{
    if (!validTransform(transform))
        return 0;
    CInhibitorOutput& result = m_inhiOutputs[size_t(transform)];
    result.DeleteContents();
    // Both requirements are tested after the slot is cleared, so calling this without a common
    // substrate also drops an earlier result.
    if (!ValidMM(transform) || !m_nCommonSubstrateSet)
        return 0;
    const LineResult line = FitTransform(transform);
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    // The common substrate is handed over along with vmax, km and the line. Changing it later does
    // not alter the stored result; Update has to run again for that.
    if (!line.valid || !GetOutputValues(transform, &vmax, &km, &a, &b, &r2) ||
        !result.UpdateInhibitorOutput(vmax, km, line.intercept, line.slope, line.r2, m_dCommonSubstrate))
        return 0;
    m_nDirty = 1;
    return 1;
}

void CInhiDataSet::DeleteContents()
{
    CMMBaseDataSet::DeleteContents();
    // The common substrate is forgotten together with the results, so SetCommonSubstrate must be
    // called again before Update can succeed.
    m_dCommonSubstrate = 0.0;
    m_nCommonSubstrateSet = 0;
    for (CInhibitorOutput& inhibitor : m_inhiOutputs)
        inhibitor.DeleteContents();
}

void CInhiDataSet::SerializeInhiOutput(CArchive& ar)
{
    if (ar.IsStoring())
        writeResults(ar, m_inhiOutputs);
    else
        m_inhiOutputs = readResults<CInhibitorOutput, 4>(ar);
}

void CInhiDataSet::SerializeCommonSubstrate(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The flag comes first, as 32 bits, then the value. Serialize and Load read this pair
        // themselves instead of calling this method, so a change of the format has to be made in
        // those places too.
        ar << qint32(m_nCommonSubstrateSet) << m_dCommonSubstrate;
    } else {
        qint32 set = 0;
        double s = 0;
        // Both values are read into locals before either member is assigned, so the flag and the
        // concentration change together.
        ar >> set >> s;
        m_nCommonSubstrateSet = set;
        m_dCommonSubstrate = s;
    }
}

void CInhiDataSet::SaveInhiOutputStream(const QString& streamName, IStorage* storage)
{
    writeStream(storage, streamName, [this](CArchive& ar) { SerializeInhiOutput(ar); });
}

void CInhiDataSet::LoadInhiOutputStream(const QString& streamName, IStorage* storage)
{
    readStream(storage, streamName, [this](CArchive& ar) { SerializeInhiOutput(ar); });
}

void CInhiDataSet::SaveCommonSubstrate(const QString& streamName, IStorage* storage)
{
    writeStream(storage, streamName, [this](CArchive& ar) { SerializeCommonSubstrate(ar); });
}

void CInhiDataSet::LoadCommonSubstrate(const QString& streamName, IStorage* storage)
{
    readStream(storage, streamName, [this](CArchive& ar) { SerializeCommonSubstrate(ar); });
}

namespace {

// Holds the inhibitor set's extra data between reading and assignment, so that flag, concentration
// and results can be taken over in one go.
struct InhibitorPart {
    qint32 set = 0;
    double s = 0;
    std::array<CInhibitorOutput, 4> results;
};

} // namespace

void CInhiDataSet::Serialize(CArchive& ar)
{
    SerializeSingleStream(
        ar,
        [this](CArchive& a) -> std::function<void()> {
            auto part = std::make_shared<InhibitorPart>();
            // The reading order must match the writer below: flag, concentration, then the
            // results. Nothing in the stream as read here marks the fields, so a swap would
            // misread everything after it.
            a >> part->set >> part->s;
            part->results = readResults<CInhibitorOutput, 4>(a);
            return [this, part] {
                m_nCommonSubstrateSet = part->set;
                m_dCommonSubstrate = part->s;
                m_inhiOutputs = part->results;
            };
        },
        [this](CArchive& a) {
            SerializeCommonSubstrate(a);
            writeResults(a, m_inhiOutputs);
        });
}

void CInhiDataSet::Save(const QString& setName, IStorage* parent)
{
    // The common substrate and the results get separate streams here, whereas Serialize puts them
    // one after the other in a single archive.
    SaveSet(setName, parent, [this](IStorage* set) {
        SaveCommonSubstrate(m_strCommonSubstrateStream, set);
        SaveInhiOutputStream(m_strInhiOutputStream, set);
    });
}

void CInhiDataSet::Load(const QString& setName, IStorage* parent, CKineVersionCB* version)
{
    LoadSet(setName, parent, version, [this](IStorage* set) -> std::function<void()> {
        // Both streams are read into the same holder before the function is returned, so the set
        // never mixes the new substrate with old results.
        auto part = std::make_shared<InhibitorPart>();
        readStream(set, m_strCommonSubstrateStream, [&](CArchive& ar) { ar >> part->set >> part->s; });
        readStream(set, m_strInhiOutputStream,
                   [&](CArchive& ar) { part->results = readResults<CInhibitorOutput, 4>(ar); });
        return [this, part] {
            m_nCommonSubstrateSet = part->set;
            m_dCommonSubstrate = part->s;
            m_inhiOutputs = part->results;
        };
    });
}
