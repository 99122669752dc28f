/*
 * Copies one side's measurement parameters and moves them to and from the stream "Data" of a
 * storage. WriteToStorage and ReadFromStorage clear the last problem, refuse a null storage and
 * hand Serialize to the base's stream helpers, which turn an archive exception into a result code.
 * The storing and loading halves of Serialize must name the same values in the same order and
 * widths, because the stream carries no tags.
 */
#include "Spectro/Photometric/Method/MeasurementData.h"

namespace Photometric {

CMeasurementData::CMeasurementData() = default;

CMeasurementData::CMeasurementData(const CMeasurementData& other) : CMethodParams(other)
{
    *this = other;
}

CMeasurementData& CMeasurementData::operator=(const CMeasurementData& o)
{
    // Without this test, assigning an object to itself would insert History into itself, which
    // std::vector::insert does not allow.
    if (this == &o)
        return *this;
    CMethodParams::operator=(o);
    StoredText = o.StoredText;
    Repetitions = o.Repetitions;
    DelayEnabled = o.DelayEnabled;
    DelayTime = o.DelayTime;
    DelayUnit = o.DelayUnit;
    AutoScanEnabled = o.AutoScanEnabled;
    RepeatEnabled = o.RepeatEnabled;
    PromptBeforeRepeat = o.PromptBeforeRepeat;
    ScanStart = o.ScanStart;
    ScanEnd = o.ScanEnd;
    ScanSpeed = o.ScanSpeed;
    StoredTexts = o.StoredTexts;
    RepeatTimeUnit = o.RepeatTimeUnit;
    RepeatTime = o.RepeatTime;
    // A target holding 2 records that is assigned from an object holding 3 ends with 5; a
    // copy-constructed object starts empty and ends with the other's 3.
    History.insert(History.end(), o.History.begin(), o.History.end());
    return *this;
}

void CMeasurementData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << StoredText << qint32(Repetitions) << qint32(DelayEnabled) << qint32(DelayTime)
           << qint32(DelayUnit) << qint32(AutoScanEnabled) << qint32(RepeatEnabled)
           << qint32(PromptBeforeRepeat) << ScanStart << ScanEnd;
        StoreTexts(ar, StoredTexts);
        ar << qint32(ScanSpeed) << qint32(RepeatTimeUnit) << qint32(RepeatTime);
        StoreHistory(ar, History);
        return;
    }
    // Everything is read before anything changes.
    const Header header = LoadHeader(ar);
    QString text;
    // v[0] to v[6] are Repetitions to PromptBeforeRepeat in the order stored.
    qint32 v[7];
    double start, end;
    ar >> text;
    for (qint32& x : v)
        ar >> x;
    ar >> start >> end;
    QStringList texts = LoadTexts(ar);
    qint32 speed, unit, time;
    ar >> speed >> unit >> time;
    // Still read, so that a history cut short throws before the members change.
    SkipHistory(ar);
    ApplyHeader(header);
    StoredText = text;
    Repetitions = v[0];
    DelayEnabled = v[1];
    DelayTime = v[2];
    DelayUnit = v[3];
    AutoScanEnabled = v[4];
    RepeatEnabled = v[5];
    PromptBeforeRepeat = v[6];
    ScanStart = start;
    ScanEnd = end;
    StoredTexts = std::move(texts);
    ScanSpeed = speed;
    RepeatTimeUnit = unit;
    RepeatTime = time;
}

HRESULT CMeasurementData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return WriteStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

HRESULT CMeasurementData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return ReadStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

} // namespace Photometric
