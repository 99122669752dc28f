// The module's settings key, the file-name counter, the name check, the date and time buttons
// and the locale's date and time texts.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Files/Data/LocaleDateTime.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>

using namespace KineticsDocTesting;

// Checks settings and formatting helpers by writing through one route and reading back through
// another, mainly the registry. Values set through CKineModuleRegKey are read from raw keys that
// moduleKey opens, which pins down the stored layout as well as the round trip. Locale tests go
// the other way: setInternational writes the user's regional values, and FormatLocaleDateTime must
// then follow them. The tests of the file-name counter and the name check work in memory, on a
// counter object and on a dialog with one edit field.
class KineSettingsTest : public KineticsDocFixture {
protected:
    // Opens the key without creating it, so a missing module key fails here. EXPECT_EQ is used
    // because gtest's ASSERT macros return void and cannot stand in a function that returns a
    // value.
    Platform::Registry::Key moduleKey() const
    {
        Platform::Registry::Key key;
        EXPECT_EQ(
            Platform::Registry::Key::currentUser().open(QStringLiteral("Software\\Test\\Kinetics"), key),
            ERROR_SUCCESS);
        return key;
    }
    // Writes one regional value, creating the key if needed, and then refreshes the locale, so
    // texts are formatted only after the refresh. A failing ASSERT leaves just this helper; the
    // calling test goes on.
    void setInternational(const QString& name, const QString& value)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setString(name, value), ERROR_SUCCESS);
        Platform::Locale::refreshUserLocale();
    }
};

