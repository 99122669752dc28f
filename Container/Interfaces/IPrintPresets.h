// The print-presets extension and the settings page it makes for the modules.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>
#include <QStringList>

class QPixmap;
class QWidget;

inline constexpr CLSID CLSID_PrintPresets = makeGuid("{84AC7B20-263A-11D1-A33E-080009EECCDE}");

// On the page: a module names itself, then gives its printable items.
struct IPrintPresetsPPG : IUnknown {
    static constexpr IID iid = makeGuid("{DB365C03-2F35-11D1-954C-0800096B7523}");
    virtual HRESULT AddItems(const QPixmap* images, const QStringList& names, const QStringList& keys) = 0;
    virtual HRESULT SetModule(const CLSID* module) = 0;
};

struct IPrintPresets : IUnknown {
    static constexpr IID iid = makeGuid("{9537F022-3326-11D1-954C-0800096B7523}");
    // A new page that the caller deletes, and its interface (referenced) that the caller releases.
    // S_OK when the page found the report generator, else S_FALSE (the page is made all the same).
    virtual HRESULT CreatePage(QWidget** page, IPrintPresetsPPG** presets) = 0;
    virtual BOOL GetReportPath(const CLSID* module, const QString& itemKey, QString* path) = 0;
};
