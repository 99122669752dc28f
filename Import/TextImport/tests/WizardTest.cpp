// The text import plug-in driven as a user would: the wizard by keys alone, offscreen.
#include "Import/TextImport/ImportWizard.h"
#include "Import/TextImport/TextImport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>

using namespace TextImport;
using Platform::Registry::Key;

namespace WizardTesting {

// Gives each test a fresh import object on a settings key and the means to drive its modal wizard.
// A test writes a file with file(), passes run() the keystrokes to send, then asks the import for
// its results. Keys go to whatever has the focus, so the tests depend on the wizard's tab order
// and mnemonics as well as on its logic.
class WizardTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because file() needs the folder that env() provides.
        TempEnvTest::SetUp();
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Orvexa Test\\Import\\Ascii"), m_key),
                  ERROR_SUCCESS);
        m_import = newImport();
    }
    // Each object gets the same m_key, so a second one sees what the first one saved there and
    // nothing else of it.
    ComPtr<CTextImport> newImport()
    {
        ComPtr<CTextImport> import(new CTextImport);
        EXPECT_EQ(import->SetSettingsKey(m_key), S_OK);
        return import;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(env().root()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Keys go where the focus is when they arrive.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, k, modifiers);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    template <class T> static T* focused(const char* name)
    {
        // The cast gives null for another widget type or no focus, and null is returned after the
        // failure is recorded, so a caller has to check it.
        auto* widget = qobject_cast<T*>(QApplication::focusWidget());
        EXPECT_TRUE(widget && widget->objectName() == QLatin1String(name))
            << name << " is not focused: "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                            : "nothing");
        return widget;
    }

    // Runs the wizard on path; act gets the open wizard once it is the active window.
    HRESULT run(CTextImport& import, const QString& path, const std::function<void(ImportWizard&)>& act)
    {
        bool acted = false;
        // Queued before RunWizard, which blocks until the wizard closes: the timer fires inside
        // the wizard's own event loop, the only place where a test can still act.
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<ImportWizard*>(QApplication::activeModalWidget());
            if (!wizard) {
                ADD_FAILURE() << "no wizard";
                return;
            }
            wizard->activateWindow();
            // Until the window is active the application has no dependable focus widget, and keys
            // would go nowhere.
            if (!QTest::qWaitForWindowActive(wizard)) {
                ADD_FAILURE() << "the wizard did not become active";
                // Closing the wizard lets RunWizard return; without it the test would hang instead
                // of fail.
                wizard->reject();
                return;
            }
            acted = true;
            act(*wizard);
            // An act that stops early, for example at a failed ASSERT, leaves the wizard open. It
            // is closed here for the same reason as above.
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard is still open";
                wizard->reject();
            }
        });
        const HRESULT hr = import.RunWizard(path);
        // Catches a RunWizard that returned without ever showing an active wizard, where the
        // result alone could look right.
        EXPECT_TRUE(acted);
        return hr;
    }

    Key m_key;
    ComPtr<CTextImport> m_import;
    // Messages raised during an import are recorded here, so a test can count them and read their
    // text without a box waiting for a click.
    TevUtil::ScopedRecordingMessages m_messages;
};

// Page 1: delimiter by arrow keys from Tab, first data line, decimal mark, name; page 2 as is.
void fillFormatPage(int delimiterSteps, int firstLine, bool decimalComma, const QString& name)
{
    QWidget* before = QApplication::focusWidget();
    ASSERT_TRUE(before);
    // Each mnemonic moves the focus, and the cast and name check after it prove that it landed on
    // the intended field before anything is typed.
    QTest::keyClick(before, Qt::Key_D, Qt::AltModifier);
    auto* delimiter = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(delimiter && delimiter->objectName() == "Delimiter");
    // Home first, because the wizard opens with a proposed delimiter and the steps are counted
    // from the top entry: 0 is tab, 1 comma, 2 semicolon.
    QTest::keyClick(delimiter, Qt::Key_Home);
    for (int i = 0; i < delimiterSteps; ++i)
        QTest::keyClick(delimiter, Qt::Key_Down);
    QTest::keyClick(delimiter, Qt::Key_L, Qt::AltModifier);
    auto* line = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_TRUE(line && line->objectName() == "FirstDataLine");
    // Selecting all makes the typed number replace the old one instead of being added to its
    // digits.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::number(firstLine));
    QTest::keyClick(line, Qt::Key_A, Qt::AltModifier);
    auto* mark = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(mark && mark->objectName() == "DecimalMark");
    // The first entry is the decimal point and the last the comma, so Home and End choose without
    // knowing the current one.
    QTest::keyClick(mark, decimalComma ? Qt::Key_End : Qt::Key_Home);
    QTest::keyClick(mark, Qt::Key_M, Qt::AltModifier);
    auto* text = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(text && text->objectName() == "NameText");
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, name);
}


