// The kinetics module object: its name, close answer, rights table for the security store, the
// document template's answer for a path, and the document and frame it forgets once they are gone.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Window/InstrumentToolBar.h"

#include <QTemporaryDir>

#include <cstring>

namespace KineticsWindowTesting {
namespace {

class KineticsModuleTest : public KineticsWindowTest {};

TEST_F(KineticsModuleTest, NameAndCloseAnswerWithoutADocument)
{
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Kinetics"));
    BOOL canClose = FALSE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
    // Activation without a frame changes nothing.
    EXPECT_EQ(module->Activate(TRUE), S_OK);
}

TEST_F(KineticsModuleTest, TheIconsHaveTheirSizes)
{
    Platform::Resources::ResourceHandle resources = nullptr;
    QIcon small, large;
    ASSERT_EQ(module->GetIcons(&resources, &small, &large), S_OK);
    for (const auto& [icon, size] : {std::pair{&small, 16}, std::pair{&large, 32}}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(icon->availableSizes(), QList<QSize>{QSize(size, size)});
        EXPECT_FALSE(icon->pixmap(size, size).toImage().allGray()); // the green time course
    }
}

TEST_F(KineticsModuleTest, TheRightsTableHasTheTwentyOneTokens)
{
    const char* const names[] = {"File Properties",   "Save File",        "Load File",        "Print Report",
                                 "Edit Method",       "Edit Settings",    "Data List",        "Peak Finder",
                                 "Point Finder",      "Peak Area",        "Manipulation",     "Splicer",
                                 "Perform Auto Zero", "Perform Baseline", "Go To Wavelength", "Acquire Data",
                                 "Main Table",        "Enzyme Table",     "Activity Table",   "Cell Blank",
                                 "Properties"};
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    ASSERT_EQ(count, 21);
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(tokens[i].szName, names[i]);
        EXPECT_EQ(tokens[i].dwRightID, DWORD(i));
        EXPECT_TRUE(tokens[i].bEnabled);
    }

    // A wrong count or no array leaves the table as it is.
    tokens[15].bEnabled = FALSE;
    EXPECT_EQ(module->SetRights(tokens, 20), 0);
    EXPECT_EQ(module->SetRights(nullptr, 21), 0);
    EXPECT_EQ(module->IsTokenEnabled(15), 1);
    EXPECT_EQ(module->SetRights(tokens, 21), 1);
    CoTaskMemFree(tokens);

    SECURITY_TOKEN* defaults = nullptr;
    ASSERT_EQ(module->GetDefaultRights(&defaults, &count), 1);
    EXPECT_FALSE(defaults[15].bEnabled);
    EXPECT_TRUE(defaults[14].bEnabled);
    CoTaskMemFree(defaults);
    EXPECT_EQ(module->IsTokenEnabled(15), 0);
    EXPECT_EQ(module->IsTokenEnabled(20), 1);
    EXPECT_EQ(module->IsTokenEnabled(21), 0);
    CLSID clsid{};
    EXPECT_EQ(module->GetClassID(&clsid), 1);
    EXPECT_EQ(clsid, CLSID_KineticsModule);
}

// The secure object's name is cut to the buffer and always terminated.
TEST_F(KineticsModuleTest, TheSecureObjectNameFitsTheBuffer)
{
    const QString full = QStringLiteral("Tessarin Kinetics Module");
    const struct {
        UINT size;
        QString expected;
    } cases[] = {{64, full},
                 {UINT(full.size()) + 1, full},
                 {UINT(full.size()), full.left(full.size() - 1)},
                 {9, full.left(8)},
                 {1, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<OLECHAR> buffer(c.size + 4, OLECHAR(0x2A));
        EXPECT_EQ(module->GetName(buffer.data(), c.size), 1);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data())), c.expected);
        EXPECT_EQ(buffer[c.size], OLECHAR(0x2A)) << "nothing written past the buffer";
    }
}

TEST_F(KineticsModuleTest, TheTemplateClaimsItsOwnFilesAndOffersToOpenAnyOther)
{
    QTemporaryDir dir;
    const struct {
        QString path;
        TevUI::CDocTemplate::Confidence expected;
    } cases[] = {
        {dir.filePath(QStringLiteral("run.KIN")), TevUI::CDocTemplate::yesAttemptNative},
        {dir.filePath(QStringLiteral("rates.enz")), TevUI::CDocTemplate::yesAttemptNative},
        {dir.filePath(QStringLiteral("old.tmc")), TevUI::CDocTemplate::yesAttemptNative},
        {dir.filePath(QStringLiteral("notes.txt")), TevUI::CDocTemplate::yesAttemptForeign},
        {dir.filePath(QStringLiteral("noextension")), TevUI::CDocTemplate::yesAttemptForeign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TevUI::CDocument* match = reinterpret_cast<TevUI::CDocument*>(1);
        EXPECT_EQ(kineticsTemplate()->MatchDocType(c.path, match), c.expected);
        EXPECT_EQ(match, nullptr);
    }
    CKineticsDoc* doc = openWindow();
    ASSERT_TRUE(doc);
    // The kinetics document keeps no path of its own (it holds many files); a document of the
    // template that has one is matched by it.
    doc->TevUI::CDocument::SetPathName(dir.filePath(QStringLiteral("open.kin")));
    TevUI::CDocument* match = nullptr;
    EXPECT_EQ(kineticsTemplate()->MatchDocType(dir.filePath(QStringLiteral("open.kin")), match),
              TevUI::CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, doc);
}

// The document and the frame announce themselves; once they are gone the module neither asks the
// document nor shows bars of a frame that is no more.
TEST_F(KineticsModuleTest, AClosedDocumentAndFrameAreForgotten)
{
    CKineticsDoc* doc = openWindow();
    ASSERT_TRUE(doc);
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame);
    EXPECT_EQ(module->document(), doc);
    EXPECT_EQ(module->frame(), frame);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    EXPECT_TRUE(frame->instrumentToolBar()->isVisible());
    EXPECT_EQ(module->Activate(FALSE), S_OK);
    EXPECT_FALSE(frame->instrumentToolBar()->isVisible());

    closeDocument(doc);
    EXPECT_EQ(module->document(), nullptr);
    EXPECT_EQ(module->frame(), nullptr);
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    BOOL canClose = FALSE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
}

} // namespace
} // namespace KineticsWindowTesting
