// The module object: its container face, its rights tokens and its document template.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QIcon>

#include <cstring>

namespace SpectrumModuleTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumModule;

// Every test here talks to the fixture's `module` as a container would, then checks return codes,
// out-parameters and the state left behind. The first tests cover its interfaces, closing and
// activation, the middle ones its rights table, the last ones the template it registers. Return
// conventions differ: the container calls answer HRESULTs, while the rights calls answer 1 for
// success and 0 for refusal.
class SpectrumModuleTest : public WindowTest {};

TEST_F(SpectrumModuleTest, AnswersEveryInterfaceOfItsMapAndNamesItself)
{
    for (const IID& iid : {ITEVModule::iid, ISecurity::iid, Spectrum::ISpectrumModule::iid,
                           Spectrum::ISpcModPtr::iid, ITEVContainerClient::iid, IDispatch::iid}) {
        // Declared inside the loop, so each query starts from an empty pointer and a result left
        // by the previous interface cannot satisfy the check.
        ComPtr<IUnknown> part;
        EXPECT_EQ(module->unknown()->QueryInterface(iid, part.putVoid()), S_OK);
        EXPECT_TRUE(part);
    }
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("光谱"));
    QIcon small, large;
    Platform::Resources::ResourceHandle resources = nullptr;
    EXPECT_EQ(module->GetIcons(&resources, &small, &large), S_OK);
    EXPECT_NE(resources, nullptr);
    EXPECT_FALSE(small.isNull());
    EXPECT_FALSE(large.isNull());
}

