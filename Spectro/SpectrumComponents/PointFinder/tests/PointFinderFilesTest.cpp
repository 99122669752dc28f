// The point finder's files and settings: the text export (checked name, untouched file, doubled
// qualifiers, headings by mode), templates across data of another step (snapped, dropped with a
// message; an unreadable template changes nothing) and the two registry values.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderFiles.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace PointFinderFilesTesting {

using namespace PointFinder;
using Platform::Registry::Key;
using Platform::Registry::Value;

// Y is X / 1000 throughout, so an expected Y can be read off its X. Both ends are included: 200 to
// 800 in steps of 1 gives 601 values.
struct Spectrum {
    std::vector<double> x, y;
    Spectrum(double from, double to, double step)
    {
        // The extra half step keeps the last value in when repeated adding has drifted slightly
        // above to.
        for (double v = from; v <= to + step / 2; v += step) {
            x.push_back(v);
            y.push_back(v / 1000);
        }
    }
};

class PointFinderFilesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CPointFinderCtrl>(new CPointFinderCtrl);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = QDir::tempPath() + QStringLiteral("/pointfinder-files-") +
              QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
    }
    void TearDown() override
    {
        ctrl = nullptr;
        QDir(dir).removeRecursively();
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    BOOL add(const char* name, Spectrum& s, LONG mode = 2)
    {
        return ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), mode);
    }
    // Goes to the entry row first, so each pick adds a point. A failed assertion leaves only this
    // helper, and the calling test runs on.
    void pick(const char* name, double x)
    {
        ctrl->FindDataSet(QString::fromUtf8(name))->currentRow = 0;
        ASSERT_TRUE(ctrl->AddPoint(name, x)) << x;
    }
    std::vector<double> xs(const char* name) const
    {
        std::vector<double> out;
        for (const CDataPoint& p : ctrl->FindDataSet(QString::fromUtf8(name))->points.points())
            out.push_back(p.x);
        return out;
    }
    // A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ComPtr<CPointFinderCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    QString dir;
};

TEST_F(PointFinderFilesTest, ExportWritesTheNameAndThePointsOrTheNoPointsLine)
{
    Spectrum s(200, 800, 1), t(200, 800, 1);
    ASSERT_TRUE(add("empty", s));
    ASSERT_TRUE(add("full", t, 2));
    pick("full", 400);
    // Snaps to 450, which is the X the export must show.
    pick("full", 450.4);
    ASSERT_TRUE(ctrl->SetPointDescription("full", 2, "say \"hi\""));
    // Mode 2 brings its own heading, so this text must not appear in the files below.
    ctrl->SetYColumnText("ignored");
    const QString path = dir + "/table.txt";
    // The title is the name in the control's display format.
    const QByteArray empty = ctrl->FindDataSet("empty")->displayName.toUtf8();
    const QByteArray full = ctrl->FindDataSet("full")->displayName.toUtf8();
    ASSERT_TRUE(ctrl->SaveAsAscii("empty", path, ",", "\""));
    EXPECT_EQ(contents(path), "\"" + empty + "\"\r\n\"No Data Points.\"\r\n");
    ASSERT_TRUE(ctrl->SaveAsAscii("full", path, ";", "\""));
    // Texts are put in qualifiers and numbers are not. Qualifiers inside a text are doubled, and a
    // description that is empty still gets its pair.
    EXPECT_EQ(contents(path), "\"" + full +
                                  "\"\r\n\"Wavelength nm.\";\"Absorbance\";\"Description\"\r\n"
                                  "400.00;0.40;\"\"\r\n450.00;0.45;\"say \"\"hi\"\"\"\r\n");
    ASSERT_TRUE(ctrl->SaveAsAscii("full", path, "\t", ""));
    // With an empty qualifier nothing is enclosed, and the quotes in the description stay single.
    EXPECT_EQ(contents(path), full + "\r\nWavelength nm.\tAbsorbance\tDescription\r\n400.00\t0.40\t\r\n"
                                     "450.00\t0.45\tsay \"hi\"\r\n");
    // An unknown name is refused before the file is touched.
    EXPECT_FALSE(ctrl->SaveAsAscii("nobody", path, ",", "\""));
    EXPECT_TRUE(contents(path).startsWith(full + "\r\n"));
    EXPECT_FALSE(ctrl->SaveAsAscii("full", dir + "/no/such/dir/t.txt", ",", ""));
}

