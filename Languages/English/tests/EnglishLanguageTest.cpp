/*
 * Checks the English language libraries from two sides. The first test loads each library directly
 * and compares it, id by id, with the built-in table or tables it replaces; a second test proves
 * the insert extraction that this comparison rests on. The last test goes the way of a running
 * program: it registers the libraries from the installed list, resets the resource chain, starts
 * the components and reads texts through their own functions, pages and controls. That order
 * matters, since a component picks its library when it starts. The chain, the component languages
 * and the environment variables are shared by the process, so the last test puts them back at its
 * end.
 */
#include "Common/TevOcx/ControlSite.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Report/DataNav/DataNavPage.h"
#include "Report/DataNav/IDataNav.h"
#include "Report/LegendCtl/ILegendCtl.h"
#include "Report/LegendCtl/LegendCtlPage.h"
#include "Report/LinkList/ILinkList.h"
#include "Report/LinkList/LinkListPages.h"
#include "Report/MethodView/IMethodView.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/MethodViewPPG.h"
#include "Report/PrintPresets/PrintPresets.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeStrings.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPageTexts.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Platform::Resources::ResourceHandle;

// One English library with the built-in tables it has to cover. The tables are held as functions,
// so they are fetched while a test runs and not during static initialisation.
struct Component {
    const char* name;
    ResourceHandle (*builtIn)();
    // File name only; the tests put the build's library directory in front of it.
    const char* library;
    // A second table the same library replaces (a module's framework texts).
    ResourceHandle (*alsoBuiltIn)() = nullptr;
};

// The number of rows, 17, is also the number of distinct files the installed list must name, so a
// new library needs both a row here and a line there. The lambdas adapt accessors that return a
// module description or a reference to the plain function pointer the row holds.
const Component kComponents[] = {
    {"areameter", &AreaMeter::areaMeterBuiltInResources, "libareameter-en.so"},
    {"datanav", &DataNav::dataNavBuiltInResources, "libdatanav-en.so"},
    {"enzymefit", &EnzymeFit::enzymeFitBuiltInResources, "libenzymefit-en.so",
     &EnzymeData::EnzymeStrings::builtIn},
    {"graphwin", &GraphWin::graphBuiltInResources, "libgraphwin-en.so"},
    {"kinedialogs", &KineDialogs::kuiBuiltInResources, "libkinedialogs-en.so"},
    {"kinemaingrid", &KineMainGrid::kineBuiltInResources, "libkinemaingrid-en.so"},
    {"legendctl", &LegendCtl::legendBuiltInResources, "liblegendctl-en.so"},
    {"linklist", &LinkList::linkListBuiltInResources, "liblinklist-en.so"},
    {"methodview", &MethodView::methodViewBuiltInResources, "libmethodview-en.so"},
    {"peakfinder", &PeakFinder::peakFinderBuiltInResources, "libpeakfinder-en.so"},
    {"printpresets", &PrintPresets::builtInResources, "libprintpresets-en.so"},
    {"securitystore", &Security::securityStoreBuiltInResources, "libsecuritystore-en.so"},
    {"sepgrid", &SepGrid::sepGridBuiltInResources, "libsepgrid-en.so"},
    {"sepgridpages", &SepGrid::sepPagesBuiltInResources, "libsepgridpages-en.so"},
    {"tevui", [] { return TevUI::TevUIModule().builtIn; }, "libtevui-en.so"},
    {"tevutil", [] { return TevUtil::TevUtilModule().builtIn; }, "libtevutil-en.so"},
    {"spectrum", &Spectrum::moduleBuiltInResources, "libspectrum-en.so",
     [] { return ResourceHandle(&Spectrum::frameworkBuiltInResources()); }},
};

// printf conversions in their order, numbered inserts (%1..) in any order: what a text's caller
// fills in.
QStringList placeholders(const QString& text)
{
    // The order of the alternatives matters. "%%" comes first so that in "%%y" the second percent
    // sign is not taken for the conversion "%y". "%1 characters" fails the printf form, as no
    // letter follows the digit, and falls through to the numbered form. An insert with a Latin
    // letter directly behind it, such as "%1s", counts as a conversion, and so does "% o" in "50 %
    // of", because a space is a valid flag.
    static const QRegularExpression re(QStringLiteral(R"(%%|%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]|%\d+)"));
    QStringList ordered, numbered;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        // A digit after the percent sign is not enough to make an insert numbered: "%08x" has one
        // too, but ends in a letter and so stays among the ordered conversions.
        const QString p = it.next().captured();
        (p.size() > 1 && p[1].isDigit() && !p.back().isLetter() ? numbered : ordered).append(p);
    }
    // Sorting lets a translation move its numbered inserts, so "[%2] from [%1]" equals "[%1] to
    // [%2]". The order is that of strings, "%10" before "%2", which does no harm as both sides are
    // sorted alike. Duplicates are kept, so dropping one of two "%1" still shows.
    numbered.sort();
    return ordered + numbered;
}

