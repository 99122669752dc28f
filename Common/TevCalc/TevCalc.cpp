/*
 * Finds tevcalc's language resources for the calling thread's locale and puts them on the resource
 * chain, through one static record that every call shares.
 */
#include "Common/TevCalc/TevCalc.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

#include <span>

namespace TevCalc {

namespace {

using Platform::Resources::ExtensionModule;
using Platform::Resources::ResourceModule;

const ResourceModule& builtInModule()
{
    // No texts: every error goes back to the caller as a value.
    static const ResourceModule module(QStringLiteral("tevcalc"), std::span<const OrvexaStringEntry>());
    return module;
}

ExtensionModule& moduleRecord()
{
    static ExtensionModule record{&builtInModule(), nullptr};
    return record;
}

} // namespace

const ExtensionModule* InitTevCalc()
{
    // A lookup that finds nothing leaves the handle of an earlier call in place;
    // ResetTevCalcLanguage clears it.
    if (auto handle = TevUtil::GetResourceHandle(CLSID_TevCalc, Platform::Locale::threadLocale()))
        moduleRecord().resources = handle;
    Platform::Resources::addToResourceChain(moduleRecord());
    return &moduleRecord();
}

void ResetTevCalcLanguage()
{
    moduleRecord().resources = nullptr;
}

} // namespace TevCalc
