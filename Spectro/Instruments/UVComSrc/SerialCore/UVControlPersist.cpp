// CUVControl's IPersistStream slots over its settings record (SerialSettingsRecord.h).
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialSettingsRecord.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

HRESULT CUVControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = m_classId;
    return S_OK;
}

HRESULT CUVControl::IsDirty()
{
    const DriverGate::Hold hold(m_gate);
    return m_settingsChanged ? S_OK : S_FALSE;
}

HRESULT CUVControl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = SerialSettingsRecord::RecordBytes; // the record alone, as callers have always been told
    return S_OK;
}

HRESULT CUVControl::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    const DriverGate::Hold hold(m_gate);
    const HRESULT hr = SerialSettingsRecord::write(stream, m_classId, SerialSettingsRecord::collect(*this));
    if (SUCCEEDED(hr) && clearDirty)
        m_settingsChanged = false;
    return hr;
}

HRESULT CUVControl::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    ENTER_SLOT(m_gate, NeedNothing);
    SerialSettingsRecord::Values values{};
    const HRESULT hr = SerialSettingsRecord::read(stream, m_classId, m_familyCode, &values);
    if (FAILED(hr))
        return hr; // nothing taken over

    // An accessory the instrument's command level cannot drive is reset; the instrument is asked
    // only when it is connected and idle, so a run that owns the port is never disturbed.
    int& accessory = values[SerialSettingsRecord::AccessoryField];
    BOOL busy = TRUE;
    if (m_link.handle() && SUCCEEDED(m_runs.poll(&busy)) && !busy && m_link.state() == Idle &&
        accessory > 3) {
        int init = 0, level = 0;
        if (!IsUVSystemInitialized(m_link.handle(), &init, &level)) {
            m_link.fail();
        } else if (resetUnsupportedAccessory(level, accessory)) {
            showUnsupportedAccessory(guard);
        }
    }

    SerialSettingsRecord::apply(*this, values);
    m_settingsChanged = false;
    return hr;
}

} // namespace UVCom
