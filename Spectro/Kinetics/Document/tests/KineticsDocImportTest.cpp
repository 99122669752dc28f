// Time courses of the earlier package and of RX-230-series instruments opened in the kinetics
// document: each becomes a new, modified kinetics file in memory with one data set, its method
// text, header and conversion history; a file that cannot be converted is refused by name and
// leaves memory as it was.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Common/TevUtil/DatasetName.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Testing/MethodTextFake/FakeMethodText.h"

#include <QtEndian>

#include <bit>

namespace KineticsDocTesting {
namespace {

// A time-course file of the earlier package, composed field by field (little-endian).
struct LegacyCourse {
    int lead = 1;
    int kindByte = 2; // 2 or 5, plus 8 for an RX-230-series file
    int mode = 2, slitCode = 1;
    float wavelength = 340.0f;
    float interval = 0.5f; // kind 2: in the file's unit; kind 5: in the reading unit
    int unit = 1;          // 0 hours, 1 minutes, 2 seconds
    int before = 4;        // kind 2: intervals before the first reading
    int rangeUnit = 1;     // kind 5
    float origin1 = 1.0f, origin2 = 1.0f, factor = 2.0f, rangeStart = 3.0f, rangeEnd = 9.0f,
          correction = 0.5f;
    int count = 101;
    int values = -1; // readings written (-1: count)

