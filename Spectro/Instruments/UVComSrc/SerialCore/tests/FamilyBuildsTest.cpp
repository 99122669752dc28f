// The six family builds of the serial-generation driver: their identities and libraries, the
// constants of the model table, move times, accessory lists, and each family against the
// simulated instrument of its system type.
#include "Spectro/Instruments/UVComSrc/RX21X/RX21XControl.h"
#include "Spectro/Instruments/UVComSrc/RX22X/RX22XControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/Instruments/UVComSrc/RX42X/RX42XControl.h"
#include "Spectro/Instruments/UVComSrc/RX43X/RX43XControl.h"
#include "Spectro/Instruments/UVComSrc/RX61X/RX61XControl.h"

#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Activation.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>
#include <map>

using namespace UVCom;

namespace FamilyBuildsTesting {

using UVComTesting::InstrumentKey;

// Holds the family drivers against tables of expected values, then loads them from their
// libraries, and last runs them on a simulator. createFamily maps a system type to its class, and
// initialised() adds the registry settings without connecting, which is enough for the tests of
// tables, texts and streams. FamilyOnInstrument adds a simulator that each of its tests starts
// with the type it needs, because a driver connects only to its own type. Thread locale and dialog
// tick outlive a single test, so a change to either can reach the tests that follow.
ComPtr<CUVControl> createFamily(int systemType)
{
    switch (systemType) {
    case 2: return ComPtr<CUVControl>(new CRX21XControl);
    case 6: return ComPtr<CUVControl>(new CRX22XControl);
    case 9: return ComPtr<CUVControl>(new CRX23XControl);
    case 3: return ComPtr<CUVControl>(new CRX42XControl);
    case 4: return ComPtr<CUVControl>(new CRX43XControl);
    case 0: return ComPtr<CUVControl>(new CRX61XControl);
    default: return {};
    }
}

// Each type here needs its case in createFamily, which otherwise returns an empty pointer that
// initialised() would dereference.
const int FamilyTypes[] = {2, 6, 9, 3, 4, 0};

// Does nothing when the variable is unset or empty, so ordinary runs write no pictures.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

// GetName delivers 8-bit text in the local encoding, so it is decoded with fromLocal8Bit; the
// Chinese name in the language test depends on that.
QString name(CUVControl& driver)
{
    char buffer[64] = {};
    EXPECT_EQ(driver.GetName(buffer, sizeof buffer), S_OK);
    return QString::fromLocal8Bit(buffer);
}

class FamilyBuilds : public Testing::TempEnvTest {
protected:
    // Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
    // A driver whose settings failed to load is therefore still returned, with the failure
    // recorded.
    ComPtr<CUVControl> initialised(int type)
    {
        ComPtr<CUVControl> driver = createFamily(type);
        EXPECT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        return driver;
    }
};

TEST_F(FamilyBuilds, TheModelTable)
{
    using V = InstrumentPageVariant;
    const QStringList all{"0.05", "0.1", "0.2", "0.5", "1.0", "2.0"};
    // Leaves out the first entry, so the list starts at 0.1; types 2 and 6 do not offer 0.05.
    const QStringList noFine = all.mid(1);
    const QStringList selectable{"0.1", "0.2", "0.5", "1.0", "2.0", "5.0"};
    const QStringList detector{"0.1", "0.2", "0.5", "0.8", "1.0", "2.0", "3.0", "5.0", "8.0", "(12)", "(20)", "(30)"};
    // The expected values of one family. slitIndex counts from 0 into slits: 4 in the selectable
    // list and 5 in the detector list both mean "2.0". firstHelp and lastHelp are the lowest and
    // highest help id found on the instrument page.
    struct Row {
        int type;
        const char* name;
        double lamp, maxNm;
        QStringList sampling, slits;
        int slitIndex;
        V variant;
        DWORD firstHelp, lastHelp;
        int icon;
    };
    const std::vector<Row> rows = {
        {2, "RX-210 Series", 340.8, 1100, noFine, {"2.0"}, 0, V::FixedSlit, 17100, 17106, 106},
        {6, "RX-220 Series", 340.8, 1100, noFine, {"1.0"}, 0, V::FixedSlit, 17600, 17606, 106},
        {9, "RX-230 Series", 340.8, 1100, all, {"1.0"}, 0, V::FixedSlit, 17600, 17606, 106},
        {3, "RX-420PC Series", 360.0, 1100, all, selectable, 4, V::SelectableSlit, 17200, 17206, 129},
        {4, "RX-430PC Series", 360.0, 1100, all, selectable, 4, V::SelectableSlit, 17300, 17306, 129},
        {0, "RX-610PC Series", 360.0, 3200, all, detector, 5, V::Detector, 17400, 17411, 129},
    };
    // Holds the last picture seen for each icon resource, so that a later family with the same
    // resource can be compared with it.
    std::map<int, QImage> iconOf; // by resource
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ComPtr<CUVControl> driver = initialised(r.type);
        EXPECT_EQ(name(*driver), r.name);
        EXPECT_EQ(driver->model().systemType, r.type);
        double nm = 0, low = 0, high = 0;
        EXPECT_EQ(driver->GetLampChangeWavelength(&nm), S_OK);
        EXPECT_DOUBLE_EQ(nm, r.lamp);
        EXPECT_EQ(driver->GetWavelengthRange(&low, &high), S_OK);
        EXPECT_EQ(low, 190.0);
        EXPECT_EQ(high, r.maxNm);
        VARIANT list;
        VariantInit(&list);
        ASSERT_EQ(driver->GetSamplingIntervalList(&list), S_OK);
        EXPECT_EQ(textsOf(list), r.sampling);
        // The same VARIANT takes the next list, so its contents are released before it is filled
        // again.
        VariantClear(&list);
        ASSERT_EQ(driver->GetSlitWidthList(&list), S_OK);
        EXPECT_EQ(textsOf(list), r.slits);
        VariantClear(&list);
        // Starts at -1, which is no index, so a call that leaves the value alone fails for the
        // families whose index is 0 too.
        int slit = -1;
        EXPECT_EQ(driver->GetSlitWidth(&slit), S_OK);
        EXPECT_EQ(slit, r.slitIndex);
        // The model's separate count functions must agree with the lists the driver hands out;
        // changing one without the other fails here.
        EXPECT_EQ(slitCountOf(r.type), r.slits.size());
        EXPECT_EQ(samplingCountOf(r.type), r.sampling.size());

        // Icons at both sizes; the families of one icon resource show the same picture.
        EXPECT_EQ(driver->model().iconResource, r.icon);
        QIcon small, large;
        ASSERT_EQ(driver->GetIcons(&small, &large), S_OK);
        EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(16, 16)});
        EXPECT_EQ(large.availableSizes(), QList<QSize>{QSize(32, 32)});
        const QImage picture = large.pixmap(32).toImage();
        // The first family of a resource has nothing to be compared with and only stores its
        // picture.
        if (iconOf.count(r.icon)) {
            EXPECT_EQ(picture, iconOf[r.icon]);
        }
        iconOf[r.icon] = picture;

        // The instrument page: the family's variant and help ids, shown in a host's sheet.
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(driver->GetPropertyPage(0, unknown.put()), S_OK);
        auto widget = unknown.as<ISpectroInstrumentPageWidget>();
        ASSERT_TRUE(widget);
        auto* page = qobject_cast<CInstrumentPPage*>(widget->PageWidget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->variant(), r.variant);
        CCSHelpPSheet sheet(QStringLiteral("Method"));
        sheet.AddPage(page);
        sheet.show();
        // Starts with the limits reversed, so a page without help ids keeps 0xFFFFFFFF and 0 and
        // fails both checks. Widgets with id 0 have no help and are skipped.
        DWORD first = 0xFFFFFFFF, last = 0;
        for (const QWidget* child : page->findChildren<QWidget*>())
            if (const DWORD id = TevUI::GetWindowContextHelpId(child)) {
                first = std::min(first, id);
                last = std::max(last, id);
            }
        EXPECT_EQ(first, r.firstHelp);
        EXPECT_EQ(last, r.lastHelp);
        shot(&sheet, QStringLiteral("page-%1").arg(driver->model().family));
        // The page is taken out while it and the sheet both exist; the sheet, declared last, is
        // destroyed before the pointers through which the page was obtained.
        sheet.RemovePage(page);
    }
    ASSERT_EQ(iconOf.size(), 2u);
    // Without this, one picture used for both resources would satisfy the comparisons in the loop.
    EXPECT_NE(iconOf[106], iconOf[129]);
}

