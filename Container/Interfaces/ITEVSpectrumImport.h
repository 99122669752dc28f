// An import plug-in of the spectrum module: it tells which files it takes, runs its wizard on one
// and hands over the points it read with a text of its settings for the method text.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>
#include <QStringList>

#include <memory>

struct ITEVSpectrumImport : IUnknown {
    static constexpr IID iid = makeGuid("{434540C0-454F-11D1-853F-0800097F798F}");
    // Keeps the open key under which the plug-in keeps its choices, and resets the wizard.
    virtual HRESULT SetSettingsKey(const Platform::Registry::Key& key) = 0;
    // A file-dialog filter ("Text files (*.txt)").
    virtual HRESULT GetFileFilter(QString* filter) = 0;
    // S_OK for a file the plug-in takes, else E_FAIL.
    virtual HRESULT CanImport(const QString& file) = 0;
    // S_OK when points were imported, E_NOTIMPL when the user cancelled, E_FAIL on failure (after
    // a message naming the file).
    virtual HRESULT RunWizard(const QString& file) = 0;
    virtual HRESULT Reserved(const QString& text) = 0;
    // New arrays of the imported points for every call; the caller owns them. E_FAIL when nothing
    // was imported.
    virtual HRESULT GetData(std::unique_ptr<double[]>* x, std::unique_ptr<double[]>* y) = 0;
    virtual HRESULT GetStatus(long* count) = 0;
    // Parallel label and value lists for the method text; a row labelled "METHOD_TEXT_PARAGRAPH"
    // closes a paragraph whose title is its value.
    virtual HRESULT GetProperties(QStringList* names, QStringList* values) = 0;
    // 1 transmittance, 2 absorbance, 3 energy, 4 reflectance, 5 intensity.
    virtual HRESULT GetMeasMode(long* mode) = 0;
    // The free text of the wizard's first page.
    virtual HRESULT GetNameText(QString* text) = 0;
};