TEST_F(KineSettingsTest, SettingsByNumberAndTheirLayout)
{
    const CKineModuleRegKey settings;
    ASSERT_TRUE(settings.isOpen());
    // Two-level settings: a value in the section's key.
    ASSERT_TRUE(settings.SetInt(SectionSettings, ValueNotifyOverwriting, 0));
    // Starts at 7 so that reading 0 proves the value came from the registry.
    DWORD stored = 7;
    Platform::Registry::Key section;
    ASSERT_EQ(moduleKey().open(QStringLiteral("Settings"), section), ERROR_SUCCESS);
    ASSERT_EQ(section.queryDWord(QStringLiteral("NotifyOverwriting"), stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, 0u);
    int value = -1;
    // This test never writes this value, so the result is the default passed in, 1, and the call
    // still returns true. GetSubInt below differs: it returns false for an absent item while also
    // handing back its default.
    EXPECT_TRUE(settings.GetInt(SectionSettings, ValueNotifyDelMemData, value, 1));
    EXPECT_EQ(value, 1);

    // A section or value outside the tables addresses the key itself or its default value.
    ASSERT_TRUE(settings.SetInt(23, ValueDataFormat, 5));
    ASSERT_EQ(moduleKey().queryDWord(QStringLiteral("DataFormat"), stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, 5u);
    ASSERT_TRUE(settings.SetString(SectionSettings, 30, QStringLiteral("default")));
    QString text;
    ASSERT_EQ(section.queryString(QString(), text), ERROR_SUCCESS);
    EXPECT_EQ(text, QStringLiteral("default"));
    // Pins the upper ends of the name tables: section 22, value 29 and item 18 have names, while
    // item 19 and section -1 give an empty string. That is why section 23 above wrote straight
    // into the module key and value 30 became the unnamed default value.
    EXPECT_EQ(CKineModuleRegKey::SectionName(22), QStringLiteral("MM Table"));
    EXPECT_EQ(CKineModuleRegKey::SectionName(-1), QString());
    EXPECT_EQ(CKineModuleRegKey::ValueName(29), QStringLiteral("DefDir"));
    EXPECT_EQ(CKineModuleRegKey::ItemName(18), QStringLiteral("mAbs"));
    EXPECT_EQ(CKineModuleRegKey::ItemName(19), QString());

    // Three-level settings: Section \ Value \ Item.
    EXPECT_FALSE(settings.GetSubInt(SectionSettings, ValueTmcDecimal, 14, value, 4));
    EXPECT_EQ(value, 4);
    ASSERT_TRUE(settings.SetSubInt(SectionSettings, ValueTmcDecimal, 14, 2));
    EXPECT_TRUE(settings.GetSubInt(SectionSettings, ValueTmcDecimal, 14, value, 4));
    EXPECT_EQ(value, 2);
    Platform::Registry::Key sub;
    // The section and value names form the path of a nested key and the item names the value
    // inside it, so item 14 ends up as Activity under Settings\TmcDecimal.
    ASSERT_EQ(moduleKey().open(QStringLiteral("Settings\\TmcDecimal"), sub), ERROR_SUCCESS);
    ASSERT_EQ(sub.queryDWord(QStringLiteral("Activity"), stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, 2u);

    // Section keys for the controls.
    Platform::Registry::Key graph;
    // Opening must fail first: it shows that OpenSectionKey does not create the key and that the
    // later success is due to CreateSectionKey.
    EXPECT_FALSE(settings.OpenSectionKey(SectionTmcSingleGraph, graph));
    EXPECT_TRUE(settings.CreateSectionKey(SectionTmcSingleGraph, graph));
    EXPECT_TRUE(settings.OpenSectionKey(SectionTmcSingleGraph, graph));

    // Without a module key nothing is read or written.
    services.reset();
    const CKineModuleRegKey none;
    EXPECT_FALSE(none.SetSubInt(SectionSettings, ValueTmcDecimal, 14, 3));
    EXPECT_FALSE(none.GetSubInt(SectionSettings, ValueTmcDecimal, 14, value, 4));
    EXPECT_EQ(value, 4);
}

TEST_F(KineSettingsTest, ExportCharactersAndTheDefaultDataFolder)
{
    const CKineModuleRegKey settings;
    EXPECT_EQ(settings.GetTextDelimiter(), QStringLiteral(","));
    EXPECT_EQ(settings.GetTextQualifier(), QStringLiteral("\""));
    // An empty delimiter reads back as a space, not as the comma used when nothing is stored. Of a
    // longer qualifier only the first character counts, so "';" gives "'".
    settings.SetString(SectionSettings, ValueTextDelimiter, QString());
    settings.SetString(SectionSettings, ValueTextQualifier, QStringLiteral("';"));
    EXPECT_EQ(settings.GetTextDelimiter(), QStringLiteral(" "));
    EXPECT_EQ(settings.GetTextQualifier(), QStringLiteral("'"));

    // None kept: the account's data folder, made then; never the working folder.
    const QString dataFolder = TEVGetContainerPath() + QStringLiteral("Data/");
    QString folder;
    settings.GetDefaultDataDir(folder);
    EXPECT_EQ(folder, dataFolder);
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    // A file names its folder.
    const QString data = at(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    // run.kin does not exist on disk, yet its parent folder is what gets kept. The existing folder
    // passed next is kept whole and not cut back to its own parent.
    settings.SetDefaultDataDir(data + QStringLiteral("/run.kin"));
    settings.GetDefaultDataDir(folder);
    EXPECT_EQ(folder, data);
    settings.SetDefaultDataDir(data);
    settings.GetDefaultDataDir(folder);
    EXPECT_EQ(folder, data);
    // A folder that was deleted gives the data folder.
    ASSERT_TRUE(QDir(data).removeRecursively());
    settings.GetDefaultDataDir(folder);
    EXPECT_EQ(folder, dataFolder);
}

TEST(KineticsIncrementNumber, NumberedNamesFromABase)
{
    CIncrementNumber counter;
    QString name = QStringLiteral("untouched");
    // Without a base there is nothing to number: the call returns false and leaves the caller's
    // string alone.
    EXPECT_FALSE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("untouched"));

    counter.SetBaseIfChanged(QStringLiteral("/data/run.txt"));
    ASSERT_TRUE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("/data/run-001.kin"));
    ASSERT_TRUE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("/data/run-002.kin"));
    // The same base in other letters does not restart the count; another base does.
    counter.SetBaseIfChanged(QStringLiteral("/DATA/RUN.TXT"));
    // The counter holds the number to be used next, so it stands at 3 after names 001 and 002.
    EXPECT_EQ(counter.GetCounter(), 3);
    // Only the last suffix is replaced: a.b.kin keeps "a.b" and the new base starts again at 001.
    counter.SetBaseIfChanged(QStringLiteral("/data/a.b.kin"));
    ASSERT_TRUE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("/data/a.b-001.kin"));
    // After 999 comes 1.
    counter.SetCounter(999);
    ASSERT_TRUE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("/data/a.b-999.kin"));
    ASSERT_TRUE(counter.MakeNextName(name));
    EXPECT_EQ(name, QStringLiteral("/data/a.b-001.kin"));
}