    QByteArray bytes() const
    {
        QByteArray b;
        const auto u8 = [&](int v) { b.append(char(uint8_t(v))); };
        const auto i16 = [&](int v) {
            char raw[2];
            qToLittleEndian<int16_t>(int16_t(v), raw);
            b.append(raw, 2);
        };
        const auto f32 = [&](float v) {
            char raw[4];
            qToLittleEndian<uint32_t>(std::bit_cast<uint32_t>(v), raw);
            b.append(raw, 4);
        };
        const auto text = [&](const QByteArray& t, int size) {
            b.append(t.left(size).leftJustified(size, '\0'));
        };
        u8(lead);
        u8(kindByte);
        if ((kindByte & 7) == 5) {
            i16(mode), i16(slitCode), f32(wavelength), b.append(14, '\0'), i16(unit), b.append(2, '\0');
            i16(rangeUnit), b.append(14, '\0');
            f32(origin1), f32(origin2), f32(factor), f32(rangeStart), f32(rangeEnd), b.append(16, '\0');
            f32(correction), f32(interval), b.append(17, '\0');
        } else {
            i16(mode), i16(slitCode), f32(wavelength), b.append(14, '\0'), f32(interval), b.append(2, '\0');
            i16(unit), i16(before);
            if (mode == 3)
                b.append(8, '\0');
        }
        text("old run", 61);
        text("08:30:15", 9);
        text("04/05/99", 9);
        i16(count);
        for (int i = 0; i < (values < 0 ? count : values); ++i)
            f32(0.01f * float(i));
        return b;
    }
};

class KineticsDocImportTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        CKineticsDoc::ArmRx230Notice();
        doc = newDocument();
        setClock(10, 30, 0);
    }
    void setClock(int h, int m, int s)
    {
        const QDateTime when(QDate(2026, 12, 16), QTime(h, m, s));
        doc->GetTimeCourseManager()->SetClock([when] { return when; });
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = at(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    CTmcElementData* course(const QString& packed) const
    {
        CKineDataBase* set = nullptr;
        doc->GetTimeCourseManager()->FindDataSet(packed, &set);
        return dynamic_cast<CTmcElementData*>(set);
    }
    // The method text kept with the data set, as a method text control shows it.
    static QList<Testing::FakeMethodText::Paragraph> storedMethod(const CTmcElementData& set)
    {
        ComPtr<IUnknown> control;
        CoCreateInstance(CLSID_MethodTextControl, control);
        Testing::FakeMethodText* text = Testing::FakeMethodText::fromUnknown(control.get());
        if (!text || !set.m_method.Restore(control.get(), TRUE, FALSE))
            return {};
        return text->paragraphs;
    }
    QStringList heldFiles() const
    {
        QStringList names;
        doc->GetTimeCourseManager()->GetFileNames(names);
        return names;
    }

    Testing::FakeMethodTextRegistration methodText;
    CKineticsDoc* doc = nullptr;
};

// A kind-2 file of 101 readings, 0.5 minutes apart after 4 intervals: a new kinetics file named
// after the old one and the time, its times in seconds (and minutes and hours), the unit, the
// activity region t(20)..t(80), the header, the method text and one conversion event.
TEST_F(KineticsDocImportTest, AKindTwoFileBecomesANewModifiedKineticsFile)
{
    const QString path = write(QStringLiteral("assay.tmc"), LegacyCourse().bytes());
    const QString file = at(QStringLiteral("assay_103000.kin"));
    const QString packed = file + QStringLiteral("?Storage 103000|RawData");
    CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 0);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_PREVIOUS_PACKAGE_NOTICE});
    EXPECT_TRUE(messages.messages()[0].text.endsWith(file + QLatin1Char('.')))
        << qPrintable(messages.messages()[0].text);
    EXPECT_EQ(heldSets(doc), QStringList{packed});
    EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(file));
    QString active;
    doc->GetTimeCourseManager()->GetActiveDataSet(active, nullptr);
    EXPECT_EQ(active, packed);

    CTmcElementData* set = course(packed);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_nPoints, 101);
    const double* seconds = set->GetTimeArray(0);
    ASSERT_NE(seconds, nullptr);
    for (int i = 0; i <= 100; i += 25)
        EXPECT_EQ(seconds[i], 120.0 + 30.0 * i) << i;
    EXPECT_EQ(seconds[100], 3120.0);
    ASSERT_NE(set->GetTimeArray(1), nullptr);
    EXPECT_EQ(set->GetTimeArray(1)[1], 2.5);
    ASSERT_NE(set->GetTimeArray(2), nullptr);
    EXPECT_DOUBLE_EQ(set->GetTimeArray(2)[100], 3120.0 / 3600.0);
    EXPECT_FLOAT_EQ(float(set->GetDataArray()[100]), 1.0f);
    EXPECT_EQ(set->m_nTimeUnit, 1);
    EXPECT_EQ(set->m_dActivityStart, seconds[20]);
    EXPECT_EQ(set->m_dActivityEnd, seconds[80]);
    EXPECT_EQ(set->m_dWavelength, 340.0);
    EXPECT_EQ(set->m_dFactor, 1.0);
    EXPECT_EQ(set->m_dCorrectionFactor, 1.0);
    EXPECT_EQ(set->m_nMeasuringMode, 2);
    EXPECT_EQ(set->GetDataState(), 0);
    EXPECT_EQ(set->m_strSampleId, QStringLiteral("Not Defined"));
    TevUtil::CIntlDateTime created;
    QString analyst, comment, user;
    int glp = -1;
    set->GetUserInformation(created, analyst, comment, user, glp);
    EXPECT_EQ(created.Format(QStringLiteral("%Y-%m-%d %H:%M:%S")), QStringLiteral("1999-04-05 08:30:15"));
    EXPECT_EQ(comment, QStringLiteral("old run"));
    EXPECT_TRUE(analyst.isEmpty());
    EXPECT_TRUE(user.isEmpty());
    EXPECT_EQ(glp, 0);
    EXPECT_EQ(set->m_strSoftwareName, QStringLiteral("Lumeta"));
    EXPECT_TRUE(set->m_strSoftwareVersion.isEmpty());
    EXPECT_EQ(set->m_strHeaderTextA, QStringLiteral("UV"));
    EXPECT_EQ(set->m_strHeaderTextB, QStringLiteral("UV"));

    // The method text: the file's two paragraphs and the acquisition parameters, kept with the
    // data set.
    const auto method = storedMethod(*set);
    QStringList titles;
    for (const auto& p : method)
        titles << p.title;
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Measurement Properties"), QStringLiteral("Instrument Properties"),
                           KineticsText(IDS_ACQUISITION_PARAMETERS)}));
    ASSERT_EQ(method.size(), 3);
    EXPECT_EQ(method[0].rows, (MethodText::Rows{{QStringLiteral("Wavelength"), QStringLiteral("340.0")}}));
    EXPECT_EQ(method[1].rows,
              (MethodText::Rows{{QStringLiteral("Measuring Mode"), QStringLiteral("Absorbance")},
                                {QStringLiteral("Slit Width"), QStringLiteral("0.2")}}));
    EXPECT_EQ(method[2].rows.size(), 4); // start, end, points, rate

    // One event by the logged-on user, the name in the chosen display form.
    ASSERT_EQ(set->GetHistoryCount(), 1);
    Spectrum::CHistoryEvent event;
    set->GetHistoryEvent(0, &event);
    EXPECT_EQ(event.m_strDescription,
              QStringLiteral("Loaded Lumeta data file. New data set name is: %1.")
                  .arg(TevUtil::CDatasetName(packed).GetString(TevUtil::CDatasetName::Format(0))));
    EXPECT_EQ(event.m_strUser, QStringLiteral("Ann Analyst"));

    // The storage carries an (empty) event table, and the folder is the data folder.
    CMMStorageBase* storage = nullptr;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindStorage(file, QStringLiteral("Storage 103000"), &storage));
    auto* courses = dynamic_cast<CTmcStorageBase*>(storage);
    ASSERT_NE(courses, nullptr);
    ASSERT_NE(courses->GetEventArray(), nullptr);
    EXPECT_EQ(courses->GetEventArray()->GetCount(), 0);
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
}

