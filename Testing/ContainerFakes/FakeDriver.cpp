#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Platform/Com/Automation.h"

#include <cstring>

namespace Testing {

HRESULT FakeDriver::Connect()
{
    ++connects;
    if (!initializedFromRegistry)
        return INSTR_E_NOT_AVAILABLE;
    connected = SUCCEEDED(connectResult);
    return connectResult;
}

HRESULT FakeDriver::Disconnect()
{
    ++disconnects;
    if (!connected)
        return E_HANDLE;
    connected = running = false;
    return S_OK;
}

HRESULT FakeDriver::GetName(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return E_POINTER;
    const QByteArray text = name.toLocal8Bit();
    const int n = std::min(int(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return S_OK;
}

HRESULT FakeDriver::InitFromRegistry(const Platform::Registry::Key&, const char* key)
{
    initializedFromRegistry = true;
    instrumentKey = QString::fromLocal8Bit(key ? key : "");
    return S_OK;
}

HRESULT FakeDriver::InitializeInstrument(QWidget*)
{
    ++initializations;
    if (!connected)
        return E_HANDLE;
    if (running)
        return INSTR_E_BUSY;
    return initializeResult;
}

HRESULT FakeDriver::IsBusy(BOOL* busy)
{
    if (!connected)
        return E_HANDLE;
    if (busy)
        *busy = running ? TRUE : FALSE;
    return S_OK;
}

HRESULT FakeDriver::GetInitStatus(BOOL* initialized)
{
    if (!connected)
        return E_HANDLE;
    if (running)
        return INSTR_E_BUSY;
    if (initialized)
        *initialized = instrumentInitialized ? TRUE : FALSE;
    return S_OK;
}

HRESULT FakeDriver::StartMeasurement()
{
    ++starts;
    if (!connected)
        return E_HANDLE;
    if (running)
        return INSTR_E_BUSY;
    running = true;
    return S_OK;
}

HRESULT FakeDriver::StopMeasurement()
{
    ++stops;
    if (!connected)
        return E_HANDLE;
    if (!running)
        return INSTR_E_NOT_AVAILABLE;
    running = false;
    return S_OK;
}

HRESULT FakeDriver::Advise(IUnknown* sink)
{
    history.reset();
    if (!sink)
        return E_POINTER;
    IHistoryAdviseSink* s = nullptr;
    const HRESULT hr = sink->QueryInterface(IHistoryAdviseSink::iid, reinterpret_cast<void**>(&s));
    if (SUCCEEDED(hr))
        history = ComPtr<IHistoryAdviseSink>::attach(s);
    return hr;
}

HRESULT RecordingHistorySink::AddHistory(VARIANT* value)
{
    ++calls;
    if (!value)
        return E_FAIL;
    if (value->vt == VT_BSTR) {
        lines << QStringFromBSTR(value->bstrVal);
        return S_OK;
    }
    if (value->vt == (VT_BSTR | VT_BYREF)) {
        lines << QStringFromBSTR(value->pbstrVal ? *value->pbstrVal : nullptr);
        return S_OK;
    }
    if (value->vt != (VT_ARRAY | VT_BSTR))
        return E_FAIL;
    SAFEARRAY* array = value->parray;
    LONG low = 0, high = -1;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &low)) ||
        FAILED(SafeArrayGetUBound(array, 1, &high)))
        return S_FALSE;
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (FAILED(SafeArrayGetElement(array, &i, &text)))
            return S_FALSE;
        lines << QStringFromBSTR(text);
        SysFreeString(text);
    }
    return S_OK;
}

} // namespace Testing
