// Clipboard data of a control whose embedded-object format is written only when a paste target
// asks for it. At copy time the control is saved into a compound file held in memory (a snapshot:
// later changes to the control, or its end, do not reach it); the file's bytes, which cost most of
// a large copy, are produced on the first request and kept.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QMimeData>

namespace TevOcx {

// The object saved into an open compound file in memory; bytes() commits it once.
class ORVEXA_EXPORT CSavedObject {
public:
    // As an embedded object: its class id, then its own save.
    HRESULT Save(IUnknown* object);
    // The compound file; a null array when it cannot be written.
    QByteArray Bytes();

private:
    ComPtr<ILockBytes> m_bytes;
    ComPtr<IStorage> m_storage;
    QByteArray m_content;
};

class ORVEXA_EXPORT CClipboardData : public QMimeData {
public:
    // The format's bytes come from saved when first asked for.
    void SetDeferred(const QString& format, CSavedObject saved);
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_format;
    mutable CSavedObject m_saved;
};

} // namespace TevOcx
