// CViewSettings: the module's settings sheet. Its pages, in order: the miscellaneous settings, an
// optional page of the caller (the print presets), the document's report links and the delimiter
// and qualifier of exported text ("Settings"\"TextDelimiter" and "TextQualifier", written only when
// the sheet ends with OK). No Apply and no Help button.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/TextExportDlg.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/MiscSettings.h"
#include "Spectro/Spectrum/Window/ResolveLinks.h"

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CViewSettings : public CCSHelpPSheet {
    Q_OBJECT
public:
    CViewSettings(UINT captionId, CSpectrumDoc* document, CPropertyPage* callerPage = nullptr,
                  QWidget* parent = nullptr, UINT selectPage = 0);

    // Presets the text page from the stored settings, runs the sheet and stores the page's two
    // characters after OK.
    int DoModal() override;

    CMiscSettings& miscPage() { return m_miscPage; }
    CLinksPPG& linksPage() { return m_linksPage; }
    CTextExportDlg& textExportPage() { return m_textExportPage; }

    // The stored characters (a stored empty text reads as a space), and storing them.
    static void ReadTextSettings(char& delimiter, char& qualifier);
    static void WriteTextSettings(char delimiter, char qualifier);

private:
    CMiscSettings m_miscPage;
    CLinksPPG m_linksPage{{}, linksPageText};
    CTextExportDlg m_textExportPage{'\t', '"'};
};

} // namespace Spectrum