// The lead byte names the data set, the kind byte the generation: its history text, its notice,
// the software and instrument names and whether an ambiguous slit code asks.
TEST_F(KineticsDocImportTest, LeadAndKindBytesDecideNameHeaderHistoryAndQuestions)
{
    struct Case {
        const char* what;
        const char* name;
        int lead, kindByte, slitCode;
        const char* dataSet;
        int state;
        const char* software;
        const char* instrument;
        QList<UINT> shown;
        UINT history;
        const char* slit;
    };
    const Case cases[] = {
        {"raw data", "a.tmc", 1, 2, 1, "RawData", 0, "Lumeta", "UV", {23675}, 23752, "0.2"},
        {"manipulated", "b.tmc", 0, 2, 1, "Manipulated", 1, "Lumeta", "UV", {23675}, 23752, "0.2"},
        // The reader asks under its own id, with the kinetics text.
        {"ambiguous slit asks",
         "c.tmc",
         1,
         2,
         3,
         "RawData",
         0,
         "Lumeta",
         "UV",
         {LegacyFiles::IDS_SLIT_QUESTION, 23675},
         23752,
         "0.5"},
        {"kind 5 of the kinetics package",
         "d.KIN",
         1,
         5,
         0,
         "RawData",
         0,
         "Lumeta Kinetics",
         "UV",
         {23675},
         23752,
         "0.1"},
        {"an RX-230 file never asks",
         "e.tmc",
         1,
         10,
         3,
         "RawData",
         0,
         "RX-230 Series",
         "RX-230 Series",
         {23799},
         23802,
         "0.5"},
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setClock(11, 0, ++second);
        LegacyCourse legacy;
        legacy.lead = c.lead;
        legacy.kindByte = c.kindByte;
        legacy.slitCode = c.slitCode;
        CKineticsDoc::ArmRx230Notice();
        CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 1);
        messages.clear();
        const QString path = write(QString::fromLatin1(c.name), legacy.bytes());
        ASSERT_TRUE(doc->ImportLegacyFile(path));
        EXPECT_EQ(messages.ids(), c.shown);
        if (c.shown.first() == LegacyFiles::IDS_SLIT_QUESTION) {
            EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("RX-610 emulation mode")));
        }
        QString packed;
        ASSERT_TRUE(doc->GetTimeCourseManager()->GetActiveDataSet(packed, nullptr));
        EXPECT_TRUE(packed.endsWith(QLatin1Char('|') + QLatin1String(c.dataSet))) << qPrintable(packed);
        CTmcElementData* set = course(packed);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetDataState(), c.state);
        EXPECT_EQ(set->m_strSoftwareName, QLatin1String(c.software));
        EXPECT_EQ(set->m_strHeaderTextB, QLatin1String(c.instrument));
        Spectrum::CHistoryEvent event;
        ASSERT_TRUE(set->GetHistoryEvent(0, &event));
        EXPECT_TRUE(event.m_strDescription.startsWith(KineticsDocText(c.history).left(20)))
            << qPrintable(event.m_strDescription);
        const auto paragraphs = storedMethod(*set);
        ASSERT_GE(paragraphs.size(), 2);
        const MethodText::Rows& instrument = paragraphs[1].rows;
        ASSERT_FALSE(instrument.isEmpty());
        EXPECT_EQ(instrument.last(),
                  (QPair<QString, QString>{QStringLiteral("Slit Width"), QLatin1String(c.slit)}));
    }
}

