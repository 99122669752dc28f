#include "Common/TevOcx/TevOcx.h"

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUtil/TevUtil.h"

namespace TevOcx {

namespace {

// tevocx keeps no texts of its own in the resource chain: its pages' texts are Qt translations.
const Platform::Resources::ResourceModule& builtIn()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("tevocx"), {});
    return module;
}

} // namespace

void InitTevOcx()
{
    Platform::Resources::ExtensionModule record;
    record.builtIn = &builtIn();
    Platform::Resources::addToResourceChain(record);
    TevUtil::InitTevUtil();
    RegisterStockPages();
}

} // namespace TevOcx