TEST_F(FamilyBuilds, MoveTimes)
{
    // Times in milliseconds for moves in nanometres. For type 0, 500 to 600 is 100 nm at 40 ms
    // each, 4000 in either direction; 300 to 400 takes the same 4000 plus 13000, because it passes
    // the lamp change at 360.0 nm.
    struct Move {
        int type;
        double from, to, ms;
    };
    for (const Move& m : {Move{4, 300, 400, 6140}, Move{3, 300, 400, 6140}, Move{2, 300, 400, 5640},
                          Move{9, 400, 500, 2640}, Move{0, 500, 600, 4000}, Move{0, 600, 500, 4000},
                          Move{0, 500, 1000, 20500}, Move{0, 300, 400, 17000},
                          Move{0, 400.03, 400, 1} /* 1.2 ms each way, cut to 1 */}) {
        ComPtr<CUVControl> driver = initialised(m.type);
        double ms = 0;
        EXPECT_EQ(driver->GetWavelengthMoveTime(m.from, m.to, &ms), S_OK);
        EXPECT_NEAR(ms, m.ms, 1e-6) << driver->model().family << " " << m.from << " -> " << m.to;
    }

    // Each cell of the region rule (detector change 830.0 nm, lamp change 360.0 nm); the
    // fractions show that every product is cut before it is compared or added.
    struct Cell {
        const char* what;
        double a, b;
        unsigned ms;
    };
    const std::vector<Cell> cells = {
        {"1-1", 400.03, 400, 1},
        {"1-1 crossing", 300, 400.01, 13000 + 4000},
        {"1-2", 800.01, 900, 46000},
        {"1-2 at least", 500, 1000, 24000},
        {"1-2 crossing", 300, 900.03, 13000 + 24000 + 5999},
        {"1-3", 800.01, 1800, 28000},
        {"1-3 at least", 500, 2000, 16000},
        {"1-3 crossing", 300.01, 2000, 13000 + 16000 + 15999},
        {"2-1", 900.02, 800, 22999},
        {"2-1 at least", 1000, 500, 17000},
        {"2-1 crossing", 1000.02, 300, 13000 + 17000 + 1999},
        {"2-2", 900, 1000.03, 2000},
        {"2-3", 900, 3000.03, 42000},
        {"2-3 at least", 900, 1000 + 772.8, 22000},
        {"3-1", 3000.02, 400, 24000},
        {"3-1 crossing", 2000.04, 300, 13000 + 24000 + 8000},
        {"3-2", 2000, 1000.03, 19999},
        {"3-2 at least", 1800, 1200, 14000},
        {"3-3", 1800, 2500.03, 14000},
    };
    // The two change wavelengths are passed in tenths of a nanometre: 3600 is 360.0 and 8300 is
    // 830.0.
    for (const Cell& c : cells)
        EXPECT_EQ(moveTimeByRegions(c.a, c.b, 3600, 8300), c.ms) << c.what;
    // The detector change wavelength counts in whole nanometres: 830.9 nm still starts region 2 at 830.
    EXPECT_EQ(moveTimeByRegions(830.5, 830, 3600, 8309), 10u);
}

