/*
 * Puts the settings sheet together and carries the two text-export characters between the registry
 * and the sheet's last page. The constructor only adds the pages and hands them the document's
 * data. The stored characters are loaded in DoModal, just before the sheet runs, and are written
 * back from the page after OK. The two static methods do the registry work and need no sheet.
 */
#include "Spectro/Spectrum/Window/ViewSettings.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/WindowShared.h"

namespace Spectrum {

namespace {

const QString kDelimiter = QStringLiteral("TextDelimiter");
const QString kQualifier = QStringLiteral("TextQualifier");

// Just the first character counts, and one outside Latin-1 comes out as 0.
char firstCharacter(const QString& text)
{
    return text.isEmpty() ? ' ' : text.at(0).toLatin1();
}

} // namespace

CViewSettings::CViewSettings(UINT captionId, CSpectrumDoc* document, CPropertyPage* callerPage,
                             QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(captionId, parent, selectPage)
{
    // Stays in force until the constructor ends, so it covers the adding and filling of the pages.
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_miscPage);
    // With a caller's page the links page has index 2, without one index 1.
    if (callerPage)
        AddPage(callerPage);
    AddPage(&m_linksPage);
    AddPage(&m_textExportPage);
    if (document) {
        QStringList descriptions, dataSets;
        document->GetReportLinks().FillGraphLinkTable(descriptions, dataSets, GetNameFormat());
        m_linksPage.SetLinkLists(descriptions, dataSets);
    }
    // Called even when the document is null, unlike the filling of the link lists.
    m_miscPage.SetDocument(document);
}

void CViewSettings::ReadTextSettings(char& delimiter, char& qualifier)
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    QString text;
    key.GetRegistryString(kSettings, kDelimiter, text, QStringLiteral("\t"));
    delimiter = firstCharacter(text);
    key.GetRegistryString(kSettings, kQualifier, text, QStringLiteral("\""));
    qualifier = firstCharacter(text);
}

void CViewSettings::WriteTextSettings(char delimiter, char qualifier)
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    // No qualifier is stored as an empty text.
    auto text = [](char c) { return c ? QString(QLatin1Char(c)) : QString(); };
    key.SetRegistryString(kSettings, kDelimiter, text(delimiter));
    key.SetRegistryString(kSettings, kQualifier, text(qualifier));
}

int CViewSettings::DoModal()
{
    char delimiter = '\t', qualifier = '"';
    ReadTextSettings(delimiter, qualifier);
    m_textExportPage.SetDelimiter(delimiter);
    m_textExportPage.SetTextQualifier(qualifier);
    const int result = CCSHelpPSheet::DoModal();
    if (result == IDOK)
        WriteTextSettings(m_textExportPage.GetDelimiter(), m_textExportPage.GetTextQualifier());
    return result;
}

} // namespace Spectrum
