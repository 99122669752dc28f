// The wizard's data-file page by keys: each label's Alt key reaches its field, none is taken by a
// button of the wizard, and Alt+F finishes with the name that was typed.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/Photometric/Method/FileNameDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace SheetTests;

// Answers the letter after the first single ampersand in lower case, so &Wavelength gives w. A
// doubled ampersand stands for a literal one and is stepped over as a pair: "A && &B" gives b.
// Without a mnemonic, or with a lone ampersand at the end, the result is a null QChar.
QChar mnemonicOf(const QString& text)
{
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2))
        if (text.at(at + 1) != u'&')
            return text.at(at + 1).toLower();
    return {};
}

class WizardFilePageKeys : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        container = Testing::FakeContainer::create();
        // The store is in place before the container is registered, so whoever asks the registered
        // services finds it there.
        container->securityStore = Testing::FakeSecurityStore::create();
        TEVRegisterContainerServices({container, {}, {}, {}});
    }
    void TearDown() override
    {
        // The services are revoked before the base class clears up, so that the fake container
        // does not stay registered for later tests.
        TEVRevokeContainerServices();
        SheetTest::TearDown();
    }

    ComPtr<Testing::FakeContainer> container;
};

TEST_F(WizardFilePageKeys, EveryLabelHasItsOwnAltKeyAndAltFFinishesWithTheTypedName)
{
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500.0");
    entry->Wavelength = entry->WavelengthEnd = 500.0;
    sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
    sheet->WavelengthPage().ReloadControls();
    sheet->SetCalibrationType(0);
    sheet->SetWizardStyle();
    sheet->m_bWizard = 1;
    sheet->SetPageTitles();
    sheet->resize(640, 520);
    showAndWait(sheet.get());
    ASSERT_TRUE(sheet->SetActivePage(&sheet->FilePage()));
    // This page offers Back and Finish without Next. The wait lets the buttons settle before their
    // texts are read below.
    ASSERT_TRUE(
        Testing::waitFor([&] { return sheet->wizardButtons() == DWORD(PSWIZB_BACK | PSWIZB_FINISH); }));
    CWizFilePpg& page = sheet->FilePage();
    // The picture is optional: it is saved only when the environment variable names a folder.
    if (const QByteArray folder = qgetenv("ORVEXA_SCREENSHOT_DIR"); !folder.isEmpty())
        sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/wizard-file-page-keys.png"));

    // The buttons' keys and the labels' keys: no two alike.
    QList<QChar> taken;
    // A button that does not exist or has no mnemonic is left out, so a null key never enters the
    // list.
    for (int b : {PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH})
        if (QPushButton* button = sheet->button(b); button && !mnemonicOf(button->text()).isNull())
            taken << mnemonicOf(button->text());
    ASSERT_TRUE(taken.contains(u'f'));
    QList<QLabel*> labels;
    // Only a label with a buddy passes its Alt key on to a field, so plain text labels do not
    // count.
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->buddy())
            labels << label;
    ASSERT_EQ(labels.size(), 4);
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        const QChar key = mnemonicOf(label->text());
        ASSERT_FALSE(key.isNull());
        EXPECT_FALSE(taken.contains(key));
        // Added after the check, so the next labels are compared with this one as well as with the
        // buttons.
        taken << key;
    }

    // The name's key reaches the name; what is typed there is what Finish (Alt+F) takes.
    const QString folder = page.fileNameEdit()->text().section(u'/', 0, -2) + u'/';
    QLabel* nameLabel = nullptr;
    for (QLabel* label : labels)
        if (label->buddy() == page.fileNameEdit())
            nameLabel = label;
    ASSERT_TRUE(nameLabel);
    // Turns the letter into its key code by its distance from a: n is 13 further on and gives
    // Key_N. This holds for the letters a to z only.
    const Qt::Key key = Qt::Key(Qt::Key_A + (mnemonicOf(nameLabel->text()).unicode() - u'a'));
    // Starts from the title edit, so the focus on the name can only come from the key.
    ASSERT_TRUE(pressAlt(page.titleEdit(), key, [&] { return page.fileNameEdit()->hasFocus(); }));
    page.fileNameEdit()->selectAll();
    QTest::keyClicks(page.fileNameEdit(), folder + QStringLiteral("typed.pho"));
    ASSERT_TRUE(pressAlt(page.fileNameEdit(), Qt::Key_F, [&] { return !sheet->isVisible(); }))
        << messages.messages().size() << " messages";
    EXPECT_EQ(sheet->result(), ID_WIZFINISH);
    QString name, title, analyst, comments;
    int confirmed = 0;
    // The sheet is hidden but still exists, so the settings can be read after Finish.
    sheet->GetFileWizardSettings(name, title, analyst, comments, confirmed);
    EXPECT_EQ(name, folder + QStringLiteral("typed.pho"));
}

} // namespace
