// The spectrum document's method, file properties, settings and print commands, and the method
// files: the method sheet with the instrument attached, the file properties dialog, the settings
// sheet with the print presets' page, and printing the report the presets chose. A part
// the document CSpectrumDoc (SpectrumDoc.h) holds, which it reaches through the document it is given.
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"

#include <QString>
#include <functional>

class CCmdUI;
class QWidget;

namespace Spectrum {

class CSpectrumDoc;
class CFilePropDlg;
class CMethodPropSheet;

class ORVEXA_EXPORT CMethodAndPrintCommands {
public:
    explicit CMethodAndPrintCommands(CSpectrumDoc& document) : m_doc(document) {}
    ~CMethodAndPrintCommands() = default;
    CMethodAndPrintCommands(const CMethodAndPrintCommands&) = delete;
    CMethodAndPrintCommands& operator=(const CMethodAndPrintCommands&) = delete;

    BOOL CreateMethodSheet();
    BOOL LoadMethodFile(const QString& path);
    void SaveMethodFile(const QString& path);
    void ApplyMethodToInstrument();
    enum : UINT {
        ID_EDIT_METHOD_COMMAND = 21021,
        ID_FILE_PROPERTIES_COMMAND = 21063,
        ID_SETTINGS_COMMAND = 21071,
        ID_PROPERTIES_COMMAND = 21072, // run by the frame; the document only decides the update
        ID_PRINT_COMMAND = TEVCommand::ID_FILE_PRINT,
        ID_PRINT_DIRECT_COMMAND = TEVCommand::ID_FILE_PRINT_DIRECT,
        ID_PRINT_PREVIEW_COMMAND = TEVCommand::ID_FILE_PRINT_PREVIEW,
    };
    // The method sheet with the instrument attached; after OK the method goes to the instrument and
    // the counts of a series that is no longer selected start again.
    void OnEditMethod();
    void OnUpdateEditMethod(CCmdUI* ui);
    // The file properties dialog; the views are updated after it closed with OK.
    void OnFileProperties();
    void OnUpdateFileProperties(CCmdUI* ui);
    // The settings sheet with the print presets' page; nothing without print presets.
    void OnSettings();
    void OnUpdateSettings(CCmdUI* ui);
    void OnUpdateProperties(CCmdUI* ui);
    // The report the print presets chose for the active view (empty without them), printed with
    // the print dialog, printed directly, or previewed.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnUpdateFilePrint(CCmdUI* ui);
    // Without a report generator: a message that printing needs one; true then.
    bool tellNoReportGenerator() const;
    // The active view's item printed (or previewed) with the report the print presets chose; the
    // user is told when there is no report generator or no report. FALSE when nothing was handed on.
    BOOL printActiveItem(PrintUse use);
    // The default link of a new report object of the control class: a one-key BSTR array. S_OK.
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* out);
    // How the method sheet and the settings sheet run (tests answer instead of the user; the frame
    // installs the settings sheet, which lives with the window). The settings runner gets the
    // print presets' page.
    using MethodSheetRunner = std::function<int(CMethodPropSheet&)>;
    using SettingsSheetRunner = std::function<int(CSpectrumDoc&, QWidget* presetsPage)>;
    void SetMethodSheetRunner(MethodSheetRunner runner) { m_methodSheetRunner = std::move(runner); }
    void SetSettingsSheetRunner(SettingsSheetRunner runner) { m_settingsSheetRunner = std::move(runner); }
    using FilePropertiesRunner = std::function<int(CFilePropDlg&)>;
    void SetFilePropertiesRunner(FilePropertiesRunner runner) { m_filePropertiesRunner = std::move(runner); }
    // The report the print presets chose for a printable item; empty without them.
    QString printPresetsReport(const QString& item) const;

private:
    CSpectrumDoc& m_doc;
    // Method, settings and print commands.
    MethodSheetRunner m_methodSheetRunner;
    SettingsSheetRunner m_settingsSheetRunner;
    FilePropertiesRunner m_filePropertiesRunner;
};

} // namespace Spectrum
