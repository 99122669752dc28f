// The child frame's part in the settings: the Settings command reaches the document, and a new
// name format reaches the legend; the file commands reach the document.
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"
#include "Testing/PresentationFakes/FakeLegend.h"

using namespace KineticsWindowTesting;

// The fixture registers the fake legend before the frame makes its legend (legendClass).
class KineFrameSettingsTest : public KineticsWindowTest {};

TEST_F(KineFrameSettingsTest, TheFrameAppliesTheNameFormatToTheLegendAndRunsTheSettings)
{
    CKineticsDoc* doc = openWindow();
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(legendClass.log->last, nullptr);
    ASSERT_TRUE(CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 7));
    EXPECT_TRUE(doc->ApplyMiscSettingsToViews());
    EXPECT_EQ(legendClass.log->last->nameFormat, 7);

    // Ctrl+T's command shows the document's sheet (with the print presets' page; without the
    // presets nothing is shown).
    EXPECT_TRUE(update(frame, ID_SETTINGS).enabled());
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
    int shows = 0;
    doc->SetSettingsSheetRunner([&](CViewSettings& sheet) {
        ++shows;
        EXPECT_EQ(sheet.GetDataSetNameFormat(), 7);
        return IDCANCEL;
    });
    EXPECT_TRUE(frame->OnCommand(ID_SETTINGS));
    EXPECT_EQ(shows, 1);
    // A closed frame is no longer the document's.
    closeDocument(doc);
}

// Open, Save, Save All and Save As reach the document through the frame, enabled as the document
// says; the Save As the document posts after a missing folder opens the dialog.
TEST_F(KineFrameSettingsTest, TheFileCommandsReachTheDocument)
{
    CKineticsDoc* doc = openWindow();
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(update(frame, ID_FILE_OPEN).enabled());
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_ALL, ID_FILE_SAVE_AS})
        EXPECT_FALSE(update(frame, id).enabled()) << id;
    int opens = 0, saves = 0;
    doc->SetOpenFilesChooser([&](QFileDialog&) {
        ++opens;
        return QStringList();
    });
    doc->SetSaveAsRunner([&](CSaveAsDialog&) {
        ++saves;
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(frame->OnCommand(ID_FILE_OPEN));
    EXPECT_TRUE(frame->OnCommand(ID_FILE_SAVE_AS)); // not enabled: nothing runs
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(doc->GetTimeCourseManager()->CreateFile(QStringLiteral("/data/run.kin"), 1, 0, TRUE));
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_ALL, ID_FILE_SAVE_AS})
        EXPECT_TRUE(update(frame, id).enabled()) << id;
    emit doc->frameCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(saves, 1);
    closeDocument(doc);
}