// The mnemonic character of a control text ('&' followed by a character; "&&" is a literal).
QList<QChar> mnemonics(const QString& text)
{
    QList<QChar> found;
    // The bound leaves out a final '&', which has no character behind it to mark.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            found.append(text[i + 1].toLower());
        // Steps over the character just looked at. Without this, the second '&' of "&&S" would
        // start a new pair and report S as a mnemonic.
        ++i;
    }
    return found;
}

// A page site with a given locale.
class LocaleSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    // The locale is handed to the page as given. LOCALE_USER_DEFAULT is not resolved here, so the
    // page has to turn it into a real language itself.
    explicit LocaleSite(LCID locale) : m_locale(locale) {}
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    HRESULT GetLocaleID(LCID* out) override
    {
        *out = m_locale;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }

private:
    LCID m_locale;
};

bool isDialogText(UINT id)
{
    // Bit 31 marks the text of a dialog's control; the bits from 12 up then tell the dialogs
    // apart, as the grouping in the first test uses them.
    return (id & 0x80000000u) != 0;
}

// Missing or wrong texts are collected with EXPECT, so one run lists all the gaps of a library.
// ASSERT is kept for failures that would make the following steps meaningless, such as a library
// that does not load; it ends the test for the remaining components as well.
TEST(EnglishLanguageTest, EveryBuiltInTextHasAPlainEnglishTextWithTheSameInsertsAndMnemonics)
{
    for (const Component& c : kComponents) {
        SCOPED_TRACE(c.name);
        // Loaded by path, without registration or locale, so this test sees the library's own
        // content and no fallback text.
        const ResourceHandle english = Platform::Resources::loadLanguageLibrary(
            Testing::buildLibDir() + u'/' + QLatin1String(c.library));
        ASSERT_NE(english, nullptr);
        std::vector<ResourceHandle> tables{c.builtIn()};
        if (c.alsoBuiltIn)
            tables.push_back(c.alsoBuiltIn());
        std::map<UINT, ResourceHandle> builtInIds;
        for (const ResourceHandle table : tables) {
            ASSERT_GT(table->stringCount(), 0);
            // The English library answers both built-in tables from one set of ids. An id found in
            // both tables could get only one translation, so the failed emplace is reported.
            for (const UINT id : table->ids())
                EXPECT_TRUE(builtInIds.emplace(id, table).second) << "id " << id << " in two tables";
        }
        // Equal counts alone would let one missing and one unknown id cancel out. Together with
        // the loop below, which looks up each built-in id, they show that the two sets of ids are
        // the same.
        EXPECT_EQ(english->stringCount(), int(builtInIds.size())) << "an English text for an unknown id";

        std::map<UINT, QList<QChar>> dialogMnemonics; // per dialog template
        for (const auto& [id, builtIn] : builtInIds) {
            SCOPED_TRACE(id);
            QString original, text;
            ASSERT_TRUE(builtIn->findString(id, original));
            if (!english->findString(id, text)) {
                ADD_FAILURE() << "no English text";
                continue;
            }
            EXPECT_FALSE(text.trimmed().isEmpty());
            // Finds texts left in the built-in language, and also typographic quotes and dashes,
            // which lie above 0x7F.
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; }))
                << text.toStdString();
            EXPECT_EQ(placeholders(text), placeholders(original)) << text.toStdString();
            const auto keys = mnemonics(text);
            // Only the number of mnemonics is compared, as the letters may differ between
            // languages.
            EXPECT_EQ(keys.size(), mnemonics(original).size()) << text.toStdString();
            // Only dialog texts are grouped, since a mnemonic has to be unique among the controls
            // shown together. An id 0x80065003 would go into group 0x80065.
            if (isDialogText(id))
                dialogMnemonics[id >> 12].append(keys);
        }
        // Sorting brings equal letters side by side, where adjacent_find sees them: s, d, s
        // becomes d, s, s. The letters are already lower case, so "&S" and "&s" clash. The mask in
        // the message removes the dialog bit, which the shift moved from 31 to 19; group 0x80065
        // prints as 101.
        for (auto& [dialog, keys] : dialogMnemonics) {
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
                << "a mnemonic used twice in dialog " << (dialog & 0x7FFFF);
        }
    }
}

