/*
 * Connects a module with the container's print presets in two ways. One shows a settings sheet
 * that holds the presets' page; the other looks up the report chosen for an item and passes it to
 * the report generator. The lookup asks the container for the presets extension on each call, so a
 * changed choice takes effect at the next print command. A command that cannot go on ends in a
 * message box and returns FALSE.
 */
#include "Spectro/ModuleFramework/PrintPresetsPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace Spectrum {

namespace {

// The report generator, whose language libraries carry the printing texts.
constexpr GUID kPrintTextsOwner = makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}");

const OrvexaStringEntry kPrintRefusalTexts[] = {
    {IDS_PRINT_NO_REPORT_GENERATOR, "\"%s\" cannot be printed: the report generator is not available."},
    {IDS_PRINT_NO_REPORT_CHOSEN, "\"%s\" cannot be printed: no report is chosen to print it.\nChoose one on "
                                 "the Print Presets page of the window's settings."},
};

// A language library is asked first; the built-in table answers when that load fails. The item's
// name goes in by plain text replacement, not by formatting, so a percent sign within the name
// does no harm.
QString printText(UINT id, const QString& item)
{
    QString text;
    if (!Platform::Resources::loadString(
            TevUtil::GetResourceHandle(kPrintTextsOwner, Platform::Locale::threadLocale()), id, text))
        printPresetsBuiltInResources().findString(id, text);
    return text.replace(QStringLiteral("%s"), item);
}

} // namespace

const Platform::Resources::ResourceModule& printPresetsBuiltInResources()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PrintPresetsItem"),
                                                             kPrintRefusalTexts);
    return builtIn;
}

QPixmap PrintItemImages(const QStringList& keys)
{
    constexpr int cell = 16;
    // At least one cell wide: three keys give 48 x 16 pixels, and no keys still give a transparent
    // 16 x 16 picture, since a painter cannot work on a pixmap of zero width.
    QPixmap strip(cell * int(std::max<qsizetype>(keys.size(), 1)), cell);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < int(keys.size()); ++i) {
        const QRect box(i * cell, 0, cell, cell);
        painter.setPen(Qt::darkBlue);
        // A one-pixel pen draws one pixel beyond the rectangle's size, so the 13 x 13 rectangle
        // covers pixels 1 to 14 of the cell and leaves a margin of one pixel on each side.
        painter.drawRect(box.adjusted(1, 1, -2, -2));
        painter.drawText(box, Qt::AlignCenter, keys[i].left(1));
    }
    return strip;
}

BOOL RunWithPrintPresets(REFCLSID module, const QStringList& names, const QStringList& keys,
                         const std::function<void(QWidget* page)>& show)
{
    QWidget* page = nullptr;
    IPrintPresetsPPG* presets = nullptr;
    if (!TEVGetPrintPresets(page, presets))
        return FALSE;
    // Declared in this order, the interface is released before the page is deleted.
    const std::unique_ptr<QWidget> pageOwner(page);
    const ComPtr<IPrintPresetsPPG> presetsOwner = ComPtr<IPrintPresetsPPG>::attach(presets);
    // Compared with S_OK itself: another success code, such as S_FALSE, adds no items, just as a
    // failure does.
    if (presets->SetModule(&module) == S_OK) {
        const QPixmap images = PrintItemImages(keys);
        presets->AddItems(&images, names, keys);
    }
    // The page lives only until this function returns, so show must not keep the pointer, nor let
    // a parent widget delete the page first.
    if (show)
        show(page);
    return TRUE;
}

QString PrintPresetsReport(REFCLSID module, const QString& itemKey)
{
    QString report;
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<IUnknown> extension;
    ComPtr<IPrintPresets> presets;
    // Each test guards the next call, and a failure before GetReportPath leaves the report empty
    // as it was built. The clear drops whatever a failed GetReportPath may have written.
    if (container && SUCCEEDED(container->GetExtension(CLSID_PrintPresets, extension.put())) && extension &&
        SUCCEEDED(extension->QueryInterface(IPrintPresets::iid, presets.putVoid())) && presets &&
        !presets->GetReportPath(&module, itemKey, &report))
        report.clear();
    return report;
}

BOOL PrintPresetsItem(ITEVReportMaker* reports, REFCLSID module, const QString& itemKey, PrintUse use,
                      const QString& itemName)
{
    const QString name = itemName.isEmpty() ? itemKey : itemName;
    // The presets are asked only when there is a generator, so its absence is the reason given
    // even if the item has no report either.
    const QString report = reports ? PrintPresetsReport(module, itemKey) : QString();
    if (!reports || report.isEmpty()) {
        TevUtil::Message box;
        box.style = MB_OK | MB_ICONEXCLAMATION;
        box.text = printText(!reports ? IDS_PRINT_NO_REPORT_GENERATOR : IDS_PRINT_NO_REPORT_CHOSEN, name);
        TevUtil::messageService().show(box);
        return FALSE;
    }
    if (use == PrintUse::Preview)
        reports->ShowReport(&report);
    else
        reports->PrintReport(&report, use == PrintUse::PrintDirect ? 1 : 0);
    return TRUE;
}

} // namespace Spectrum
