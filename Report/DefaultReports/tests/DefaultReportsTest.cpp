// The default reports: one per item and file, each written as a report whose one object is linked
// to its module as the report window links a new object of that kind; a control that cannot be
// made leaves no file and names the item.
#include "Report/DefaultReports/DefaultReports.h"

#include "Report/ReportMaker/ReportFile.h"
#include "Testing/TestControl/TestControl.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace DefaultReports {
namespace {

// Checks the shipped list of default reports and the files made from it. The first two tests read
// only the list: each item has a file name of its own, and the keys match the items the module
// windows print. The other two write reports below the temporary folder, with the object's control
// class swapped for the test control or for one that cannot be made. A written report is opened
// again through CReportFile, so the link, name and rectangle are checked as stored in the file.
class DefaultReportsTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the control class is registered in the environment it
        // sets up.
        TempEnvTest::SetUp();
        Testing::TestControl::registerClass();
    }
    // Gives the report's place below the temporary folder, such as
    // "default-reports/Photometric/Sample Table.rpt". The control class is not part of it, so a
    // changed copy of a report keeps its path.
    QString path(const DefaultReport& report) const
    {
        return QDir(QDir::tempPath())
            .filePath(QStringLiteral("default-reports/") + DefaultReportFile(report));
    }
};

// Returns a pointer into the shared list, or null when no report has this module and key. Both are
// compared, because a key such as "Method" occurs in several modules.
const DefaultReport* find(const QString& module, const QString& key)
{
    for (const DefaultReport& r : DefaultReportList())
        if (r.module == module && r.itemKey == key)
            return &r;
    return nullptr;
}

TEST_F(DefaultReportsTest, EachItemHasOneFileOfItsOwnInItsModulesFolder)
{
    QSet<QString> files;
    for (const DefaultReport& r : DefaultReportList()) {
        const QString file = DefaultReportFile(r);
        EXPECT_TRUE(file.startsWith(r.module + QLatin1Char('/'))) << file.toStdString();
        // Two items with one file name would overwrite each other's report.
        EXPECT_FALSE(files.contains(file)) << file.toStdString();
        files.insert(file);
    }
    for (const char* module : {"Spectrum", "Photometric", "Kinetics"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const QString& f) {
            return f.startsWith(QString::fromLatin1(module));
        })) << module;
}

// Every item that a module window prints through the print presets, by its key, has its report.
TEST_F(DefaultReportsTest, EveryPrintItemOfTheModuleWindowsHasADefaultReport)
{
    const auto keys = [](const char* joined) { return QString::fromLatin1(joined).split(QLatin1Char('|')); };
    // These 11 keys, 3 enzyme tables and 9 enzyme graphs make 23 for Kinetics; with 8 for Spectrum
    // and 6 for Photometric the list must hold 37.
    QStringList kinetics = keys("Peak Finder|Peak Area|Point Finder|Data List|Active Time Course Graph|"
                                "Overlay Time Course Graph|Stacked Time Course Graph|Method|Main Table|"
                                "Activity Table|Event Table");
    // Each enzyme kind's table and its active, overlaid and stacked graphs.
    for (const char* kind : {"Michaelis Menten", "Inhibitor", "Hill"})
        kinetics << QStringLiteral("%1 Table").arg(QLatin1String(kind));
    for (const char* kind : {"Michaelis Menten", "Inhibitor", "Hill"})
        for (const char* view : {"Active", "Overlay", "Stacked"})
            kinetics << QStringLiteral("%1 %2 Enzyme Graph").arg(QLatin1String(view), QLatin1String(kind));
    const std::pair<const char*, QStringList> windows[] = {
        {"Spectrum", keys("Peak Finder|Peak Area|Point Finder|Data List|Active Spectrum Graph|"
                          "Overlay Spectrum Graph|Stacked Spectrum Graph|Method")},
        {"Photometric", keys("Standard Table|Sample Table|Standard Error Prediction Table|Standard Curve|"
                             "Sample Graph|Method")},
        {"Kinetics", kinetics},
    };
    size_t items = 0;
    for (const auto& [module, keys] : windows) {
        for (const QString& key : keys)
            EXPECT_TRUE(find(QString::fromLatin1(module), key)) << module << ": " << key.toStdString();
        items += size_t(keys.size());
    }
    // The lookups above find missing reports; the count finds extra ones. A new print item
    // therefore needs both a report and a key here.
    EXPECT_EQ(DefaultReportList().size(), items) << "no report for an item that no window prints";
}