// A button's mnemonic clicks it a moment later (the button shows itself pressed first): each
// helper waits for what the click does.
void next(ImportWizard& wizard)
{
    // Taken before the key is sent, since the wait compares against the page that was showing.
    const int page = wizard.currentId();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.currentId() != page; })) << "Next did not turn the page";
}

void finish(ImportWizard& wizard)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    // Waiting matters to run() as well, which treats a wizard still visible after act as a
    // failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.isVisible(); })) << "Finish did not close the wizard";
}

TEST_F(WizardTest, CommaSeparatedWithHeaderLinesAndDecimalComma)
{
    const QString path =
        file("spectrum.csv", "Wavelength,Absorbance\r\nnm,AU\r\n"
                             "\"400,0\",\"0,125\"\r\n\"400,5\",\"0,250\"\r\n\"401,0\",\"-0,5\"\r\n");
    const HRESULT hr = run(*m_import, path, [](ImportWizard& wizard) {
        fillFormatPage(1, 3, true, QStringLiteral("Sample 7"));
        next(wizard);
        ASSERT_EQ(wizard.currentId(), ImportWizard::ColumnsPage);
        finish(wizard);
    });
    ASSERT_EQ(hr, S_OK);
    long count = 0;
    ASSERT_EQ(m_import->GetStatus(&count), S_OK);
    ASSERT_EQ(count, 3);
    std::unique_ptr<double[]> x, y;
    ASSERT_EQ(m_import->GetData(&x, &y), S_OK);
    EXPECT_EQ(x[0], 400.0);
    EXPECT_EQ(x[1], 400.5);
    EXPECT_EQ(y[1], 0.25);
    EXPECT_EQ(y[2], -0.5);
    QString name;
    m_import->GetNameText(&name);
    EXPECT_EQ(name, "Sample 7");
    // The mode was not touched in the wizard, so 2 is the value the columns page shows by default.
    long mode = 0;
    m_import->GetMeasMode(&mode);
    EXPECT_EQ(mode, 2);
    QStringList names, values;
    ASSERT_EQ(m_import->GetProperties(&names, &values), S_OK);
    EXPECT_EQ(names,
              QStringList({"File", "Delimiter", "X column", "Y column", "Points", "METHOD_TEXT_PARAGRAPH"}));
    // The columns are reported as counted from 1, the path with native separators, and all values
    // as text in the order of the names.
    EXPECT_EQ(values, QStringList({QDir::toNativeSeparators(path), "Comma", "1", "2", "3", "ASCII import"}));
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

// The middle column holds 9 on every line, so a Y read from the default column would be noticed at
// once.
TEST_F(WizardTest, TabSeparatedWithColumnsAndModeChosen)
{
    const QString path = file("scan.txt", "400.0\t9\t0.5\n401.0\t9\t0.25\n402.0\t9\t1e-2\n");
    const HRESULT hr = run(*m_import, path, [](ImportWizard& wizard) {
        fillFormatPage(0, 1, false, QString());
        next(wizard);
        ASSERT_EQ(wizard.currentId(), ImportWizard::ColumnsPage);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
        auto* yColumn = qobject_cast<QSpinBox*>(QApplication::focusWidget());
        ASSERT_TRUE(yColumn && yColumn->objectName() == "YColumn");
        // One step up from the default of 2.
        QTest::keyClick(yColumn, Qt::Key_Up); // 3
        QTest::keyClick(yColumn, Qt::Key_O, Qt::AltModifier);
        auto* mode = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_TRUE(mode && mode->objectName() == "MeasMode");
        QTest::keyClick(mode, Qt::Key_Home); // transmittance
        finish(wizard);
    });
    ASSERT_EQ(hr, S_OK);
    std::unique_ptr<double[]> x, y;
    ASSERT_EQ(m_import->GetData(&x, &y), S_OK);
    EXPECT_EQ(x[2], 402.0);
    EXPECT_EQ(y[0], 0.5);
    EXPECT_EQ(y[2], 0.01);
    long mode = 0;
    m_import->GetMeasMode(&mode);
    EXPECT_EQ(mode, 1);
    QStringList names, values;
    m_import->GetProperties(&names, &values);
    // The four values after the file path: delimiter, X column, Y column and number of points.
    EXPECT_EQ(values.mid(1, 4), QStringList({"Tab", "1", "3", "3"}));
    // Every call hands over new arrays.
    std::unique_ptr<double[]> x2, y2;
    ASSERT_EQ(m_import->GetData(&x2, &y2), S_OK);
    // Both sets of arrays are alive at this moment, so different addresses prove separate memory
    // and not a reused block.
    EXPECT_NE(x2.get(), x.get());
    EXPECT_EQ(y2[2], 0.01);
}

TEST_F(WizardTest, CancelAnswersNotImplementedAndImportsNothing)
{
    const QString path = file("spectrum.txt", "1\t2\n");
    // Cancelling has a result of its own, E_NOTIMPL, which a caller can tell from the E_FAIL of a
    // file that could not be read.
    EXPECT_EQ(run(*m_import, path, [](ImportWizard&) { key(Qt::Key_Escape); }), E_NOTIMPL);
    std::unique_ptr<double[]> x, y;
    EXPECT_EQ(m_import->GetData(&x, &y), E_FAIL);
    EXPECT_FALSE(x);
    // Starting at -1 shows that the call itself writes the 0.
    long count = -1;
    m_import->GetStatus(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(WizardTest, BadNumberNamesTheFileAndTheLine)
{
    const QString path = file("bad.txt", "1\t2\n2\t3\n3\t4\n4\t5\n5\t6\n6\t7\n7\t7,5\n8\t9\n");
    EXPECT_EQ(run(*m_import, path,
                  [](ImportWizard& wizard) {
                      // Finish closes the wizard all the same; the bad number shows up as the
                      // result of RunWizard and as one message.
                      next(wizard);
                      finish(wizard);
                  }),
              E_FAIL);
    ASSERT_EQ(m_messages.messages().size(), 1);
    const QString text = m_messages.messages().front().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << qPrintable(text);
    EXPECT_TRUE(text.contains("line 7")) << qPrintable(text);
    std::unique_ptr<double[]> x, y;
    // The six good lines before the bad one must not be handed out as a shortened spectrum.
    EXPECT_EQ(m_import->GetData(&x, &y), E_FAIL);
}

TEST_F(WizardTest, UnreadableFileFailsWithoutAWizard)
{
    const QString missing = QDir(env().root()).filePath("missing.txt");
    // Called without run(), since no wizard may open here: nobody would be there to close it.
    EXPECT_EQ(m_import->RunWizard(missing), E_FAIL);
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_TRUE(m_messages.messages().front().text.contains(missing));
}

TEST_F(WizardTest, ChoicesSurviveANewInstance)
{
    const QString path = file("eu.csv", "a;b\n1;2,5\n3;4,5\n");
    ASSERT_EQ(run(*m_import, path,
                  [](ImportWizard& wizard) {
                      fillFormatPage(2, 2, true, QStringLiteral("first"));
                      next(wizard);
                      key(Qt::Key_O, Qt::AltModifier);
                      key(Qt::Key_End); // intensity
                      finish(wizard);
                  }),
              S_OK);

    // A separate object, so the choices can only have come through the settings key.
    ComPtr<CTextImport> second = newImport();
    ImportSettings shown;
    ASSERT_EQ(run(*second, path,
                  [&](ImportWizard& wizard) {
                      shown = wizard.settings();
                      next(wizard);
                      finish(wizard);
                  }),
              S_OK);
    EXPECT_EQ(shown.delimiter, Delimiter::Semicolon);
    EXPECT_EQ(shown.firstDataLine, 2);
    EXPECT_EQ(shown.decimalMark, u',');
    EXPECT_EQ(shown.measMode, 5);
    EXPECT_TRUE(shown.nameText.isEmpty()); // the name belongs to one import
    std::unique_ptr<double[]> x, y;
    ASSERT_EQ(second->GetData(&x, &y), S_OK);
    EXPECT_EQ(y[1], 4.5);
}

// None of these files is created, so the answer rests on the name alone. What counts is the part
// after the last dot: "g.csv.bak" is refused, and so is "csv", which has no dot.
TEST_F(WizardTest, ExtensionsInAnyCase)
{
    struct Case {
        const char* file;
        HRESULT expected;
    } cases[] = {
        {"a.ASC", S_OK},   {"b.txt", S_OK}, {"c.Csv", S_OK},       {"/data/x.y/d.tXt", S_OK},
        {"e.dat", E_FAIL}, {"f", E_FAIL},   {"g.csv.bak", E_FAIL}, {"csv", E_FAIL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_import->CanImport(QString::fromLatin1(c.file)), c.expected) << c.file;
    QString filter;
    ASSERT_EQ(m_import->GetFileFilter(&filter), S_OK);
    EXPECT_TRUE(filter.contains("*.csv"));
    EXPECT_EQ(m_import->Reserved(QString()), S_OK);
}

TEST_F(WizardTest, BothPagesOnScreen)
{
    const QString path = file("shot.csv", "Wavelength;Abs\nnm;AU\n400,0;0,125\n400,5;0,250\n401,0;0,375\n");
    // Pictures are saved only when this variable names a folder; the rest of the test runs either
    // way.
    const QString folder = qEnvironmentVariable("ORVEXA_SCREENSHOTS");
    ASSERT_EQ(run(*m_import, path,
                  [&](ImportWizard& wizard) {
                      fillFormatPage(2, 3, true, QStringLiteral("Screenshot sample"));
                      // Grabbed before Next, while the first page is still showing.
                      const QPixmap first = wizard.grab();
                      next(wizard);
                      const QPixmap second = wizard.grab();
                      EXPECT_EQ(first.size(), wizard.size());
                      EXPECT_EQ(second.size(), wizard.size());
                      if (!folder.isEmpty()) {
                          first.save(QDir(folder).filePath("textimport-page1.png"));
                          second.save(QDir(folder).filePath("textimport-page2.png"));
                      }
                      finish(wizard);
                  }),
              S_OK);
    long count = 0;
    m_import->GetStatus(&count);
    EXPECT_EQ(count, 3);
}

TEST_F(WizardTest, ServerRegistersUnderItsProgId)
{
    // RTLD_NOW makes a symbol that cannot be resolved fail here, with a reason from dlerror, and
    // not at a later call.
    void* library = ::dlopen(TEXTIMPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << ::dlerror();
    auto* registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    // Registration has to come first: the ProgID lookup and the creation below both depend on the
    // entries it makes.
    ASSERT_EQ(registerServer(), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("TextImport"), clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TextImport);
    ComPtr<ITEVSpectrumImport> import;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("TextImport"), ITEVSpectrumImport::iid,
                                       reinterpret_cast<void**>(import.put())),
              S_OK);
    // A call through the interface shows that the created object works, and a count of 0 is what
    // it gives before any wizard has run.
    EXPECT_EQ(import->CanImport(QStringLiteral("x.CSV")), S_OK);
    long count = -1;
    EXPECT_EQ(import->GetStatus(&count), S_OK);
    EXPECT_EQ(count, 0);
}

} // namespace WizardTesting
