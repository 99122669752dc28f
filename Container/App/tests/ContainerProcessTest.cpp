// Tests that start real processes: the program itself, second starts, Log Out and the LIMS program.
#include "Container/App/tests/ContainerAppFixture.h"
#include "Testing/Wait.h"

namespace {

// Starts the probe program (the container with its messages in the journal) in the test's registry
// and home, with a runtime folder and a temporary folder of the test's own.
class ContainerProcessTest : public ContainerAppTest {
public:
    void SetUp() override
    {
        ContainerAppTest::SetUp();
        runtime = root + QStringLiteral("/run");
        temp = root + QStringLiteral("/tmp");
        journalFile = root + QStringLiteral("/journal.txt");
        quitFile = root + QStringLiteral("/quit");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(temp);
        standardSetup();
        setAmbient(QStringLiteral("SecurityEnable"), 0);
        appKey(QStringLiteral("Settings")).setDWord(QStringLiteral("Multiple Instances"), 0);
    }
    void TearDown() override
    {
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        processes.clear();
        // Programs that a probe started itself (Log Out) are not the test's children: ended here.
        for (const QString& line : lines().filter(QStringLiteral("Probe.Pid ")))
            if (const pid_t pid = line.section(QLatin1Char(' '), 1).toInt();
                pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/orvexa-container-probe")))
                ::kill(pid, SIGKILL);
        ContainerAppTest::TearDown();
    }
    QProcess* launch(const QStringList& args, const QString& command = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("ORVEXA_DOUBLES_JOURNAL"), journalFile);
        e.insert(QStringLiteral("ORVEXA_PROBE_QUIT"), quitFile);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        e.insert(QStringLiteral("TMPDIR"), temp);
        if (!command.isEmpty())
            e.insert(QStringLiteral("ORVEXA_PROBE_COMMAND"), command);
        p->setProcessEnvironment(e);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(Testing::buildBinDir() + QStringLiteral("/orvexa-container-probe"), args);
        processes.push_back(std::move(p));
        return processes.back().get();
    }
    QStringList lines() const
    {
        QFile f(journalFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits (events running) until the journal holds the line count times.
    bool waitFor(const QString& line, int count = 1, int timeoutMs = 30000)
    {
        return Testing::waitFor([&] { return lines().count(line) >= count; },
                                std::chrono::milliseconds(timeoutMs));
    }
    void quitFirst(QProcess* p)
    {
        QFile q(quitFile);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.close();
        ASSERT_TRUE(p->waitForFinished(30000));
    }
    QString runtime, temp, journalFile, quitFile;
    std::vector<std::unique_ptr<QProcess>> processes;
};

// The program itself, as scripts/run starts it: with security off it reaches its event loop,
// draws its frame into a picture and ends with code 0 when the frame closes.
TEST_F(ContainerAppTest, TheProgramStartsDrawsItsFrameAndEndsCleanly)
{
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    QFile::remove(home + QStringLiteral("/Config.dat"));
    const QString picture = root + QStringLiteral("/frame.png");
    const QString journal = root + QStringLiteral("/journal.txt");
    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("ORVEXA_SNAPSHOT"), picture);
    e.insert(QStringLiteral("ORVEXA_DOUBLES_JOURNAL"), journal);
    program.setProcessEnvironment(e);
    program.start(Testing::buildBinDir() + QStringLiteral("/orvexa"), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QImage image(picture);
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 400);
    // It copied the shipped configuration from the build's share folder and opened its store.
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Config.dat")));
    QFile j(journal);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_TRUE(j.readAll().startsWith(QStringLiteral("Store.Open 0 %1 1\n").arg(dbPath()).toUtf8()));
}

TEST_F(ContainerProcessTest, ASecondStartHandsItsFileOverOrIsRefused)
{
    // A name of 300 characters, in folders of their own.
    QString folder = root;
    while (folder.size() < 250)
        folder += QStringLiteral("/") + QString(40, QLatin1Char('f'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QLatin1Char('/') + QString(299 - folder.size() - 4, QLatin1Char('n')) + QStringLiteral(".dbl");
    ASSERT_EQ(file.size(), 300);
    QFile(file).open(QIODevice::WriteOnly);
    const QString openLine = QStringLiteral("Alpha.OpenDocument ") + QFileInfo(file).fileName();

    QProcess* first = launch({});
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running")));

    struct Case {
        QStringList args;
        QString firstSays; // what the running one writes, empty: nothing
        bool busy;
    } cases[] = {
        {{file}, openLine, false},
        {{}, {}, false},
        {{QStringLiteral("-p"), file}, {}, false},
        {{file}, QStringLiteral("Message 30187"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        script(kReport, QStringLiteral("Busy"), c.busy ? 1 : 0);
        const QStringList before = lines();
        QProcess* second = launch(c.args);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 1);
        if (!c.firstSays.isEmpty()) {
            EXPECT_TRUE(waitFor(c.firstSays, before.count(c.firstSays) + 1));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        const QStringList added = lines().mid(before.size());
        // The second one never got as far as its security store; only a refusal shows a message.
        EXPECT_TRUE(added.filter(QStringLiteral("Store.Open")).isEmpty());
        const bool refused = c.firstSays.isEmpty();
        EXPECT_EQ(added.count(QStringLiteral("Message 30007")), refused ? 1 : 0);
        EXPECT_EQ(added.count(openLine), c.firstSays == openLine ? 1 : 0);
    }
    script(kReport, QStringLiteral("Busy"), 0);
    quitFirst(first);
    EXPECT_EQ(first->exitCode(), 0);
    // The whole name arrived: it heads the recent-file list.
    EXPECT_EQ(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File1")), file);
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ContainerProcessTest, ANameThatCannotBeDeliveredShowsErrorOpeningFile)
{
    // The lock's holder here never confirms receipt (its event loop does not run meanwhile).
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    Platform::Process::SingleInstance holder(QStringLiteral("Orvexa"));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    ASSERT_TRUE(holder.tryLock());
    const QString file = root + QStringLiteral("/a.dbl");
    QFile(file).open(QIODevice::WriteOnly);
    QProcess* second = launch({file});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(lines().count(QStringLiteral("Message 3")), 1);
}

TEST_F(ContainerProcessTest, OfTwoStartedAtOnceExactlyOneRuns)
{
    QProcess* a = launch({});
    QProcess* b = launch({});
    ASSERT_TRUE(waitFor(QStringLiteral("Message 30007")));
    EXPECT_TRUE(waitFor(QStringLiteral("Probe.Running")));
    QDeadlineTimer deadline(30000);
    while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning && !deadline.hasExpired())
        a->waitForFinished(50) || b->waitForFinished(50);
    QProcess* refused = a->state() == QProcess::NotRunning ? a : b;
    QProcess* running = refused == a ? b : a;
    ASSERT_EQ(refused->state(), QProcess::NotRunning);
    EXPECT_EQ(refused->exitCode(), 1);
    EXPECT_EQ(running->state(), QProcess::Running);
    quitFirst(running);
    EXPECT_EQ(lines().count(QStringLiteral("Probe.Running")), 1);
    EXPECT_EQ(lines().count(QStringLiteral("Message 30007")), 1);
}

TEST_F(ContainerAppTest, TheLimsProgramGetsItsArgumentsAsAList)
{
    const QString record = root + QStringLiteral("/args.json");
    qputenv("ORVEXA_PROBE_OUT", record.toLocal8Bit());
    struct Case {
        QString program;
        BOOL available, transferred;
    } cases[] = {
        {{}, 0, 0},
        {Testing::buildBinDir() + QStringLiteral("/process_args_probe"), 1, 1},
        {root + QStringLiteral("/no such program"), 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.program.toStdString());
        appKey(QStringLiteral("AmbientProps")).setString(QStringLiteral("DataControlSystem"), k.program);
        QFile::remove(record);
        ASSERT_TRUE(start());
        ComPtr<ILIMSConnection> lims = Glue::container().as<ILIMSConnection>();
        ASSERT_TRUE(lims);
        EXPECT_EQ(lims->IsAvailable(), k.available);
        EXPECT_EQ(lims->Transfer(QStringLiteral("/data/a b.spc"), -1, QStringLiteral("Full Name")), k.transferred);
        if (k.transferred) {
            ASSERT_TRUE(Testing::waitFor([&] { return QFile::exists(record); }, std::chrono::seconds(20)));
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QJsonArray args = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("args")).toArray();
            EXPECT_EQ(args.toVariantList(), (QVariantList{QStringLiteral("/data/a b.spc"), QStringLiteral("-1"), QStringLiteral("Full Name")}));
        }
        frame()->close();
    }
    qunsetenv("ORVEXA_PROBE_OUT");
}

TEST_F(ContainerProcessTest, LogOutStartsTheProgramAgainOnlyAfterTheFirstHasEnded)
{
    // A module that refuses to close: the old program stays, nothing new starts.
    script(kB, QStringLiteral("RefuseClose"), 1);
    QProcess* first = launch({}, QStringLiteral("30066"));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running")));
    ASSERT_TRUE(waitFor(QStringLiteral("Beta.CanClose")));
    // The refused Log Out has been handled to its end: the program runs on, nothing was started.
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Done 30066")));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(lines().filter(QStringLiteral("Probe.Start")).size(), 1);
    script(kB, QStringLiteral("RefuseClose"), 0);
    quitFirst(first);

    // Closing allowed: the new one starts with "-nosplash" after the old one let go of its lock,
    // so it is not refused as a second instance.
    QFile::remove(journalFile);
    QProcess* second = launch({}, QStringLiteral("30066"));
    ASSERT_TRUE(second->waitForFinished(30000));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Start -nosplash")));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running"), 2));
    // The old one starts the new one as it ends, after its lock went and its Log Out was handled;
    // its own "Probe.Exit" line comes after that start, so it says nothing about the order.
    const QStringList l = lines();
    ASSERT_GE(l.indexOf(QStringLiteral("Probe.Done 30066")), 0);
    EXPECT_LT(l.indexOf(QStringLiteral("Probe.Done 30066")),
              l.indexOf(QStringLiteral("Probe.Start -nosplash")));
    EXPECT_FALSE(l.contains(QStringLiteral("Message 30007")));
    // The restarted one would log out again: it runs without the command and is closed here.
    QFile q(quitFile);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.close();
    EXPECT_TRUE(waitFor(QStringLiteral("Probe.Exit 0"), 2));
}

} // namespace
