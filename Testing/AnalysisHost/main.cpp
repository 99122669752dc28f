// orvexa-control-host: shows one analysis control, given by class id or ProgID, above a spectrum
// graph, to try it by hand.
#include "Testing/AnalysisHost/AnalysisHost.h"

#include "Platform/Com/Guid.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: orvexa-control-host {CLSID}|ProgID\n";
        return 2;
    }
    CLSID clsid{};
    if (FAILED(CLSIDFromString(args[1], clsid)) && FAILED(CLSIDFromProgID(args[1], clsid))) {
        QTextStream(stderr) << "unknown class: " << args[1] << "\n";
        return 2;
    }
    Testing::AnalysisHost host(clsid);
    host.resize(900, 700);
    host.show();
    return app.exec();
}