TEST_F(SpectrumModuleTest, HasNoMessageStringsAndLeavesTheTextAlone)
{
    // The ids run from 0 to the largest UINT. `text` is set afresh for each, so a caller's own
    // string is shown to survive the E_NOTIMPL answer for that very id.
    for (UINT id : {0u, 21024u, 21046u, 57600u, 0xFFFFFFFFu}) {
        QString text = QStringLiteral("kept");
        EXPECT_EQ(module->GetMessageString(id, &text), E_NOTIMPL) << id;
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

TEST_F(SpectrumModuleTest, InitializeAddsTheTemplateOfTheSpectrumDocument)
{
    // The fixture's Initialize added one.
    ASSERT_EQ(app->docTemplates().size(), 1u);
    const TevUI::CDocTemplate* t = spectrumTemplate();
    EXPECT_EQ(t->docString(TevUI::CDocTemplate::docName), QStringLiteral("Spectrum"));
    EXPECT_EQ(t->docString(TevUI::CDocTemplate::windowTitle), QStringLiteral("光谱"));
    EXPECT_EQ(t->docString(TevUI::CDocTemplate::filterExt), QStringLiteral(".spc"));
    EXPECT_NE(t->sharedMenu(), nullptr);
}

TEST_F(SpectrumModuleTest, CanCloseAnswersTrueBeforeAnyDocumentAndAfterItWent)
{
    // Starts as FALSE so that a TRUE can only come from the call itself; it is set back before the
    // second question for the same reason.
    BOOL canClose = FALSE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
    TestDoc* doc = openWindow();
    ASSERT_TRUE(doc);
    EXPECT_EQ(module->document(), doc);
    EXPECT_NE(module->frame(), nullptr);
    // From here `doc` is stale and must not be dereferenced; only the module's own pointers are
    // looked at.
    closeDocument(doc);
    // The module forgets a document and frame that are gone.
    EXPECT_EQ(module->document(), nullptr);
    EXPECT_EQ(module->frame(), nullptr);
    canClose = FALSE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
    // With no frame left to act on, activation still has to succeed, and neither it nor the
    // closing questions may have put up a message.
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SpectrumModuleTest, TheSecondDocumentIsTheOneAskedBeforeClosing)
{
    TestDoc* first = openWindow();
    TestDoc* second = openWindow();
    ASSERT_TRUE(first && second);
    // The module keeps one document pointer, and the latest opened takes it over. Closing `first`
    // must leave it alone: a module that cleared the pointer whenever any document closed would
    // fail the last check.
    EXPECT_EQ(module->document(), second);
    closeDocument(first);
    EXPECT_EQ(module->document(), second);
}

TEST_F(SpectrumModuleTest, ActivateShowsAndHidesTheFramesBars)
{
    TestDoc* doc = openWindow();
    Spectrum::CSpectrumChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame);
    // QWidget::isVisible is true only when the ancestors are shown too. Without this line the
    // checks after Activate(TRUE) would fail, and those after Activate(FALSE) would pass whatever
    // Activate did.
    main->show();
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    EXPECT_TRUE(frame->moduleToolBar()->isVisible());
    EXPECT_TRUE(frame->instrumentToolBar()->isVisible());
    EXPECT_EQ(module->Activate(FALSE), S_OK);
    EXPECT_FALSE(frame->moduleToolBar()->isVisible());
    EXPECT_FALSE(frame->instrumentToolBar()->isVisible());
}

// ---- Rights ------------------------------------------------------------------------------------

TEST_F(SpectrumModuleTest, OffersSeventeenTokensWithTheirNamesInOneBlock)
{
    // GetRights allocates the array and hands it to the caller, who gives it back with a single
    // CoTaskMemFree.
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(count, 17);
    // 2380 bytes over 17 records is 140 bytes each, so a changed field or padding in
    // SECURITY_TOKEN shows up here.
    EXPECT_EQ(sizeof(SECURITY_TOKEN) * size_t(count), 2380u);
    const char* const names[] = {"文件属性", "保存文件", "加载文件",     "打印报告",     "编辑方法",
                                 "编辑设置", "数据打印", "峰值检测",     "选点检测",     "峰面积",
                                 "处理",     "拼接器",   "执行自动归零", "执行基线校正", "到波长",
                                 "采集数据", "属性"};
    // A token's id is its index in the table, so the order of `names` matters: id 5 is "编辑设置" and
    // id 16, the last, is "属性". Inserting a name in the middle would renumber the rights behind
    // it.
    for (LONG i = 0; i < count; ++i) {
        EXPECT_EQ(tokens[i].dwRightID, DWORD(i));
        EXPECT_STREQ(tokens[i].szName, names[i]);
        EXPECT_TRUE(tokens[i].bEnabled);
    }
    CoTaskMemFree(tokens);
    CLSID clsid{};
    EXPECT_EQ(module->GetClassID(&clsid), 1);
    EXPECT_EQ(clsid, Spectrum::CLSID_SpectrumModule);
}

TEST_F(SpectrumModuleTest, SetRightsTakesExactlySeventeenRecords)
{
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    // This changes only the caller's copy; the module's table follows when SetRights accepts the
    // block.
    tokens[5].bEnabled = FALSE;
    tokens[16].bEnabled = FALSE;
    // One record short, the whole call is refused and nothing is taken over, so token 5 still
    // reads as enabled. A null block with the right count is refused as well.
    EXPECT_EQ(module->SetRights(tokens, 16), 0);
    EXPECT_EQ(module->IsTokenEnabled(5), 1);
    EXPECT_EQ(module->SetRights(nullptr, 17), 0);
    EXPECT_EQ(module->SetRights(tokens, 17), 1);
    EXPECT_EQ(module->IsTokenEnabled(5), 0);
    EXPECT_EQ(module->IsTokenEnabled(16), 0);
    EXPECT_EQ(module->IsTokenEnabled(4), 1);
    // Id 17 is one past the last token and reads as disabled instead of failing.
    EXPECT_EQ(module->IsTokenEnabled(17), 0);
    CoTaskMemFree(tokens);
    // The defaults are the table as it stands.
    ASSERT_EQ(module->GetDefaultRights(&tokens, &count), 1);
    // Token 5 was switched off through SetRights above, so GetDefaultRights reports the current
    // state and cannot be used to restore the original one.
    EXPECT_FALSE(tokens[5].bEnabled);
    CoTaskMemFree(tokens);
}

TEST_F(SpectrumModuleTest, GetNameIsCutToTheBufferAndAlwaysTerminated)
{
    const QString full = QStringLiteral("Tessarin光谱模块");
    struct Case {
        UINT size;
        QString expected;
    };
    // The size counts the terminator. The full name has 12 UTF-16 units: size 5 leaves 4 of them,
    // size 12 leaves 11, and 13 is the first size that holds it whole. Size 1 has room for the
    // terminator alone.
    const Case cases[] = {
        {1, QString()},
        {5, full.left(4)},
        {UINT(full.size()), full.left(full.size() - 1)},
        {UINT(full.size()) + 1, full},
        {64, full},
    };
    for (const Case& c : cases) {
        // The buffer is one unit longer than the size passed on, and the '#' in that last unit
        // reveals a write past the end.
        std::vector<OLECHAR> buffer(c.size + 1, u'#');
        EXPECT_EQ(module->GetName(buffer.data(), c.size), 1);
        EXPECT_EQ(QString::fromUtf16(buffer.data()), c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], u'#') << "nothing written past the buffer, size " << c.size;
    }
    // With size 0 there is no room even for the terminator, so nothing may be written, yet the
    // call still reports success.
    OLECHAR untouched = u'#';
    EXPECT_EQ(module->GetName(&untouched, 0), 1);
    EXPECT_EQ(untouched, u'#');
}