TEST_F(FamilyBuilds, AccessoryListsFollowTheModel)
{
    const QStringList eight{"None", "6-Cell", "LM", "Sipper / HVU", "8-Microcell", "16-Microcell", "12-Cell",
                            "Syringe Sipper"};
    QStringList seven = eight;
    // Entry 6 is "12-Cell", which types 6 and 9 do not offer.
    seven.removeAt(6);
    const QStringList three{"None", "LM", "Sipper / HVU"};
    const std::map<int, QStringList> lists = {{2, eight}, {6, seven}, {9, seven}, {3, eight}, {4, eight}, {0, three}};
    for (const auto& [type, list] : lists) {
        ComPtr<CUVControl> driver = initialised(type);
        // Levels 0 and 1 give the same short list, the first four names; level 2 gives the full
        // one. Type 0 has three names in total, so the level makes no difference to it.
        for (int level : {0, 1, 2}) {
            QStringList names;
            for (int code : accessoriesFor(name(*driver), true, level).types)
                names << accessoryName(code);
            EXPECT_EQ(names, level < 2 ? list.mid(0, type == 0 ? 3 : 4) : list) << driver->model().family << level;
        }
    }
}

TEST_F(FamilyBuilds, EachLibraryRegistersAndServesItsFamily)
{
    struct Build {
        const char* library;
        const char* progId;
        CLSID clsid;
        const char* name;
    };
    const std::vector<Build> builds = {
        {"rx21x", "UVControl.RX21X.1", CRX21XControl::clsid, "RX-210 Series"},
        {"rx22x", "UVControl.RX22X.1", CRX22XControl::clsid, "RX-220 Series"},
        {"rx23x", "UVControl.RX23X.1", CRX23XControl::clsid, "RX-230 Series"},
        {"rx42x", "UVControl.RX42X.1", CRX42XControl::clsid, "RX-420PC Series"},
        {"rx43x", "UVControl.RX43X.1", CRX43XControl::clsid, "RX-430PC Series"},
        {"rx61x", "UVControl.RX61X.1", CRX61XControl::clsid, "RX-610PC Series"},
    };
    // Kept in the order of builds, so that handles[1] below is the library of builds[1].
    std::vector<void*> handles;
    for (const Build& b : builds) {
        const QString path = Testing::buildLibDir() + QStringLiteral("/lib%1.so").arg(b.library);
        // The libraries export the same entry names. RTLD_LOCAL keeps those out of the global
        // scope, and dlsym on a handle finds the function of that library.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        handles.push_back(handle);
        auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK) << b.library;
    }
    // Creates the driver by its ProgID and, when it should be registered, checks that name and
    // class id are those of this build and that the class id alone creates an object too. An
    // assertion that fails in here leaves only the lambda, so the remaining builds are still
    // checked.
    const auto check = [&](const Build& b, bool registered) {
        SCOPED_TRACE(b.progId);
        ComPtr<ISpectroInstrument> instrument;
        const HRESULT hr = CoCreateInstanceByProgID(QString::fromLatin1(b.progId), ISpectroInstrument::iid,
                                                    instrument.putVoid());
        if (!registered) {
            EXPECT_TRUE(FAILED(hr));
            return;
        }
        ASSERT_EQ(hr, S_OK);
        char text[64] = {};
        EXPECT_EQ(instrument->GetName(text, sizeof text), S_OK);
        EXPECT_STREQ(text, b.name);
        auto persist = instrument.as<IPersistStream>();
        ASSERT_TRUE(persist);
        CLSID clsid{};
        EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
        EXPECT_TRUE(IsEqualGUID(clsid, b.clsid));
        ComPtr<IUnknown> byClass;
        EXPECT_EQ(CoCreateInstance(b.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, byClass.putVoid()), S_OK);
    };
    // Runs after the last library has registered, so a build that overwrote another's entries
    // would show up here.
    for (const Build& b : builds)
        check(b, true);
    // Unregistering one build leaves the others'.
    auto unreg = reinterpret_cast<HRESULT (*)()>(::dlsym(handles[1], "DllUnregisterServer"));
    ASSERT_TRUE(unreg);
    ASSERT_EQ(unreg(), S_OK);
    // Index 1 is rx22x, the build just unregistered; the other five must still be served.
    for (size_t i = 0; i < builds.size(); ++i)
        check(builds[i], i != 1);
}

