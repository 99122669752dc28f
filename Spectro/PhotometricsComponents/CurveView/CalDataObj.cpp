/*
 * Saves and restores a control's calibration through a client's storage, while the control does
 * the actual reading and writing. InitNew or a successful Load brings the object to Normal, which
 * Save requires; Save moves it to NoScribble and SaveCompleted returns it to Normal.
 * HandsOffStorage drops the held storage, and Save then stays refused until SaveCompleted brings a
 * new one or a Load succeeds.
 */
#include "Spectro/PhotometricsComponents/CurveView/CalDataObj.h"

#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

namespace CurveView {

namespace {

const QString kSubStorage = QStringLiteral("CalibrationOCX.1");

} // namespace

HRESULT CCalDataObj::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    if (!m_owner)
        return E_UNEXPECTED;
    *clsid = m_owner->GetControlClassID();
    return S_OK;
}

HRESULT CCalDataObj::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT CCalDataObj::InitNew(IStorage* storage)
{
    if (m_state != State::Uninitialised)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    m_storage = ComPtr<IStorage>(storage);
    m_state = State::Normal;
    return S_OK;
}

HRESULT CCalDataObj::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    if (!m_owner)
        return E_UNEXPECTED;
    ComPtr<IStorage> sub;
    HRESULT hr = storage->OpenStorage(olestr(kSubStorage), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                      0, sub.put());
    if (FAILED(hr))
        return hr;
    hr = m_owner->LoadCalibration(sub.get());
    sub = nullptr;
    if (FAILED(hr))
        return hr;
    m_storage = ComPtr<IStorage>(storage);
    m_state = State::Normal;
    return S_OK;
}

HRESULT CCalDataObj::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (m_state != State::Normal || !m_owner)
        return E_UNEXPECTED;
    IStorage* target = sameAsLoad ? m_storage.get() : storage;
    if (!target)
        return E_POINTER;
    ComPtr<IStorage> sub;
    // STGM_CREATE replaces a sub-storage of this name left by an earlier save, so saving
    // repeatedly into one storage works.
    HRESULT hr = target->CreateStorage(olestr(kSubStorage),
                                       STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.put());
    if (FAILED(hr))
        return hr;
    hr = m_owner->SaveCalibration(sub.get());
    sub = nullptr;
    if (FAILED(hr))
        return hr;
    // Reached only after a complete write; a failed one leaves the state Normal and the dirty flag
    // unchanged, so the client can try again.
    m_state = State::NoScribble;
    m_dirty = false;
    return S_OK;
}

HRESULT CCalDataObj::SaveCompleted(IStorage* storage)
{
    if (m_state != State::NoScribble && m_state != State::HandsOff)
        return E_UNEXPECTED;
    // After Save, null means keep the storage already held. After HandsOffStorage none is held, so
    // null is refused and the state stays HandsOff.
    if (storage)
        m_storage = ComPtr<IStorage>(storage);
    else if (m_state == State::HandsOff)
        return E_UNEXPECTED;
    m_state = State::Normal;
    return S_OK;
}

HRESULT CCalDataObj::HandsOffStorage()
{
    if (m_state == State::Uninitialised || m_state == State::HandsOff)
        return E_UNEXPECTED;
    m_storage = nullptr;
    m_state = State::HandsOff;
    return S_OK;
}

} // namespace CurveView
