// Fuzz entry point of the VARIANT and run-time class readers: any bytes give values or an archive
// error, never a crash, a hang or an allocation beyond the input.
#include "Common/TevUtil/VariantArchive.h"
#include "Common/TevUtil/tests/TestObjects.h"

#include <cstdint>

namespace {

// A persistable class that files may create, so that object records are read too.
struct Classes {
    Classes() { TevUtil::RegisterArchiveClass(TestObjects::CLSID_StreamOnlyNote); }
    TestObjects::NoteClasses notes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Classes classes;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load);
        for (int i = 0; i < 64 && ar.BytesLeft() > 0; ++i) {
            Platform::Com::Variant v;
            ar >> v;
        }
    } catch (const CArchiveException&) {
    }
    try {
        CArchive ar(&bytes, CArchive::load);
        QString name;
        DWORD tag;
        for (int i = 0; i < 16 && ar.BytesLeft() > 0; ++i)
            TevUtil::ReadRuntimeClass(ar, name, tag);
    } catch (const CArchiveException&) {
    }
    return 0;
}