TEST_F(PointFinderFilesTest, TemplateMovesOntoDataOfAnotherStepAndDropsWhatIsOutside)
{
    Spectrum fine(200, 800, 1), coarse(300, 600, 2);
    ASSERT_TRUE(add("fine", fine));
    for (double x : {401.0, 500.0, 601.0, 700.0})
        pick("fine", x);
    const QString path = dir + "/points.tpl";
    ASSERT_TRUE(ctrl->SaveTemplate(path));
    ASSERT_TRUE(add("coarse", coarse)); // now the current tab
    // Dropping a point does not make the load fail: the answer is TRUE and the message tells of
    // the loss.
    EXPECT_TRUE(ctrl->LoadTemplate(path));
    // 401 -> 402 (half up), 601 within half a step of 600 -> 600, 700 dropped with message 221.
    EXPECT_EQ(xs("coarse"), (std::vector<double>{402, 500, 600}));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(
        messages.messages()[0].text,
        "Some points were not loaded into the table because they were outside of the range of the data set.");
    // The id is made anew from the serial of the receiving set and the snapped X, not taken over
    // from "fine".
    EXPECT_EQ(ctrl->FindDataSet("coarse")->points.at(0)->uniqueId, "2402.000000");
}

TEST_F(PointFinderFilesTest, AnUnreadableTemplateKeepsThePointsAndNamesTheFile)
{
    Spectrum s(200, 800, 1);
    ASSERT_TRUE(add("s", s));
    pick("s", 400);
    const QString damaged = dir + "/damaged.tpl";
    write(damaged, "not a compound file");
    const QString paths[] = {dir + "/missing.tpl", damaged};
    for (const QString& path : paths) {
        // Cleared for each path, so that exactly one message for each failure can be expected.
        messages.clear();
        EXPECT_FALSE(ctrl->LoadTemplate(path));
        EXPECT_EQ(xs("s"), std::vector<double>{400});
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].text.contains(path)) << messages.messages()[0].text.toStdString();
    }
    // A failed save leaves an existing template whole.
    const QString good = dir + "/good.tpl";
    ASSERT_TRUE(ctrl->SaveTemplate(good));
    const QByteArray before = contents(good);
    EXPECT_FALSE(ctrl->SaveTemplate(dir + "/no/such/dir/x.tpl"));
    EXPECT_EQ(contents(good), before);
    ctrl->RemoveAllData();
    // The file is good, but without a data set there is nothing to load into or save from.
    EXPECT_FALSE(ctrl->LoadTemplate(good));
    EXPECT_FALSE(ctrl->SaveTemplate(good));
}

TEST_F(PointFinderFilesTest, LabelTypeAndMarkStyleAreTwoBinaryValuesOfTheirSizes)
{
    Key k;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\PointFinder"), k), ERROR_SUCCESS);
    ctrl->SetLabelType(5);
    ctrl->SetMarkStyle(8);
    ASSERT_TRUE(ctrl->SaveToRegistry(k));
    EXPECT_EQ(k.valueNames(), (QStringList{"LabelType", "MarkStyle"}));
    Value label, style;
    ASSERT_EQ(k.queryValue("LabelType", label), ERROR_SUCCESS);
    ASSERT_EQ(k.queryValue("MarkStyle", style), ERROR_SUCCESS);
    // The label type is stored as a 4-byte LONG and the mark style as a 2-byte SHORT, so the sizes
    // differ.
    EXPECT_EQ(label.data.size(), 4);
    EXPECT_EQ(style.data.size(), 2);
    LONG stored = 0;
    std::memcpy(&stored, label.data.constData(), 4);
    EXPECT_EQ(stored, 5);

    ComPtr<CPointFinderCtrl> other(new CPointFinderCtrl);
    ASSERT_TRUE(other->LoadFromRegistry(k));
    EXPECT_EQ(other->GetLabelType(), 5);
    EXPECT_EQ(other->GetMarkStyle(), 8);
    // Settings taken from the registry do not count as a change to the control.
    EXPECT_FALSE(other->IsModified());
    // A key that is not open: TRUE, nothing changed.
    ComPtr<CPointFinderCtrl> fresh(new CPointFinderCtrl);
    EXPECT_TRUE(fresh->LoadFromRegistry(Key()));
    EXPECT_TRUE(fresh->SaveToRegistry(Key()));
    EXPECT_EQ(fresh->GetLabelType(), 1);
    // A missing second value: FALSE, the first one taken.
    Key half;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Half"), half), ERROR_SUCCESS);
    // Writes both values, so that deleting one leaves a key that is only half filled.
    ASSERT_TRUE(SaveMarkSettings(half, 3, 2));
    ASSERT_EQ(half.deleteValue("MarkStyle"), ERROR_SUCCESS);
    EXPECT_FALSE(fresh->LoadFromRegistry(half));
    EXPECT_EQ(fresh->GetLabelType(), 3);
    // The mark style keeps its initial 1, although the label type read before it has already
    // changed to 3.
    EXPECT_EQ(fresh->GetMarkStyle(), 1);
}

} // namespace PointFinderFilesTesting