TEST_F(FamilyBuilds, EachBuildLooksUpItsLanguageByItsOwnClassId)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/libSerialFamilyTestLanguage.so");
    ASSERT_TRUE(TevUtil::AddLanguageDLL(CRX21XControl::clsid, 4, library)); // Chinese, for RX21X only
    // 0x0804 is Chinese as used in China; its primary language, the low ten bits, is the 4 under
    // which the library was added.
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0804));
    ComPtr<CUVControl> rx21x = initialised(2), rx22x = initialised(6);
    EXPECT_EQ(name(*rx21x), QStringLiteral("RX-210 系列"));
    EXPECT_EQ(name(*rx22x), QStringLiteral("RX-220 Series")); // its texts are in the library, but not for it
    VARIANT list;
    VariantInit(&list);
    ASSERT_EQ(rx21x->GetMeasurementModeList(&list), S_OK);
    EXPECT_EQ(textsOf(list), (QStringList{"光谱扫描", "Time Scan"})); // an id the library lacks stays English
    VariantClear(&list);
    Platform::Locale::setThreadLocale(0x0409);
    // The same driver answers in English as soon as the thread locale changes, so the name is
    // looked up at each call and not kept from initialisation.
    EXPECT_EQ(name(*rx21x), QStringLiteral("RX-210 Series"));
    // Puts the user's locale back, so tests that run later in this thread do not inherit the one
    // set here.
    Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
}