// The placeholder check itself: a lost or changed insert must show.
TEST(EnglishLanguageTest, PlaceholdersOfATextAreItsInsertsAndConversions)
{
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"User [%1] -> [%2]", {"%1", "%2"}},
        {"[%2] from [%1]", {"%1", "%2"}},
        {"|%s - %d - %F|%d ...", {"%s", "%d", "%F", "%d"}},
        {"$$$tev_config:%08x$$$", {"%08x"}},
        {"%s/File_%%y.%s", {"%s", "%%", "%s"}},
        {"no more than %1 characters.", {"%1"}},
        {"100 %", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeholders(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Registers the shipped libraries as scripts/run does (from the installed list) and starts the
// components under the "C" locale of a plain session.
TEST(EnglishLanguageTest, ComponentsStartedUnderTheCLocaleUseTheRegisteredEnglishLibraries)
{
    Testing::ScopedTestEnvironment env;
    // qgetenv gives a null array for a variable that is not set, which lets the last lines tell
    // "unset" from "empty" when they restore it.
    const QByteArray lcAll = qgetenv("LC_ALL"), lang = qgetenv("LANG");
    // LC_ALL takes precedence over LANG, so it has to go before LANG can decide the locale.
    qunsetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    // The low ten bits of a locale are its primary language, and 9 is English: 0x409 & 0x3FF is 9.
    // A "C" session must therefore count as English.
    EXPECT_EQ(Platform::Locale::threadLocale() & 0x3FF, 9u);

    QFile list(Testing::buildLibDir() + QStringLiteral("/../share/orvexa/language-libraries.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    // A library serving several classes is registered once per class.
    std::set<QString> registered;
    for (const QByteArray& line : list.readAll().split('\n')) {
        // A line holds the class id, the language in hexadecimal and the library's file name.
        // Skipping empty parts makes the piece after the last line break an empty list, which is
        // passed over.
        const QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromString(fields[0], clsid), S_OK) << line.toStdString();
        ASSERT_TRUE(TevUtil::AddLanguageDLL(clsid, WORD(fields[1].toUInt(nullptr, 16)),
                                            Testing::buildLibDir() + u'/' + fields[2]));
        registered.insert(fields[2]);
    }
    // The set counts files and not lines, as one library may be listed for several classes.
    EXPECT_EQ(registered.size(), std::size(kComponents));

    // Comes after the registration and before the Init calls: the components then start on an
    // empty chain and find the libraries registered above.
    Platform::Resources::resetResourceChain();
    InitTevUI();
    TevUtil::InitTevUtil();
    // The built-in texts of both shared libraries are Chinese, so an English answer can only come
    // from a registered library.
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_CANCEL), QStringLiteral("Cancel"));
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("&Yes"));
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_TEXT_EXPORT), QStringLiteral("Text Export"));
    EXPECT_EQ(TevUtil::TevUtilString(TevUtil::IDS_TEV_EMPTY_VALUE),
              QStringLiteral("The value must not be empty."));
    EXPECT_EQ(
        Security::securityStoreString(Security::dialogTextId(Security::IDD_LOGIN, Security::IDC_USER_LABEL)),
        QStringLiteral("&User ID:"));
    EXPECT_EQ(Security::securityStoreString(Security::IDS_ADMINISTRATION_CAPTION),
              QStringLiteral("Security Administration"));
    {
        // The module's texts are read with its own handle in force for this block, as its code
        // would read them.
        Platform::Resources::ResourceScope scope(
            TevUtil::GetResourceHandle(Spectrum::CLSID_SpectrumModule, Platform::Locale::threadLocale()));
        EXPECT_EQ(Spectrum::spectrumString(Spectrum::IDS_METHOD_SHEET_TITLE),
                  QStringLiteral("Spectrum Method"));
        EXPECT_EQ(Spectrum::frameworkString(Spectrum::IDS_ENTER_FILE_NAME),
                  QStringLiteral("Please enter a file name."));
        // The instrument's "no communication" answer, and the RX-62X family's name.
        EXPECT_EQ(Spectrum::frameworkString(Spectrum::IDS_INSTR_NO_COMMUNICATION),
                  QStringLiteral("Cannot establish communications."));
        EXPECT_EQ(Spectrum::spectrumString(Spectrum::IDS_LUMETA_FAMILY_FIRST + 5),
                  QStringLiteral("RX-610PC/Corvane-630/RX-620 Series"));
    }
    // The framework's texts under another module's handle, which lacks them.
    {
        Platform::Resources::ResourceScope scope(SepGrid::sepGridBuiltInResources());
        // frameworkString gets no arguments here, so the "%s" stays in the expected text as it
        // stands.
        EXPECT_EQ(Spectrum::frameworkString(Spectrum::IDS_SAVE_FOLDER_NOT_WRITABLE),
                  QStringLiteral("The file ( %s ) cannot be saved because its folder does not exist or is "
                                 "read-only. Please check."));
    }
    // Libraries whose tables, grids, pages and history read their texts with no control at hand: their
    // start joins the chain with the control's library.
    EnzymeFit::joinResourceChain();
    InitEnzymeData();
    KineMainGrid::joinResourceChain();
    SepGrid::joinResourceChain();
    // All readers share one signature; the enzyme data reader takes its own enumeration, so a
    // lambda converts the number. "%1 %2" in the history caption is likewise the unfilled text.
    const struct {
        QString (*text)(UINT);
        UINT id;
        const char* expected;
    } startedTexts[] = {
        {&EnzymeFit::enzymeFitString, EnzymeFit::IDS_MM_METHOD_LABEL, "Method:"},
        {&EnzymeFit::enzymeFitString, EnzymeFit::IDS_MM_LOAD_ROW, "Load"},
        {&KineMainGrid::kineString, KineMainGrid::IDS_KINE_PAGE_COLUMNS, "Columns"},
        {&KineMainGrid::kineString, KineMainGrid::IDS_KINE_CAPTION, "Main Table"},
        {&SepGrid::sepString, SepGrid::IDS_SEP_ADDED, "Added"},
        {&SepGrid::sepString, SepGrid::IDS_SEP_HISTORY, "S.E.P. - %1 %2"},
        {[](UINT id) { return EnzymeData::EnzymeStrings::text(EnzymeData::EnzymeStrings::Id(id)); },
         EnzymeData::EnzymeStrings::OlderVersion, "1.1X or before"},
    };
    for (const auto& t : startedTexts)
        EXPECT_EQ(t.text(t.id), QLatin1String(t.expected)) << t.expected;
    // Controls joined the chain as their library starts them: the texts their pages, dialogs and
    // mark keys read.
    const struct {
        ResourceHandle builtIn;
        CLSID clsid;
        UINT id;
        const char* expected;
    } controlTexts[] = {
        {AreaMeter::areaMeterBuiltInResources(), AreaMeter::CLSID_AreameterCtrl,
         AreaMeter::IDS_DEBUG_DATA_SETS, "Add/Remove &Data Sets"},
        {AreaMeter::areaMeterBuiltInResources(), AreaMeter::CLSID_AreameterCtrl,
         AreaMeter::IDS_DLG_TYPE_ABSORBANCE, "Absorbance"},
        {AreaMeter::areaMeterBuiltInResources(), AreaMeter::CLSID_AreameterCtrl, AreaMeter::IDS_DLG_SAVE,
         "Save"},
        {PeakFinder::peakFinderBuiltInResources(), PeakFinder::CLSID_PeakFinderCtrl,
         PeakFinder::IDS_KIND_PEAK, "Peak"},
        {PeakFinder::peakFinderBuiltInResources(), PeakFinder::CLSID_PeakFinderCtrl,
         PeakFinder::IDS_KIND_VALLEY, "Valley"},
    };
    // All pairs join before any text is read, so each lookup must pick the right table among
    // several. A control with more than one row here is added once per row.
    for (const auto& c : controlTexts)
        Platform::Resources::addToResourceChain(
            {c.builtIn, TevUtil::GetResourceHandle(c.clsid, Platform::Locale::threadLocale())});
    for (const auto& c : controlTexts) {
        QString text;
        // The built-in handle serves as the key: the lookup is asked for that component's text and
        // must answer with its English partner.
        EXPECT_TRUE(Platform::Resources::loadComponentString(c.builtIn, c.id, text));
        EXPECT_EQ(text, QLatin1String(c.expected));
    }
    // Property pages as a sheet takes them in: on their site before their objects, then asked
    // for their captions. A sheet may name the English locale or just the user's one.
    const struct {
        TevOcx::CTevOlePpg* (*make)();
        const char* title;
    } pages[] = {
        {[]() -> TevOcx::CTevOlePpg* { return new DataNav::CDataNavPpg; }, "General"},
        {[]() -> TevOcx::CTevOlePpg* { return new LegendCtl::CLegendCtlPropPage; }, "General"},
        {[]() -> TevOcx::CTevOlePpg* { return new LinkList::COCXLinksPropPage; }, "Data Settings"},
        {[]() -> TevOcx::CTevOlePpg* { return new LinkList::CNoLinkPropPage; }, "Print Options"},
        {[]() -> TevOcx::CTevOlePpg* { return new MethodView::CMethodViewPPG; }, "General"},
    };
    // 0x409 names English directly, while LOCALE_USER_DEFAULT depends on the LANG value set at the
    // start of this test.
    for (const LCID siteLocale : {LCID(0x409), LOCALE_USER_DEFAULT})
        for (const auto& p : pages) {
            SCOPED_TRACE(testing::Message() << p.title << " on a site of locale " << siteLocale);
            const ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(p.make()));
            const ComPtr<IPropertyPageSite> site(new LocaleSite(siteLocale));
            EXPECT_EQ(page->SetPageSite(site.get()), S_OK);
            // No objects are passed, so the caption has to come from the page and its site alone.
            EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
            PROPPAGEINFO info;
            EXPECT_EQ(page->GetPageInfo(&info), S_OK);
            EXPECT_EQ(info.title, QLatin1String(p.title));
            // Makes the page let go of its site before the two references run out.
            page->SetPageSite(nullptr);
        }
    // The link list's pages built on such a site: their buttons and labels too.
    {
        const ComPtr<IPropertyPageSite> site(new LocaleSite(LOCALE_USER_DEFAULT));
        // The typed pointers are there for the widget accessors only; the ComPtr objects below
        // hold the references that keep the pages alive.
        auto* links = new LinkList::COCXLinksPropPage;
        auto* print = new LinkList::CNoLinkPropPage;
        const ComPtr<IPropertyPage> linksPage(static_cast<IPropertyPage*>(links));
        const ComPtr<IPropertyPage> printPage(static_cast<IPropertyPage*>(print));
        linksPage->SetPageSite(site.get());
        printPage->SetPageSite(site.get());
        EXPECT_EQ(links->linkStateButton()->text(), QStringLiteral("&View Link State"));
        EXPECT_EQ(links->includeBox()->text(), QStringLiteral("&Include Settings"));
        EXPECT_EQ(print->printEveryBox()->text(), QStringLiteral("&Print on Every Page"));
        linksPage->SetPageSite(nullptr);
        printPage->SetPageSite(nullptr);
    }
    // A method text control shows its empty text in the site's language, though it was built
    // before the site came.
    {
        QWidget host;
        auto* control = new MethodView::CMethodViewCtrl;
        // The last reference goes first, taking the control out of the host.
        const ComPtr<IDispatch> reference(static_cast<IDispatch*>(control));
        control->ResetControl();
        // Shows that the text is not English before the site comes. Without this check the last
        // comparison would also pass for a control that ignores its site.
        EXPECT_NE(control->textView()->toPlainText(), QStringLiteral("Method Parameters"));
        TevOcx::SiteControl(&host, control);
        EXPECT_EQ(control->textView()->toPlainText(), QStringLiteral("Method Parameters"));
    }

    // Drops the chain and the chosen languages, so that tests run later in the same process do not
    // inherit the English libraries.
    Platform::Resources::resetResourceChain();
    TevUI::ResetTevUILanguage();
    TevUtil::ResetTevUtilLanguage();
    // A null value means that the variable was not set, so it is removed again rather than set to
    // an empty string. The void casts give both branches one type.
    for (const auto& [name, value] : {std::pair{"LC_ALL", lcAll}, std::pair{"LANG", lang}})
        value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
}

} // namespace