// The RX-230 notice shows until it is ticked away, and again once the module is loaded anew; the
// earlier package's notice follows the module setting, which the box writes back.
TEST_F(KineticsDocImportTest, TheNoticesFollowTheirBoxes)
{
    LegacyCourse rx230;
    rx230.kindByte = 10;
    const QString rx = write(QStringLiteral("rx.tmc"), rx230.bytes());
    const QString lumeta = write(QStringLiteral("lumeta.tmc"), LegacyCourse().bytes());
    const auto notify = [] {
        int value = -1;
        CKineModuleRegKey().GetInt(SectionSettings, ValueNotifyConverting, value, -1);
        return value;
    };
    const struct {
        const char* what;
        const QString& path;
        bool tick;
        bool armFirst;
        QList<UINT> shown;
        int setting; // afterwards
    } steps[] = {
        {"RX-230, not ticked", rx, false, false, {23799}, -1},
        {"RX-230 again, ticked", rx, true, false, {23799}, -1},
        {"RX-230 after the tick", rx, false, false, {}, -1},
        {"RX-230 after the module loaded again", rx, false, true, {23799}, -1},
        {"Lumeta, not ticked", lumeta, false, false, {23675}, 1},
        {"Lumeta, ticked", lumeta, true, false, {23675}, 0},
        {"Lumeta switched off", lumeta, false, false, {}, 0},
    };
    int second = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        setClock(12, 0, ++second);
        if (s.armFirst)
            CKineticsDoc::ArmRx230Notice();
        messages.clear();
        if (!s.shown.isEmpty())
            messages.queueCheck(s.tick);
        ASSERT_TRUE(doc->ImportLegacyFile(s.path));
        EXPECT_EQ(messages.ids(), s.shown);
        if (!s.shown.isEmpty()) {
            EXPECT_FALSE(messages.messages()[0].checkText.isEmpty());
        }
        if (s.setting >= 0) {
            EXPECT_EQ(notify(), s.setting);
        }
    }
    EXPECT_EQ(heldFiles().size(), 7);
}

// Converting the same file twice within a second gives the same new name: the user is asked, No
// keeps the first copy (and the open reports the file not converted), Yes replaces it.
TEST_F(KineticsDocImportTest, TheSameFileTwiceWithinASecondAsks)
{
    const QString path = write(QStringLiteral("twice.tmc"), LegacyCourse().bytes());
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 0);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    const QString file = at(QStringLiteral("twice_103000.kin"));
    const QString packed = file + QStringLiteral("?Storage 103000|RawData");
    ASSERT_EQ(heldSets(doc), QStringList{packed});
    // The copy in memory is changed.
    ASSERT_TRUE(doc->GetTimeCourseManager()->RenameDataSet(
        file, QStringLiteral("Storage 103000"), QStringLiteral("RawData"), QStringLiteral("Mine")));

    messages.clear();
    messages.queueAnswer(IDNO);
    EXPECT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_FILE_ALREADY_LOADED, IDS_CONVERT_FAILED}));
    EXPECT_EQ(heldSets(doc), QStringList{file + QStringLiteral("?Storage 103000|Mine")});

    messages.clear();
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_FILE_ALREADY_LOADED});
    EXPECT_EQ(heldSets(doc), QStringList{packed});

    // A second later the name differs: both are held.
    setClock(10, 30, 1);
    messages.clear();
    EXPECT_TRUE(doc->OnOpenDocument(path));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(heldFiles(), (QStringList{file, at(QStringLiteral("twice_103001.kin"))}));
}

// In single-file mode the target file takes the data set in a storage of its own; without a
// target the user is asked whether the new file is to become it.
TEST_F(KineticsDocImportTest, SingleFileModeFillsTheTarget)
{
    const QString path = write(QStringLiteral("single.tmc"), LegacyCourse().bytes());
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 0);
    CTmcFileManager* m = doc->GetTimeCourseManager();
    m->SetSingleFileMode(1);

    messages.queueAnswer(IDYES);
    ASSERT_TRUE(doc->ImportLegacyFile(path));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SINGLE_TARGET_INVALID});
    const QString file = at(QStringLiteral("single_103000.kin"));
    EXPECT_EQ(m->GetFlaggedFileName(), file);

    // The target takes the next one; the storage's name is made unique within it.
    messages.clear();
    setClock(10, 31, 0);
    ASSERT_TRUE(doc->ImportLegacyFile(path));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(heldFiles(), QStringList{file});
    EXPECT_EQ(heldSets(doc), (QStringList{file + QStringLiteral("?Storage 103000|RawData"),
                                          file + QStringLiteral("?Storage 103100|RawData")}));
    EXPECT_TRUE(m->IsFileModified(file));
    m->SetSingleFileMode(0);
}

