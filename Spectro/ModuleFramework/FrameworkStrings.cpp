#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Spectrum {

namespace {

// The spectrum module, whose language library carries these texts.
constexpr char kSpectrumModuleClassId[] = "{24EC9629-1CFE-11D0-BFE1-080009A418EF}";

const OrvexaStringEntry kStrings[] = {
#include "Spectro/ModuleFramework/FrameworkStrings.table.inc"
};

const Platform::Resources::ResourceModule& builtIn()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("ModuleFramework"), kStrings);
    return module;
}

} // namespace

QString moduleString(const Platform::Resources::ResourceModule& table, UINT id)
{
    QString text;
    // A language library made current by the module comes first.
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && Platform::Resources::loadString(current, id, text))
        return text;
    table.findString(id, text);
    return text;
}

const Platform::Resources::ResourceModule& frameworkBuiltInResources()
{
    return builtIn();
}

QString frameworkString(UINT id)
{
    QString text;
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && Platform::Resources::loadString(current, id, text))
        return text;
    // The framework's texts ship in the spectrum module's language library; the other modules
    // (whose own texts are English) make their own handle current, which lacks them.
    if (Platform::Resources::loadString(
            Platform::Resources::findLanguageLibrary(QString::fromLatin1(kSpectrumModuleClassId),
                                                     Platform::Locale::threadLocale()),
            id, text))
        return text;
    builtIn().findString(id, text);
    return text;
}

int frameworkMessage(UINT id, UINT style, QWidget* parent, const QString& detail)
{
    TevUtil::Message message;
    message.text = frameworkString(id);
    if (!detail.isEmpty())
        message.text += QLatin1Char('\n') + detail;
    message.style = style;
    message.id = id;
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

} // namespace Spectrum