TEST_F(KineSettingsTest, NamesWithSeparatorsAreRefused)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    // DDX_ValidName finds the field by this number, whereas DDV_ValidName takes the widget itself.
    TevUtil::SetControlId(edit, 1001);
    const struct {
        const char* typed;
        bool enabled;
        bool accepted;
    } cases[] = {
        {"Storage 1", true, true},
        {"a|b", true, false},
        {"a?b", true, false},
        {"a|b", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        edit->setEnabled(c.enabled);
        edit->setText(QString::fromLatin1(c.typed));
        QString value;
        const bool valid = TevUtil::RunDataExchange(
            &dialog, true, [&](TevUtil::CDataExchange* dx) { DDV_ValidName(dx, edit); });
        EXPECT_EQ(valid, c.accepted);
        EXPECT_EQ(messages.ids(), c.accepted ? QList<UINT>{} : QList<UINT>{IDS_INVALID_NAME_CHARACTERS});
        if (!c.enabled)
            continue;
        // Cleared again so that the message from the first check is not counted for this one. On
        // refusal value stays empty, so the bad text never reaches the caller.
        messages.clear();
        const bool exchanged = TevUtil::RunDataExchange(
            &dialog, true, [&](TevUtil::CDataExchange* dx) { DDX_ValidName(dx, 1001, value); });
        EXPECT_EQ(exchanged, c.accepted);
        EXPECT_EQ(value, c.accepted ? QString::fromLatin1(c.typed) : QString());
        EXPECT_EQ(messages.ids(), c.accepted ? QList<UINT>{} : QList<UINT>{IDS_INVALID_NAME_CHARACTERS});
    }
    // Filling the dialog shows the value.
    QString shown = QStringLiteral("Dataset 1");
    TevUtil::RunDataExchange(&dialog, false,
                             [&](TevUtil::CDataExchange* dx) { DDX_ValidName(dx, 1001, shown); });
    EXPECT_EQ(edit->text(), shown);

    // The order matters as well as the content: the date button comes first with command 23120,
    // then the time button with 23121.
    const QList<Spectrum::DateTimeButton> buttons = KineticsDateTimeButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0].command, 23120u);
    EXPECT_TRUE(buttons[0].date);
    EXPECT_EQ(buttons[0].text, QStringLiteral("Date"));
    EXPECT_EQ(buttons[1].command, 23121u);
    EXPECT_EQ(buttons[1].tip, QStringLiteral("Time"));
}

// The two own forms: 12-hour times with the designator last, dates in the locale's order with
// or without the century.
TEST_F(KineSettingsTest, LocaleDateAndTimeTexts)
{
    setInternational(QStringLiteral("iTime"), QStringLiteral("0"));
    setInternational(QStringLiteral("sTime"), QStringLiteral(":"));
    setInternational(QStringLiteral("s1159"), QStringLiteral("AM"));
    setInternational(QStringLiteral("s2359"), QStringLiteral("PM"));
    const QDate day(2004, 3, 3);
    const struct {
        QTime time;
        const char* text;
    } times[] = {{QTime(0, 5, 9), "00:05:09 AM"},
                 {QTime(12, 30, 0), "12:30:00 PM"},
                 {QTime(13, 30, 0), "01:30:00 PM"}};
    for (const auto& t : times)
        EXPECT_EQ(FormatLocaleDateTime(QDateTime(day, t.time), LocaleTimeOnly, LOCALE_USER_DEFAULT),
                  QString::fromLatin1(t.text));
    // With iTime at 1 the hour runs to 23 and no designator is added, although the AM and PM texts
    // are still set.
    setInternational(QStringLiteral("iTime"), QStringLiteral("1"));
    EXPECT_EQ(FormatLocaleDateTime(QDateTime(day, QTime(13, 30, 0)), LocaleTimeOnly, LOCALE_USER_DEFAULT),
              QStringLiteral("13:30:00"));

    setInternational(QStringLiteral("sDate"), QStringLiteral("."));
    const struct {
        const char* order;
        const char* century;
        const char* text;
    } dates[] = {
        {"1", "1", "03.03.2004"}, {"1", "0", "03.03.04"}, {"0", "1", "03.03.2004"},
        {"2", "1", "2004.03.03"}, {"2", "0", "04.03.03"},
    };
    for (const auto& d : dates) {
        setInternational(QStringLiteral("iDate"), QString::fromLatin1(d.order));
        setInternational(QStringLiteral("iCentury"), QString::fromLatin1(d.century));
        EXPECT_EQ(FormatLocaleDateTime(QDateTime(day, QTime(9, 0)), LocaleDateOnly, LOCALE_USER_DEFAULT),
                  QString::fromLatin1(d.text))
            << d.order << d.century;
    }
    // Month first, with the century.
    setInternational(QStringLiteral("iDate"), QStringLiteral("0"));
    setInternational(QStringLiteral("iCentury"), QStringLiteral("1"));
    EXPECT_EQ(
        FormatLocaleDateTime(QDateTime(QDate(2004, 3, 14), QTime(9, 0)), LocaleDateOnly, LOCALE_USER_DEFAULT),
        QStringLiteral("03.14.2004"));
}
