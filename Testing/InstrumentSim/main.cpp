// orvexa-instrument-sim: a serial-generation spectrophotometer on a pseudo-terminal, for trying
// Orvexa without an instrument.
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/InstrumentSim/NewerInstrument.h"
#include "Testing/InstrumentSim/SampleLines.h"
#include "Testing/InstrumentSim/SerialInstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
using Testing::InstrumentSim::SampleAnswer;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;

using SampleLine = std::function<SampleAnswer(const std::string&)>;

// The samples changed while the instrument runs: each line of standard input is applied and
// answered on stderr. Standard input at its end (or a terminal the simulator runs in the background
// of) ends the reading, not the instrument.
class SampleInput {
public:
    // The constructor body starts the reading thread last, once `m_apply` and `m_wake` are set,
    // because run() uses both at once. `apply` is called on that thread, so whatever it touches
    // must bear use from a second thread and must outlive this object.
    explicit SampleInput(SampleLine apply) : m_apply(std::move(apply))
    {
        // A background job reading its terminal would be stopped, instrument and all: the read fails instead.
        std::signal(SIGTTIN, SIG_IGN);
        // The eventfd lets the destructor end a poll() that has no time-out. Without one no thread
        // is started, since nothing could end its wait: the instrument then runs on with its
        // samples fixed.
        m_wake = ::eventfd(0, EFD_CLOEXEC);
        if (m_wake >= 0)
            m_thread = std::thread([this] { run(); });
    }
    // Wakes the reader and waits for it before closing the descriptor, as run() still polls
    // `m_wake` until it returns. If the reader has already ended, at the end of standard input for
    // example, the write goes unread and join() returns at once.
    ~SampleInput()
    {
        if (m_thread.joinable()) {
            // An eventfd takes writes of exactly eight bytes, added to its counter; any value
            // above zero makes it readable and so ends the poll.
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
            m_thread.join();
        }
        if (m_wake >= 0)
            ::close(m_wake);
    }
    // The thread holds this object's address and the destructor closes `m_wake`, so the object has
    // to stay in one place with one owner.
    SampleInput(const SampleInput&) = delete;
    SampleInput& operator=(const SampleInput&) = delete;

private:
    void run()
    {
        // Holds the bytes after the last newline between reads, as a line may arrive in pieces.
        // Text still without a newline when the input ends is dropped, not applied.
        std::string pending;
        for (;;) {
            // Built anew on each pass, with the wake descriptor beside standard input, so that the
            // thread can sleep without limit and still be stopped.
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Checked before standard input, so a stop wins over lines still waiting to be read.
            // Past this point the event must be standard input's: data, a hang-up or an error,
            // which the read below tells apart.
            if (fds[1].revents)
                return;
            char buf[512];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is the end of the input. A negative count is a failed read, which includes a
            // background job reading its terminal while SIGTTIN is ignored.
            if (n <= 0)
                return;
            pending.append(buf, size_t(n));
            // One read may complete several lines or none. With "cell 2 0.5\nconc" in `pending`,
            // the first pass takes "cell 2 0.5" and leaves "conc", which waits for the next read
            // to finish it.
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                // Input with CR LF line ends would otherwise carry the CR into the sample text.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Blank lines get no answer; every other line gets exactly one on stderr, in the
                // order the lines came.
                if (line.find_first_not_of(" \t") == std::string::npos)
                    continue;
                const SampleAnswer answer = m_apply(line);
                std::fprintf(stderr, "orvexa-instrument-sim: %s\n", answer.text.c_str());
                std::fflush(stderr);
            }
        }
    }

    SampleLine m_apply;
    int m_wake = -1;
    std::thread m_thread;
};

