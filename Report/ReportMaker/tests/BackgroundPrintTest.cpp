// A report file printed in the background, as an installed machine does it: the background
// printer's class (found by its program id) starts the printing program with the module's copy,
// which prints every page as the report window prints them and deletes the copy; the class refuses
// what is no file, and the program ends a copy it cannot print with its reason and deletes it too
// (a file that is no copy it keeps).
#include "PrintingFixture.h"

#include "Platform/Com/Activation.h"

#include <QProcess>
#include <QStatusBar>

namespace ReportTesting {
namespace {

class BackgroundPrintTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        temp = QDir(env().root()).filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.toLocal8Bit());
        // The printer and the report's objects come from the registry, as the installer leaves it.
        QStringList libraries{QStringLiteral("/s")};
        for (const char* name : {"libbackgroundprint.so", "libreportfield.so", "libhistory.so"})
            libraries << Testing::buildLibDir() + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_EQ(QProcess::execute(Testing::buildBinDir() + QStringLiteral("/orvexa-regsvr"), libraries), 0);
    }
    void TearDown() override
    {
        qputenv("TMPDIR", oldTemp);
        PrintingTest::TearDown();
    }
    QStringList copiesLeft() const { return QDir(temp).entryList({QStringLiteral("RPT*")}, QDir::Files); }
    QString printedFolder() const
    {
        return qEnvironmentVariable("ORVEXA_HOME") + QStringLiteral("/Reports/Printed");
    }
    QStringList printed() const
    {
        return QDir(printedFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    // Runs the printing program; its exit code and standard error.
    std::pair<int, QString> runPrinter(const QStringList& arguments)
    {
        QProcess p;
        p.start(Testing::buildBinDir() + QStringLiteral("/orvexa-report-print"), arguments);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString temp;
    QByteArray oldTemp;
};

TEST_F(BackgroundPrintTest, AReportFilePrintedInTheBackgroundComesOutAsItsWindowPrintsIt)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    pageField(*doc);
    history(*doc, 120, 41);
    const QString report = path(QStringLiteral("events.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(report));
    doc->SetPathName(report);
    answerPrintDialog(doc, QStringLiteral("window"));
    frame->OnCommand(ID_FILE_PRINT);
    // The window tells where its PDF went.
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("The report was printed to ") +
                                                       pdfPath(QStringLiteral("window")) + QLatin1Char('.'));
    const QStringList window = pdfPageTexts(pdfPath(QStringLiteral("window")));
    ASSERT_EQ(window.size(), 3) << "three pages of events";
    EXPECT_TRUE(window[0].contains(QStringLiteral("Page 1 / 3")) &&
                window[0].contains(QStringLiteral("Event 001")))
        << window[0].toStdString();

    const QString file = report;
    messages.clear();
    EXPECT_EQ(module->PrintReport(&file, 0), S_OK);
    EXPECT_TRUE(
        container->outputText.startsWith(report + QStringLiteral(" Report file printed by Ada Analyst")))
        << container->outputText.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed().size() == 1 && copiesLeft().isEmpty(); }, 60000))
        << "printed: " << printed().join(QLatin1Char(' ')).toStdString()
        << "; copies left: " << copiesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(printed().first().startsWith(QStringLiteral("events "))) << "named after the report";
    // The user is told where the report went, in the status bar and the output window.
    const QString told = QStringLiteral("The report was printed to ") + printedFolder() + QLatin1Char('/') +
                         printed().first() + QLatin1Char('.');
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->outputText.contains(told); }, 60000))
        << container->outputText.toStdString();
    EXPECT_EQ(main->statusBar()->currentMessage(), told);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages().front().text.toStdString();
    // The file may still be written when it appears: the text is read once it is whole.
    QStringList background;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QString why;
            const std::optional<QString> text =
                Testing::pdfText(printedFolder() + QLatin1Char('/') + printed().first(), why);
            if (text)
                background = text->split(QLatin1Char('\f'));
            while (!background.isEmpty() && background.last().trimmed().isEmpty())
                background.removeLast();
            return background.size() == window.size();
        },
        60000));
    EXPECT_EQ(background, window);
}

