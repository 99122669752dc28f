/*
 * Keeps a saved object in an in-memory compound file and turns it into bytes when the deferred
 * format is requested. Listing or testing formats does not trigger this; only retrieveData calls
 * Bytes, and other formats go to QMimeData.
 */
#include "Common/TevOcx/ClipboardData.h"
#include "Common/TevUtil/ObjectStorage.h"

namespace TevOcx {

HRESULT CSavedObject::Save(IUnknown* object)
{
    m_content = QByteArray();
    // Transacted: a copy nobody pasted is dropped without writing its file.
    return TevUtil::SaveToMemoryStorage(object, STGM_TRANSACTED, TRUE, m_bytes, m_storage);
}

QByteArray CSavedObject::Bytes()
{
    if (m_storage) {
        HRESULT hr = m_storage->Commit(STGC_DEFAULT);
        // Clearing the storage marks the work as done whatever the commit gave, so later calls
        // return m_content, which stays null after a failure.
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
    // Null means the bytes could not be produced and gives an invalid QVariant.
    return content.isNull() ? QVariant() : QVariant(content);
}

} // namespace TevOcx
