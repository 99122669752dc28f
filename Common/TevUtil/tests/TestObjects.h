// Small persistable objects for the tests: a note that saves its text into a stream or a storage.
#pragma once

#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <atomic>

namespace TestObjects {

inline constexpr CLSID CLSID_TestNote = makeGuid("{2E6B14C1-7A90-4C3D-9F52-0B8E61D4A701}");
inline constexpr CLSID CLSID_StreamOnlyNote = makeGuid("{2E6B14C1-7A90-4C3D-9F52-0B8E61D4A702}");

// The note's text as a 32-bit byte count and UTF-8 bytes.
inline HRESULT writeText(IStream* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const quint32 n = quint32(bytes.size());
    ULONG done = 0;
    HRESULT hr = stream->Write(&n, sizeof n, &done);
    if (SUCCEEDED(hr) && n)
        hr = stream->Write(bytes.constData(), n, &done);
    return hr;
}

inline HRESULT readText(IStream* stream, QString& text)
{
    quint32 n = 0;
    ULONG got = 0;
    HRESULT hr = stream->Read(&n, sizeof n, &got);
    if (FAILED(hr) || got != sizeof n || n > (1u << 20))
        return E_FAIL;
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    hr = stream->Read(bytes.data(), n, &got);
    if (FAILED(hr) || got != n)
        return E_FAIL;
    text = QString::fromUtf8(bytes);
    return S_OK;
}

// Counts the notes created through the class factories.
inline std::atomic<int>& notesCreated()
{
    static std::atomic<int> n{0};
    return n;
}

template <class... Interfaces>
class NoteBase : public Platform::Com::ComObject<IPersistStream, Interfaces...> {
public:
    explicit NoteBase(CLSID clsid) : m_clsid(clsid) { ++notesCreated(); }
    QString text;
    int loads = 0;

    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = m_clsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* stream) override
    {
        ++loads;
        return readText(stream, text);
    }
    HRESULT Save(IStream* stream, BOOL) override { return writeText(stream, text); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        size->QuadPart = 4 + ULONGLONG(text.toUtf8().size());
        return S_OK;
    }

private:
    CLSID m_clsid;
};

// Persists through streams and storages (a stream "Note" in the storage).
class TestNote final : public NoteBase<IPersistStorage> {
public:
    TestNote() : NoteBase(CLSID_TestNote) {}
    using NoteBase::Load;
    using NoteBase::Save;
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override
    {
        ComPtr<IStream> stream;
        HRESULT hr = storage->OpenStream(olestr(QStringLiteral("Note")), nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
        if (FAILED(hr))
            return hr;
        ++loads;
        return readText(stream.get(), text);
    }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        ComPtr<IStream> stream;
        HRESULT hr =
            storage->CreateStream(olestr(QStringLiteral("Note")),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
        if (FAILED(hr))
            return hr;
        return writeText(stream.get(), text);
    }
    HRESULT SaveCompleted(IStorage*) override
    {
        ++saveCompleted;
        return S_OK;
    }
    HRESULT HandsOffStorage() override { return S_OK; }
    int saveCompleted = 0;
};

// Persists through streams only; answers IDispatch too.
class StreamOnlyNote final : public NoteBase<IDispatch> {
public:
    StreamOnlyNote() : NoteBase(CLSID_StreamOnlyNote) {}
};

// An object that offers no persistence at all.
class Opaque final : public Platform::Com::ComObject<IDispatch> {};

// Makes both note classes creatable in this process for the lifetime of the object.
class NoteClasses {
public:
    NoteClasses()
    {
        CoRegisterClassObject(CLSID_TestNote, new Platform::Com::ClassFactory<TestNote>(), &m_note);
        CoRegisterClassObject(CLSID_StreamOnlyNote, new Platform::Com::ClassFactory<StreamOnlyNote>(),
                              &m_streamOnly);
    }
    ~NoteClasses()
    {
        CoRevokeClassObject(m_note);
        CoRevokeClassObject(m_streamOnly);
    }
    NoteClasses(const NoteClasses&) = delete;
    NoteClasses& operator=(const NoteClasses&) = delete;

private:
    DWORD m_note = 0;
    DWORD m_streamOnly = 0;
};

} // namespace TestObjects