// Starts the instrument, maps its port, prints its path and runs until a stop signal, changing
// samples as standard input says.
template <class Instrument>
int serve(Instrument& instrument, const QCommandLineParser& parser, const QCommandLineOption& map,
          sigset_t& stopSignals, SampleLine sampleLine)
{
    // Stays true unless `map` is given and its number does not convert; a failure here returns 1,
    // while main returns 2 for a bad option value.
    bool ok = true;
    if (!instrument.start()) {
        std::fprintf(stderr, "orvexa-instrument-sim: no pseudo-terminal could be opened.\n");
        return 1;
    }
    if (parser.isSet(map)) {
        const int n = parser.value(map).toInt(&ok);
        // The tests run left to right, so the registry is written only for a whole number of 1 or
        // more: "abc" fails at `ok`, "0" at the range.
        if (!ok || n < 1 || !instrument.mapComPort(n)) {
            std::fprintf(stderr, "orvexa-instrument-sim: COM%s could not be mapped.\n",
                         qPrintable(parser.value(map)));
            return 1;
        }
    }
    // Made only after the start and the mapping have succeeded. It is destroyed when serve
    // returns, which joins the reader while the caller's instrument, which the sample function may
    // refer to, still exists.
    SampleInput samples(std::move(sampleLine));
    // The path goes out alone on stdout, with messages on stderr, so a script can read it and take
    // its arrival as the sign that the port is ready. The flush matters when stdout is a pipe,
    // which is block buffered.
    std::printf("%s\n", qPrintable(instrument.slavePath()));
    std::fflush(stdout);

    int signal = 0;
    // Takes a signal that is already pending as well as a later one, so an instrument that goes
    // away before this call still ends the program. The signals must be blocked by then, or their
    // default action would end the process without stop().
    sigwait(&stopSignals, &signal);
    instrument.stop();
    return 0;
}

