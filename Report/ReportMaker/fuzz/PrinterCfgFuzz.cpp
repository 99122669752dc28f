// Fuzz entry point of the report's printer configuration stream ("PrinterCfg"): any bytes are read
// or refused with the archive's exception, never with a crash or an allocation beyond the input;
// what is read is written and read again to the same configuration, and written once more to the
// same bytes.
#include "Platform/Archive/Archive.h"
#include "Report/ReportMaker/PrinterCfg.h"
#include "Testing/FuzzHost.h"

#include <cstdint>

namespace {

const char* const kEntry = "printer configuration fuzz";

// The configuration read from bytes; false when the stream was refused.
bool readInto(ReportMaker::CPrinterCfg& cfg, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    try {
        CArchive ar(&copy, CArchive::load, QStringLiteral("PrinterCfg"));
        cfg.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

QByteArray written(ReportMaker::CPrinterCfg& cfg)
{
    QByteArray out;
    CArchive ar(&out, CArchive::store, QStringLiteral("PrinterCfg"));
    cfg.Serialize(ar);
    ar.Close();
    return out;
}

struct Snapshot {
    ReportMaker::CPageSetupState state;
    ReportMaker::CPrinterSettings settings;
    qint32 isDefault;
    bool operator==(const Snapshot&) const = default;
};

// The names' own default flag is not stored: the default printer's names carry it, named ones not.
Snapshot snapshotOf(const ReportMaker::CPrinterCfg& cfg)
{
    Snapshot s{cfg.GetPageSetupState(), cfg.Settings(), cfg.GetDefaultFlag()};
    if (s.state.names)
        s.state.names->isDefault = 0;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("printer_cfg_fuzz");
    Testing::quietQtMessages();
    // The machine's printers stay out of it: one printer besides "PDF".
    static const bool provided = [] {
        ReportMaker::CPrinterList list;
        list.printers.push_back({{QString(), QStringLiteral("Laser"), QString(), 1}, {}});
        list.printers.push_back({ReportMaker::PdfPrinterNames(), {}});
        list.defaultPrinter = 0;
        ReportMaker::SetPrinterProvider([list] { return list; });
        return true;
    }();
    (void)provided;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportMaker::CPrinterCfg cfg(nullptr);
    const Snapshot before = snapshotOf(cfg);
    const bool read = Testing::boundedLoad(kEntry, size, 2, 64 << 10, [&] { return readInto(cfg, bytes); });
    if (!read) {
        if (!(snapshotOf(cfg) == before))
            Testing::fuzzFinding(kEntry, "a refused stream changed the configuration", QString::number(size));
        return 0;
    }
    const QByteArray first = written(cfg);
    ReportMaker::CPrinterCfg again(nullptr);
    if (!readInto(again, first))
        Testing::fuzzFinding(kEntry, "a written stream cannot be read", QString::number(first.size()));
    if (!(snapshotOf(again) == snapshotOf(cfg)))
        Testing::fuzzFinding(kEntry, "a written stream reads as another configuration",
                             QString::number(size));
    if (written(again) != first)
        Testing::fuzzFinding(kEntry, "writing twice gives other bytes", QString::number(size));
    return 0;
}
