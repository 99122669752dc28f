#include "Common/TevOcx/ClipboardData.h"

namespace TevOcx {

HRESULT CSavedObject::Save(IUnknown* object)
{
    m_storage = nullptr;
    m_bytes = nullptr;
    m_content = QByteArray();
    if (!object)
        return E_FAIL;
    ComPtr<IPersistStorage> persist;
    HRESULT hr = object->QueryInterface(IPersistStorage::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<ILockBytes> bytes;
    hr = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    if (FAILED(hr))
        return hr;
    // Transacted: a copy nobody pasted is dropped without writing its file.
    ComPtr<IStorage> storage;
    hr = StgCreateDocfileOnILockBytes(
        bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0, storage.put());
    if (SUCCEEDED(hr))
        hr = OleSave(persist.get(), storage.get(), FALSE);
    if (FAILED(hr))
        return hr;
    m_bytes = std::move(bytes);
    m_storage = std::move(storage);
    return S_OK;
}

QByteArray CSavedObject::Bytes()
{
    if (m_storage) {
        HRESULT hr = m_storage->Commit(STGC_DEFAULT);
        m_storage = nullptr;
        QByteArray content;
        if (SUCCEEDED(hr))
            hr = GetHGlobalFromILockBytes(m_bytes.get(), &content);
        m_bytes = nullptr;
        m_content = SUCCEEDED(hr) ? content : QByteArray();
    }
    return m_content;
}

void CClipboardData::SetDeferred(const QString& format, CSavedObject saved)
{
    m_format = format;
    m_saved = std::move(saved);
}

QStringList CClipboardData::formats() const
{
    QStringList list = QMimeData::formats();
    if (!m_format.isEmpty() && !list.contains(m_format))
        list.append(m_format);
    return list;
}

bool CClipboardData::hasFormat(const QString& mimeType) const
{
    return (!m_format.isEmpty() && mimeType == m_format) || QMimeData::hasFormat(mimeType);
}

QVariant CClipboardData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (m_format.isEmpty() || mimeType != m_format)
        return QMimeData::retrieveData(mimeType, type);
    const QByteArray content = m_saved.Bytes();
    return content.isNull() ? QVariant() : QVariant(content);
}

} // namespace TevOcx