// Files that cannot be converted: kinds other than 2 and 5, a time unit the file cannot have,
// files cut short anywhere and counts beyond the bytes present. Each is refused with the message
// naming the file, no notice, nothing held.
TEST_F(KineticsDocImportTest, FilesThatCannotBeConvertedAreRefusedAndNothingIsAdded)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QList<Case> cases;
    const auto with = [](auto change) {
        LegacyCourse c;
        c.count = 5;
        change(c);
        return c.bytes();
    };
    cases.append({"kind 0", with([](LegacyCourse& c) { c.kindByte = 0; })});
    cases.append({"kind 3", with([](LegacyCourse& c) { c.kindByte = 3; })});
    cases.append({"an RX-230 kind 3", with([](LegacyCourse& c) { c.kindByte = 11; })});
    cases.append({"time unit 3", with([](LegacyCourse& c) { c.unit = 3; })});
    cases.append({"range unit -1 of kind 5", with([](LegacyCourse& c) {
                      c.kindByte = 5;
                      c.rangeUnit = -1;
                  })});
    cases.append({"count beyond the readings", with([](LegacyCourse& c) { c.values = 4; })});
    cases.append({"count beyond the readings of kind 5", with([](LegacyCourse& c) {
                      c.kindByte = 5;
                      c.values = 2;
                  })});
    cases.append({"empty file", QByteArray()});
    // Both kinds cut short at every part of the file.
    for (int kind : {2, 5}) {
        const QByteArray whole = with([kind](LegacyCourse& c) { c.kindByte = kind; });
        for (qsizetype cut = 1; cut < whole.size(); cut += 9)
            cases.append({kind == 2 ? "kind 2 cut short" : "kind 5 cut short", whole.left(cut)});
    }
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.bytes.size());
        const QString path = write(QStringLiteral("bad.tmc"), c.bytes);
        messages.clear();
        EXPECT_TRUE(doc->OnOpenDocument(path));
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_CONVERT_FAILED});
        EXPECT_EQ(messages.messages()[0].text,
                  KineticsDocText(IDS_CONVERT_FAILED) + QLatin1Char('\n') + path);
        EXPECT_TRUE(heldFiles().isEmpty());
    }
    // The same file whole is converted.
    write(QStringLiteral("bad.tmc"), with([](LegacyCourse&) {}));
    messages.clear();
    EXPECT_TRUE(doc->OnOpenDocument(at(QStringLiteral("bad.tmc"))));
    EXPECT_EQ(heldFiles().size(), 1);
}

// The seeds of the reader's fuzz replay, whole and cut short, through the document.
TEST_F(KineticsDocImportTest, TheReadersSeedsConvertWholeAndAreRefusedCut)
{
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 0);
    int second = 0;
    for (const char* seed : {"timecourse.tmc", "timecourse-energy.tmc", "ranged.tmc"}) {
        SCOPED_TRACE(seed);
        QFile f((QString::fromUtf8(LEGACY_FUZZ_CORPUS) + QStringLiteral("/")) + QLatin1String(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        for (qsizetype cut : {qsizetype(2), whole.size() / 2, whole.size() - 1}) {
            const QString path = write(QStringLiteral("seed.tmc"), whole.left(cut));
            messages.clear();
            EXPECT_TRUE(doc->OnOpenDocument(path));
            EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CONVERT_FAILED}) << cut;
        }
        EXPECT_TRUE(heldFiles().isEmpty());
        setClock(13, 0, ++second);
        messages.clear();
        EXPECT_TRUE(doc->OnOpenDocument(write(QStringLiteral("seed.tmc"), whole)));
        EXPECT_FALSE(messages.ids().contains(IDS_CONVERT_FAILED));
        doc->GetTimeCourseManager()->DeleteAll();
    }
}

// The container's meter shows the import by the file's name and is ended also when the read fails.
TEST_F(KineticsDocImportTest, TheProgressMeterNamesTheFile)
{
    auto meter = Testing::FakeProgressMeter::create();
    services.reset();
    services = std::make_unique<Testing::ScopedContainerServices>(
        TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), meter});
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 0);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        const QByteArray bytes = LegacyCourse().bytes();
        const QString path = write(QStringLiteral("meter.tmc"), whole ? bytes : bytes.left(100));
        meter->calls.clear();
        EXPECT_EQ(doc->ImportLegacyFile(path) != FALSE, whole);
        ASSERT_FALSE(meter->calls.empty());
        EXPECT_EQ(meter->calls.front(), QStringLiteral("Begin 0 100 Importing File ") + path);
        EXPECT_EQ(meter->calls.back(), QStringLiteral("End"));
    }
}

} // namespace
} // namespace KineticsDocTesting
