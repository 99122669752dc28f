// What the printer configuration's tests share: the printers a machine offers, settings that
// differ from the defaults, a recorder standing for the report document, and a module whose key
// the configuration writes to.
#pragma once

#include "ModuleFixture.h"
#include "Report/ReportMaker/PrinterCfg.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include <QDir>

#include <utility>
#include <vector>

namespace ReportTesting {

using namespace ReportMaker;

// The installed printers for a test's lifetime.
class ScopedPrinters {
public:
    explicit ScopedPrinters(CPrinterList list) : m_before(SetPrinterProvider([list] { return list; })) {}
    ~ScopedPrinters() { SetPrinterProvider(m_before); }
    ScopedPrinters(const ScopedPrinters&) = delete;
    ScopedPrinters& operator=(const ScopedPrinters&) = delete;

private:
    PrinterProvider m_before;
};

// A printer that starts jobs on A4 in colour, printed on both sides.
inline CInstalledPrinter laser()
{
    CPrinterSettings s;
    s.paperSize = 9;
    s.paperLength = 2970;
    s.paperWidth = 2100;
    s.color = 2;
    s.duplex = 2;
    s.printQuality = 600;
    return {{QString(), QStringLiteral("Laser"), QString(), 1}, s};
}

inline CInstalledPrinter inkjet()
{
    return {{QString(), QStringLiteral("Inkjet"), QString(), 0}, CPrinterSettings{}};
}

inline CPrinterList printersOf(std::vector<CInstalledPrinter> printers, int byDefault = 0)
{
    return {std::move(printers), byDefault};
}

// Settings that differ from the defaults in every stored field.
inline CPrinterSettings unusual()
{
    CPrinterSettings s;
    s.orientation = 2;
    s.paperSize = 9;
    s.paperLength = 2970;
    s.paperWidth = 2100;
    s.scale = 90;
    s.copies = 3;
    s.printQuality = -4;
    s.color = 2;
    s.duplex = 3;
    s.collate = 0;
    s.mediaType = 257;
    s.icmIntent = 2;
    s.ditherType = 4;
    return s;
}

// The report document: its file and what it is handed.
class PrinterSiteRecorder : public CPrinterCfgSite {
public:
    int redraws = 0;
    QString path;
    QString title;
    std::vector<std::pair<CPageSetupState, CPageSetupState>> pageSetups;

    void UpdateAllViews() override { ++redraws; }
    QString ReportPathName() const override { return path; }
    QString ReportTitle() const override { return title; }
    void PageSetupDone(const CPageSetupState& before, const CPageSetupState& after) override
    {
        pageSetups.emplace_back(before, after);
    }
};

// A module whose key (in the user's registry) holds "Default Printer", and the reports folder in
// the test's folder; two printers, the laser printer the default.
class PrinterTest : public ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Report"),
                                                                moduleKey),
                  ERROR_SUCCESS);
        container->addModule(CLSID_RGModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        Platform::Registry::Key settings;
        ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
        ASSERT_EQ(settings.setString(QStringLiteral("ReportDir"), reportsFolder()), ERROR_SUCCESS);
    }
    QString reportsFolder()
    {
        return QDir(env().root()).filePath(QStringLiteral("reports")) + QLatin1Char('/');
    }
    Platform::Registry::Key printerKey()
    {
        Platform::Registry::Key k;
        EXPECT_EQ(moduleKey.create(QStringLiteral("Default Printer"), k), ERROR_SUCCESS);
        return k;
    }
    // A report file holding stream as "PrinterCfg" (none when null).
    ComPtr<IStorage> reportWith(const QByteArray* stream, const QString& name = QStringLiteral("in.rpt"))
    {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(QDir(env().root()).filePath(name),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        if (stream) {
            EXPECT_EQ(WriteWholeStream(root.get(), QStringLiteral("PrinterCfg"), *stream), S_OK);
        }
        return root;
    }
    QByteArray savedStream(CPrinterCfg& cfg)
    {
        const ComPtr<IStorage> out = reportWith(nullptr, QStringLiteral("out.rpt"));
        cfg.SerializeToStorage(out.get(), TRUE);
        QByteArray bytes;
        EXPECT_EQ(ReadWholeStream(out.get(), QStringLiteral("PrinterCfg"), 1 << 20, &bytes), S_OK);
        return bytes;
    }

    Platform::Registry::Key moduleKey;
    ScopedPrinters printers{printersOf({inkjet(), laser()}, 1)};
};

} // namespace ReportTesting