TEST_F(BackgroundPrintTest, WhatCannotBePrintedIsRefusedOrEndsWithItsReasonAndTheCopyGoes)
{
    // The class: a path that names no file is refused; nothing else is a member.
    const ComPtr<IDispatch> printer = [] {
        ComPtr<IDispatch> made;
        EXPECT_EQ(CoCreateInstanceByProgID(QStringLiteral("Tessarin.BackgroundPrint"), IDispatch::iid,
                                           made.putVoid()),
                  S_OK);
        return made;
    }();
    ASSERT_TRUE(printer);
    struct Call {
        DISPID member;
        QString path;
        HRESULT result;
        bool accepted;
    };
    const Call calls[] = {
        {1, QString(), S_OK, false},
        {1, QDir(temp).filePath(QStringLiteral("RPTmissing")), S_OK, false},
        {2, QDir(temp).filePath(QStringLiteral("RPTmissing")), DISP_E_MEMBERNOTFOUND, false},
    };
    for (const Call& c : calls) {
        Platform::Com::Variant argument = Platform::Com::Variant::fromString(c.path), accepted;
        DISPPARAMS params;
        params.rgvarg = &argument;
        params.cArgs = 1;
        EXPECT_EQ(printer->Invoke(c.member, DISPATCH_METHOD, &params, &accepted), c.result) << c.member;
        EXPECT_EQ(accepted.vt == VT_BOOL && accepted.boolVal != VARIANT_FALSE, c.accepted) << c.member;
    }

    // The program: a copy it cannot print ends it with a reason on standard error, and goes.
    auto copyOf = [&](const QString& name, const QByteArray& bytes) {
        const QString file = QDir(temp).filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    };
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* reason;
    };
    const Case cases[] = {
        {"no copy named", {}, 2, "usage: orvexa-report-print COPY"},
        {"a damaged copy",
         {copyOf(QStringLiteral("RPTdamaged"), "no compound file, only text")},
         4,
         "does not open as a report"},
        {"a copy that is gone", {QDir(temp).filePath(QStringLiteral("RPTgone"))}, 4, "there is no such file"},
        {"a file that is no copy", {path(QStringLiteral("damaged.rpt"))}, 4, "does not open as a report"},
    };
    QFile notACopy(path(QStringLiteral("damaged.rpt")));
    ASSERT_TRUE(notACopy.open(QIODevice::WriteOnly));
    notACopy.write("a user's file, damaged");
    notACopy.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [exitCode, errors] = runPrinter(c.arguments);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.reason))) << errors.toStdString();
    }
    EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("damaged.rpt"))))
        << "only copies are the printer's to delete";
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(BackgroundPrintTest, AReportThatCannotBeWrittenInTheBackgroundIsToldToTheUserWithItsReason)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    pageField(*doc);
    const QString report = path(QStringLiteral("unwritten.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(report));
    // The folder of printed reports cannot be made: a file stands in its place.
    QDir().mkpath(QFileInfo(printedFolder()).absolutePath());
    QFile blocker(printedFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString file = report;
    EXPECT_EQ(module->PrintReport(&file, 0), S_OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().empty(); }, 60000));
    const QString text = messages.messages().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The report was not printed: "))) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("could not be written to ") + printedFolder() + QLatin1Char('/')))
        << text.toStdString();
    EXPECT_TRUE(container->outputText.contains(text)) << container->outputText.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return copiesLeft().isEmpty(); }, 60000));
}

TEST_F(BackgroundPrintTest, ABackgroundPrinterWithoutItsPrintingProgramIsToldToTheUserWithItsReason)
{
    // The printer's library installed where no printing program stands beside it.
    const QString lib = QDir(temp).filePath(QStringLiteral("alone/lib"));
    ASSERT_TRUE(QDir().mkpath(lib));
    const QString library = lib + QStringLiteral("/libbackgroundprint.so");
    ASSERT_TRUE(QFile::copy(Testing::buildLibDir() + QStringLiteral("/libbackgroundprint.so"), library));
    ASSERT_EQ(QProcess::execute(Testing::buildBinDir() + QStringLiteral("/orvexa-regsvr"),
                                {QStringLiteral("/s"), library}),
              0);
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    pageField(*doc);
    const QString report = path(QStringLiteral("unprinted.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(report));

    const QString file = report;
    messages.clear();
    EXPECT_EQ(module->PrintReport(&file, 0), E_FAIL);
    ASSERT_EQ(messages.messages().size(), 1u);
    const QString text = messages.messages().front().text;
    EXPECT_EQ(text, QStringLiteral("The report %1 was not printed: the printing program %2 is missing.")
                        .arg(report, QDir::cleanPath(lib + QStringLiteral("/../bin/orvexa-report-print"))))
        << text.toStdString();
    EXPECT_TRUE(container->outputText.isEmpty())
        << "nothing printed: " << container->outputText.toStdString();
    EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(printed().isEmpty());
}

} // namespace
} // namespace ReportTesting
