// textimport: the in-process server of the text import plug-in.
#include "Import/TextImport/TextImport.h"
#include "Platform/Com/ComServer.h"

namespace {

using Platform::Com::ServerClass;

const ServerClass kClasses[] = {
    {TextImport::CLSID_TextImport, "TextImport", TextImport::kProgId, nullptr, "1.0",
     &Platform::Com::createFactoryFor<TextImport::CTextImport>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
