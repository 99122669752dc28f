/*
 * Saves and loads one data set's regions as a single stream in a storage the host supplies, and
 * enforces the order of the IPersistStorage calls. InitNew or Load makes the object Normal, Save
 * moves it to NoScribble, and SaveCompleted brings it back. Once the data set has detached itself,
 * m_set is null and the calls that need it answer E_UNEXPECTED.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AcDataPersist.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/AreaMeter/AcDataObj.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

namespace AreaMeter {

namespace {

const QString kRegionsStream = QStringLiteral("AreaMeterRegions");
// 64 shifted left by 20 bits is 67,108,864 bytes (64 MiB), the limit passed when the stream is
// read.
constexpr quint64 kMaxStreamBytes = quint64(64) << 20;

} // namespace

HRESULT CAcDataPersist::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_AreameterCtrl;
    return S_OK;
}

HRESULT CAcDataPersist::IsDirty()
{
    if (!m_set || m_state == State::Uninitialised)
        return E_UNEXPECTED;
    // S_FALSE means unchanged and is still a success code, so callers must compare with S_OK.
    return m_set->modified ? S_OK : S_FALSE;
}

HRESULT CAcDataPersist::InitNew(IStorage*)
{
    if (!m_set || m_state != State::Uninitialised)
        return E_UNEXPECTED;
    m_state = State::Normal;
    return S_OK;
}

HRESULT CAcDataPersist::Read(IStorage* storage, StoredRegions& stored, QString* error)
{
    if (!storage)
        return E_POINTER;
    QByteArray bytes;
    if (FAILED(ReadWholeStream(storage, kRegionsStream, kMaxStreamBytes, &bytes)))
        return E_FAIL;
    // The exception for a damaged stream is turned into E_FAIL here, so it does not cross the COM
    // boundary.
    try {
        stored = DecodeRegions(bytes, kRegionsStream);
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.message();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CAcDataPersist::Load(IStorage* storage)
{
    if (!m_set)
        return E_UNEXPECTED;
    StoredRegions stored;
    QString error;
    if (const HRESULT hr = Read(storage, stored, &error); FAILED(hr)) {
        // The text is empty when the stream could not be read at all; then only the result reports
        // it.
        if (!error.isEmpty())
            TevUtil::AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return hr;
    }
    m_host->TakeStoredRegions(*m_set, std::move(stored));
    // Cleared after the host has taken the regions, so changes made while taking them do not leave
    // the set marked.
    m_set->modified = false;
    m_state = State::Normal;
    return S_OK;
}

// Only Normal is accepted, so a second Save must wait for SaveCompleted.
HRESULT CAcDataPersist::Save(IStorage* storage, BOOL)
{
    if (!m_set || m_state != State::Normal)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    StoredRegions s;
    s.zeroBaseline = m_set->zeroBaseline ? 1 : 0;
    s.factor = m_set->factor;
    s.areaIdCounter = m_set->regions.AreaIdCounter();
    s.widths = m_host->GetColumnWidths();
    // Every row but the new-region row, in row order, so the rows come back as they were.
    const int last = m_set->regions.RowCount();
    for (const CAcRegionObj* r : m_set->regions.InRowOrder())
        if (r->row != last)
            s.regions.push_back(*r);
    if (FAILED(WriteWholeStream(storage, kRegionsStream, EncodeRegions(s))))
        return E_FAIL;
    m_set->modified = false;
    m_state = State::NoScribble;
    return S_OK;
}

// A null storage is accepted after Save, but not after HandsOffStorage, when the object needs a
// storage to go on with.
HRESULT CAcDataPersist::SaveCompleted(IStorage* storage)
{
    if (!m_set || (m_state != State::NoScribble && m_state != State::HandsOff))
        return E_UNEXPECTED;
    if (!storage && m_state == State::HandsOff)
        return E_UNEXPECTED;
    m_state = State::Normal;
    return S_OK;
}

HRESULT CAcDataPersist::HandsOffStorage()
{
    if (!m_set || m_state == State::Uninitialised || m_state == State::HandsOff)
        return E_UNEXPECTED;
    m_state = State::HandsOff;
    return S_OK;
}

} // namespace AreaMeter
