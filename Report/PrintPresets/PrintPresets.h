// CPrintPresets: the container extension through which the modules print their printable items
// with preset report files. For an item (a module's class id and the item's key) it answers the
// report file the user chose ("Custom") or else the item's default, both kept under the module's
// key in "PrintPresets\<item key>"; and it makes the page on which the user chooses them.
#pragma once

#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace PrintPresets {

inline constexpr char kProgId[] = "TESSARIN.PrintPresets.1";
inline constexpr char kVersionIndependentProgId[] = "TESSARIN.PrintPresets";

// The page's resources: its template and controls, texts and context help ids.
enum : UINT {
    IDD_PRINT_PRESETS = 13300,
    IDS_INVALID_REPORT = 13301, // the report is not valid, choose another report
    IDC_ITEMS = 13302,
    IDC_REPORT = 13303,
    IDC_BROWSE = 13304,
    IDC_RESET = 13305,
    IDC_ITEMS_LABEL = 13308,
    IDC_REPORT_LABEL = 13309,
    IDS_PAGE_CAPTION = 13310,
};
enum : DWORD { HID_ITEMS = 3500, HID_REPORT = 3501, HID_BROWSE = 3502, HID_RESET = 3503 };

// The state of an item's report file.
inline constexpr char kStateDefault[] = "Default";
inline constexpr char kStateCustom[] = "Custom";

// The texts: the language library registered for the class and the thread's locale, else the
// built-in (Simplified Chinese) ones.
QString presetsString(UINT id);
Platform::Resources::ResourceHandle builtInResources();

// An item's report file and its state, from the module's key.
struct ReportChoice {
    QString path;
    QString state; // kStateDefault or kStateCustom
};
ReportChoice ReadReportChoice(const CLSID& module, const QString& itemKey);
// The item's default report file alone.
QString ReadDefaultReport(const CLSID& module, const QString& itemKey);
// Writes the choice back: a default also clears "Custom"; TRUE when every value was written.
BOOL WriteReportChoice(const CLSID& module, const QString& itemKey, const ReportChoice& choice);

class CPrintPresets final : public Platform::Com::ComObject<ITEVExtension, IPrintPresets> {
public:
    CPrintPresets() = default;

    // ITEVExtension: nothing to do.
    HRESULT Initialize(const Platform::Registry::Key&, LONG) override { return S_OK; }
    HRESULT Create(QWidget*, UINT) override { return S_OK; }
    HRESULT Destroy(LONG) override { return S_OK; }

    // IPrintPresets
    HRESULT CreatePage(QWidget** page, IPrintPresetsPPG** presets) override;
    // Always 1; the path is empty when the item has no report.
    BOOL GetReportPath(const CLSID* module, const QString& itemKey, QString* path) override;
};

} // namespace PrintPresets