// Reads and checks the options, blocks the stop signals, then builds one of the two instruments
// and hands it to serve, whose result is the exit code. No Qt event loop runs: the main thread
// sleeps in sigwait while other threads do the work.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvexa-instrument-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a serial-generation spectrophotometer on the master side of a pseudo-terminal and prints\n"
        "the slave's path. Point Orvexa's COM port at it through the serial-port mapping in the registry:\n"
        "HKEY_CURRENT_USER\\Software\\Tessarin\\Serial Ports, string value \"COMn\" = the slave path\n"
        "(--map n writes it). Runs until interrupted.\n"
        "While it runs, lines on standard input change the samples, as a user changes cuvettes:\n"
        "\"concentration <mol/L>\" the sample in the beam, \"cell <n> <mol/L>\" the sample in cell n of\n"
        "the multi-cell unit; \"gone at <command>\" unplugs it once the host sends that command. Each\n"
        "line is answered on stderr: took \"<line>\": ... or refused \"<line>\": why."));
    parser.addHelpOption();
    QCommandLineOption map(QStringLiteral("map"),
                           QStringLiteral("Map COM<n> to the pseudo-terminal in the registry."),
                           QStringLiteral("n"));
    QCommandLineOption scale(QStringLiteral("scale"),
                             QStringLiteral("Multiply every instrument delay by <factor> (default 1)."),
                             QStringLiteral("factor"), QStringLiteral("1"));
    QCommandLineOption type(QStringLiteral("system-type"),
                            QStringLiteral("System type the instrument reports, with its start-up steps: 2 RX-210, "
                                           "6 RX-220, 9 RX-230 (default), 3 RX-420PC, 4 RX-430PC, 0 RX-610PC."),
                            QStringLiteral("code"), QStringLiteral("9"));
    QCommandLineOption concentration(QStringLiteral("concentration"),
                                     QStringLiteral("Concentration of the sample in mol/L (default 1)."),
                                     QStringLiteral("c"), QStringLiteral("1"));
    QCommandLineOption cellConcentrations(
        QStringLiteral("cell-concentrations"),
        QStringLiteral("Concentrations in mol/L of the samples in the multi-cell unit's cells, the first\n"
                       "cell first, separated by commas (a cell beyond the list holds --concentration)."),
        QStringLiteral("list"));
    QCommandLineOption baud(QStringLiteral("baud"),
                            QStringLiteral("Pace the line as a real one at <rate> baud (default 0: unpaced)."),
                            QStringLiteral("rate"), QStringLiteral("0"));
    QCommandLineOption binary(QStringLiteral("binary"),
                              QStringLiteral("Play a newer-generation instrument (binary records in serialproto's\n"
                                             "block protocol)."));
    QCommandLineOption model(QStringLiteral("model"),
                             QStringLiteral("With --binary: RX-620 (default) or RX-630."), QStringLiteral("name"),
                             QStringLiteral("RX-620"));
    QCommandLineOption startFramed(QStringLiteral("start-framed"),
                                   QStringLiteral("With --binary: start in the framed protocol, to be identified and\n"
                                                  "switched by cmdlink3."));
    QCommandLineOption binaryBaud(QStringLiteral("binary-baud"),
                                  QStringLiteral("With --binary: the line speed of the binary protocol (default 19200)."),
                                  QStringLiteral("rate"), QStringLiteral("19200"));
    QCommandLineOption goneAfter(
        QStringLiteral("gone-after-points"),
        QStringLiteral("End, as an instrument unplugged mid-scan, once <n> points of a scan\n"
                       "or time course were sent."),
        QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption kinetics(
        QStringLiteral("kinetics"),
        QStringLiteral(
            "Enzyme kinetics: cell position p holds substrate S_p (a comma-separated list may\n"
            "follow, default 2^(p-1)); its absorbance grows by v_p t, v_p = vmax S_p / (km + S_p)."));
    QCommandLineOption vmax(QStringLiteral("vmax"),
                            QStringLiteral("With --kinetics: Vmax in Abs/s (default 0.01)."),
                            QStringLiteral("v"), QStringLiteral("0.01"));
    QCommandLineOption km(QStringLiteral("km"), QStringLiteral("With --kinetics: Km (default 2)."),
                          QStringLiteral("k"), QStringLiteral("2"));
    parser.addOptions({map, scale, type, concentration, cellConcentrations, baud, binary, model, startFramed,
                       binaryBaud, goneAfter, kinetics, vmax, km});
    // "--kinetics" takes an optional list: a following argument that is no option is its list.
    QStringList arguments = QCoreApplication::arguments();
    QString substrateList;
    // The parser knows no option with an optional value, so the list is taken out before it sees
    // the arguments. "--kinetics 1,2,4 --vmax 0.02" leaves "--kinetics --vmax 0.02" and the list
    // "1,2,4". The bound i + 1 leaves a final "--kinetics" without a list.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--kinetics") && !arguments[i + 1].startsWith(QLatin1Char('-'))) {
            substrateList = arguments.takeAt(i + 1);
            break;
        }
    }
    // Ends the process itself for --help, an unknown option or a missing value, so the code below
    // sees only well-formed arguments.
    parser.process(arguments);

    SimOptions options;
    // Shared by the conversions below, each of which overwrites it, so each result has to be
    // tested before the next conversion.
    bool ok = true;
    options.delayScale = parser.value(scale).toDouble(&ok);
    if (!ok || options.delayScale < 0) {
        std::fprintf(stderr, "orvexa-instrument-sim: --scale wants a number of 0 or more.\n");
        return 2;
    }
    options.model.systemType = parser.value(type).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "orvexa-instrument-sim: --system-type wants a number.\n");
        return 2;
    }
    options.model.concentration = parser.value(concentration).toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "orvexa-instrument-sim: --concentration wants a number.\n");
        return 2;
    }
    if (parser.isSet(cellConcentrations)) {
        // Empty items are kept and then fail to convert, so "1,,2" is refused rather than moving
        // the later samples up by one cell.
        for (const QString& item : parser.value(cellConcentrations).split(QLatin1Char(','))) {
            const double c = item.trimmed().toDouble(&ok);
            if (!ok || c < 0) {
                std::fprintf(stderr,
                             "orvexa-instrument-sim: --cell-concentrations wants numbers of 0 or more.\n");
                return 2;
            }
            options.model.cellConcentrations.push_back(c);
        }
    }
    options.baudRate = parser.value(baud).toInt(&ok);
    if (!ok || options.baudRate < 0) {
        std::fprintf(stderr, "orvexa-instrument-sim: --baud wants a rate of 0 or more.\n");
        return 2;
    }
    options.goneAfterPoints = parser.value(goneAfter).toLong(&ok);
    if (!ok || options.goneAfterPoints < 0) {
        std::fprintf(stderr, "orvexa-instrument-sim: --gone-after-points wants a count of 0 or more.\n");
        return 2;
    }
    if (parser.isSet(kinetics)) {
        options.model.kinetics = true;
        // Empty items are skipped here, so without a list the loop does not run and `substrates`
        // stays empty, which leaves the default amounts in force.
        for (const QString& item : substrateList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const double substrate = item.toDouble(&ok);
            if (!ok || substrate < 0) {
                std::fprintf(stderr,
                             "orvexa-instrument-sim: --kinetics wants substrate amounts of 0 or more.\n");
                return 2;
            }
            options.model.substrates.push_back(substrate);
        }
        // With the defaults, cell position 2 holds S = 2 and its absorbance grows by 0.01 * 2 / (2
        // + 2) = 0.005 Abs/s.
        options.model.vmax = parser.value(vmax).toDouble(&ok);
        // Saved because the next conversion reuses `ok`: a bad --vmax followed by a good --km
        // would otherwise pass.
        const bool vmaxOk = ok;
        options.model.km = parser.value(km).toDouble(&ok);
        if (!vmaxOk || !ok || options.model.km < 0) {
            std::fprintf(stderr, "orvexa-instrument-sim: --vmax and --km want numbers.\n");
            return 2;
        }
    }
    // Going away is a stop signal to the whole process, which the main thread waits for.
    options.gone = [] { kill(getpid(), SIGTERM); };

    // Block the stop signals before the instrument's thread starts, then wait for one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // A new thread inherits the mask of the thread that creates it, so the instrument and the
    // sample reader leave these signals to sigwait too. One thread with them unblocked could take
    // the signal and end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (parser.isSet(binary)) {
        BinaryOptions binaryOptions;
        binaryOptions.startFramed = parser.isSet(startFramed);
        // An unsigned conversion refuses a negative rate by itself, so only zero needs its own
        // test.
        binaryOptions.binaryBaud = parser.value(binaryBaud).toUInt(&ok);
        if (!ok || binaryOptions.binaryBaud == 0) {
            std::fprintf(stderr, "orvexa-instrument-sim: --binary-baud wants a rate.\n");
            return 2;
        }
        Testing::InstrumentSim::NewerModelOptions modelOptions;
        modelOptions.model = parser.value(model).toStdString();
        // Of the sample settings read above, the newer model gets this one alone.
        modelOptions.concentration = options.model.concentration;
        // The comparison is exact, so "rx-620" is refused.
        if (modelOptions.model != "RX-620" && modelOptions.model != "RX-630") {
            std::fprintf(stderr, "orvexa-instrument-sim: --model is RX-620 or RX-630.\n");
            return 2;
        }
        BinaryInstrument line(binaryOptions, std::make_shared<Testing::InstrumentSim::NewerInstrumentModel>(modelOptions));
        return serve(line, parser, map, stopSignals, [](const std::string& text) {
            return SampleAnswer{false, "refused \"" + text +
                                           "\": samples change only in the serial-generation instrument."};
        });
    }
    SerialInstrument instrument(options);
    return serve(instrument, parser, map, stopSignals, [&instrument](const std::string& text) {
        // "gone at <command>": unplugged once the host sends that command.
        if (const std::string gone = "gone at "; text.starts_with(gone) && text.size() > gone.size()) {
            // Handled before the model lock, as it arms the instrument and not the model: "gone at
            // S" passes on "S". When that command comes, the instrument calls `options.gone`,
            // whose SIGTERM ends the sigwait in serve. A bare "gone at " fails the size test and
            // goes on as a sample line.
            instrument.goneAt(text.substr(gone.size()));
            return SampleAnswer{true, "took \"" + text + "\": the instrument goes away at that command."};
        }
        // This runs on the reading thread while the instrument's thread may be answering from the
        // same model. The lock is held until the answer is built, so a command sees the samples
        // wholly before or wholly after the change.
        const std::lock_guard lock(instrument.modelLock());
        return Testing::InstrumentSim::applySampleLine(text, instrument.model());
    });
}
