// What the report generator's module tests share: recorders standing for the report document and
// the report window's frame, and a module made over a fake container.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Report/ReportMaker/OwnFields.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGModule.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ReportTesting {

using ReportMaker::CRGModule;

// The report document: its flags and facts are the test's; it records what it is asked.
class DocumentRecorder : public QObject, public ReportMaker::CRGDocumentSite {
public:
    // Detaches itself from the module it belongs to, as the document does.
    ~DocumentRecorder() override
    {
        if (detachOnDestruction && module)
            module->SetDocument(nullptr);
    }

    bool detachOnDestruction = true;
    CRGModule* module = nullptr;
    ReportMaker::CClientGroups groups;
    ReportMaker::COwnFieldFacts facts;
    BOOL showFields = FALSE, printing = FALSE, previewing = FALSE;
    BOOL canClose = TRUE;
    QString ownPath; // what the report-file test takes without looking
    QStringList journal;

    QObject* SiteObject() override { return this; }
    void SetModule(CRGModule* m) override { module = m; }
    ReportMaker::CClientGroups& ClientGroups() override { return groups; }
    BOOL GetOwnFieldText(int field, QString* text) override
    {
        return ReportMaker::OwnFieldText(field, facts, text);
    }
    BOOL ShowsFieldNames() const override { return showFields; }
    BOOL IsPrinting() const override { return printing; }
    BOOL IsPreviewing() const override { return previewing; }
    BOOL IsReportFile(const QString& path) override
    {
        journal << QStringLiteral("IsReportFile ") + path;
        return !path.isEmpty() && (path == ownPath || ReportMaker::IsReportFileOnDisk(path));
    }
    BOOL CanCloseReport() override
    {
        journal << QStringLiteral("CanCloseReport");
        return canClose;
    }
    void BuildObjectMenus() override { journal << QStringLiteral("BuildObjectMenus"); }
};

// The report window's child frame: its tool box is a list of tips, a separator an empty entry.
class FrameRecorder : public QObject, public ReportMaker::CRGFrameSite {
public:
    ~FrameRecorder() override
    {
        if (detachOnDestruction && module)
            module->SetFrame(nullptr);
    }

    bool detachOnDestruction = true;
    CRGModule* module = nullptr;
    BOOL printing = FALSE, previewing = FALSE;
    QStringList toolBox; // tips by position; "|" for a separator
    std::vector<ReportMaker::CToolBoxObject> objects;
    QStringList journal;

    QObject* SiteObject() override { return this; }
    void ShowReportBars(BOOL show) override { journal << QStringLiteral("ShowReportBars %1").arg(show); }
    void SetupContainerMenus() override { journal << QStringLiteral("SetupContainerMenus"); }
    void AddToolBoxSeparator() override { toolBox << QStringLiteral("|"); }
    UINT AddToolBoxObject(const ReportMaker::CToolBoxObject& object) override
    {
        objects.push_back(object);
        toolBox << object.tip;
        return 30800 + UINT(toolBox.size() - 1);
    }
    BOOL GetToolBoxTip(UINT commandId, QString* tip) const override
    {
        const qsizetype at = qsizetype(commandId) - 30800;
        if (at < 0 || at >= toolBox.size() || toolBox[at] == QStringLiteral("|"))
            return FALSE;
        *tip = toolBox[at];
        return TRUE;
    }
    BOOL IsPrinting() const override { return printing; }
    BOOL IsPreviewing() const override { return previewing; }
    void ClosePreview() override
    {
        journal << QStringLiteral("ClosePreview");
        previewing = FALSE;
    }
};

class ModuleTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        module = makeModule();
    }
    void TearDown() override
    {
        module->SetSilentMode(FALSE); // a process-wide value
        module.reset();
        services.reset();
        TempEnvTest::TearDown();
    }
    // A new module, made under the container as it is now, initialised.
    ComPtr<CRGModule> makeModule()
    {
        ComPtr<CRGModule> made(new CRGModule);
        made->Initialize(0);
        return made;
    }
    void attach(DocumentRecorder& doc) { module->SetDocument(&doc); } // the document takes the module
    void attach(FrameRecorder& frame)
    {
        frame.module = module.get();
        module->SetFrame(&frame);
    }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<CRGModule> module;
};

} // namespace ReportTesting