// A table and a graph of each module, on the test control: the object's link as the module gives
// it, its rectangle inside the page's margins.
TEST_F(DefaultReportsTest, AWrittenReportHoldsTheItemsObjectLinkedToItsModule)
{
    // Sizes are in twips, 1440 to the inch, on a page of 12240 by 15840. A table fills the body,
    // 15840 - 2880 = 12960 high; a graph gets 5760.
    struct Case {
        const char *module, *key;
        DWORD linkKind;
        VARIANT_BOOL flag; // 0: no flag or off
        LONG height;
    };
    const Case cases[] = {
        {"Photometric", "Sample Table", 1, 0, 15840 - 2 * 1440},
        {"Photometric", "Sample Graph", 1, 0, 4 * 1440},
        {"Spectrum", "Stacked Spectrum Graph", 28, 1, 4 * 1440},
        {"Kinetics", "Active Time Course Graph", 4, VARIANT_TRUE, 4 * 1440},
        {"Kinetics", "Main Table", 4, 0, 15840 - 2 * 1440},
        {"Photometric", "Standard Error Prediction Table", 1, 0, 15840 - 2 * 1440},
        {"Kinetics", "Hill Table", 1, VARIANT_TRUE, 15840 - 2 * 1440},
        {"Kinetics", "Stacked Inhibitor Enzyme Graph", 4, VARIANT_TRUE, 4 * 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const DefaultReport* listed = find(QString::fromLatin1(c.module), QString::fromLatin1(c.key));
        ASSERT_TRUE(listed);
        // A copy is changed, so the shared list keeps its real control class and still serves as
        // the expected value for the module, pane and links.
        DefaultReport report = *listed;
        report.control = Testing::CLSID_TestControl;
        QString why;
        ASSERT_TRUE(WriteDefaultReport(report, path(report), why)) << why.toStdString();
        ReportMaker::CReportFile file;
        ASSERT_EQ(file.Open(path(report)), S_OK);
        ASSERT_EQ(file.objects().size(), 1u);
        const ReportMaker::CReportObject& o = file.objects().front();
        EXPECT_EQ(o.m_page, 1u);
        EXPECT_EQ(o.m_clientId, listed->moduleId);
        EXPECT_EQ(o.m_linkPaneClass, listed->linkPane);
        EXPECT_EQ(o.m_linkKind, c.linkKind);
        EXPECT_EQ(Platform::Com::ReadBstrVector(&o.m_data), listed->links);
        // A link value of another type counts as 0, so no flag and a flag that is off pass alike.
        // The flags 1 and VARIANT_TRUE (-1) stay distinct.
        EXPECT_EQ(o.m_link.vt == VT_BOOL ? o.m_link.boolVal : VARIANT_BOOL(0), c.flag);
        EXPECT_TRUE(o.NeedsRelink());
        EXPECT_EQ(o.m_name, report.itemKey);
        EXPECT_EQ(o.m_left, 1440);
        EXPECT_EQ(o.m_right, 12240 - 1440);
        EXPECT_EQ(o.m_bottom - o.m_top, c.height);
    }
}

TEST_F(DefaultReportsTest, AControlThatCannotBeMadeLeavesNoFileAndNamesTheItem)
{
    DefaultReport report = DefaultReportList().front();
    report.control = makeGuid("{0D1E2F30-4152-6374-8596-A7B8C9DAEBFD}");
    QString why;
    EXPECT_FALSE(WriteDefaultReport(report, path(report), why));
    // The command line tool prints only this text for a failure, so the item's name has to be in
    // it.
    EXPECT_TRUE(why.contains(report.itemKey)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(report)));
}

} // namespace
} // namespace DefaultReports