// ---- Template ----------------------------------------------------------------------------------

TEST_F(SpectrumModuleTest, MatchDocTypeClaimsItsExtensionsAndEveryOtherFile)
{
    struct Case {
        const char* path;
        TevUI::CDocTemplate::Confidence expected;
    };
    // The extension is compared without regard to case, and it needs its dot: "/data/spc" merely
    // ends in the letters and counts as foreign. Foreign files are still attempted, not turned
    // down.
    const Case cases[] = {
        {"/data/a.SPC", TevUI::CDocTemplate::yesAttemptNative},
        {"x.spt", TevUI::CDocTemplate::yesAttemptNative},
        {"/data/y.Csv", TevUI::CDocTemplate::yesAttemptNative},
        {"/data/z.txt", TevUI::CDocTemplate::yesAttemptNative},
        {"/data/noextension", TevUI::CDocTemplate::yesAttemptForeign},
        {"/data/other.xls", TevUI::CDocTemplate::yesAttemptForeign},
        {"/data/spc", TevUI::CDocTemplate::yesAttemptForeign},
    };
    for (const Case& c : cases) {
        // A non-null pointer that is no document at all, there only to show that MatchDocType
        // clears the argument when no open document matches. It must not be dereferenced.
        TevUI::CDocument* match = reinterpret_cast<TevUI::CDocument*>(this);
        EXPECT_EQ(spectrumTemplate()->MatchDocType(QString::fromUtf8(c.path), match), c.expected) << c.path;
        EXPECT_EQ(match, nullptr) << c.path;
    }
}

TEST_F(SpectrumModuleTest, MatchDocTypeFindsTheOpenDocumentOfThePath)
{
    TestDoc* doc = openWindow();
    ASSERT_TRUE(doc);
    const QString path = env().homeDir() + QStringLiteral("/open.spc");
    // The path as the class library keeps it (the spectrum document itself records none).
    doc->TevUI::CDocument::SetPathName(path);
    TevUI::CDocument* match = nullptr;
    // An open document takes precedence over the extension: the same ".spc" path would otherwise
    // answer yesAttemptNative.
    EXPECT_EQ(spectrumTemplate()->MatchDocType(path, match), TevUI::CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, doc);
}

} // namespace SpectrumModuleTesting
