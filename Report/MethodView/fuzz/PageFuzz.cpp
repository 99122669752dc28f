// Fuzz entry point of a method text page stream: read without crashing, and never more lines than
// the bytes can hold.
#include "Platform/Archive/Archive.h"
#include "Report/MethodView/PPGObj.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load);
        MethodView::CPPGObj page;
        page.serialize(ar);
        if (qsizetype(page.lineCount()) * 2 > bytes.size())
            std::abort();
    } catch (const CArchiveException&) {
    }
    return 0;
}