TEST_F(FamilyBuilds, ASettingsStreamOfOneFamilyIsRefusedByAnother)
{
    ComPtr<CUVControl> rx23x = initialised(9), rx21x = initialised(2);
    // Saves the settings into a new memory stream and returns its bytes. FALSE asks Save not to
    // clear the changed state, so the saves themselves are no reason for settingsChanged() to be
    // false at the end.
    const auto save = [](CUVControl& driver) {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
        EXPECT_EQ(driver.Save(stream.get(), FALSE), S_OK);
        QByteArray bytes;
        GetHGlobalFromStream(stream.get(), &bytes);
        return bytes;
    };
    // A scan range set by hand sets the foreign stream apart, so settings taken over before the
    // refusal would show when the bytes are compared.
    ASSERT_EQ(rx23x->SetScanRange(800, 300), S_OK);
    const QByteArray fromRx23x = save(*rx23x), before = save(*rx21x);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(&fromRx23x, TRUE, stream.put()), S_OK);
    EXPECT_EQ(rx21x->Load(stream.get()), INSTR_E_TYPE);
    // Load has to find the wrong family before it changes anything: the settings save to the same
    // bytes as before and do not count as changed.
    EXPECT_EQ(save(*rx21x), before);
    EXPECT_FALSE(rx21x->settingsChanged());
}

class FamilyOnInstrument : public FamilyBuilds {
protected:
    // Starts no simulator, since the system type differs from test to test; a test calls startSim
    // before it connects.
    void SetUp() override
    {
        FamilyBuilds::SetUp();
        UVComTesting::setLinkTimeout(1000);
        UVComTesting::writePortSetting();
    }
    void TearDown() override
    {
        sim.reset();
        FamilyBuilds::TearDown();
    }
    void startSim(int type)
    {
        // The old simulator is gone before its successor starts, so the two do not compete for the
        // mapped port.
        sim.reset();
        Testing::InstrumentSim::ModelOptions model;
        model.systemType = type;
        UVComTesting::startSimulator(sim, model);
    }
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
};

TEST_F(FamilyOnInstrument, TheInstrumentTypeMustBeTheFamilys)
{
    startSim(3);
    // Types 3 and 4 share most of their model constants, yet the link is refused. The driver here
    // is a temporary that is destroyed at the end of this statement, which leaves the port to the
    // next one.
    EXPECT_EQ(initialised(4)->Connect(), INSTR_E_TYPE);
    ComPtr<CUVControl> rx42x = initialised(3);
    EXPECT_EQ(rx42x->Connect(), S_OK);
    EXPECT_EQ(rx42x->systemType(), 3);
}

TEST_F(FamilyOnInstrument, EachFamilyInitialisesWithItsStepTableAndMeasures)
{
    // A static value, so it applies to each initialisation dialog opened from here on, not just to
    // one driver.
    CInitializationDlg::tickMs = 20;
    for (int type : FamilyTypes) {
        startSim(type);
        ComPtr<CUVControl> driver = initialised(type);
        SCOPED_TRACE(driver->model().family);
        ASSERT_EQ(driver->Connect(), S_OK);
        auto sink = Testing::RecordingHistorySink::create();
        ASSERT_EQ(driver->Advise(sink.get()), S_OK);
        // The user presses OK when the dialog offers it; the dialog is photographed first.
        bool shown = false;
        // InitializeInstrument does not return until its dialog ends, so the button is pressed by
        // a timer that runs in the dialog's event loop. Every 50 ms it looks for a visible dialog
        // and clicks its first push button, but only once that is enabled.
        QTimer press;
        press.setInterval(50);
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    if (auto* ok = d->findChild<QPushButton*>(); ok && ok->isEnabled()) {
                        shot(d, QStringLiteral("init-%1").arg(driver->model().family));
                        shown = true;
                        ok->click();
                    }
        });
        press.start();
        EXPECT_EQ(driver->InitializeInstrument(nullptr), S_OK);
        press.stop();
        // Fails when no dialog ever offered its button, even if InitializeInstrument reported
        // success.
        EXPECT_TRUE(shown);
        // One history line per named step of the type's table but the last, all passed.
        QStringList expected{"Instrument Initialized"};
        const std::vector<InitStep>& steps = initSteps(type);
        // Writing i + 1 < size() leaves out the last step and also copes with an empty table,
        // where size() - 1 would wrap around to a huge number.
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            if (steps[i].name)
                expected << QString(steps[i].name) + " - Passed";
        // Further history lines may follow the expected ones; only the beginning is compared, and
        // it must be long enough for that.
        ASSERT_GE(sink->lines.size(), expected.size());
        EXPECT_EQ(sink->lines.mid(0, expected.size()), expected);
        // A reading at a wavelength of the family's range.
        ASSERT_EQ(driver->GoToWavelength(type == 0 ? 2500 : 500), S_OK);
        double wl = 0, value = 0;
        ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
        EXPECT_DOUBLE_EQ(wl, type == 0 ? 2500.0 : 500.0);
        // Ends the link before the next round replaces the simulator on the same port.
        EXPECT_EQ(driver->Disconnect(), S_OK);
    }
}

} // namespace FamilyBuildsTesting
