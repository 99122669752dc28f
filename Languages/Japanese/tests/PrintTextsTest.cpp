// The report generator's printing texts in Chinese and Japanese: each library translates every
// built-in printing text (the report generator's, the background printer's and a module's print
// command's) with the same inserts, and the library registered for the thread's language is what
// the user reads.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Report/BackgroundPrint/PrintStrings.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"
#include "Testing/TestEnvironment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Platform::Resources::ResourceHandle;

// The printing texts and the table that holds each built in.
std::vector<std::pair<UINT, ResourceHandle>> printTexts()
{
    // Collects the texts from three tables, each with the table that can answer for it. The report
    // generator's part is an id range, so a text added to it must lie between the two named ids to
    // be checked. The addresses of the other two tables are kept, so those tables must outlive the
    // list.
    std::vector<std::pair<UINT, ResourceHandle>> texts;
    for (UINT id = ReportMaker::IDS_PRINT_FAILED; id <= ReportMaker::IDS_PRINTER_REFUSED; ++id)
        texts.emplace_back(id, ReportMaker::moduleBuiltInResources());
    for (const UINT id : BackgroundPrint::printBuiltInResources().ids())
        texts.emplace_back(id, &BackgroundPrint::printBuiltInResources());
    for (const UINT id : Spectrum::printPresetsBuiltInResources().ids())
        texts.emplace_back(id, &Spectrum::printPresetsBuiltInResources());
    return texts;
}

// The inserts stay in the order of the text, numbered ones included. Filling "%s" goes by
// position, so a translation that swaps two of them would put the wrong names into the sentence.
QStringList inserts(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(%%|%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]|%\d+)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// The full locales are for the thread; registration uses only the primary language, 0x0804 & 0x3FF
// = 0x04 and 0x0411 & 0x3FF = 0x11.
const struct Language {
    const char* library;
    LCID locale;
} kLanguages[] = {{"libreportmaker-zh.so", 0x0804}, {"libreportmaker-ja.so", 0x0411}};

TEST(PrintTextsTest, EachLanguageTranslatesEveryPrintingTextWithTheSameInserts)
{
    const auto texts = printTexts();
    // Guards the collection itself: ten, eight and two texts, as the Japanese table groups them. A
    // new printing text needs this number raised and an entry in each language library.
    ASSERT_EQ(texts.size(), 20u);
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.library);
        const ResourceHandle library = Platform::Resources::loadLanguageLibrary(
            Testing::buildLibDir() + u'/' + QLatin1String(language.library));
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->stringCount(), int(texts.size())) << "a text for an unknown id";
        for (const auto& [id, builtIn] : texts) {
            SCOPED_TRACE(id);
            QString english, translated;
            ASSERT_TRUE(builtIn->findString(id, english));
            ASSERT_TRUE(library->findString(id, translated));
            // One character outside ASCII is enough, because a translated text may keep Latin
            // names such as orvexa-report-print.
            EXPECT_TRUE(std::any_of(translated.begin(), translated.end(), [](QChar c) {
                return c.unicode() >= 0x80;
            })) << translated.toStdString();
            EXPECT_EQ(inserts(translated), inserts(english)) << translated.toStdString();
            // Keeps the message's line layout, for instance the two lines of the text about a
            // missing report selection.
            EXPECT_EQ(translated.count(u'\n'), english.count(u'\n'));
        }
    }
}

TEST(PrintTextsTest, TheLibraryRegisteredForTheThreadsLanguageIsWhatTheUserReads)
{
    Testing::ScopedTestEnvironment env;
    // The thread's locale outlives the test, so it is noted here and set back at the end.
    const LCID previous = Platform::Locale::threadLocale();
    for (const Language& language : kLanguages)
        ASSERT_TRUE(TevUtil::AddLanguageDLL(ReportMaker::CLSID_RGModule, WORD(language.locale & 0x3FF),
                                            Testing::buildLibDir() + u'/' + QLatin1String(language.library)));
    // No English library is registered in this test, so the 0x0409 row expects the built-in texts.
    const struct {
        LCID locale;
        const char* printed;
        const char* refused;
    } cases[] = {
        {0x0804, "报告已打印到 /tmp/a.pdf。", "无法打印 \"Graph\"：报告生成器不可用。"},
        {0x0411, "ﾚﾎﾟｰﾄは /tmp/a.pdf に印刷されました。",
         "\"Graph\" を印刷できません: ﾚﾎﾟｰﾄ ｼﾞｪﾈﾚｰﾀを使用できません。"},
        {0x0409, "The report was printed to /tmp/a.pdf.",
         "\"Graph\" cannot be printed: the report generator is not available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale changes between rows with no reset of any kind, so the lookup has to follow
        // the thread's current language.
        ASSERT_TRUE(Platform::Locale::setThreadLocale(c.locale));
        EXPECT_EQ(BackgroundPrint::printString(BackgroundPrint::IDS_REPORT_PRINTED_TO,
                                               {QStringLiteral("/tmp/a.pdf")}),
                  QString::fromUtf8(c.printed));
        // A new recorder per row, so that the count below covers this row's message alone.
        TevUtil::ScopedRecordingMessages messages;
        EXPECT_FALSE(Spectrum::PrintPresetsItem(nullptr, ReportMaker::CLSID_RGModule, QStringLiteral("Graph"),
                                                Spectrum::PrintUse::Print));
        // Must stop the test when nothing was recorded, as front() of an empty list is undefined.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().front().text, QString::fromUtf8(c.refused));
    }
    Platform::Locale::setThreadLocale(previous);
}

} // namespace
